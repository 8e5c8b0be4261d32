#include "app/qml/ScreenArrangement.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/playback/PlayerWindowIF.h"
#include "app/playback/notifyingAssign.h"
#include "app/qml/IntSettingsIF.h"
#include "app/qml/SelectedSectionIF.h"
#include "app/qml/TimelineGeometryIF.h"
#include "app/qml/internal/qmlLog.h"

namespace {

// Differences below one step of a double at 1.0 do not count as a scroll.
constexpr double kScrollEpsilon = 2.220446049250313e-16;

}  // namespace

ScreenArrangement::ScreenArrangement(TimelineGeometryIF* timeline, SelectedSectionIF* sections,
                                     Notification* owner, IntSettingsIF* settings, QObject* parent)
    : QObject(parent),
      timeline_(timeline),
      sections_(sections),
      owner_(owner),
      settings_(settings),
      chordPalette_{.name = "ChordPalette",
                    .keyX = "chordPaletteWindowX",
                    .keyY = "chordPaletteWindowY",
                    .keyWidth = "chordPaletteWindowWidth",
                    .qmlSetter = "setChordPaletteGeometry",
                    .qmlRaiser = "raiseChordPaletteWindow",
                    .qmlWindow = "chord_palette",
                    .baseWidth = 436,
                    .baseHeight = 516,
                    .heightPerWidth = 1.1834862f,
                    .minWidth = 327,
                    .minHeight = 387,
                    .maxWidthLimit = 654,
                    .width = 436,
                    .maxWidth = 654,
                    .xChanged = &ScreenArrangement::chordPaletteWindowXChanged,
                    .yChanged = &ScreenArrangement::chordPaletteWindowYChanged,
                    .widthChanged = &ScreenArrangement::chordPaletteWindowWidthChanged,
                    .maxWidthChanged = &ScreenArrangement::chordPaletteWindowMaxWidthChanged},
      detailEdit_{.name = "DetailEdit",
                  .keyX = "detailEditWindowX",
                  .keyY = "detailEditWindowY",
                  .keyWidth = "detailEditWindowWidth",
                  .qmlSetter = "setDetailEditGeometry",
                  .qmlRaiser = "raiseDetailEditWindow",
                  .qmlWindow = "detailEditWindow",
                  .baseWidth = 1180,
                  .baseHeight = 720,
                  .heightPerWidth = 0.6101695f,
                  .minWidth = 550,
                  .minHeight = 335,
                  .maxWidthLimit = 2200,
                  .width = 1180,
                  .maxWidth = 2200,
                  .xChanged = &ScreenArrangement::detailEditWindowXChanged,
                  .yChanged = &ScreenArrangement::detailEditWindowYChanged,
                  .widthChanged = &ScreenArrangement::detailEditWindowWidthChanged,
                  .maxWidthChanged = &ScreenArrangement::detailEditWindowMaxWidthChanged} {
  placeSettle_.setSingleShot(true);
  placeSettle_.setInterval(kWindowSettleMilliseconds);
  connect(&placeSettle_, &QTimer::timeout, this, [this] {
    settle({&chordPalette_, &detailEdit_}, false);
  });
}

void ScreenArrangement::storeScrollPosition(double value) {
  notifyingAssign(this, scrollPosition_, value, &ScreenArrangement::scrollPositionChanged);
}
void ScreenArrangement::setSelectBegTime(int value) {
  notifyingAssign(this, selectBegTime_, value, &ScreenArrangement::selectBegTimeChanged);
}
void ScreenArrangement::setSelectEndTime(int value) {
  notifyingAssign(this, selectEndTime_, value, &ScreenArrangement::selectEndTimeChanged);
}
void ScreenArrangement::setOriginalBegTime(int value) {
  notifyingAssign(this, originalBegTime_, value, &ScreenArrangement::originalBegTimeChanged);
}
void ScreenArrangement::setOriginalEndTime(int value) {
  notifyingAssign(this, originalEndTime_, value, &ScreenArrangement::originalEndTimeChanged);
}
void ScreenArrangement::setSetctionSelectPanelVisible(bool value) {
  notifyingAssign(this, setctionSelectPanelVisible_, value,
                  &ScreenArrangement::setctionSelectPanelVisibleChanged);
}
void ScreenArrangement::setEasyPageNo(int value) {
  notifyingAssign(this, easyPageNo_, value, &ScreenArrangement::easyPageNoChanged);
}
void ScreenArrangement::storeFtMode(int value) {
  notifyingAssign(this, ftMode_, value, &ScreenArrangement::ftModeChanged);
}
void ScreenArrangement::setShowEditViewProgress(bool value) {
  notifyingAssign(this, showEditViewProgress_, value,
                  &ScreenArrangement::showEditViewProgressChanged);
}
void ScreenArrangement::setPageLockOn(bool value) {
  notifyingAssign(this, pageLockOn_, value, &ScreenArrangement::pageLockOnChanged);
}
void ScreenArrangement::setToolTipVisible(bool value) {
  notifyingAssign(this, toolTipVisible_, value, &ScreenArrangement::toolTipVisibleChanged);
}
void ScreenArrangement::setToolTipX(int value) {
  notifyingAssign(this, toolTipX_, value, &ScreenArrangement::toolTipXChanged);
}
void ScreenArrangement::setToolTipY(int value) {
  notifyingAssign(this, toolTipY_, value, &ScreenArrangement::toolTipYChanged);
}
void ScreenArrangement::setModalViewID(int value) {
  notifyingAssign(this, modalViewID_, value, &ScreenArrangement::modalViewIDChanged);
}
void ScreenArrangement::setLeftStackViewVisible(bool value) {
  notifyingAssign(this, leftStackViewVisible_, value,
                  &ScreenArrangement::leftStackViewVisibleChanged);
}
void ScreenArrangement::setRightStackViewVisible(bool value) {
  notifyingAssign(this, rightStackViewVisible_, value,
                  &ScreenArrangement::rightStackViewVisibleChanged);
}
void ScreenArrangement::setEasyScale(double value) {
  notifyingAssign(this, easyScale_, value, &ScreenArrangement::easyScaleChanged);
}
void ScreenArrangement::setEditScale(double value) {
  notifyingAssign(this, editScale_, value, &ScreenArrangement::editScaleChanged);
}
void ScreenArrangement::setDetailEditWindowX(int value) {
  notifyingAssign(this, detailEdit_.x, value, detailEdit_.xChanged);
}
void ScreenArrangement::setDetailEditWindowY(int value) {
  notifyingAssign(this, detailEdit_.y, value, detailEdit_.yChanged);
}
void ScreenArrangement::setDetailEditWindowWidth(int value) {
  notifyingAssign(this, detailEdit_.width, value, detailEdit_.widthChanged);
}
void ScreenArrangement::setDetailEditWindowMaxWidth(int value) {
  notifyingAssign(this, detailEdit_.maxWidth, value, detailEdit_.maxWidthChanged);
}
void ScreenArrangement::setChordPaletteWindowX(int value) {
  notifyingAssign(this, chordPalette_.x, value, chordPalette_.xChanged);
}
void ScreenArrangement::setChordPaletteWindowY(int value) {
  notifyingAssign(this, chordPalette_.y, value, chordPalette_.yChanged);
}
void ScreenArrangement::setChordPaletteWindowWidth(int value) {
  notifyingAssign(this, chordPalette_.width, value, chordPalette_.widthChanged);
}
void ScreenArrangement::setChordPaletteWindowMaxWidth(int value) {
  notifyingAssign(this, chordPalette_.maxWidth, value, chordPalette_.maxWidthChanged);
}
void ScreenArrangement::storeUiStatus(int value) {
  notifyingAssign(this, uiStatus_, value, &ScreenArrangement::uiStatusChanged);
}
void ScreenArrangement::setKeyModifierType(int value) {
  notifyingAssign(this, keyModifierType_, value, &ScreenArrangement::keyModifierTypeChanged);
}
void ScreenArrangement::setTitlebarHeight(int value) {
  notifyingAssign(this, titlebarHeight_, value, &ScreenArrangement::titlebarHeightChanged);
}
void ScreenArrangement::setVariMode(int value) {
  notifyingAssign(this, variMode_, value, &ScreenArrangement::variationModeChanged);
}
void ScreenArrangement::setModelName(const QString& value) {
  notifyingAssign(this, modelName_, value, &ScreenArrangement::modelNameChanged);
}

int ScreenArrangement::pageRange() const {
  return timeline_->pianoRollWidth() - timeline_->viewWidth();
}

void ScreenArrangement::setPage() {
  pageBegX_ = static_cast<int>(pageRange() * scrollPosition_);
  pageEndX_ = timeline_->viewWidth() + pageBegX_;
}

void ScreenArrangement::updateForSection() {
  const int section = sections_->selectedSectionId();
  // No section selected (an empty style) selects nothing rather than a record before the list.
  const bool known = section >= 0 && section < 20;
  selectBegTime_ = known ? sections_->sectionStartTick(section) : 0;
  selectEndTime_ = known ? sections_->sectionEndTick(section) : 0;
  emit selectBegTimeChanged();
  emit selectEndTimeChanged();
  scrollPosition_ = std::clamp(scrollPosition_, 0.0, 1.0);
  setPage();
  emit scrollPositionChanged();
}

void ScreenArrangement::setFtMode(int val) {
  storeFtMode(val);
  if (g_playerWindow != nullptr) {
    g_playerWindow->logUsageEvent(val != 0 ? "change_mode_edit" : "change_mode_easy", {"Method"},
                                  {"ScreenArrangement::setFtMode"});
  }
}

void ScreenArrangement::setBaseTick(int inBaseTick) {
  baseTick_ = inBaseTick;
  const int span = timeline_->maxTick() - timeline_->visibleTicks();
  const double wanted = span == 0 ? 0.0 : static_cast<double>(inBaseTick) / span;
  const double old = scrollPosition_;
  scrollPosition_ = std::clamp(wanted, 0.0, 1.0);
  setPage();
  if (std::fabs(old - wanted) >= kScrollEpsilon) emit scrollPositionChanged();
}

void ScreenArrangement::setPositionFromTick(int inTick) {
  const int maxTick = timeline_->maxTick();
  double wanted = std::clamp(maxTick == 0 ? 0.0 : static_cast<double>(inTick) / maxTick, 0.0, 1.0);
  // The share of the song is taken of the content, whose end lies past the song's: more than a
  // page past it, the share put the page after the tick. The tick then stands that share into
  // the page.
  const int range = pageRange();
  const int x = timeline_->timeToX(inTick);
  if (maxTick > 0 && range > 0 && x < static_cast<int>(range * wanted)) {
    wanted = std::clamp((x - timeline_->viewWidth() * wanted) / range, 0.0, 1.0);
  }
  const double old = scrollPosition_;
  scrollPosition_ = wanted;
  setPage();
  if (std::fabs(old - wanted) >= kScrollEpsilon) emit scrollPositionChanged();
}

int ScreenArrangement::limitPosition(int inXPos) {
  if (!pageLockOn_) return inXPos;
  return std::clamp(inXPos, pageBegX_, std::max(pageBegX_, pageEndX_));
}

void ScreenArrangement::setScrollPosition(double inScrollPosition) {
  // A scroll view without range divides zero by zero: that is the start of the song.
  if (!std::isfinite(inScrollPosition)) inScrollPosition = 0.0;
  const double old = scrollPosition_;
  scrollPosition_ = std::clamp(inScrollPosition, 0.0, 1.0);
  setPage();
  if (std::fabs(old - inScrollPosition) >= kScrollEpsilon) emit scrollPositionChanged();
}

void ScreenArrangement::moveScrollPosition(double inMoveOffset) {
  scrollPosition_ += inMoveOffset;
  emit scrollPositionChanged();
}

// At zoom 0 the range is 0 and a page step is unbounded: up gives 1, down gives 0.
void ScreenArrangement::pageUp(double rate) {
  const double step = static_cast<double>(timeline_->viewWidth()) / pageRange() * rate;
  scrollPosition_ = std::min(scrollPosition_ + step, 1.0);
  emit scrollPositionChanged();
}

void ScreenArrangement::pageDown(double rate) {
  const double step = static_cast<double>(timeline_->viewWidth()) / pageRange() * rate;
  scrollPosition_ = std::max(scrollPosition_ - step, 0.0);
  emit scrollPositionChanged();
}

void ScreenArrangement::pageScrollIfNeeded(int inXPos, double rate) {
  if (pageLockOn_) return;
  const int begX = pageBegX_;
  const int endX = pageEndX_;
  if (inXPos > endX) pageUp(rate);
  if (inXPos < begX) pageDown(rate);
}

void ScreenArrangement::scrollToTick(int tick) {
  if (pageLockOn_) return;
  int x = timeline_->timeToX(tick);
  if (pageBegX_ <= x && x <= pageEndX_) return;
  // Without a scrollable range there is nowhere to scroll to (and x / 0 would be stored).
  const int range = pageRange();
  if (range <= 0) return;
  // Half a bar of lead, at most half the page: a bar wider than the page (zoomed in past the
  // step where one bar fills it) would leave the position past the page's edge.
  x = std::max(x - std::min(timeline_->measureToX(1), timeline_->viewWidth()) / 2, 0);
  scrollPosition_ = std::max(static_cast<double>(x) / range, 0.0);
  emit scrollPositionChanged();
}

void ScreenArrangement::openToolTip(int inXPos, int inYPos, int /*inID*/) {
  toolTipVisible_ = true;
  toolTipX_ = inXPos;
  toolTipY_ = inYPos;
  emit toolTipXChanged();
  emit toolTipYChanged();
  emit toolTipVisibleChanged();
}

void ScreenArrangement::closeToolTip() {
  toolTipVisible_ = false;
  emit toolTipVisibleChanged();
}

void ScreenArrangement::closeOpenModalView() {
  if (modalViewID_ == 1 || modalViewID_ == 2) {
    leftStackViewVisible_ = false;
    emit leftStackViewVisibleChanged();
  } else if (modalViewID_ == 3) {
    rightStackViewVisible_ = false;
    emit rightStackViewVisibleChanged();
  }
}

// QML reads modalViewID when a stack flag changes, so the id is stored before the flag and
// its own signal is never emitted.
void ScreenArrangement::openStyModalView(int inViewType, int inOptiopn) {
  closeOpenModalView();
  if (modalViewID_ != 0) {
    modalViewID_ = 0;
    if (inViewType == 0) return;
  }
  modalViewID_ = inViewType;
  modalViewOption_ = inOptiopn;
  if (inViewType == 1 || inViewType == 2) {
    leftStackViewVisible_ = true;
    emit leftStackViewVisibleChanged();
  } else if (inViewType == 3) {
    rightStackViewVisible_ = true;
    emit rightStackViewVisibleChanged();
  }
}

void ScreenArrangement::closeStyModalView() {
  closeOpenModalView();
  modalViewID_ = 0;
}

void ScreenArrangement::updateSelection() {
  emit selectBegTimeChanged();
  emit selectEndTimeChanged();
}

void ScreenArrangement::openSectionPannel() {
  setctionSelectPanelVisible_ = true;
  emit setctionSelectPanelVisibleChanged();
}

void ScreenArrangement::closeSectionPannel() {
  setctionSelectPanelVisible_ = false;
  emit setctionSelectPanelVisibleChanged();
}

void ScreenArrangement::setUiStatus(int uiStatus) {
  if (uiStatus != 0) {
    uiStatusStack_.push_back(uiStatus);
  } else if (!uiStatusStack_.empty()) {
    uiStatusStack_.pop_back();
  }
  uiStatus_ = uiStatusStack_.empty() ? 0 : uiStatusStack_.back();
  emit uiStatusChanged();
  if (owner_ != nullptr) owner_->notifyUiStatus(uiStatus_);
}

void ScreenArrangement::setVirtualScreenSize(const QRect& rect) {
  chordPalette_.displayRect = rect;
  detailEdit_.displayRect = rect;
}

// Values no screen can have keep the window's current geometry; the fit handles the rest. A move
// of the user's that is still settling is stored first, so that it is the place read.
void ScreenArrangement::loadGeometry(WindowGeometry& window) {
  saveGeometry(window);
  constexpr int kLimit = IntSettingsIF::kCoordinateLimit;
  const WindowPlace before{.x = window.x, .y = window.y, .width = window.width};
  const bool storedX = settings_->getIntInRange(window.keyX, -kLimit, kLimit, &window.x);
  const bool storedY = settings_->getIntInRange(window.keyY, -kLimit, kLimit, &window.y);
  window.placeStored = storedX && storedY;
  settings_->getIntInRange(window.keyWidth, 1, kLimit, &window.width);
  window.loadedUnannounced |=
      before != WindowPlace{.x = window.x, .y = window.y, .width = window.width};
  qCDebug(qmlLog) << "load" << window.name << "Geometry" << window.x << window.y << window.width;
}

void ScreenArrangement::saveGeometry(WindowGeometry& window) {
  settle({&window}, true);
}

void ScreenArrangement::reportGeometry(WindowGeometry& window, bool shown,
                                       const WindowPlace& place) {
  window.tracker.reported(shown, place);
  qCDebug(qmlLog) << "report" << window.name << shown << place.x << place.y << place.width
                  << "settling" << window.tracker.settling();
  // A hidden window only echoes the places it is handed.
  if (shown) {
    notifyingAssign(this, window.x, place.x, window.xChanged);
    notifyingAssign(this, window.y, place.y, window.yChanged);
    notifyingAssign(this, window.width, place.width, window.widthChanged);
  }
  if (window.tracker.settling()) placeSettle_.start();
}

// Settles the windows' reports, or only the user's moves when `usersOnly`, and stores the places
// the user gave in one write.
void ScreenArrangement::settle(std::initializer_list<WindowGeometry*> windows, bool usersOnly) {
  std::vector<IntSettingsIF::IntEntry> entries;
  for (WindowGeometry* window : windows) {
    const std::optional<WindowPlace> place =
        usersOnly ? window->tracker.settleUsersMove() : window->tracker.settle();
    if (place) {
      qCDebug(qmlLog) << "user's place" << window->name << place->x << place->y << place->width;
      window->placeStored = true;
      entries.push_back({window->keyX, place->x});
      entries.push_back({window->keyY, place->y});
      entries.push_back({window->keyWidth, place->width});
    }
    // After the user's place is taken: a window the user dragged partly off stays where it is.
    if (!usersOnly) followFrame(*window);
  }
  if (!entries.empty()) settings_->setInts(entries);
}

void ScreenArrangement::fitGeometry(WindowGeometry& window) {
  int x = window.x;
  int y = window.y;
  int width = window.width;
  int height = heightOf(window, width);
  QRect area = window.displayRect;
  area.setTop(area.top() + titlebarHeight_);
  const bool fits = area.contains(QRect(x, y, width, height));
  if (!fits) {
    x = area.left();
    y = area.top();
    if (!area.contains(QRect(x, y, width, height))) {
      width = window.minWidth;
      height = window.minHeight;
    }
  }
  qCDebug(qmlLog) << "fit" << window.name << fits << x << y << width << height;
  window.tracker.handed({.x = x, .y = y, .width = width});
  // A load takes a place silently: a value the setter then finds unchanged is announced here, or
  // the window, bound to it, would keep standing where it read it before.
  const bool stale = std::exchange(window.loadedUnannounced, false);
  const bool sameX = window.x == x;
  const bool sameY = window.y == y;
  const bool sameWidth = window.width == width;
  if (qmlRoot_ != nullptr) {
    QMetaObject::invokeMethod(qmlRoot_, window.qmlSetter, Q_ARG(QVariant, x), Q_ARG(QVariant, y),
                              Q_ARG(QVariant, width));
  }
  if (!stale) return;
  if (sameX) emit(this->*window.xChanged)();
  if (sameY) emit(this->*window.yChanged)();
  if (sameWidth) emit(this->*window.widthChanged)();
}

int ScreenArrangement::heightOf(const WindowGeometry& window, int width) {
  return static_cast<int>(static_cast<float>(width) * window.heightPerWidth);
}

const ScreenArrangement::WindowGeometry& ScreenArrangement::otherOf(
    const WindowGeometry& window) const {
  return &window == &chordPalette_ ? detailEdit_ : chordPalette_;
}

// Until a window has shown, the other separate window's frame stands in for its own (the two are
// framed alike), else the main window's. The main window's can differ: a manager gives no resize
// handle to a window whose size is fixed, as the edit screen's is on a display of its width.
QMargins ScreenArrangement::expectedFrame(const WindowGeometry& window) const {
  QMargins frame = window.frame;
  if (frame.isNull()) frame = otherOf(window).frame;
  if (frame.isNull() && owner_ != nullptr) frame = owner_->mainWindowPlace().frameMargins;
  return frame;
}

void ScreenArrangement::placeByDefault(WindowGeometry& window) {
  window.replacedForFrame = false;
  placeBeside(window);
}

// The window goes onto the main window's display, so that display's size bounds it from now on.
void ScreenArrangement::placeBeside(WindowGeometry& window) {
  if (window.placeStored || owner_ == nullptr) return;
  const MainWindowPlace main = owner_->mainWindowPlace();
  if (main.available.isEmpty()) return;
  const WindowGeometry& other = otherOf(window);
  const QRect otherShown = other.tracker.shown()
                               ? QRect(other.x, other.y, other.width, heightOf(other, other.width))
                               : QRect();
  const QRect placed = placeBesideMainWindow(main,
                                             {.width = window.width,
                                              .minWidth = window.minWidth,
                                              .heightPerWidth = window.heightPerWidth,
                                              .titlebarHeight = titlebarHeight_,
                                              .frameMargins = expectedFrame(window)},
                                             otherShown);
  qCDebug(qmlLog) << "default" << window.name << "Geometry" << placed << "beside" << main.frame
                  << "clear of" << otherShown;
  // Handed before the window hears of it: the moves it reports are the program's.
  window.tracker.handed({.x = placed.x(), .y = placed.y(), .width = placed.width()});
  if (window.displayRect != main.available) {
    window.displayRect = main.available;
    updateMaxWidth(window);
  }
  // Announced here: the fit hands the window the same values, which then change nothing.
  notifyingAssign(this, window.x, placed.x(), window.xChanged);
  notifyingAssign(this, window.y, placed.y(), window.yChanged);
  notifyingAssign(this, window.width, placed.width(), window.widthChanged);
  fitGeometry(window);
}

// Once a shown window's reports pause, the manager has framed it: its frame counts from then on.
// A place of the program's chosen for another frame may leave the display: it is chosen again,
// once, so that a manager that moves the window on its own is not followed round.
void ScreenArrangement::followFrame(WindowGeometry& window) {
  if (!window.tracker.shown() || owner_ == nullptr) return;
  const QMargins frame = owner_->separateWindowFrame(QString::fromLatin1(window.qmlWindow));
  if (frame.isNull()) return;
  window.frame = frame;
  // Elsewhere, the window was moved by the user in the manager's answers, or by the manager.
  if (window.placeStored || window.replacedForFrame || !window.tracker.standsWhereHanded()) return;
  const QRect content(window.x, window.y, window.width, heightOf(window, window.width));
  if (window.displayRect.contains(content.marginsAdded(frame))) return;
  qCDebug(qmlLog) << "reframe" << window.name << content << frame;
  window.replacedForFrame = true;
  placeBeside(window);
  // The answers to the new place settle before anything counts as the user's.
  placeSettle_.start();
}

void ScreenArrangement::updateMaxWidth(WindowGeometry& window) {
  const QRect& display = window.displayRect;
  const QSize fitted =
      QSize(window.baseWidth, window.baseHeight)
          .scaled(display.width(), display.height() - titlebarHeight_, Qt::KeepAspectRatio);
  qCDebug(qmlLog) << "maxWidth" << fitted.width() << fitted.height();
  window.maxWidth = std::clamp(fitted.width(), window.minWidth, window.maxWidthLimit);
  emit(this->*window.maxWidthChanged)();
}

void ScreenArrangement::rereadDisplay(WindowGeometry& window) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  qCDebug(qmlLog) << "screenList:size " << screens.size();
  QRect available;
  if (QScreen* primary = QGuiApplication::primaryScreen()) available = primary->availableGeometry();
  for (QScreen* screen : screens) {
    if (screen->geometry().contains(window.displayPoint)) {
      qCDebug(qmlLog) << "hitDisplay " << screen->name();
      available = screen->availableGeometry();
      break;
    }
    qCDebug(qmlLog) << "NO hitDisplay " << screen->name();
  }
  qCDebug(qmlLog) << "availableGeometry " << available;
  window.displayRect = available;
  loadGeometry(window);
  updateMaxWidth(window);
}

void ScreenArrangement::callQml(const char* function) {
  if (qmlRoot_ != nullptr) QMetaObject::invokeMethod(qmlRoot_, function);
}

void ScreenArrangement::fitChordPaletteGeometryToDesctop() {
  fitGeometry(chordPalette_);
}
void ScreenArrangement::fitDetailEditGeometryToDesctop() {
  fitGeometry(detailEdit_);
}
void ScreenArrangement::loadChordPaletteGeometry() {
  loadGeometry(chordPalette_);
}
void ScreenArrangement::loadDetailEditGeometry() {
  loadGeometry(detailEdit_);
}
void ScreenArrangement::setDefaultChordPaletteGeometry() {
  placeByDefault(chordPalette_);
}
void ScreenArrangement::setDefaultDetailEditGeometry() {
  placeByDefault(detailEdit_);
}
void ScreenArrangement::saveChordPaletteGeometry() {
  saveGeometry(chordPalette_);
}
void ScreenArrangement::saveDetailEditGeometry() {
  saveGeometry(detailEdit_);
}
void ScreenArrangement::reportChordPaletteGeometry(bool shown, int x, int y, int width) {
  reportGeometry(chordPalette_, shown, {.x = x, .y = y, .width = width});
}
void ScreenArrangement::reportDetailEditGeometry(bool shown, int x, int y, int width) {
  reportGeometry(detailEdit_, shown, {.x = x, .y = y, .width = width});
}
void ScreenArrangement::updateChordPaletteMaxWidth() {
  updateMaxWidth(chordPalette_);
}
void ScreenArrangement::updateDetailEditMaxWidth() {
  updateMaxWidth(detailEdit_);
}
void ScreenArrangement::raiseChordPaletteWindow() {
  callQml(chordPalette_.qmlRaiser);
}
void ScreenArrangement::raiseDetailEditWindow() {
  callQml(detailEdit_.qmlRaiser);
}

int ScreenArrangement::chordPaletteWindowHeight(int width) const {
  return heightOf(chordPalette_, width);
}
int ScreenArrangement::detailEditWindowHeight(int width) const {
  return heightOf(detailEdit_, width);
}

void ScreenArrangement::setChordPaletteCurrentDisplay(int x, int y) {
  qCDebug(qmlLog) << "setChordPaletteCurrentDisplay" << x << y;
  chordPalette_.displayPoint = QPoint(x, y);
}

void ScreenArrangement::setDetailEditCurrentDisplay(int x, int y) {
  qCDebug(qmlLog) << "setDetailEditCurrentDisplay" << x << y;
  detailEdit_.displayPoint = QPoint(x, y);
}

void ScreenArrangement::saveWindowGeometry() {
  settle({&chordPalette_, &detailEdit_}, true);
}

void ScreenArrangement::screenChanged(int inWindowID) {
  if (inWindowID == 0 || inWindowID == 1) rereadDisplay(chordPalette_);
  if (inWindowID == 0 || inWindowID == 2) rereadDisplay(detailEdit_);
}

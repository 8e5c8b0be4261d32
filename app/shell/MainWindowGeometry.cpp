/*
 * Sizes and places the main window and turns its width into the scale of the scene. A display's
 * available rectangle is stored in availableRect_; the size limits are computed from it, set as
 * minimum and maximum, and only then is the stored place fitted, so the order of these calls
 * matters. Resizes end in resizeEvent, which treats the width as the one free value: it clamps it,
 * derives the height, sets the scale and records the width. The easy and edit screens each keep
 * their own width but share one position. Display changes re-enter the same steps through the
 * slots further down.
 */
#include <QAction>
#include <QDebug>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMoveEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "app/playback/SongTransport.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/internal/shellLog.h"
#include "ui_mainwindow.h"

// The window keeps the page's aspect (square on the easy screen, 16:9 on the edit screen),
// stays inside the display it is on and scales the scene to its width. On this platform the
// menu bar lies inside the window above the page, so every window height is the page height
// plus the menu bar.

namespace {

constexpr int kFtModeEasy = 0;
constexpr int kFtModeEdit = 1;
// 9/16 is exact in binary, so a width of 1280 gives exactly 720; other products lose their
// fraction in pageHeightOf, as 1281 does with 720.5625.
constexpr double kEditHeightPerWidth = 0.5625;
// The two caps bound the page width however large the display is.
constexpr int kEasyMaxWidthCap = 960;
constexpr int kEditMaxWidthCap = 2560;
constexpr int kEditMinHeight = 720;
// What the developer's toggle leaves of the scene: the side menu with its toggle button.
constexpr int kDeveloperStripWidth = 120;

// Saving and loading share these names, so renaming one leaves the value a user already has stored
// unread.
const QString kKeyWindowX = QStringLiteral("sMainWindowX");
const QString kKeyWindowY = QStringLiteral("sMainWindowY");
const QString kKeyWidthEasy = QStringLiteral("sWidthEasy");
const QString kKeyWidthEdit = QStringLiteral("sWidthEdit");

}  // namespace

int MainWindow::pageHeightOf(int width, int ftMode) {
  return ftMode == kFtModeEdit ? static_cast<int>(width * kEditHeightPerWidth) : width;
}

MainWindow::WindowSizeLimits MainWindow::windowSizeLimitsFor(const QRect& available,
                                                             int reservedHeight) {
  // The limits describe the page alone, so the caller passes in everything that stands above it.
  // applySizeLimits adds the menu bar back later.
  const int maxHeight = available.height() - reservedHeight;
  WindowSizeLimits limits;
  // Scaling a square yields the shorter side of the room. With 1920x1040 available and 60
  // reserved, the room is 1920x980, the square becomes 980 and the cap brings it down to 960.
  const QSize easy =
      QSize(kEasyMinWidth, kEasyMinWidth).scaled(available.width(), maxHeight, Qt::KeepAspectRatio);
  limits.easyMaxWidth = std::clamp(easy.width(), kEasyMinWidth, kEasyMaxWidthCap);
  limits.editMaxSize = QSize(kEditMinWidth, kEditMinHeight)
                           .scaled(available.width(), maxHeight, Qt::KeepAspectRatio);
  // Only the width is bounded: a short display gives a maximum height below the minimum, and
  // the minimum wins.
  limits.editMaxSize.setWidth(
      std::clamp(limits.editMaxSize.width(), kEditMinWidth, kEditMaxWidthCap));
  return limits;
}

int MainWindow::pageTop() const {
  const QWidget* bar = menuWidget();
  // isHidden() tells whether the bar was hidden on purpose; isVisible() would also be false before
  // the window is first shown and lose the bar from the early calculations. The size hint is
  // likewise usable before any layout has run.
  return bar != nullptr && !bar->isHidden() ? bar->sizeHint().height() : 0;
}

bool MainWindow::isEditScreen() const {
  // Every mode other than edit counts as easy here, whereas applySizeLimits leaves the bounds
  // alone for a mode it doesn't know.
  return screenArrangement_.ftMode() == kFtModeEdit;
}

int MainWindow::storedWidthOfScreen() const {
  return isEditScreen() ? widthEdit_ : widthEasy_;
}

int MainWindow::maxWidthOfScreen() const {
  return isEditScreen() ? sizeLimits_.editMaxSize.width() : sizeLimits_.easyMaxWidth;
}

void MainWindow::connectGeometrySignals() {
  // computeWindowSizeLimits reserves this height, so this method has to run before the first fit.
  titlebarHeight_ = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  connect(&screenArrangement_, &ScreenArrangement::ftModeChanged, this,
          &MainWindow::slotFitForFtMode);
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    connect(primary, &QScreen::virtualGeometryChanged, this,
            &MainWindow::slotScreenVirtualGeometryChanged);
  }
  // Remembers the display by its corner, which slotScreenVirtualGeometryChanged later looks for
  // among the screens.
  if (QScreen* shown = screen()) firstScreenOrigin_ = shown->geometry().topLeft();
  qCDebug(shellLog) << "firstScreen" << firstScreenOrigin_ << "titlebarHeight" << titlebarHeight_;
}

void MainWindow::followWindowScreen() {
  // There is no window handle until the native window exists, and a call before that connects
  // nothing. The unique connection makes repeated calls harmless.
  if (QWindow* window = windowHandle()) {
    connect(window, &QWindow::screenChanged, this, &MainWindow::slotScreenChanged,
            Qt::UniqueConnection);
  }
}

void MainWindow::connectSceneGeometrySignals() {
  // These signals are looked up by name at run time. A renamed signal or a changed argument type
  // still compiles and only shows as a warning when the connection fails.
  connect(qmlRoot_, SIGNAL(zoomChanged(int)), this, SLOT(slotZoomChanged(int)));
  connect(qmlRoot_, SIGNAL(onToggleQML()), this, SLOT(toggleQML()));
}

void MainWindow::fitAllWindowToPrimaryDisplay() {
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  qCDebug(shellLog) << "fitAllWindowToPrimaryDisplay" << primary->availableGeometry();
  fitWindowsToDisplay(primary->availableGeometry());
}

void MainWindow::fitWindowsToDisplay(const QRect& available) {
  updateMainGeometry(available);
  loadMainWindowGeometry();
  computeWindowSizeLimits();
  // Qt cuts resize() to the current minimum and maximum, so the new bounds must be in force before
  // the fit below asks for a size.
  applySizeLimits();
  fitMainWindowGeometryToDescTop();
  screenArrangement_.setVirtualScreenSize(available);
  screenArrangement_.loadChordPaletteGeometry();
  screenArrangement_.loadDetailEditGeometry();
  screenArrangement_.fitChordPaletteGeometryToDesctop();
  screenArrangement_.fitDetailEditGeometryToDesctop();
  screenArrangement_.updateChordPaletteMaxWidth();
  screenArrangement_.updateDetailEditMaxWidth();
  screenArrangement_.setDefaultChordPaletteGeometry();
  screenArrangement_.setDefaultDetailEditGeometry();
}

MainWindowPlace MainWindow::mainWindowPlace() const {
  // Margins are the gaps between frame and content: a frame at (100, 100) around content at (108,
  // 131) gives 8 on the left and 31 on top. Both right() and bottom() follow the same inclusive
  // convention, so their differences need no correction.
  const QRect frame = frameGeometry();
  const QRect content = geometry();
  return {
      .available = availableRect_,
      .frame = frame,
      .frameMargins = QMargins(content.left() - frame.left(), content.top() - frame.top(),
                               frame.right() - content.right(), frame.bottom() - content.bottom()),
      .sectionArea = sectionArea()};
}

QWindow* MainWindow::separateWindow(const QString& objectName) const {
  QObject* root =
      ui_ != nullptr && ui_->quickWidget != nullptr ? ui_->quickWidget->rootObject() : nullptr;
  // The search covers all descendants of the scene's root and yields null while no scene is
  // loaded, so callers must check the result.
  return root != nullptr ? root->findChild<QQuickWindow*>(objectName) : nullptr;
}

QMargins MainWindow::separateWindowFrame(const QString& objectName) const {
  const QWindow* window = separateWindow(objectName);
  // A window that is absent or hidden counts as having no frame.
  return window != nullptr && window->isVisible() ? window->frameMargins() : QMargins();
}

// On screen: the style-play page's section buttons, or the section labels of the edit screen's
// visible page; empty while neither shows.
QRect MainWindow::sectionArea() const {
  QObject* root =
      ui_ != nullptr && ui_->quickWidget != nullptr ? ui_->quickWidget->rootObject() : nullptr;
  const auto onScreen = [&](const char* name) {
    auto* item = qobject_cast<QQuickItem*>(findQuickItemByObjectName(root, name));
    if (item == nullptr || !item->isVisible()) return QRect();
    // Converts from item to scene to desktop coordinates: an item at (40, 300) in the scene, with
    // the widget's corner at (100, 50) on the desktop, ends at (140, 350).
    const QRect inScene =
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
    return inScene.translated(ui_->quickWidget->mapToGlobal(QPoint(0, 0)));
  };
  if (root == nullptr) return {};
  // The operator intersects the rectangles, so labels scrolled out of the piano roll's view are
  // cut off. If either item is hidden the result is empty.
  if (isEditScreen()) return onScreen("sectionLabels") & onScreen("pianoRollScrollView");
  return onScreen("sectionButtons");
}

void MainWindow::updateMainGeometry(const QRect& available) {
  qCDebug(shellLog) << "updateMainGeometry" << availableRect_ << available;
  // Only stores the rectangle. The limits still describe the former one until
  // computeWindowSizeLimits runs.
  availableRect_ = available;
}

// Values no screen can have keep the first-start geometry; those that only miss this display
// are fitted to it below.
void MainWindow::loadMainWindowGeometry() {
  constexpr int kLimit = IntSettingsIF::kCoordinateLimit;
  // Positions may be negative because a display left of or above the primary one has negative
  // coordinates; widths start at 1.
  settingsInts_.getIntInRange(kKeyWindowX, -kLimit, kLimit, &storedX_);
  settingsInts_.getIntInRange(kKeyWindowY, -kLimit, kLimit, &storedY_);
  settingsInts_.getIntInRange(kKeyWidthEasy, 1, kLimit, &widthEasy_);
  settingsInts_.getIntInRange(kKeyWidthEdit, 1, kLimit, &widthEdit_);
  qCDebug(shellLog) << "loadMainWindowGeometry" << storedX_ << storedY_ << widthEasy_ << widthEdit_;
}

void MainWindow::computeWindowSizeLimits() {
  // The available rectangle has to hold the title bar and the menu bar as well as the page, so
  // both heights come off before the page is scaled.
  sizeLimits_ = windowSizeLimitsFor(availableRect_, titlebarHeight_ + pageTop());
  qCDebug(shellLog) << "maxWidthEasy" << sizeLimits_.easyMaxWidth << "maxSizeEdit"
                    << sizeLimits_.editMaxSize;
}

void MainWindow::applySizeLimits() {
  const int top = pageTop();
  QSize maximum;
  switch (screenArrangement_.ftMode()) {
    case kFtModeEdit:
      // The limits are page sizes, so the menu bar is added to the height only. On the easy screen
      // a limit of 900 with a bar of 22 becomes 900x922.
      maximum = sizeLimits_.editMaxSize + QSize(0, top);
      setMinimumSize(kEditMinWidth, kEditMinHeight + top);
      break;
    case kFtModeEasy:
      maximum = QSize(sizeLimits_.easyMaxWidth, sizeLimits_.easyMaxWidth + top);
      setMinimumSize(kEasyMinWidth, kEasyMinWidth + top);
      break;
    default:
      return;
  }
  setMaximumSize(maximum);
  qCDebug(shellLog) << "setMaximumSize" << maximum;
}

void MainWindow::fitMainWindowGeometryToDescTop() {
  const int ftMode = screenArrangement_.ftMode();
  int width = storedWidthOfScreen();
  int x = storedX_;
  int y = storedY_;
  const auto fits = [&] {
    // Captures by reference, so the second call tests the moved position.
    return availableRect_.contains(QRect(x, y, width, pageHeightOf(width, ftMode) + pageTop()));
  };
  // Gives up as little as possible: first the position, then the width. On a 1920x1040 display at
  // (0, 0), an edit window 1600 wide stored at x 500 would reach 2100, so it moves to the corner
  // and keeps its width; one 2000 wide fails there too and drops to the minimum.
  if (!fits()) {
    x = availableRect_.left();
    y = availableRect_.top();
    if (!fits()) width = isEditScreen() ? kEditMinWidth : kEasyMinWidth;
  }
  qCDebug(shellLog) << "fitMainWindowGeometryToDescTop:" << x << y << width;
  resize(width, pageHeightOf(width, ftMode) + pageTop());
  move(x, y);
}

void MainWindow::saveMainWindowPosition(int x, int y) {
  geometryWrites_.set(kKeyWindowX, x);
  geometryWrites_.set(kKeyWindowY, y);
}

void MainWindow::placeQuickWidget() {
  if (ui_ == nullptr || ui_->quickWidget == nullptr) return;
  // Toggled off, the scene keeps its full height and shrinks to the strip; the window itself
  // doesn't change size.
  ui_->quickWidget->setGeometry(0, 0, qmlViewShown_ ? width() : kDeveloperStripWidth,
                                height() - pageTop());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const int ftMode = screenArrangement_.ftMode();
  // A stored width below the minimum would scale the page smaller than the window.
  const int minimum = isEditScreen() ? kEditMinWidth : kEasyMinWidth;
  const int requested = useStoredWidth_ ? storedWidthOfScreen() : event->size().width();
  // std::clamp is undefined when its upper bound lies below the lower one, so the upper bound is
  // raised to the minimum first.
  const int width = std::clamp(requested, minimum, std::max(minimum, maxWidthOfScreen()));
  // The height the user dragged is discarded: an easy window pulled to 700x900 under a bar of 22
  // becomes 700x722, if 700 is within the limits. This resize may raise another event, but that
  // one arrives at the same size, and Qt ignores a resize that changes nothing, so it ends there.
  resize(width, pageHeightOf(width, ftMode) + pageTop());
  if (isEditScreen()) {
    widthEdit_ = width;
    // The cast avoids integer division: half of kEditPageWidth must give 0.5, not 0.
    screenArrangement_.setEditScale(width / static_cast<double>(kEditPageWidth));
    geometryWrites_.set(kKeyWidthEdit, width);
  } else {
    widthEasy_ = width;
    screenArrangement_.setEasyScale(width / static_cast<double>(kEasyPageWidth));
    geometryWrites_.set(kKeyWidthEasy, width);
  }
  // Cleared after the resize above, so an event raised inside it still takes the stored width
  // rather than the one it arrives with.
  useStoredWidth_ = false;
  placeQuickWidget();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // x() and y() give the frame's corner, the same point move() takes, so restoring a saved
  // position doesn't shift the window by its frame.
  saveMainWindowPosition(x(), y());
}

void MainWindow::slotFitForFtMode() {
  // Read before the limits change: a new minimum or maximum can resize the window at once, and
  // resizeEvent would then overwrite the stored width of the screen being entered.
  const int width = storedWidthOfScreen();
  applySizeLimits();
  resize(width, pageHeightOf(width, screenArrangement_.ftMode()) + pageTop());
  placeQuickWidget();
}

void MainWindow::slotScreenVirtualGeometryChanged() {
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  QRect available = primary->availableGeometry();
  if (QScreen* shown = screen()) firstScreenOrigin_ = shown->geometry().topLeft();
  const QList<QScreen*> screens = QGuiApplication::screens();
  qCDebug(shellLog) << "screenList:size" << screens.size();
  for (QScreen* candidate : screens) {
    // With displays at (0, 0) and (1920, 0), each 1920 wide, an origin of (1920, 0) misses the
    // first, whose last column is 1919, and hits the second. If none matches, the primary
    // display's area stays in use.
    if (candidate->geometry().contains(firstScreenOrigin_)) {
      qCDebug(shellLog) << "hitDisplay" << candidate->name();
      available = candidate->availableGeometry();
      break;
    }
    qCDebug(shellLog) << "NO hitDisplay" << candidate->name();
  }
  qCDebug(shellLog) << "availableGeometry" << available;
  updateMainGeometry(available);
  loadMainWindowGeometry();
  computeWindowSizeLimits();
  applySizeLimits();
  fitMainWindowGeometryToDescTop();
  screenArrangement_.screenChanged(0);
  screenArrangement_.loadChordPaletteGeometry();
  screenArrangement_.loadDetailEditGeometry();
  screenArrangement_.fitChordPaletteGeometryToDesctop();
  screenArrangement_.fitDetailEditGeometryToDesctop();
}

// The window went to another display: only the limits follow; the window stays put.
void MainWindow::slotScreenChanged(QScreen* screen) {
  if (screen == nullptr) return;
  qCDebug(shellLog) << "MainWindow ScreenChanged was slot " << screen
                    << screen->availableGeometry();
  updateMainGeometry(screen->availableGeometry());
  computeWindowSizeLimits();
  // A window larger than the new maximum is still shrunk by Qt here, and resizeEvent then records
  // the smaller width.
  applySizeLimits();
}

void MainWindow::slotScreenGeometryChanged(QRect geometry) {
  qCDebug(shellLog) << "primaryScreen geometryChanged was slot " << geometry
                    << QGuiApplication::screens();
  fitWindowsToDisplay(geometry);
}

void MainWindow::toggleQML() {
  qmlViewShown_ = !qmlViewShown_;
  placeQuickWidget();
}

void MainWindow::slotZoomChanged(int zoom) {
  // The converter takes the new zoom first, so that the refreshes below don't work with the old
  // one.
  positionConverter_.setZoom(zoom);
  sectionLabelViewModel_.update();
  markerViewModel_.update();
  // The times themselves are unchanged; the signals are sent by hand so that whatever is drawn
  // from them is evaluated again at the new zoom.
  emit areaSelectorViewModel_.begTimeChanged();
  emit areaSelectorViewModel_.endTimeChanged();
  screenArrangement_.updateForSection();
  s32 playStart = 0;
  LF_Smf_GetPlayArea(playStart);
  screenArrangement_.setPositionFromTick(playStart);
  // The open part panel points at a place of the old zoom.
  partPanelViewModel_.close();
  emit playerController_.curSeqPlayTimeChanged();
  emit playerController_.curStylePlayTimeChanged();
}

void MainWindow::setupAuxiliaryWindows(QObject* root) {
  if (findQuickItemByObjectName(root, QStringLiteral("sideMenu")) == nullptr) {
    showMessageDialog(AlertLevelError, "Tavirel", "Window setup is failed", "OK", "OK");
  }
  midiDeviceWindow_ = std::make_shared<MidiDeviceWindow>(quickWidget()->rootContext(),
                                                         QString::fromLatin1(kWaveDataName));
  MidiDeviceWindow* window = midiDeviceWindow_.get();
  connect(window, &MidiDeviceWindow::stopPlayer, this, &MainWindow::slotStopPlayers);
  connect(window, &MidiDeviceWindow::onChangeMidiInDeviceNo, this,
          &MainWindow::onChangeMidiInDeviceNo);
  connect(window, &MidiDeviceWindow::onChangeMidiOutDeviceNo, this,
          &MainWindow::onChangeMidiOutDeviceNo);
  connect(window, &MidiDeviceWindow::onChangeAudioOutDevice, this,
          &MainWindow::onChangeAudioOutDevice);
  connect(window, &MidiDeviceWindow::onFinishedOKButtonTap, &midiDeviceConnectionDialog_,
          &MidiDeviceConnectionDialog::onStartMIDIConnection);
  connect(ui_->actionMidiSetup, &QAction::triggered, this, &MainWindow::midiSetup);
  CalventoSettings settings;
  // Restores the saved devices after the connections above, so a signal raised while doing so
  // reaches its receivers.
  window->slotUpdateDeviceAndSetting(MidiDeviceWindow::loadMidiInSelection(settings),
                                     MidiDeviceWindow::loadMidiOutSelection(settings),
                                     window->loadAudioOutSelection(settings));
}

// The root's on-bass button is wired with the play controls.
void MainWindow::setupChordPaletteWindow(QQmlContext* context) {
  chordPaletteWindow_ = std::make_shared<ChordPaletteWindow>(context);
  ChordPaletteWindow::setMidiInConnected(context, LF_Midi_IsChordInDeviceSet());
  connect(chordPaletteWindow_.get(), &ChordPaletteWindow::notifyChordUpdate, this,
          &MainWindow::slotUpdateChord);
}

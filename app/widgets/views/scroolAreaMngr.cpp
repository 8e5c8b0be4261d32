/*
 * Puts one view into each row of the scroll box and keeps the rows in step. setupViews must run
 * first, then connectSignals, since the other methods look the views up in their cells on each
 * call and skip those they don't find. Play position, area, selection and snap flags go to both
 * the section row and the track row, and the track row is the one read back. Song length sets the
 * zoom limit and then runs the same zoom path as the box's magnification signal, which sizes the
 * column from its first view and then refreshes the rows.
 */
#include "app/widgets/views/scroolAreaMngr.h"

#include <QScrollArea>

#include <algorithm>
#include <array>
#include <climits>
#include <type_traits>

#include "app/widgets/views/LabelTextView.h"
#include "app/widgets/views/RulerView.h"
#include "app/widgets/views/SectionAssignView.h"
#include "app/widgets/views/TrackView.h"
#include "core/convert/TavirelCore.h"
#include "core/model/CSmf.h"

namespace {
// Visible heights in the order of Row. The track row's content height is separate and may be
// larger, in which case the row scrolls: 20 tracks take 600 pixels behind a window of 485.
constexpr std::array<int, scroolAreaMngr::kRowCount> kRowHeight = {20, 23, 485, 20, 20};
// Index into the configuration's sys values; zero there turns automatic scrolling off.
constexpr size_t kAutoScrollByte = 8;
// The play position may run this part of a page past an edge before the column follows.
constexpr int kScrollTenths = 9;

// Every view of the grid is a timeline view of exactly its row's class.
template <typename View>
View* reuseOrMake(QScrollArea* cell, QComboBox* selector) {
  // The class is compared exactly, because a qobject_cast would also accept a subclass, and
  // TrackView is a SectionAssignView. After an exact match the static_cast is sound.
  QWidget* shown = cell->widget();
  if (shown != nullptr && shown->metaObject() == &View::staticMetaObject) {
    return static_cast<View*>(shown);
  }
  // Views derived from TextView take the section selector; the others are built without arguments.
  if constexpr (std::is_base_of_v<TextView, View>) {
    return new View(selector);
  } else {
    return new View();
  }
}
}  // namespace

scroolAreaMngr::scroolAreaMngr(WSyncScrollBox* box, TavirelCore* core, QComboBox* sectionSelector)
    : box_(box), core_(core), sectionSelector_(sectionSelector) {}

template <typename View>
View* scroolAreaMngr::viewAt(int row, int column) const {
  // An empty cell also ends as null, since qobject_cast passes null through. Asking for a base
  // class such as SmfView matches the views of all rows.
  QScrollArea* cell = box_->getScrollArea(row, column);
  return cell != nullptr ? qobject_cast<View*>(cell->widget()) : nullptr;
}

// Can run again: a cell that already shows the right class keeps its view, which only gets the
// facade and minimum size anew.
void scroolAreaMngr::setupViews() {
  box_->setRowCount(kRowCount);
  box_->setColumnCount(1);
  for (int row = 0; row < kRowCount; ++row) box_->setRowHeight(row, kRowHeight[row]);

  const int boxWidth = box_->width();
  const int tracks = static_cast<int>(core_->getSmfWrk().getTrkList().size());
  for (int row = 0; row < kRowCount; ++row) {
    QScrollArea* cell = box_->getScrollArea(row, 0);
    SmfView* view = nullptr;
    int height = kRowHeight[row];
    switch (row) {
      case kSectionRow:
        view = reuseOrMake<SectionAssignView>(cell, sectionSelector_);
        break;
      case kRulerRow:
        view = reuseOrMake<RulerView>(cell, sectionSelector_);
        break;
      case kTrackRow:
        view = reuseOrMake<TrackView>(cell, sectionSelector_);
        height = tracks * kLaneHeight;
        break;
      default:
        view = reuseOrMake<LabelTextView>(cell, sectionSelector_);
        break;
    }
    view->setFacade(core_);
    view->setMinimumSize(boxWidth, height);
    // Matches the section row and also the track row, whose class derives from SectionAssignView,
    // so both use the same lane height.
    if (auto* sections = qobject_cast<SectionAssignView*>(view))
      sections->setLaneHeight(kLaneHeight);
    // setWidget takes ownership of the new view and deletes the widget the cell held before.
    if (cell->widget() != view) cell->setWidget(view);
  }
  box_->setMode(1);
  box_->setHorizontalZoomVisible(0, true);
}

void scroolAreaMngr::relay(SectionAssignView* row) {
  // Unique connections let connectSignals run again without each command arriving twice.
  const auto unique = Qt::UniqueConnection;
  connect(row, &SectionAssignView::signalsUpdateSection, this, &scroolAreaMngr::updateSection,
          unique);
  connect(row, &SectionAssignView::signalsClearSection, this, &scroolAreaMngr::clearSection,
          unique);
  connect(row, &SectionAssignView::signalsSwapSection, this, &scroolAreaMngr::swapSection, unique);
  connect(row, &SectionAssignView::signalsChangePartAssign, this, &scroolAreaMngr::changePartAssign,
          unique);
  connect(row, &SectionAssignView::signalsSwapPartAssign, this, &scroolAreaMngr::swapPartAssign,
          unique);
  connect(row, &SectionAssignView::signalsChangeArea, this, &scroolAreaMngr::onChangeArea, unique);
  connect(row, &SmfView::signalUpdateMessage, this, &scroolAreaMngr::updateMessage, unique);
}

// Does nothing until setupViews has placed a track view.
void scroolAreaMngr::connectSignals() {
  TrackView* tracks = getTrackView();
  if (tracks == nullptr) return;
  connect(box_, &WSyncScrollBox::horizontalMagnificationChanged, this,
          &scroolAreaMngr::syncScrollBoxHorizontalMagnificationChanged, Qt::UniqueConnection);
  relay(tracks);
  // The section row offers the same menu; its commands go the same way, so none is a dead end.
  if (SectionAssignView* sections = getSectionAssignView()) relay(sections);
}

void scroolAreaMngr::setLocation(u64 tick) {
  for (SectionAssignView* row :
       {getSectionAssignView(), static_cast<SectionAssignView*>(getTrackView())}) {
    if (row != nullptr) row->setCurrentTime(tick);
  }
  // Both rows already have the new time here, so the play line moves even when the page doesn't
  // follow.
  if (core_->getConfig().sys[kAutoScrollByte] == 0) return;
  for (int column = 0; column < box_->columnCount(); ++column) {
    TrackView* tracks = viewAt<TrackView>(kTrackRow, column);
    QScrollBar* bar = box_->getHorizontalScrollBar(column);
    if (tracks == nullptr || bar == nullptr) continue;
    const int value = bar->value();
    const int page = bar->pageStep();
    QScrollBar* cellBar = box_->getScrollArea(kTrackRow, column)->horizontalScrollBar();
    const s64 at = static_cast<s64>(tick);
    // Running off the right edge moves the page on by nine tenths: with value 0 and a page of 1000
    // it goes to 900. A far jump is not caught up in one call, as each call moves a single step.
    if (at >= tracks->xToTick(value + page)) {
      cellBar->setValue(value + kScrollTenths * page / 10);
    } else if (at < tracks->xToTick(value)) {
      // Going back before the left edge puts the position nine tenths into the page: x 5000 with a
      // page of 1000 scrolls to 4100.
      cellBar->setValue(tracks->tickToX(tick) - kScrollTenths * page / 10);
    }
  }
}

u64 scroolAreaMngr::getLocation() const {
  const TrackView* tracks = getTrackView();
  return tracks != nullptr ? tracks->currentTime() : 0;
}

void scroolAreaMngr::setArea(u64 start, u64 end) {
  for (SectionAssignView* row :
       {getSectionAssignView(), static_cast<SectionAssignView*>(getTrackView())}) {
    if (row != nullptr) row->setArea(start, end);
  }
}

// Without a track view, start and end stay untouched, so the caller must set them beforehand.
void scroolAreaMngr::getArea(u64& start, u64& end) const {
  if (const TrackView* tracks = getTrackView()) tracks->getArea(start, end);
}

void scroolAreaMngr::reloadSections() {
  for (SectionAssignView* row :
       {getSectionAssignView(), static_cast<SectionAssignView*>(getTrackView())}) {
    if (row != nullptr) row->reloadSections();
  }
}

void scroolAreaMngr::setCellSize(int row, int height) {
  box_->setRowContentHeight(row, height);
}

void scroolAreaMngr::setSongLength(u64 lastTick, u64 ticksPerBeat) {
  // The zoom limit is at first the number of whole beats: 192000 ticks at 480 per beat allow 400.
  // A song shorter than one beat still gets 1.
  const u64 beats = lastTick / std::max<u64>(ticksPerBeat, 1);
  u64 zoomMaximum = beats > 0 ? beats : 1;
  SmfView* first = nullptr;
  int firstColumn = 0;
  for (int row = 0; row < box_->rowCount(); ++row) {
    for (int column = 0; column < box_->columnCount(); ++column) {
      SmfView* view = viewAt<SmfView>(row, column);
      if (view == nullptr) continue;
      // Capped before the cast, so a very long song cannot turn into a negative resolution.
      view->setResolution(static_cast<int>(std::min<u64>(lastTick, INT_MAX)));
      if (first == nullptr) {
        first = view;
        firstColumn = column;
      }
    }
  }
  // Past Qt's widget size limit the content width would be cut off, and the views with it.
  if (first != nullptr) {
    const u64 songLength = std::max<u64>(core_->getInfoSmf().master.songLength, 1);
    // The largest zoom whose content still fits a widget. With a margin of 15, a scale of 495 and
    // a length of 1000000 this is 16777200 * 480 / 1000000 = 8053, so a limit of 400 beats would
    // stand. The multiplication comes before the division to keep precision.
    const u64 widest = static_cast<u64>(QWIDGETSIZE_MAX - first->margin()) *
                       static_cast<u64>(first->scale() - first->margin()) / songLength;
    zoomMaximum = std::min(zoomMaximum, std::max<u64>(widest, 1));
  }
  for (int column = 0; column < box_->columnCount(); ++column) {
    box_->setHorizontalMaximum(column, static_cast<int>(std::min<u64>(zoomMaximum, INT_MAX)));
  }
  if (first == nullptr) return;
  // A new length starts at zoom 1, after the new maximum is in place.
  syncScrollBoxHorizontalMagnificationChanged(firstColumn, 1);
  first->refresh();
}

// Each kind is cut to its low byte, and a missing row is skipped without affecting the other.
void scroolAreaMngr::setTextRowTypes(int chordType, int labelType) {
  if (LabelTextView* chords = getChordRowView()) chords->setLabelType(chordType & 0xFF);
  if (LabelTextView* labels = getLabelRowView()) labels->setLabelType(labelType & 0xFF);
}

void scroolAreaMngr::setSelectedSection(const std::string& name) {
  for (SectionAssignView* row :
       {getSectionAssignView(), static_cast<SectionAssignView*>(getTrackView())}) {
    if (row != nullptr) row->setSelectedSectionName(name);
  }
}

void scroolAreaMngr::setAreaSnap(bool start, bool end) {
  for (SectionAssignView* row :
       {getSectionAssignView(), static_cast<SectionAssignView*>(getTrackView())}) {
    if (row != nullptr) row->setAreaSnap(start, end);
  }
}

SectionAssignView* scroolAreaMngr::getSectionAssignView() const {
  return viewAt<SectionAssignView>(kSectionRow);
}
RulerView* scroolAreaMngr::getRulerView() const {
  return viewAt<RulerView>(kRulerRow);
}
TrackView* scroolAreaMngr::getTrackView() const {
  return viewAt<TrackView>(kTrackRow);
}
LabelTextView* scroolAreaMngr::getChordRowView() const {
  return viewAt<LabelTextView>(kChordRow);
}
LabelTextView* scroolAreaMngr::getLabelRowView() const {
  return viewAt<LabelTextView>(kLabelRow);
}

void scroolAreaMngr::updateSection(int sec, unsigned long timeS, unsigned long timeE) {
  emit signalsUpdateSection(sec, timeS, timeE);
}
void scroolAreaMngr::clearSection(int sec) {
  emit signalsClearSection(sec);
}
void scroolAreaMngr::swapSection(int sec1, int sec2) {
  emit signalsSwapSection(sec1, sec2);
}
void scroolAreaMngr::changePartAssign(int sec, int trk, int part) {
  emit signalsChangePartAssign(sec, trk, part);
}
void scroolAreaMngr::swapPartAssign(int sec, int trk1, int trk2) {
  emit signalsSwapPartAssign(sec, trk1, trk2);
}

void scroolAreaMngr::onChangeArea(int timeS, int timeE) {
  // The play line moves before the main window learns the area.
  setLocation(static_cast<u64>(std::max(timeS, 0)));
  emit signalsChangeArea(timeS, timeE);
}

void scroolAreaMngr::updateMessage(QString str) {
  emit signalUpdateMessage(str);
}

// Works in two passes, so that every view in the column has the new zoom, and the column its new
// width, before any of them is refreshed.
void scroolAreaMngr::syncScrollBoxHorizontalMagnificationChanged(int column, int magnification) {
  SmfView* first = nullptr;
  for (int row = 0; row < box_->rowCount(); ++row) {
    SmfView* view = viewAt<SmfView>(row, column);
    if (view == nullptr) continue;
    view->setMagnification(magnification);
    if (first == nullptr) {
      first = view;
      // The topmost view speaks for the column: its content width and current x are applied once
      // for all rows.
      box_->setColumnContentWidth(column, view->getContentWidth(), view->getCurrentX());
    }
  }
  for (int row = 0; row < box_->rowCount(); ++row) {
    if (SmfView* view = viewAt<SmfView>(row, column)) view->refresh();
  }
}

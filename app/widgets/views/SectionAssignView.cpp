/*
 * Draws the sections and the current location, and turns mouse input into an area selection or a
 * target for the menu commands. A press records its point, a left drag recomputes the area from
 * that point, and a left release announces the area. A right press records the section and lane
 * that the menu commands use later. The commands ask through a dialog and emit a signal only after
 * it is confirmed and the choice is valid. The drawn areas are a cached copy that reloadSections
 * must renew when the style changes.
 */
#include "app/widgets/views/SectionAssignView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/qml/MessageDialog.h"
#include "app/widgets/dialogs/dlgChangePartAssign.h"
#include "app/widgets/dialogs/dlgUpdateSec.h"
#include "core/convert/TavirelCore.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"

namespace {
// Section numbers 0 to 19 are tried when looking for the section under the mouse.
constexpr int kSectionNumbers = 20;
constexpr int kNoPart = 16;
constexpr int kClickSlack = 2;  // pixels a release may move and still be a click
constexpr double kSectionOpacity = 0.5;
const QColor kLocationColour(255, 0, 0);
const QColor kAreaStartColour(100, 100, 255);

// Clamps negative ticks to 0, as a plain cast to the unsigned type would wrap to a huge position.
u64 tickAt(s64 tick) {
  return tick > 0 ? static_cast<u64>(tick) : 0;
}
}  // namespace

SectionAssignView::SectionAssignView() : SmfView(nullptr) {
  createActions();
}

void SectionAssignView::createActions() {
  // The order must match the Command enum, because action() uses the enum value as the index into
  // actions_.
  const std::array<std::pair<QString, void (SectionAssignView::*)()>, kCommandCount> commands = {{
      {tr("Change Section Area"), &SectionAssignView::onUpdateSection},
      {tr("Clear Section"), &SectionAssignView::onClearSection},
      {tr("Swap Section"), &SectionAssignView::onSwapSection},
      {tr("Change Part Assign"), &SectionAssignView::onChangePartAssign},
      {tr("Remove Part Assign"), &SectionAssignView::onRemovePartAssign},
      {tr("Swap Part Assign"), &SectionAssignView::onSwapPartAssign},
  }};
  for (size_t i = 0; i < commands.size(); ++i) {
    actions_[i] = new QAction(commands[i].first, this);
    connect(actions_[i], &QAction::triggered, this, commands[i].second);
  }
}

void SectionAssignView::refresh() {
  if (facade() != nullptr) update();
}

// Takes the bounds as given: nothing is snapped and signalsChangeArea is not emitted.
void SectionAssignView::setArea(u64 start, u64 end) {
  areaStart_ = start;
  areaEnd_ = end;
  repaint();
}

void SectionAssignView::getArea(u64& start, u64& end) const {
  start = areaStart_;
  end = areaEnd_;
}

void SectionAssignView::setAreaSnap(bool start, bool end) {
  snapStart_ = start;
  snapEnd_ = end;
}

void SectionAssignView::reloadSections() {
  sectionAreas_.clear();
  partAreas_.clear();
  if (facade() != nullptr) {
    const CFabricateSec& style = facade()->getAnadInfo().fabSec;
    for (int i = 0; i < style.getSectionSize(); ++i) {
      const u64 start = style.getTimeS(i);
      const u64 end = style.getTimeE(i);
      const std::string name = style.getName(i);
      sectionAreas_.push_back({start, end, name});
      // Each track gets its own entry with the section's bounds and name, so two sections of eight
      // tracks give sixteen part areas.
      for (int track = 0; track < style.getTrkSize(i); ++track) {
        partAreas_.push_back(
            {start, end, track, style.getStylePart(i, static_cast<u8>(track)), name});
      }
    }
  }
  update();
}

// Asks the facade directly instead of the cached areas. The end is exclusive: with areas 0 to 1920
// and 1920 to 3840, tick 1920 belongs to the second. If areas overlap, the lowest section number
// wins.
int SectionAssignView::sectionAt(int x) const {
  if (facade() == nullptr) return -1;
  const s64 tick = xToTick(x);
  for (int section = 0; section < kSectionNumbers; ++section) {
    unsigned long start = 0, end = 0;
    if (!facade()->getSecArea(section, start, end)) continue;
    // The bounds are cast to signed so that a negative tick compares as below the start.
    if (static_cast<s64>(start) <= tick && tick < static_cast<s64>(end)) return section;
  }
  return -1;
}

const QColor& SectionAssignView::sectionFill(const SectionArea& area) const {
  // The match is by name, so all areas that share the selected name are highlighted together.
  return area.name == selectedSectionName_ ? kSelectedSectionFill : kSectionFill;
}

void SectionAssignView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawSections(painter);
  drawLocation(painter);
  drawOpenFrame(painter);
}

void SectionAssignView::drawSections(QPainter& painter) {
  const int h = height() - 1;
  for (const SectionArea& area : sectionAreas_) {
    const int x1 = tickToX(area.start);
    painter.drawLine(x1, 0, x1, h);
    painter.drawText(QPoint(x1 + 2, h - 2), QString::fromStdString(area.name));
    const int x2 = tickToX(area.end);
    painter.drawLine(x2, 0, x2, h);
    painter.setOpacity(kSectionOpacity);
    fillSpan(painter, x1, x2 - 3, 0, h - 3, sectionFill(area));
  }
}

void SectionAssignView::drawLocation(QPainter& painter) {
  const QPen pen = painter.pen();
  painter.setPen(kLocationColour);
  const int x = getCurrentX();
  painter.drawLine(x, 0, x, height() - 1);
  painter.setPen(pen);
}

void SectionAssignView::drawAreaStart(QPainter& painter) {
  const QPen pen = painter.pen();
  painter.setPen(kAreaStartColour);
  const int x = tickToX(areaStart_);
  painter.drawLine(x, 0, x, height() - 1);
  painter.setPen(pen);
}

// Writes the point even when it returns false. The right and bottom limits are inclusive, so x
// equal to width() still counts as inside.
bool SectionAssignView::eventPoint(const QMouseEvent* event, QPoint& point) const {
  point = QPoint(static_cast<int>(std::lround(event->position().x())),
                 static_cast<int>(std::lround(event->position().y())));
  return point.x() >= 0 && point.x() <= width() && point.y() >= 0 && point.y() <= height();
}

// Dereferences the facade unchecked; the mouse handlers test it before calling.
u64 SectionAssignView::snappedBar(int x, bool down) const {
  const tMasterInfo& master = facade()->getInfoSmf().master;
  return infoCommonDecorator::snapBarTime(master.division, master.ts, tickAt(xToTick(x)), down);
}

// Also repaints, which is what makes an area changed by the mouse handlers visible.
void SectionAssignView::logArea(const QPoint& point) {
  emit signalUpdateMessage(QString("mouse moved [ %1 , %2 ] -> [ %3 - %4 ] %5")
                               .arg(point.x())
                               .arg(point.y())
                               .arg(static_cast<int>(areaStart_))
                               .arg(static_cast<int>(areaEnd_))
                               .arg(snapStart_ ? "snapS" : "snapE"));
  repaint();
}

void SectionAssignView::mousePressEvent(QMouseEvent* event) {
  QPoint point;
  if (!eventPoint(event, point)) return;
  // The point is kept for every button, since the drag and the click test measure from it. Only a
  // right press goes on to change the menu target.
  pressPoint_ = point;
  if (event->button() != Qt::RightButton) return;
  pressedSection_ = sectionAt(point.x());
  // With a lane height of 20, y 45 falls in lane 2; a height of 0 or less gives lane 0 and avoids
  // the division.
  pressedLane_ = laneHeight_ > 0 ? point.y() / laneHeight_ : 0;
}

void SectionAssignView::mouseMoveEvent(QMouseEvent* event) {
  QPoint point;
  if (!eventPoint(event, point)) return;
  // Without the left button the position is only reported and the area stays as it is.
  if ((event->buttons() & Qt::LeftButton) == 0) {
    emit signalUpdateMessage(
        QString("mouse moved [ %1 , %2 ] out of window").arg(point.x()).arg(point.y()));
    return;
  }
  if (facade() != nullptr && (snapStart_ || snapEnd_)) {
    // Sorting the two points makes a drag to the left select the same way as one to the right.
    const int lo = std::min(pressPoint_.x(), point.x());
    const int hi = std::max(pressPoint_.x(), point.x());
    const u16 division = facade()->getInfoSmf().master.division;
    const tTS common = facade()->getStyleTS();
    // The snapped edge has to be computed first, because the opposite edge is derived from it with
    // the style's time signature. If both snap flags are set, the start takes precedence; if
    // neither is set, the area does not change.
    if (snapStart_) {
      areaStart_ = snappedBar(lo, true);
      areaEnd_ = infoCommonDecorator::snapBarLength(division, common, tickAt(xToTick(hi)),
                                                    areaStart_, false, 0);
    } else {
      areaEnd_ = snappedBar(hi, false);
      areaStart_ = infoCommonDecorator::snapBarLength(division, common, tickAt(xToTick(lo)),
                                                      areaEnd_, true, 0);
    }
  }
  logArea(point);
}

void SectionAssignView::mouseReleaseEvent(QMouseEvent* event) {
  QPoint point;
  if (event->button() != Qt::LeftButton || !eventPoint(event, point)) return;
  // The bounds are strict and only x counts: after a press at x 100, a release at 99, 100 or 101
  // is a click.
  if (pressPoint_.x() - kClickSlack < point.x() && point.x() < pressPoint_.x() + kClickSlack) {
    if (facade() != nullptr && (snapStart_ || snapEnd_)) {
      // A click collapses the area to a single bar line. With lines at 1920 and 3840, a click at
      // tick 2000 gives 1920 when the start snaps and 3840 otherwise.
      areaStart_ = areaEnd_ = snappedBar(std::min(pressPoint_.x(), point.x()), snapStart_);
    }
    logArea(point);
  }
  // Sent after clicks and drags alike, even if the area is unchanged.
  emit signalsChangeArea(static_cast<int>(areaStart_), static_cast<int>(areaEnd_));
}

void SectionAssignView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The actions belong to the view, so they outlive this temporary menu and can be shown again.
  for (QAction* a : actions_) menu.addAction(a);
  menu.exec(event->globalPos());
}

// Fills the name only on success, so callers must not use it after false.
bool SectionAssignView::pressedTarget(QString& sectionDisplayName) const {
  if (pressedSection_ < 0 || pressedLane_ < 0) return false;
  sectionDisplayName = QString::fromStdString(nameForValue(sectionName, pressedSection_));
  return true;
}

void SectionAssignView::onUpdateSection() {
  dlgUpdateSec dialog;
  dialog.setWindowTitle("Update Section");
  dialog.label->setText("Update section assign by selected area.");
  dialog.cmbSec2->hide();
  if (dialog.exec() != QDialog::Accepted) return;
  // The index is used directly as the section number, and -1 means nothing is chosen. The target
  // comes from the dialog, not from the pressed section; the area is the one last selected.
  const int section = dialog.cmbSec1->currentIndex();
  if (section >= 0) emit signalsUpdateSection(section, areaStart_, areaEnd_);
}

void SectionAssignView::onClearSection() {
  dlgUpdateSec dialog;
  // The pressed section is only a preselection; the choice in the dialog decides what is cleared.
  if (pressedSection_ >= 0) dialog.cmbSec1->setCurrentIndex(pressedSection_);
  dialog.setWindowTitle("Clear Section");
  dialog.label->setText("Clear section assign.");
  dialog.cmbSec2->hide();
  if (dialog.exec() != QDialog::Accepted) return;
  const int section = dialog.cmbSec1->currentIndex();
  if (section >= 0) emit signalsClearSection(section);
}

void SectionAssignView::onSwapSection() {
  dlgUpdateSec dialog;
  if (pressedSection_ >= 0) dialog.cmbSec1->setCurrentIndex(pressedSection_);
  // Starts the second box without a choice, so confirming at once emits nothing until a partner
  // has been picked.
  dialog.cmbSec2->setCurrentIndex(-1);
  dialog.cmbSec2->show();
  dialog.setWindowTitle("Swap Section");
  dialog.label->setText("Swap section assign.");
  if (dialog.exec() != QDialog::Accepted) return;
  const int first = dialog.cmbSec1->currentIndex();
  const int second = dialog.cmbSec2->currentIndex();
  if (first >= 0 && second >= 0) emit signalsSwapSection(first, second);
}

void SectionAssignView::onChangePartAssign() {
  QString section;
  if (!pressedTarget(section)) return;
  dlgChangePartAssign dialog;
  dialog.initPartItems();
  dialog.cmbPart2->hide();
  dialog.setWindowTitle("Change Part Assign");
  dialog.label->setText(
      QString("Change Part Assign - %1 - ch%2").arg(section).arg(pressedLane_ + 1));
  if (dialog.exec() != QDialog::Accepted) return;
  const int item = dialog.cmbPart1->currentIndex();
  // The list is one ahead of the part numbers: item 0 becomes -1, item 1 becomes 0 (ch1) and item
  // 9 becomes 8, the first style part.
  if (item >= 0) emit signalsChangePartAssign(pressedSection_, pressedLane_, item - 1);
}

void SectionAssignView::onRemovePartAssign() {
  QString section;
  if (!pressedTarget(section)) return;
  // The part dialog is not shown for a removal: the question alone decides.
  const int answer = showMessageDialog(
      0, "Remove Part Assign",
      QString("Remove Part Assign - %1 - ch%2").arg(section).arg(pressedLane_ + 1), "CANCEL", "OK");
  // Only answer 1 removes; any other result leaves the assignment alone. Removal shares the change
  // signal, with part 16 standing for no assignment.
  if (answer == 1) emit signalsChangePartAssign(pressedSection_, pressedLane_, kNoPart);
}

void SectionAssignView::onSwapPartAssign() {
  QString section;
  // The section comes from the press, but both tracks come from the dialog; the pressed lane only
  // has to be valid.
  if (!pressedTarget(section)) return;
  dlgChangePartAssign dialog;
  dialog.initChannelItems();
  dialog.cmbPart2->show();
  dialog.setWindowTitle("Swap Part Assign");
  dialog.label->setText("Swap Part Assign");
  if (dialog.exec() != QDialog::Accepted) return;
  const int first = dialog.cmbPart1->currentIndex();
  const int second = dialog.cmbPart2->currentIndex();
  if (first >= 0 && second >= 0) emit signalsSwapPartAssign(pressedSection_, first, second);
}

/*
 * Wires the main form together and passes requests on to the timeline and the three tables.
 * Commands from the rows and tables come up as signals and are re-emitted for the owner, while
 * refreshes, play position, area and selection go down by direct calls. A change in the song
 * becomes visible only when one of the refresh methods runs. The song range is set apart from the
 * other refreshes, because setting it also resets the zoom.
 */
#include "app/widgets/views/mainUiCtrl.h"

#include <QScrollBar>

#include "core/convert/TavirelCore.h"
#include "core/model/meterGeometry.h"
#include "core/model/nameTables.h"

namespace {
// Starting row count of the track and section models.
constexpr int kTableRows = 16;
}  // namespace

// The initialisers and the body use the parameters, which hide the members of the same name.
mainUiCtrl::mainUiCtrl(const mainUiWidgets& widgets, TavirelCore& core)
    : timeline(widgets.syncScrollBox, &core, widgets.cmbSec),
      widgets(widgets),
      core(&core),
      trackTable(kTableRows, widgets.tblVwSmfInfo, &core.getInfoSmf()),
      sectionTable(kTableRows, widgets.tblVwSmfInfoSec, &core, widgets.cmbSec),
      candidateTable(widgets.tblVwSecCandi, &core) {
  // The views must exist before their signals are connected: connectSignals returns without
  // connecting when it finds no track view.
  timeline.setupViews();
  timeline.connectSignals();
  QScrollBar* trackBar = widgets.tblVwSmfInfo->verticalScrollBar();
  QScrollBar* sectionBar = widgets.tblVwSmfInfoSec->verticalScrollBar();
  // The track and section tables scroll together. The two-way link comes to rest because a scroll
  // bar emits valueChanged only when its value really changes.
  connect(trackBar, &QScrollBar::valueChanged, sectionBar, &QScrollBar::setValue);
  connect(sectionBar, &QScrollBar::valueChanged, trackBar, &QScrollBar::setValue);

  connect(&sectionTable, &tblViewCtrl::signalDoubleClicked, this,
          &mainUiCtrl::onDoubleClicked_TblSec);
  connect(&trackTable, &tblViewCtrl::signalDoubleClicked, this,
          &mainUiCtrl::onDoubleClicked_TblTrk);
  connect(&trackTable, &tblViewCtrl_Trk::signalItemChanged, this,
          &mainUiCtrl::onItemChanged_TblTrk);
  connect(&candidateTable, &tblViewCtrl_SecCandi::signalsButtonClicked, this,
          &mainUiCtrl::onButtonClicked_SecCandi);
  // This one runs downwards: the controller's own signal tells the candidate table which row to
  // mark.
  connect(this, &mainUiCtrl::signalsChangeIndicate_SecCandi, &candidateTable,
          &tblViewCtrl_SecCandi::onChangeIndicate_SecCandi);

  // The timeline's signals are joined straight to signals of the same name here, so no slot runs
  // in between.
  connect(&timeline, &scroolAreaMngr::signalsUpdateSection, this,
          &mainUiCtrl::signalsUpdateSection);
  connect(&timeline, &scroolAreaMngr::signalsClearSection, this, &mainUiCtrl::signalsClearSection);
  connect(&timeline, &scroolAreaMngr::signalsSwapSection, this, &mainUiCtrl::signalsSwapSection);
  connect(&timeline, &scroolAreaMngr::signalsChangePartAssign, this,
          &mainUiCtrl::signalsChangePartAssign);
  connect(&timeline, &scroolAreaMngr::signalsSwapPartAssign, this,
          &mainUiCtrl::signalsSwapPartAssign);
  connect(&timeline, &scroolAreaMngr::signalsChangeArea, this, &mainUiCtrl::signalsChangeArea);
  connect(&timeline, &scroolAreaMngr::signalUpdateMessage, this, &mainUiCtrl::signalUpdateMessage);
}

tTS mainUiCtrl::commonMeter() const {
  return core->getStyleTS();
}

// Setting the song range puts the zoom back to 1, so pass false to keep the present zoom. The
// range comes first so that the later steps work on the new length.
void mainUiCtrl::refreshAll(bool withRuler) {
  if (withRuler) setSongRange();
  refreshTables();
  refreshTimeline();
  updateMeterDisplay();
}

void mainUiCtrl::refreshTables() {
  refreshTrackTable();
  refreshSectionTable();
  refreshCandidateTable();
}

void mainUiCtrl::refreshTrackTable() {
  trackTable.refresh();
}

void mainUiCtrl::refreshSectionTable() {
  sectionTable.refresh();
}

void mainUiCtrl::refreshCandidateTable() {
  candidateTable.refresh();
}

// The track row's content grows with the track count: 16 tracks need 16 * 30 = 480 pixels. Call
// this after tracks are added or removed.
void mainUiCtrl::refreshTimeline() {
  timeline.reloadSections();
  timeline.setCellSize(
      scroolAreaMngr::kTrackRow,
      static_cast<int>(core->getSmfWrk().getTrkList().size()) * scroolAreaMngr::kLaneHeight);
  applyTextRowTypes();
}

void mainUiCtrl::setSongRange() {
  // A meter that measures no tick counts as 4/4, so the beat is never 0.
  const BarGeometry geometry = barGeometry(core->getInfoSmf().master.division, commonMeter());
  timeline.setSongLength(core->getLastTime(), geometry.beat);
}

// The division, meter and tempo fields are written together or not at all; the radio button is
// optional and checked separately.
void mainUiCtrl::updateMeterDisplay() {
  if (widgets.mEditDiv == nullptr || widgets.mEditMeter == nullptr ||
      widgets.mEditTempo == nullptr) {
    return;
  }
  const CInfoSmf& song = core->getInfoSmf();
  widgets.mEditDiv->setText(QString::asprintf("%d", song.master.division));
  const tTS meter = commonMeter();
  // The song's list only decides whether the fixed "4 / 4" appears; the numbers themselves come
  // from the style's meter.
  widgets.mEditMeter->setText(
      song.master.ts.empty() ? QString("4 / 4")
                             : QString::asprintf("%d / %d", meter.numerator, meter.denominator));
  widgets.mEditTempo->setText(QString::asprintf("%d", static_cast<s16>(core->getEditedTempo())));
  if (widgets.radiorRsetTempo != nullptr) {
    widgets.radiorRsetTempo->setText(
        QString::asprintf("MainA=%d", static_cast<s16>(core->getTempoMainA())));
  }
}

// The section's name is looked up by number, and a number out of range gives an empty name. The
// rows are reloaded before the name is set, so the selection is applied to current sections.
void mainUiCtrl::selectSection(int section) {
  const std::string name =
      section >= 0 && section < static_cast<int>(sectionName.size()) ? sectionName[section] : "";
  refreshTables();
  refreshTimeline();
  updateMeterDisplay();
  timeline.setSelectedSection(name);
  applyTextRowTypes();
}

void mainUiCtrl::setSelectedSection(const std::string& name) {
  timeline.setSelectedSection(name);
}

// Besides moving the play line, this may scroll the timeline when automatic scrolling is on.
void mainUiCtrl::setLocation(u64 tick) {
  timeline.setLocation(tick);
}

u64 mainUiCtrl::getLocation() const {
  return timeline.getLocation();
}

void mainUiCtrl::updateSectionArea(u64 start, u64 end) {
  timeline.setArea(start, end);
}

void mainUiCtrl::getArea(u64& start, u64& end) const {
  timeline.getArea(start, end);
}

// Only the low byte is kept, so 256 becomes 0 and -1 becomes 255.
void mainUiCtrl::setChordDisplayMode(int mode) {
  chordDisplayMode = static_cast<u8>(mode & 0xFF);
  applyTextRowTypes();
}

void mainUiCtrl::setLabelDisplayMode(int mode) {
  labelDisplayMode = static_cast<u8>(mode & 0xFF);
  applyTextRowTypes();
}

// Both kinds are sent each time because the timeline takes them as a pair; changing one must not
// lose the other.
void mainUiCtrl::applyTextRowTypes() {
  timeline.setTextRowTypes(chordDisplayMode, labelDisplayMode);
}

void mainUiCtrl::setAreaSnap(bool start, bool end) {
  timeline.setAreaSnap(start, end);
}

// The arguments change places on the way: changeArea(1, 0) calls setAreaSnap(false, true), which
// snaps the end only.
void mainUiCtrl::changeArea(int endSnap, int startSnap) {
  setAreaSnap(startSnap != 0, endSnap != 0);
}

void mainUiCtrl::setModelItem(QStandardItemModel* model, int row, int column, const QString& text,
                              Qt::ItemFlags flags, int role) {
  tblViewCtrl::setItemText(model, row, column, text, flags, role);
}

void mainUiCtrl::setModelHeader(QStandardItemModel* model, int column, const QString& text) {
  tblViewCtrl::setHeaderText(model, column, text);
}

void mainUiCtrl::onDoubleClicked_TblSec(int row, int column) {
  emit signalDoubleClicked_TblSec(row, column);
}

void mainUiCtrl::onDoubleClicked_TblTrk(int row, int column) {
  emit signalDoubleClicked_TblTrk(row, column);
}

void mainUiCtrl::onItemChanged_TblTrk(int row, int column, bool checked) {
  emit signalItemChanged_TblTrk(row, column, checked);
}

void mainUiCtrl::onButtonClicked_SecCandi(u64 timeS, u64 timeE, int proc, int row) {
  emit signalsButtonClicked_SecCandi(timeS, timeE, proc, row);
}

// Unlike the slots above, this serves callers outside: the signal it emits is connected in the
// constructor to the candidate table.
void mainUiCtrl::onChangeIndicate_SecCandi(int row, int column, bool play) {
  emit signalsChangeIndicate_SecCandi(row, column, play);
}

/*
 * Tests the controllers behind the track, section and candidate tables, and the delegate that
 * turns mouse releases into button clicks. The tables are real, but most checks go through the
 * item models: a test changes the song data or the selection, calls refresh, and compares cell
 * texts, flags and colours. Signals are collected in lists, which also shows what must stay
 * silent, such as a refresh. The track tests use a hand-made song, the candidate and section tests
 * an analysed one or a small style edited in place.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/widgets/views/ComboBoxItemDelegateSecCandi.h"
#include "app/widgets/views/tblViewCtrl_Sec.h"
#include "app/widgets/views/tblViewCtrl_SecCandi.h"
#include "app/widgets/views/tblViewCtrl_Trk.h"
#include "core/model/nameTables.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

struct TrackRecord {
  bool enable;
  bool melody;
  tProNo voice;
  u8 atri;
  u8 role;
};

CTrkInfo trackOf(const TrackRecord& record) {
  CTrkInfo track;
  track.enable = record.enable;
  track.melo = record.melody;
  track.asgn.pro = record.voice;
  track.asgn.atri = record.atri;
  track.role = record.role;
  return track;
}

std::vector<std::string> rowTexts(const QStandardItemModel& model, int row) {
  std::vector<std::string> texts;
  for (int column = 0; column < model.columnCount(); ++column) {
    const QStandardItem* item = model.item(row, column);
    texts.push_back(item == nullptr ? "<none>" : item->text().toStdString());
  }
  return texts;
}

class TableControllers : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    table = std::make_unique<QTableView>();
    table->resize(300, 360);
  }
  std::unique_ptr<QTableView> table;
};

class TrackTable : public TableControllers {
 protected:
  // The base SetUp runs first because it makes the table the controller is built on. The signal is
  // connected before the refresh, so that a report caused by filling the table would be seen.
  void SetUp() override {
    TableControllers::SetUp();
    // The values aim at the edges: attribute 12 and role 4 lie past the names and show Error, and
    // programs are shown from one, so 24 becomes 25 and 127 becomes 128.
    song.trkInfo = {trackOf({true, true, {0, 0, 0}, 1, 0}),
                    trackOf({false, false, {8, 3, 24}, 12, 4}),
                    trackOf({true, false, {0, 0, 127}, 6, 3})};
    controller = std::make_unique<tblViewCtrl_Trk>(16, table.get(), &song);
    QObject::connect(
        controller.get(), &tblViewCtrl_Trk::signalItemChanged,
        [this](int row, int column, bool on) { changes.emplace_back(row, column, on); });
    controller->refresh();
  }

  // The controller is given a pointer to this song and reads it again at a refresh, so tests edit
  // it in place. Declared before the controller, it outlives it.
  CInfoSmf song;
  std::unique_ptr<tblViewCtrl_Trk> controller;
  std::vector<std::tuple<int, int, bool>> changes;
};

TEST_F(TrackTable, ShowsVoiceAttributeAndRoleWithErrorPastTheNames) {
  const QStandardItemModel& model = *controller->model();
  EXPECT_EQ(model.horizontalHeaderItem(2)->text(), "Prog.");
  EXPECT_EQ(rowTexts(model, 0),
            (std::vector<std::string>{"", "", "( 0 - 0 - 1 )", "Drum", "BoneCh"}));
  EXPECT_EQ(rowTexts(model, 1),
            (std::vector<std::string>{"", "", "( 8 - 3 - 25 )", "Error", "Error"}));
  EXPECT_EQ(rowTexts(model, 2), (std::vector<std::string>{"", "", "( 0 - 0 - 128 )", "Bass", "-"}));
  EXPECT_EQ(model.item(0, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(model.item(0, 1)->checkState(), Qt::Checked);
  EXPECT_EQ(model.item(1, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(model.item(0, 2)->flags(), Qt::ItemIsEnabled);
  // 360 / 18 = 20 pixels, so 16 rows take 320 and leave 40 of the table's height.
  EXPECT_EQ(table->rowHeight(0), 360 / 18);
  EXPECT_TRUE(changes.empty());
}

TEST_F(TrackTable, OnlyTheUsersTicksAreReported) {
  QStandardItemModel& model = *controller->model();
  model.item(2, 0)->setCheckState(Qt::Unchecked);
  model.item(1, 1)->setCheckState(Qt::Checked);
  controller->refresh();
  EXPECT_EQ(changes, (std::vector<std::tuple<int, int, bool>>{{2, 0, false}, {1, 1, true}}));
}

TEST_F(TrackTable, RowsPastTheSongAreBlankAndLongSongsExtendTheTable) {
  // The added entries are default tracks; row 19 shows that those are enabled. Shrunk to one
  // track, the table goes back to its 16 rows and not to one.
  song.trkInfo.resize(20);
  controller->refresh();
  EXPECT_EQ(controller->model()->rowCount(), 20);
  EXPECT_EQ(controller->model()->item(19, 0)->checkState(), Qt::Checked);

  song.trkInfo.resize(1);
  controller->refresh();
  const QStandardItemModel& model = *controller->model();
  EXPECT_EQ(model.rowCount(), 16);
  for (int row = 1; row < 16; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(rowTexts(model, row), (std::vector<std::string>{"", "", "", "", ""}));
    // No value at all, which draws no box; an unchecked state would still draw an empty one.
    EXPECT_FALSE(model.item(row, 0)->data(Qt::CheckStateRole).isValid());
    // A view asks for an editor only where an item is editable, and in the check columns that
    // request is what becomes a double click, so blank rows report none.
    EXPECT_FALSE(model.item(row, 1)->flags() & Qt::ItemIsEditable);
  }
  EXPECT_TRUE(changes.empty());
}

TEST_F(TrackTable, EditorRequestsOnTheCheckColumnsAreDoubleClicks) {
  std::vector<std::pair<int, int>> doubleClicks;
  QObject::connect(controller.get(), &tblViewCtrl::signalDoubleClicked,
                   [&](int row, int column) { doubleClicks.emplace_back(row, column); });
  for (int column = 0; column < 5; ++column) {
    // createEditor is called directly, as the view would on a double click. The delegate may
    // return no widget, and deleting null does nothing.
    QWidget* editor = table->itemDelegate()->createEditor(table->viewport(), QStyleOptionViewItem(),
                                                          controller->model()->index(1, column));
    delete editor;
  }
  EXPECT_EQ(doubleClicks, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
}

struct ReleaseCase {
  const char* name;
  QEvent::Type type;
  int dx;  // from the cell's centre
  int dy;  // from the cell's top
  bool clicks;
};

class CandidateButtonZone : public TableControllers,
                            public ::testing::WithParamInterface<ReleaseCase> {};

// The zone is open on all sides: less than 15 pixels from the cell's centre, and more than 0 but
// less than 20 below its top. The cell is 25 high, so a release 20 below the top is still in the
// cell but outside the zone.
TEST_P(CandidateButtonZone, OnlyAReleaseInsideTheOpenZoneClicks) {
  const ReleaseCase& c = GetParam();
  ComboBoxItemDelegateSecCandi delegate;
  QStandardItemModel model(3, 7);
  std::vector<std::pair<int, int>> clicks;
  QObject::connect(&delegate, &ComboBoxItemDelegateSecCandi::signalsButtonClicked,
                   [&](int row, int column) { clicks.emplace_back(row, column); });
  QStyleOptionViewItem option;
  option.rect = QRect(100, 50, 81, 25);  // centre 140
  const QPointF at(140 + c.dx, 50 + c.dy);
  QMouseEvent event(c.type, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // True in all the cases: the event counts as handled even when it makes no click.
  EXPECT_TRUE(delegate.editorEvent(&event, &model, option, model.index(2, 4)));
  const std::vector<std::pair<int, int>> expected =
      c.clicks ? std::vector<std::pair<int, int>>{{2, 4}} : std::vector<std::pair<int, int>>{};
  EXPECT_EQ(clicks, expected);
}

// The cases stand on both sides of the bounds: 14 and 15 sideways, 0 and 1 at the top, 19 and 20
// below. The last argument names the cases in test reports; GoogleTest accepts letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    Releases, CandidateButtonZone,
    ::testing::Values(ReleaseCase{"Centre", QEvent::MouseButtonRelease, 0, 10, true},
                      ReleaseCase{"JustInsideLeft", QEvent::MouseButtonRelease, -14, 1, true},
                      ReleaseCase{"JustInsideBottomRight", QEvent::MouseButtonRelease, 14, 19,
                                  true},
                      ReleaseCase{"FifteenLeft", QEvent::MouseButtonRelease, -15, 10, false},
                      ReleaseCase{"FifteenRight", QEvent::MouseButtonRelease, 15, 10, false},
                      ReleaseCase{"TopEdge", QEvent::MouseButtonRelease, 0, 0, false},
                      ReleaseCase{"TwentyBelowTop", QEvent::MouseButtonRelease, 0, 20, false},
                      ReleaseCase{"PressIsOnlySwallowed", QEvent::MouseButtonPress, 0, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Candidates and sections of a real analysed song.
class RealSongTables : public TableControllers {
 protected:
  void SetUp() override {
    TableControllers::SetUp();
    // The pointer is borrowed and not deleted here. Skipping in SetUp also skips the test body, so
    // the tests can use it unchecked.
    core = testsupport::analysedRealSong();
    if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    ASSERT_FALSE(core->getCandidate().empty());
  }
  TavirelCore* core = nullptr;
};

TEST_F(RealSongTables, CandidateRowsShowPositionsKindAndAssignedName) {
  tblViewCtrl_SecCandi controller(table.get(), core);
  QSignalSpy layouts(controller.model(), &QAbstractItemModel::layoutChanged);
  controller.refresh();
  // Each new cell once announced a new layout, which the view answered for all of its rows.
  EXPECT_EQ(layouts.count(), 0);
  const std::vector<_tSecCandi>& candidates = core->getCandidate();
  const QStandardItemModel& model = *controller.model();
  ASSERT_EQ(model.rowCount(), static_cast<int>(candidates.size()));
  // Three numbers, the last padded to three digits, as in "12 : 3 : 045".
  const QRegularExpression position("^\\d+ : \\d+ : \\d{3}$");
  for (int row = 0; row < model.rowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(position.match(model.item(row, 0)->text()).hasMatch());
    EXPECT_TRUE(position.match(model.item(row, 1)->text()).hasMatch());
    if (candidates[row].kind == 9) {
      EXPECT_EQ(model.item(row, 3)->text(), QString("<Main>%1").arg(candidates[row].label));
    }
    EXPECT_EQ(model.item(row, 4)->text(), "");
    // Column 4 has an item with empty text, which can take a background colour; column 5 has no
    // item.
    EXPECT_EQ(model.item(row, 5), nullptr);
    EXPECT_EQ(model.item(row, 6)->text().toStdString(), candidates[row].name);
    EXPECT_EQ(table->rowHeight(row), 25);
  }
  EXPECT_EQ(model.horizontalHeaderItem(3)->text(), "kind");
}

TEST_F(RealSongTables, PlayAndAssignCellsActTheOthersAreIgnored) {
  tblViewCtrl_SecCandi controller(table.get(), core);
  controller.refresh();
  std::vector<std::tuple<u64, u64, int, int>> clicks;
  QObject::connect(
      &controller, &tblViewCtrl_SecCandi::signalsButtonClicked,
      [&](u64 s, u64 e, int action, int row) { clicks.emplace_back(s, e, action, row); });
  const int last = static_cast<int>(core->getCandidate().size()) - 1;
  // A column without a button, then rows just past the end and before the start: none may report.
  // Column 4 then gives action 0 and column 5 action 1, along with the candidate's start, end and
  // row.
  controller.onButtonClicked(0, 3);
  controller.onButtonClicked(last + 1, 4);
  controller.onButtonClicked(-1, 5);
  controller.onButtonClicked(last, 4);
  controller.onButtonClicked(0, 5);
  const _tSecCandi& a = core->getCandidate()[last];
  const _tSecCandi& b = core->getCandidate()[0];
  EXPECT_EQ(clicks, (std::vector<std::tuple<u64, u64, int, int>>{{a.timeS, a.timeE, 0, last},
                                                                 {b.timeS, b.timeE, 1, 0}}));
}

TEST_F(RealSongTables, IndicatorsMarkOneRowAndRowMinusOneClearsAll) {
  tblViewCtrl_SecCandi controller(table.get(), core);
  controller.refresh();
  const QStandardItemModel& model = *controller.model();
  const int row = model.rowCount() / 2;
  controller.onChangeIndicate_SecCandi(row, 4, true);
  controller.onChangeIndicate_SecCandi(row, 3, true);
  // Column 2 is no indicator column, so its background has to stay unset in the marked row as
  // well.
  controller.onChangeIndicate_SecCandi(row, 2, true);
  for (int r = 0; r < model.rowCount(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(model.item(r, 4)->background().color() == QColor(Qt::cyan), r == row);
    EXPECT_EQ(model.item(r, 3)->background().color() == QColor(Qt::lightGray), r == row);
    EXPECT_EQ(model.item(r, 2)->background().style(), Qt::NoBrush);
  }
  controller.onChangeIndicate_SecCandi(-1, 3, false);
  controller.onChangeIndicate_SecCandi(-1, 4, false);
  for (int r = 0; r < model.rowCount(); ++r) {
    EXPECT_EQ(model.item(r, 4)->background().color(), QColor(Qt::white));
    EXPECT_EQ(model.item(r, 3)->background().color(), QColor(Qt::white));
  }
}

TEST_F(RealSongTables, SectionTableFollowsTheComboAtRefresh) {
  const CFabricateSec& style = core->getAnadInfo().fabSec;
  ASSERT_GT(style.getSectionSize(), 0);
  QComboBox selector;
  selector.addItems({"no such section", QString::fromStdString(style.getName(0))});
  tblViewCtrl_Sec controller(16, table.get(), core, &selector);
  controller.refresh();
  const QStandardItemModel& model = *controller.model();
  const int tracks = core->getInfoSmf().getTrkSize();
  for (int row = 0; row < tracks; ++row) {
    EXPECT_EQ(rowTexts(model, row), (std::vector<std::string>{"-", "-", "-"}));
  }
  // Changing the selection leaves the table as it is; the new section appears with the next
  // refresh.
  selector.setCurrentIndex(1);
  EXPECT_EQ(rowTexts(model, 0), (std::vector<std::string>{"-", "-", "-"}));
  controller.refresh();
  for (int row = 0; row < std::min(tracks, style.getTrkSize(0)); ++row) {
    SCOPED_TRACE(row);
    const u8 trk = static_cast<u8>(row);
    EXPECT_EQ(model.item(row, 0)->text().toStdString(), atriName.at(style.getAtri(0, trk)));
    // Parts above 16 share one name: 20 would be looked up as 16. at() throws for an index it does
    // not have instead of reading beyond the table.
    EXPECT_EQ(model.item(row, 1)->text().toStdString(),
              partName.at(std::min<int>(style.getStylePart(0, trk), 16)));
    EXPECT_EQ(model.item(row, 0)->flags(), Qt::ItemIsEnabled | Qt::ItemIsEditable);
  }
  EXPECT_EQ(model.horizontalHeaderItem(2)->text(), "CTab");
}

// Two sections of a small style, each with a record per channel: the second renamed to a name
// that carries no section number, the first given a chord-table kind past the names.
class SectionCtabCells : public TableControllers {
 protected:
  void SetUp() override {
    TableControllers::SetUp();
    ASSERT_TRUE(timelinetest::openTimelineSong(
        core, "ctab.mid",
        {.numerator = 4,
         .exponent = 2,
         .markers = {{0, "Main A"}, {4 * 4 * timelinetest::kDivision, "Main B"}},
         .chords = {}}))
        << core.getStrErr();
    const CFabricateSec& style = core.getAnadInfo().fabSec;
    ASSERT_EQ(style.getSectionSize(), 2);
    for (int index = 0; index < 2; ++index) {
      // Works on a copy: the section is changed and then stored through the core, which has to
      // accept it. Index 1 gets a name with no section number; index 0 keeps its own, so its
      // number can still be found for setCtab.
      CSecInfo section = *style.getSection(index);
      section.trkInfo.resize(16);
      if (index == 1) section.name = "Verse";
      ASSERT_EQ(core.setAnadInfoSec(index, section), kOk);
    }
    ASSERT_EQ(core.setCtab(style.convSectionNo(0), 0, 1, 15), kOk);
  }

  // The first track's row with the named section selected.
  std::vector<std::string> firstRow(const std::string& section) {
    // Makes a new selector and controller for each call; the one entry is selected as soon as it
    // is added to the empty combo.
    QComboBox selector;
    selector.addItem(QString::fromStdString(section));
    tblViewCtrl_Sec controller(16, table.get(), &core, &selector);
    controller.refresh();
    return rowTexts(*controller.model(), 0);
  }

  TavirelCore core;
};

TEST_F(SectionCtabCells, NoSectionNumberShowsADashAndAKindPastTheNamesNothing) {
  const CFabricateSec& style = core.getAnadInfo().fabSec;
  ASSERT_GT(style.getTrkSize(1), 0);
  const std::string atri = atriName.at(style.getAtri(1, 0));
  // Without a section number there is no chord table to look up, so the cell shows a dash; a kind
  // that has no name leaves the cell empty instead.
  EXPECT_EQ(firstRow("Verse"),
            (std::vector<std::string>{
                atri, partName.at(std::min<int>(style.getStylePart(1, 0), 16)), "-"}));
  EXPECT_EQ(firstRow(style.getName(0))[2], "");
}

}  // namespace

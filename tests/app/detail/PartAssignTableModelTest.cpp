/*
 * Checks the two models that show which part each channel plays. The setting model holds one list
 * index per channel and lets a part stand on one channel only. The table model lays the core's
 * sections and channels out in 240 cells, 15 to a channel, and after an update flags those whose
 * part was chosen.
 */
#include "app/detail/PartAssignTableModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/detail/PartChSettingModel.h"
#include "tests/support/AnalysedRealSong.h"

namespace {

TEST(PartChSettingModel, APartLivesOnOneChannelOnly) {
  PartChSettingModel model;
  EXPECT_EQ(model.comboBoxIndexList(), QList<int>(16, 8));
  const int bass = static_cast<int>(model.candidatesPartList().indexOf("Bass"));
  const int pad = static_cast<int>(model.candidatesPartList().indexOf("Pad"));

  model.setChPartList(7, bass);
  model.setChPartList(4, pad);
  // Bass moves here from channel 7, which falls back to 8, the index of the dash.
  model.setChPartList(2, bass);
  QList<int> expected(16, 8);
  expected[2] = bass;
  expected[4] = pad;
  EXPECT_EQ(model.comboBoxIndexList(), expected);
  EXPECT_EQ(model.getSelectedPartList(), (QList<int>{10, 13}));

  // "-" may stand on many channels: the others keep their choice.
  model.setChPartList(4, 8);
  expected[4] = 8;
  EXPECT_EQ(model.comboBoxIndexList(), expected);
  QList<int> numbers(16, 16);
  numbers[2] = 10;
  EXPECT_EQ(model.getChPartNumbers(), numbers);

  // Channels 16 and -1 and indexes 9 and -1 lie outside the lists, so they are ignored without a
  // signal.
  QSignalSpy changed(&model, &PartChSettingModel::comboBoxIndexListChanged);
  model.setChPartList(16, bass);
  model.setChPartList(-1, bass);
  model.setChPartList(3, 9);
  model.setChPartList(3, -1);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(model.comboBoxIndexList(), expected);
}

TEST(PartChSettingModel, NamesGivePartNumbers) {
  EXPECT_EQ(PartChSettingModel::partNumberFromName("Rhy1"), 8);
  EXPECT_EQ(PartChSettingModel::partNumberFromName("Phr2"), 15);
  EXPECT_EQ(PartChSettingModel::partNumberFromName("-"), 16);
  // Bs is the table's short label and not a name this lookup knows, so it gives 16, no part.
  EXPECT_EQ(PartChSettingModel::partNumberFromName("Bs"), 16);
}

TEST(PartAssignTableModel, WithoutSectionsEveryCellIsEmpty) {
  TavirelCore empty;
  PartAssignTableModel table(empty);
  QSignalSpy cells(&table, &PartAssignTableModel::partAssignTableChanged);
  table.update();
  EXPECT_EQ(cells.count(), 1);
  EXPECT_EQ(table.partAssignTable(), QStringList(240));

  QSignalSpy clicked(&table, &PartAssignTableModel::signalClickTbl);
  // Cell 31 is 2 * 15 + 1. The signal gives the channel counted from 1, so 3, and the column
  // counted from 0, so 1.
  table.onClickTbl(31);
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), 3);
  EXPECT_EQ(clicked[0][1].toInt(), 1);
}

TEST(PartAssignTableModel, MarksEveryCellOfAChosenPartOnARealSong) {
  TavirelCore* core = testsupport::analysedRealSong();
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  PartAssignTableModel table(*core);
  table.update();
  const QStringList cells = table.partAssignTable();
  ASSERT_EQ(cells.size(), 240);
  ASSERT_TRUE(cells.contains("Bs"));
  EXPECT_EQ(table.isRemoveScheduledColor(), QList<bool>(240, false));

  // The cell of a section shows the part that the core assigns to that channel.
  const CFabricateSec& style = core->getAnadInfo().fabSec;
  for (int section = 0; section < style.getSectionSize(); ++section) {
    // A result other than zero means the names differ, so only Main A, column 3, goes on. Its
    // channel 2 is cell 3 + 15 * 2 = 33.
    if (style.compareName(section, "Main A")) continue;
    for (u8 ch = 0; ch < 16; ++ch) {
      const bool bass = style.getStylePart(section, ch) == 10;
      EXPECT_EQ(cells[3 + 15 * ch] == "Bs", bass) << int(ch);
    }
  }

  // Part 10 matches the Bs cells, while 16 and 3 must flag nothing, empty cells included.
  table.setRemoveScheduledColor({10, 16, 3});
  table.update();
  const QList<bool> flags = table.isRemoveScheduledColor();
  for (int cell = 0; cell < 240; ++cell) EXPECT_EQ(flags[cell], cells[cell] == "Bs") << cell;
}

}  // namespace

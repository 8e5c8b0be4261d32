/*
 * Checks which text marks a label row builds for each label kind, and which text it reports at a
 * given tick. The tests share a fixture that ties a row to an analysed song and to a section box;
 * they pick a kind with setLabelType, then compare marks() and textAt() with the song's own bar
 * lines, label lists and chords. A mark's text stays in force until the next mark, so ticks on
 * both sides of a boundary are probed. Chord naming uses a small song built on the spot, and the
 * last tests cover a mouse press, drawing and a second row type.
 */
#include "app/widgets/views/LabelTextView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/views/ChordTextView.h"
#include "app/widgets/views/chordText.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

class LabelRows : public ::testing::Test {
 protected:
  // A null song skips the test instead of failing it, and the skip holds for each test on this
  // fixture, even one that opens a song of its own.
  void SetUp() override {
    testsupport::ensureQtApplication();
    sectionBox = std::make_unique<QComboBox>();
    rowView = std::make_unique<LabelTextView>(sectionBox.get());
    core = testsupport::analysedRealSong();
    if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    rowView->setFacade(core);
  }

  const tMasterInfo& master() const { return core->getInfoSmf().master; }
  const CAnadInfo& anad() const { return core->getAnadInfo(); }
  // textAt takes a signed tick while the song data counts in u64, hence the cast.
  std::string tooltipAt(u64 tick) const {
    return rowView->textAt(static_cast<s64>(tick)).toStdString();
  }

  // Borrowed from the test support code; the fixture does not delete it.
  TavirelCore* core = nullptr;
  // Made in SetUp, once the application exists.
  std::unique_ptr<QComboBox> sectionBox;
  // Declared after the box whose raw pointer it is given, so it is destroyed first.
  std::unique_ptr<LabelTextView> rowView;
};

// Per-bar kinds: one mark at each bar the kind's list reaches, and the tooltip of a bar's
// whole span is its mark.
TEST_F(LabelRows, PerBarKindsMarkTheBarsTheirListReaches) {
  LabelTextView& row = *rowView;
  const struct {
    int kind;
    size_t entries;
  } kinds[] = {{LabelTextView::kRhythmLabel, anad().noteAlncLabels.size()},
               {LabelTextView::kChSuite, anad().chExistLabels.size()},
               {LabelTextView::kRhythmMatch, anad().rhythmBarMarks.size()}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    row.setLabelType(k.kind);
    // The list and the bar lines can differ in length, and a mark needs both an entry and a bar:
    // 12 entries over 10 bars give 10 marks.
    const size_t expected = std::min(k.entries, master().barLine.size());
    ASSERT_GT(expected, 1u) << "the analysis gave the song no labels of this kind";
    ASSERT_EQ(row.marks().size(), expected);
    for (size_t bar = 0; bar < expected; ++bar) {
      EXPECT_EQ(row.marks()[bar].tick, master().barLine[bar]);
      EXPECT_EQ(tooltipAt(master().barLine[bar]), row.marks()[bar].text);
      if (bar + 1 < master().barLine.size()) {
        // The last tick before the next bar line still belongs to this bar, so the change falls
        // exactly on the line.
        EXPECT_EQ(tooltipAt(master().barLine[bar + 1] - 1), row.marks()[bar].text);
      }
    }
    // Past the bars the list reaches the last entry stays in force.
    EXPECT_EQ(tooltipAt(master().songLength + 10000), row.marks().back().text);
  }
}

// Rebuilds each text from the raw label fields. A label 3 with altLabel 2 reads "3.1", while in
// the suite kind the second field goes in front: superLabel 2 with label 5 reads "2.5".
TEST_F(LabelRows, PerBarTextsSpellTheirLabels) {
  LabelTextView& row = *rowView;
  row.setLabelType(LabelTextView::kRhythmLabel);
  for (size_t bar = 0; bar < row.marks().size(); ++bar) {
    const CNoteAlncLabel& label = anad().noteAlncLabels[bar];
    const std::string number = std::to_string(label.label);
    // A second field of s shows as ".s-1"; 0 shows the number alone.
    EXPECT_EQ(row.marks()[bar].text,
              label.altLabel == 0 ? number : number + "." + std::to_string(label.altLabel - 1));
  }
  row.setLabelType(LabelTextView::kChSuite);
  for (size_t bar = 0; bar < row.marks().size(); ++bar) {
    const tChExistLabel& label = anad().chExistLabels[bar];
    const std::string number = std::to_string(label.label);
    EXPECT_EQ(row.marks()[bar].text,
              label.superLabel == 0 ? number : std::to_string(label.superLabel) + "." + number);
  }
  row.setLabelType(LabelTextView::kRhythmMatch);
  const char* const fill[] = {"", "S", "M", "E", "F", ""};
  for (size_t bar = 0; bar < row.marks().size(); ++bar) {
    const u8 mark = anad().rhythmBarMarks[bar];
    // Marks 1 to 4 pick a letter; 0 and anything from 5 up give an empty text, the clamp keeping
    // the index inside the table.
    EXPECT_EQ(row.marks()[bar].text, fill[std::min<u8>(mark, 5)]) << "bar " << bar;
  }
}

tChord chordAt(u64 tick, u8 root, u8 type, u8 bass) {
  tChord c;
  c.time = tick;
  c.root = root;
  c.type = type;
  c.bassRoot = bass;
  c.bassType = 0;
  return c;
}

TEST_F(LabelRows, SongChordsNameTheChordInForce) {
  TavirelCore song;
  // The three chords cover the bass cases: 0x7F and a bass equal to the root add nothing to the
  // name, while a different bass is written after a slash.
  const std::vector<tChord> chords = {chordAt(1920, 0x31, 10, 0x7F), chordAt(5760, 0x44, 8, 0x35),
                                      chordAt(9600, 0x27, 0, 0x27)};
  ASSERT_TRUE(timelinetest::openTimelineSong(
      song, "labelChords.mid", {.numerator = 4, .exponent = 2, .markers = {}, .chords = chords}));
  LabelTextView row(sectionBox.get());
  row.setFacade(&song);
  row.setLabelType(LabelTextView::kChordOrg);
  const std::vector<tChord>& read = song.getInfoSmf().master.chord;
  // Checks the chords as read back from the opened song, since the ticks below rely on them.
  ASSERT_EQ(read.size(), chords.size());
  ASSERT_EQ(read[0].time, 1920u);
  // Before the first chord the text is empty; 5759 is the last tick of the first chord, and the
  // last chord holds without end.
  const struct {
    u64 tick;
    const char* text;
  } expected[] = {{0, ""},           {1919, ""},   {1920, "Cm7"}, {5759, "Cm7"},
                  {5760, "F#min/G"}, {9600, "Bb"}, {100000, "Bb"}};
  ASSERT_EQ(row.marks().size(), 3u);
  EXPECT_EQ(row.marks()[1].text, "F#min/G");
  for (const auto& e : expected) {
    EXPECT_EQ(row.textAt(static_cast<s64>(e.tick)).toStdString(), e.text) << e.tick;
  }

  // A section name that names no section: every song chord, but no tooltip.
  sectionBox->addItem("Nowhere");
  // The first item added to an empty QComboBox becomes its current one, so the name is in place
  // before the kind is set.
  row.setLabelType(LabelTextView::kChordSection);
  EXPECT_EQ(row.labelType(), LabelTextView::kChordSection);
  EXPECT_EQ(row.marks().size(), chords.size());
  EXPECT_EQ(row.textAt(static_cast<s64>(read.back().time)).toStdString(), "");
}

TEST_F(LabelRows, TheNamedSectionShowsItsOwnChords) {
  LabelTextView& row = *rowView;
  const CFabricateSec& style = anad().fabSec;
  ASSERT_GT(style.getSectionSize(), 0);
  sectionBox->addItem(QString::fromStdString(style.getName(0)));
  row.setLabelType(LabelTextView::kChordSection);
  std::vector<tChord> own;
  // Asks the section data for the same chords directly, giving the marks an independent list to
  // match in number, tick and name.
  style.collectChord(0, own);
  ASSERT_FALSE(own.empty());
  ASSERT_EQ(row.marks().size(), own.size());
  for (size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(row.marks()[i].tick, own[i].time);
    EXPECT_EQ(row.marks()[i].text, chordText(own[i]).toStdString());
  }
  EXPECT_EQ(tooltipAt(own.back().time), row.marks().back().text);
}

TEST_F(LabelRows, MelodyAndUnknownKindsShowNothingNew) {
  LabelTextView& row = *rowView;
  row.setLabelType(LabelTextView::kChSuite);
  const size_t suiteMarks = row.marks().size();
  // An unknown kind leaves the old marks standing but yields no tooltip, whereas the melody kind
  // below empties the marks too.
  row.setLabelType(9);
  EXPECT_EQ(row.marks().size(), suiteMarks);
  EXPECT_EQ(tooltipAt(master().songLength / 2), "");
  row.setLabelType(LabelTextView::kMelody);
  EXPECT_TRUE(row.marks().empty());
  EXPECT_EQ(tooltipAt(master().songLength / 2), "");
}

TEST_F(LabelRows, APressShowsTheTextInForceAndMarkersAreDrawn) {
  LabelTextView& row = *rowView;
  row.setLabelType(LabelTextView::kRhythmMatch);
  row.setResolution(static_cast<int>(master().songLength));
  row.resize(600, 20);
  row.show();
  const tTextMark& mark = row.marks().back();
  const QPointF at(row.tickToX(mark.tick) + 1, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, row.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&row, &press);
  // The expected text goes through the same pixel-to-tick conversion as the press, because one
  // pixel can span many ticks and need not map back to mark.tick. sendEvent delivers at once, so
  // the tooltip can be read right away.
  EXPECT_EQ(QToolTip::text().toStdString(),
            row.textAt(row.xToTick(row.tickToX(mark.tick) + 1)).toStdString());

  const QImage grab = testsupport::renderOnWhite(row);
  for (const tTextMark& m : row.marks()) {
    EXPECT_EQ(grab.pixelColor(row.tickToX(m.tick), 1), QColor(Qt::black)) << m.tick;
  }
  EXPECT_EQ(grab.pixelColor(0, 10), QColor(Qt::white)) << "no left frame line";
}

TEST_F(LabelRows, MarkableChordsFlaggedInBitZeroAreMarked) {
  ChordTextView marked(sectionBox.get());
  marked.setFacade(core);
  marked.rebuildMarks();
  size_t flagged = 0;
  // Adds 1 for an odd valueB and 0 for an even one, so a value of 3 counts and 2 does not.
  for (const tMarkableChordEntry& entry : anad().markableChord) flagged += entry.valueB & 1;
  ASSERT_EQ(marked.marks().size(), flagged);
  for (const tTextMark& mark : marked.marks()) EXPECT_EQ(mark.text, "DT");
}

}  // namespace

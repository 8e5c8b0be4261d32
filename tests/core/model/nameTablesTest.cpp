/*
 * Pins the exact wording and row order of the name tables, and the two lookups that turn a row
 * number into a word and a word into a row number. Each table is paired with a second copy of its
 * words in one '|'-joined string, which is split again inside the test. A parameterised fixture
 * runs the same two checks over each pair, so a new table only needs a new entry. Two plain tests
 * then cover what the pairs can't show: near-miss spellings, and rows with special meaning.
 * Changing a word on purpose means changing it in both places.
 */
#include "core/model/nameTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/core/model/splitText.h"

namespace {

struct TableCase {
  const char* name;
  // A view, not a copy: it lets tables of different lengths share one case type, and it stays tied
  // to the real table's storage.
  std::span<const std::string> table;
  // A word can't contain '|' itself. A trailing '|' adds an empty last word, so "same as
  // previous|stopped location||" stands for four rows, the last two empty.
  const char* rows;  // the words of the rows, separated by '|'
};

// Long lists are built from adjacent literals that the language joins, so each piece but the last
// has to end in '|'. Without it the words on both sides of the break would fuse into one and the
// row count would be off by one.
const TableCase kTables[] = {
    {.name = "ctabMainName",
     .table = ctabMainName,
     .rows = "Bass|Bass(Intro)|Chord|Phrase melodic|Maj-min(Intro)|Chromatic|Drum with cymbal|"
             "Drum no cymbal|SFX|Chord Min11|Phrase chordal|Guitar Stroke|Guitar Arpeggio|-|"
             "StyOriginated"},
    {.name = "ctabLoName", .table = ctabLoName, .rows = "bass"},
    {.name = "ctabHiName", .table = ctabHiName, .rows = "-|vasta"},
    {.name = "convName",
     .table = convName,
     .rows = "no change|Stable for Main|snapMin|Root only|Root & 5th|Active for Main|convMin|"
             "Active root only|Active root & 5th|Stable min11|Guitar Arpeggio|Guitar Stroke|"
             "Major minor|Semi-active Bass|Stable Low Root|Stable min11 Low cut"},
    {.name = "qntLenName",
     .table = qntLenName,
     .rows = "16th tri|16th|16th dot|8th tri|8th|8th dot|4th tri|4th|4th dot|2nd tri|2nd|2nd dot"},
    {.name = "qntSlitRatioName", .table = qntSlitRatioName, .rows = "soft|hard"},
    {.name = "qntOffsetRatioName", .table = qntOffsetRatioName, .rows = "center|backward|forward"},
    {.name = "noteName", .table = noteName, .rows = "C|C#|D|D#|E|F|F#|G|G#|A|A#|B"},
    {.name = "keyName",
     .table = keyName,
     .rows = "C Maj|C# Maj|D Maj|D# Maj|E Maj|F Maj|F# Maj|G Maj|G# Maj|A Maj|A# Maj|B Maj|"
             "C min|C# min|D min|D# min|E min|F min|F# min|G min|G# min|A min|A# min|B min"},
    {.name = "chordTypeName",
     .table = chordTypeName,
     .rows = "Maj|Maj6|Maj7|Maj7#11|MajAdd9|Maj9|6_9|aug|min|min6|min7|min7b5|minAdd9|min9|"
             "min11|minMaj7|minMaj9|dim|dim7|7|7sus4|7b5|7_9|7#11|7_13|7b9|7b13|7#9|Maj7aug|"
             "7.Aug|1+8|1+5|sus4|1+2+5|cc|Maj7b5|Majb5|minMaj7b5|INHA2|INHA4|INHA5|INHA6|INHA7|"
             "1+b3|1+3|1+4|1+b5|1+b6|1+6|1+b7|1+7|1+2+5|1+b3+b7|1+b3+7|1+3+b7|1+3+7|1+b5+b7|"
             "1+5+b7|1+5+7"},
    {.name = "partName",
     .table = partName,
     .rows = "ch1|ch2|ch3|ch4|ch5|ch6|ch7|ch8|R1|R2|Bass|C1|C2|PAD|P1|P2|-"},
    {.name = "atriName",
     .table = atriName,
     .rows = "-|Drum|SFX|Pad|Chord|MeloChord|Bass|Arpeggio|Melody|Cantilo|Score|Other"},
    {.name = "roleName", .table = roleName, .rows = "BoneCh|MelodyCh|GraceCh|-"},
    {.name = "atrbModeName", .table = atrbModeName, .rows = "SMF|Section"},
    {.name = "forceConvModeName",
     .table = forceConvModeName,
     .rows = "simple|KeyTrns|AreaSimple|AreaKeyTrns|AreaCRTrns"},
    {.name = "defaultConvModeName",
     .table = defaultConvModeName,
     .rows = "snap chord note|chord conversion|fix chord progression|"
             "snap chord note with low split"},
    {.name = "nextLocationModeName",
     .table = nextLocationModeName,
     .rows = "same as previous|stopped location||"},
    {.name = "estimateSplitName", .table = estimateSplitName, .rows = "off|auto|fix C#2"},
    {.name = "distKindName",
     .table = distKindName,
     .rows = "None|OnOnly|OnOff|On_On|On_Off|OffOnly|OffOn|Off_On|Off_Off|Dur"},
    {.name = "qlfVersionName", .table = qlfVersionName, .rows = "QLF1.0|QLF2.0"},
    {.name = "variCountName", .table = variCountName, .rows = "2vari|4vari"},
    {.name = "fillAcmpName", .table = fillAcmpName, .rows = "normal|smallQlf"},
    {.name = "indivTSName", .table = indivTSName, .rows = "IndivTS_true|IndivTS_false"},
    {.name = "secName",
     .table = secName,
     .rows = "Main A|Main B|Main C|Main D|Fill In AA|Fill In BB|Fill In CC|Fill In DD"},
    {.name = "sectionName",
     .table = sectionName,
     .rows = "Main A|Main B|Main C|Main D|Fill In AA|Fill In BB|Fill In CC|Fill In DD|"
             "Intro A|Intro B|Intro C|Intro D|Ending A|Ending B|Ending C|Ending D|"
             "Fill In AB|Fill In BA|Fill In CD|Fill In DC"},
};

class NameTable : public testing::TestWithParam<TableCase> {};

// Guards a wrong, missing or shifted word in any stored-setting vocabulary: a
// project saved with it would read back as another setting. Every row converts
// both ways; a word held by two rows reads back as the first of them.
TEST_P(NameTable, EveryRowConvertsBothWays) {
  const TableCase& c = GetParam();
  const std::vector<std::string> expected = splitText(c.rows, '|');
  // A fatal check, because the loop below indexes by the expected count; going on with unequal
  // sizes would bury the real cause under shifted-row failures.
  ASSERT_EQ(c.table.size(), expected.size()) << "the row count is part of the contract";
  for (std::size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(nameForValue(c.table, row), expected[row]) << "row " << row;
    // Finds the first row holding the same word. The scan needs no bound, since it stops at row
    // itself at the latest. In chordTypeName, row 51 is "1+2+5" again, so the scan stops at 33 and
    // that is the value expected back.
    std::size_t firstEqual = 0;
    while (expected[firstEqual] != expected[row]) ++firstEqual;
    // The result is an optional because row 0 is a valid answer and has to differ from "not
    // found".
    EXPECT_EQ(valueForName(c.table, expected[row]), std::optional<std::size_t>(firstEqual))
        << "word \"" << expected[row] << "\"";
  }
}

// Guards indexing past a table: values outside it are written "-".
TEST_P(NameTable, ValueOutsideTheTableIsWrittenAsHyphen) {
  // The three probes are the first index past the end, a value beyond even the longest table here,
  // and a negative one. "-" is also a real word in some tables, such as row 13 of ctabMainName, so
  // seeing it doesn't by itself prove that the value was out of range.
  const TableCase& c = GetParam();
  EXPECT_EQ(nameForValue(c.table, c.table.size()), "-");
  EXPECT_EQ(nameForValue(c.table, 255), "-");
  EXPECT_EQ(nameForValue(c.table, -1), "-");
}

INSTANTIATE_TEST_SUITE_P(AllTables, NameTable, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& info) {
                           // The table name becomes part of the test name, where GoogleTest
                           // accepts only letters, digits and underscores and wants no duplicates.
                           return std::string(info.param.name);
                         });

// Guards a reader that trims, folds case or matches a prefix: only the whole,
// exact word is read back.
TEST(NameTableReader, ComparesWholeWordsExactly) {
  EXPECT_EQ(valueForName(keyName, "C Maj"), std::optional<std::size_t>(0));
  // Each text is one small change away from "C Maj": case, a space after or before, a letter
  // short, a letter extra; the last is empty.
  for (const char* text : {"c maj", "C Maj ", " C Maj", "C Ma", "C Majx", ""}) {
    EXPECT_EQ(valueForName(keyName, text), std::nullopt) << '"' << text << '"';
  }
}

// Guards the duplicate chord word and the dialog offering the unused rows.
TEST(NameTableReader, SpecialRows) {
  EXPECT_EQ(nameForValue(chordTypeName, 34), "cc");
  EXPECT_EQ(valueForName(chordTypeName, "1+2+5"), std::optional<std::size_t>(33));
  // keyName has 24 rows, 0 to 23, so 24 is the first value past its end.
  EXPECT_EQ(nameForValue(keyName, 24), "-");
  // The count is smaller than the table: rows 2 and 3 hold empty words, so code that offers
  // choices has to stop at the count and not at size().
  EXPECT_EQ(kNextLocationModeCount, 2u);
  EXPECT_EQ(nextLocationModeName.size(), 4u);
}

}  // namespace

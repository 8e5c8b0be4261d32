/*
 * Checks how the detail popup's model turns one channel's stored track record into list indexes,
 * and how choices change its working copy. A typical case edits the record in the core, opens the
 * cell, makes choices through the model's update methods, and reads back properties, the parameter
 * object and the logged events. Core edits have to come first, because opening is the step that
 * reads the core. The cases share one analysed song, so the fixture saves and restores what they
 * touch.
 */
#include "app/detail/DetailParameterModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <array>

#include "app/detail/DetailParameter.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DetailParameterCells.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

using DetailEdit::DetailParameterModel;
using testsupport::DetailCell;

// Index into the sys settings. With 1 stored there, the model offers every conversion rule and
// keeps rules that the table or split would otherwise rule out.
constexpr int kFreeConvSelection = 14;
// Long names as the question about moving a part spells them. The index is the part number minus
// 8, so part 10 gives entry 2, Bass.
const std::array<const char*, 8> kPartNames = {"Rhythm1", "Rhythm2", "Bass",    "Chord1",
                                               "Chord2",  "Pad",     "Phrase1", "Phrase2"};
const QStringList kLowRulesWithSplit = {"Root only", "Active for Main", "Semi-active Bass"};

// The model over the shared analysed song; the song and its configuration are put back after
// each case.
class DetailParameterModelOverSong : public testing::Test {
 protected:
  // A skip or a failed assertion here keeps the case body from running, but TearDown still runs,
  // so it must cope with members that were never set.
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    savedConfig_ = core().getConfig().sys;
    model_ = std::make_unique<DetailParameterModel>(core(), models_.get());
    const std::optional<DetailCell> cell = testsupport::firstCellWithPart(core());
    ASSERT_TRUE(cell.has_value()) << "the song gives no channel a part";
    cell_ = *cell;
  }
  // The model goes first because it was built on objects that models_ holds. The settings are put
  // back while models_ still exists, since core() reaches through it.
  void TearDown() override {
    model_.reset();
    if (models_ == nullptr) return;
    core().getConfig().sys = savedConfig_;
    testsupport::restoreAnalysedRealSong();
    models_.reset();
  }

  TavirelCore& core() { return models_->core; }
  // Qt gives an invalid variant for a property name it does not know, and that reads as 0 here and
  // as an empty list in the next helper, so the names must match exactly.
  int index(const char* property) const { return model_->property(property).toInt(); }
  QStringList list(const char* property) const { return model_->property(property).toStringList(); }
  // Counts back from the newest event, so with five events 0 reads entry 4 and 1 reads entry 3.
  // Asking beyond the start gives an empty name instead of letting the unsigned subtraction wrap.
  std::string eventName(size_t fromEnd) const {
    const auto& events = models_->events;
    return fromEnd < events.size() ? events[events.size() - 1 - fromEnd].name : std::string();
  }
  // Changes the cell's track record in the core before the popup opens on it.
  void editCoreTrack(const DetailCell& cell, const std::function<void(tAsgnInfo&)>& edit) {
    const CFabricateSec& style = core().getAnadInfo().fabSec;
    // The cell holds a section number, while getSection and setAnadInfoSec take a position, so the
    // number is translated once and used for both.
    const int sectionIndex = style.getSectionIndex(cell.section);
    CSecInfo copy = *style.getSection(sectionIndex);
    edit(copy.trkInfo[static_cast<size_t>(cell.channel)].asgn);
    core().setAnadInfoSec(sectionIndex, copy);
  }
  void openCell() { model_->update(cell_.column, cell_.channel); }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  std::unique_ptr<DetailParameterModel> model_;
  tConfigSys savedConfig_;
  DetailCell cell_{};
};

TEST_F(DetailParameterModelOverSong, FixedListsNameWhatThePopupOffers) {
  const QStringList sections = list("sectionNames");
  ASSERT_EQ(sections.size(), 15);
  EXPECT_EQ(sections[0], "Intro A");
  EXPECT_EQ(sections[11], "Fill In BA");
  EXPECT_EQ(sections[14], "Ending C");
  for (const char* absent : {"Intro D", "Ending D", "Fill In AB", "Fill In CD", "Fill In DC"}) {
    EXPECT_FALSE(sections.contains(absent)) << absent;
  }
  EXPECT_EQ(list("keySignatures")[13], "C# min");
  EXPECT_EQ(list("splits").size(), 128);
  EXPECT_EQ(list("splits")[0], "-");
  // Key names follow octave = number / 12 - 2: 60 gives C3, 0 gives C-2, 96 gives C6, and 127
  // gives octave 8 with remainder 7, so G8. In the split list entry 0 means no split and shows a
  // dash.
  EXPECT_EQ(list("splits")[60], "60 (C3)");
  EXPECT_EQ(list("mainZone_loLims")[0], "0 (C-2)");
  EXPECT_EQ(list("loZone_hiLims")[96], "96 (C6)");
  EXPECT_EQ(list("mainZone_hiLims")[127], "127 (G8)");
  EXPECT_EQ(list("loZone_hiKeys")[1], "1 (C#)");
  EXPECT_EQ(list("styleParts")[2], "Bs");
  EXPECT_EQ(list("loZone_stylePlayingParameters"), QStringList{"bass"});
  EXPECT_EQ(index("splitsIndex"), -1);
  EXPECT_EQ(index("hiZone_vastaVoice"), -1);
}

// The parameter object does not exist until a cell has been opened, so these setters have to
// return without touching it, moving an index or logging an event.
TEST_F(DetailParameterModelOverSong, ChoicesBeforeTheFirstOpeningDoNothing) {
  const size_t events = models_->events.size();
  model_->splitsUpdate(60);
  model_->mainZone_hiLimsUpdate(70);
  model_->sectionNamesUpdate(3);
  model_->hiZone_vastaVoicesUpdate(true);
  EXPECT_EQ(model_->parameter(), nullptr);
  EXPECT_EQ(index("splitsIndex"), -1);
  EXPECT_EQ(models_->events.size(), events);
}

TEST_F(DetailParameterModelOverSong, OpeningReadsTheCellAndLogsIt) {
  openCell();
  ASSERT_NE(model_->parameter(), nullptr);
  const tAsgnInfo& asgn =
      core().getAnadInfo().fabSec.getSectionByNo(cell_.section)->trkInfo[cell_.channel].asgn;
  EXPECT_EQ(index("sectionNamesIndex"), cell_.column);
  EXPECT_EQ(index("trackIndex"), cell_.channel);
  EXPECT_EQ(index("stylePartsIndex"), cell_.part - 8);
  EXPECT_EQ(index("splitsIndex"), asgn.split);
  EXPECT_EQ(index("mainZone_hiLimsIndex"), asgn.prmMain.HiLim);
  EXPECT_EQ(index("loZone_loLimsIndex"), asgn.prmLo.LoLim);
  EXPECT_EQ(index("mainZone_hiKeysIndex"), asgn.prmMain.HiKey);
  EXPECT_EQ(index("loZone_stylePlayingParametersIndex"), 0);
  EXPECT_EQ(index("hiZone_vastaVoice"), asgn.prmHi.ctab == 1 ? 1 : 0);
  // Compared by name, so the check does not assume that a table's position in the offered list
  // equals its stored number.
  EXPECT_EQ(list("mainZone_stylePlayingParameters")[index("mainZone_stylePlayingParametersIndex")]
                .toStdString(),
            TavirelCore::convIndexToItemCtabMain(asgn.prmMain.ctab));

  const auto& opened = models_->events.back();
  EXPECT_EQ(opened.name, "detail_parameter_open");
  EXPECT_EQ(opened.keys, (std::vector<std::string>{"Method", "Section", "Part", "Channel"}));
  EXPECT_EQ(opened.values[0], "DetailParameterWindow::update");
  EXPECT_EQ(opened.values[1], "S" + std::to_string(cell_.section));
  EXPECT_EQ(opened.values[2], models_->usagePartName(cell_.part));
  EXPECT_EQ(opened.values[3], std::to_string(cell_.channel));
}

// A column counts the popup's own fifteen section names, while getSec gives the core's section
// number. Column 11 gives 17, so one must not be passed where the other is expected.
TEST_F(DetailParameterModelOverSong, ColumnElevenIsTheBreak) {
  model_->update(11, cell_.channel);
  ASSERT_NE(model_->parameter(), nullptr);
  EXPECT_EQ(model_->parameter()->getSec(), 17);
  EXPECT_EQ(index("sectionNamesIndex"), 11);
}

// One stored attribute and part with the indexes they should read as. The name becomes the suffix
// of the test name, so it must be unique in its suite and hold only letters, digits or
// underscores.
struct StoredValueCase {
  const char* name;
  u8 atri;
  u8 part;
  int attributesIndex;
  int stylePartsIndex;
};

class StoredValues : public DetailParameterModelOverSong,
                     public testing::WithParamInterface<StoredValueCase> {};

// Stored numbers beyond a list are pulled to one past its end rather than refused. Attribute 14
// reads as 12, while parts 16 and 40 both read as 8, the index for no part.
TEST_P(StoredValues, ReadWithinTheListsOrOnePastThem) {
  editCoreTrack(cell_, [](tAsgnInfo& asgn) {
    asgn.atri = GetParam().atri;
    asgn.part = GetParam().part;
  });
  openCell();
  EXPECT_EQ(index("attributesIndex"), GetParam().attributesIndex);
  EXPECT_EQ(index("stylePartsIndex"), GetParam().stylePartsIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, StoredValues,
    testing::Values(
        StoredValueCase{
            .name = "BassPart", .atri = 6, .part = 10, .attributesIndex = 6, .stylePartsIndex = 2},
        StoredValueCase{.name = "AttributeAboveEleven",
                        .atri = 14,
                        .part = 8,
                        .attributesIndex = 12,
                        .stylePartsIndex = 0},
        StoredValueCase{
            .name = "NoPart", .atri = 4, .part = 16, .attributesIndex = 4, .stylePartsIndex = 8},
        StoredValueCase{.name = "PartAboveNone",
                        .atri = 4,
                        .part = 40,
                        .attributesIndex = 4,
                        .stylePartsIndex = 8}),
    [](const testing::TestParamInfo<StoredValueCase>& info) { return info.param.name; });

// With split 0 the low zone offers only "no change". Choosing split 60 swaps in the three split
// rules, and since "no change" is not among them, the first, "Root only", replaces it in the
// working copy.
TEST_F(DetailParameterModelOverSong, SplitFromNoneAppliesTheFirstLowRuleOfferedWithASplit) {
  editCoreTrack(cell_, [](tAsgnInfo& asgn) {
    asgn.split = 0;
    asgn.prmLo.conv = 0;
  });
  openCell();
  EXPECT_EQ(list("loZone_convertToStyleParameters"), QStringList{"no change"});

  model_->splitsUpdate(60);
  EXPECT_EQ(list("loZone_convertToStyleParameters"), kLowRulesWithSplit);
  EXPECT_EQ(index("loZone_convertToStyleParametersIndex"), 0);
  EXPECT_EQ(model_->parameter()->getSplit(), 60);
  EXPECT_EQ(model_->parameter()->getConvLo(), "Root only");
  // Read from the newest back: the rule that follows from the split is logged before the split
  // itself.
  EXPECT_EQ(eventName(0), "detail_parameter_split");
  EXPECT_EQ(eventName(1), "detail_parameter_lo_conv");

  // Back without a split: the low zone offers only "no change" again.
  model_->splitsUpdate(0);
  EXPECT_EQ(list("loZone_convertToStyleParameters"), QStringList{"no change"});
  EXPECT_EQ(model_->parameter()->getConvLo(), "no change");
}

// Main rule 1 is outside what table 11 allows, and low rule 5 is outside what the low zone offers
// without a split. With the setting on, both stay as stored and each zone lists all 16 rules.
TEST_F(DetailParameterModelOverSong, FreeSelectionOffersEveryRuleAndReplacesNone) {
  core().getConfig().sys[kFreeConvSelection] = 1;
  editCoreTrack(cell_, [](tAsgnInfo& asgn) {
    asgn.prmMain.ctab = 11;  // Guitar Stroke, which alone admits rule 11
    asgn.prmMain.conv = 1;
    asgn.split = 0;
    asgn.prmLo.conv = 5;
  });
  openCell();
  EXPECT_EQ(list("mainZone_convertToStyleParameters").size(), 16);
  EXPECT_EQ(list("loZone_convertToStyleParameters").size(), 16);
  EXPECT_EQ(model_->parameter()->getConvMain(), "Stable for Main");
  EXPECT_EQ(model_->parameter()->getConvLo(), "Active for Main");
  EXPECT_EQ(list("mainZone_stylePlayingParameters").size(), 15);
}

struct ChordTableCase {
  const char* name;
  u8 storedCtab;
  u8 storedRule;
  const char* chosenTable;
  const char* ruleAfter;
  int rulesOffered;
  bool smallFormat = false;  // QLF1.0
};

class MainChordTable : public DetailParameterModelOverSong,
                       public testing::WithParamInterface<ChordTableCase> {};

// A new table brings its own list of rules. The current rule stays if the list has it, otherwise
// the first entry replaces it, and the index must point at the same rule that the working copy
// holds.
TEST_P(MainChordTable, KeepsTheRuleTheNewTableOffersOrTakesItsFirst) {
  if (GetParam().smallFormat) {
    styleEnvPrm env = core().getStyleEnv();
    env.QlfVersion = 0;
    ASSERT_EQ(core().setStyleEnv(env), kOk);
  }
  editCoreTrack(cell_, [](tAsgnInfo& asgn) {
    asgn.prmMain.ctab = GetParam().storedCtab;
    asgn.prmMain.conv = GetParam().storedRule;
  });
  openCell();
  const qsizetype table = list("mainZone_stylePlayingParameters").indexOf(GetParam().chosenTable);
  ASSERT_GE(table, 0) << GetParam().chosenTable << " is not offered";
  model_->mainZone_stylePlayingParametersUpdate(static_cast<int>(table));
  EXPECT_EQ(model_->parameter()->getCtabMain(), GetParam().chosenTable);
  EXPECT_EQ(model_->parameter()->getConvMain(), GetParam().ruleAfter);
  EXPECT_EQ(list("mainZone_convertToStyleParameters").size(), GetParam().rulesOffered);
  EXPECT_EQ(
      list("mainZone_convertToStyleParameters")[index("mainZone_convertToStyleParametersIndex")],
      GetParam().ruleAfter);
  // The rule event comes just before the table event even when the rule stays the same, as in the
  // first case below.
  EXPECT_EQ(eventName(0), "detail_parameter_main_ctab");
  EXPECT_EQ(eventName(1), "detail_parameter_main_conv");
}

// Phrase melodic offers Stable for Main, so rule 1 stays. Guitar Stroke offers only its own rule,
// which replaces rule 1. Going from there to Chord, rule 11 is not among the two offered, so the
// first is taken.
INSTANTIATE_TEST_SUITE_P(
    Tables, MainChordTable,
    testing::Values(ChordTableCase{.name = "PhraseKeepsStableForMain",
                                   .storedCtab = 2,
                                   .storedRule = 1,
                                   .chosenTable = "Phrase melodic",
                                   .ruleAfter = "Stable for Main",
                                   .rulesOffered = 6},
                    ChordTableCase{.name = "GuitarStrokeTakesItsOnlyRule",
                                   .storedCtab = 2,
                                   .storedRule = 1,
                                   .chosenTable = "Guitar Stroke",
                                   .ruleAfter = "Guitar Stroke",
                                   .rulesOffered = 1},
                    ChordTableCase{.name = "ChordFromGuitarTakesTheFirstOffered",
                                   .storedCtab = 11,
                                   .storedRule = 11,
                                   .chosenTable = "Chord",
                                   .ruleAfter = "Stable for Main",
                                   .rulesOffered = 2}),
    [](const testing::TestParamInfo<ChordTableCase>& info) { return info.param.name; });

// Opening can change the working copy by itself: table 11 does not admit rule 1, so reading the
// cell already puts rule 11 in its place before the user chooses anything.
TEST_F(DetailParameterModelOverSong, ARuleTheTableDoesNotAllowIsReplacedWhenRead) {
  editCoreTrack(cell_, [](tAsgnInfo& asgn) {
    asgn.prmMain.ctab = 11;  // Guitar Stroke
    asgn.prmMain.conv = 1;
  });
  openCell();
  EXPECT_EQ(list("mainZone_convertToStyleParameters"), QStringList{"Guitar Stroke"});
  EXPECT_EQ(index("mainZone_convertToStyleParametersIndex"), 0);
  // The working copy now holds the replacement, so OK would store it.
  EXPECT_EQ(model_->parameter()->currentSection().trkInfo[cell_.channel].asgn.prmMain.conv, 11);
}

// The working copy keeps the edits of a section that is left, so the limit of 100 is still there
// after a move to another section or channel and back. Changing the section keeps the channel.
TEST_F(DetailParameterModelOverSong, EditsOfEverySectionStayWhileThePopupMovesBetweenThem) {
  const std::optional<DetailCell> other = testsupport::firstCellWithPart(core(), cell_.column);
  ASSERT_TRUE(other.has_value()) << "the song has one section with parts only";
  openCell();
  model_->mainZone_hiLimsUpdate(100);
  model_->sectionNamesUpdate(other->column);
  EXPECT_EQ(model_->parameter()->getSec(), other->section);
  EXPECT_EQ(index("sectionNamesIndex"), other->column);
  EXPECT_EQ(index("trackIndex"), cell_.channel);
  EXPECT_EQ(index("loZone_stylePlayingParametersIndex"), 0);
  EXPECT_EQ(models_->events.back().name, "detail_parameter_section_setting");
  EXPECT_EQ(models_->events.back().values[1], "S" + std::to_string(other->section));

  model_->sectionNamesUpdate(cell_.column);
  EXPECT_EQ(index("mainZone_hiLimsIndex"), 100);
  model_->channelUpdate((cell_.channel + 1) % 16);
  EXPECT_EQ(index("trackIndex"), (cell_.channel + 1) % 16);
  EXPECT_EQ(models_->events.back().name, "detail_parameter_channel_setting");
  model_->channelUpdate(cell_.channel);
  EXPECT_EQ(index("mainZone_hiLimsIndex"), 100);
}

TEST_F(DetailParameterModelOverSong, KeySignatureBecomesTheSectionsManualKey) {
  openCell();
  // Made after the opening, so its count holds only the signal caused by the new key signature.
  QSignalSpy hiKeys(model_.get(), &DetailParameterModel::mainZone_hiKeysIndexChanged);
  model_->keySignaturesUpdate(14);
  EXPECT_EQ(model_->parameter()->getKeySigSec(), 14);
  EXPECT_EQ(model_->parameter()->currentSection().keySigMode, CSecInfo::kKeySigMan);
  EXPECT_EQ(hiKeys.count(), 1);
  EXPECT_EQ(eventName(0), "detail_parameter_key_signatue");
}

struct PartMoveCase {
  const char* name;
  int answer;  // 0 YES, 1 NO
  bool moves;
};

class PartMove : public DetailParameterModelOverSong,
                 public testing::WithParamInterface<PartMoveCase> {};

// A part may sit on one channel only. YES sets the old channel to 16, no part, and gives the part
// to the new one; NO leaves both records and the shown index as they were.
TEST_P(PartMove, AsksBeforeTakingThePartFromItsChannel) {
  const int newChannel = (cell_.channel + 1) % 16;
  editCoreTrack({cell_.column, cell_.section, newChannel, 16},
                [](tAsgnInfo& asgn) { asgn.part = 16; });
  model_->update(cell_.column, newChannel);
  testsupport::RecordingMessageDialog dialog(GetParam().answer);
  model_->stylePartsUpdate(cell_.part - 8);

  ASSERT_EQ(dialog.messages().size(), 1u);
  const auto& asked = dialog.messages()[0];
  EXPECT_EQ(asked.level, 0);
  EXPECT_EQ(asked.title, "Tavirel");
  // Channels are shown counted from 1, so stored channel 2 reads as Channel3. One arg call fills
  // both places marked %2.
  EXPECT_EQ(asked.text, QString("The %1 part already has Channel%2 assigned. Do you want to "
                                "unassign Channel%2 and assign Channel%3 instead?")
                            .arg(kPartNames[static_cast<size_t>(cell_.part - 8)])
                            .arg(cell_.channel + 1)
                            .arg(newChannel + 1));
  EXPECT_EQ(asked.firstButton, "YES");
  EXPECT_EQ(asked.secondButton, "NO");

  const CSecInfo& working = model_->parameter()->currentSection();
  EXPECT_EQ(index("stylePartsIndex"), GetParam().moves ? cell_.part - 8 : 8);
  EXPECT_EQ(working.trkInfo[cell_.channel].asgn.part, GetParam().moves ? 16 : cell_.part);
  EXPECT_EQ(working.trkInfo[newChannel].asgn.part, GetParam().moves ? cell_.part : 16);
}

INSTANTIATE_TEST_SUITE_P(Answers, PartMove,
                         testing::Values(PartMoveCase{.name = "Yes", .answer = 0, .moves = true},
                                         PartMoveCase{.name = "No", .answer = 1, .moves = false}),
                         [](const testing::TestParamInfo<PartMoveCase>& info) {
                           return info.param.name;
                         });

// Choosing no part takes nothing from another channel, so no question comes up. The dialog would
// answer NO, so an unexpected question would be recorded and fail the first check.
TEST_F(DetailParameterModelOverSong, NoPartIsGivenWithoutAsking) {
  openCell();
  testsupport::RecordingMessageDialog dialog(1);
  model_->stylePartsUpdate(8);
  EXPECT_TRUE(dialog.messages().empty());
  EXPECT_EQ(index("stylePartsIndex"), 8);
}

}  // namespace

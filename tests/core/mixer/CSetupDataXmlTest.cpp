/*
 * Checks that the mixer setup state turns into project XML and back. State goes out through
 * writeXml and returns through readXml, which takes the children of the InitialSetup element and
 * passes them to the state. Some tests fix the exact text of fresh, empty and filled states;
 * others feed hand-written elements and check which values are taken, which are passed over and
 * which end the read. The reader builds on the state it is given, so results depend on whether
 * that state began with defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/project/XmlNodes.h"
#include "tests/core/mixer/setupSongFeeder.h"
#include "tests/core/project/xmlText.h"

namespace {

using Lines = std::vector<std::string>;

using xmltext::joined;

std::string writeXml(const CSetupData& state) {
  Lines lines;
  EXPECT_EQ(state.convToXml(lines), kOk);
  return joined(lines);
}

// Parses project text and hands the children of its "InitialSetup" to the state.
Result readXml(const std::string& text, CSetupData& state) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  EXPECT_EQ(nodes.nodes.size(), 1u);
  // EXPECT_EQ does not leave the function, so this return keeps front() from being called on an
  // empty vector.
  if (nodes.nodes.empty()) return kFailBit;
  EXPECT_EQ(nodes.nodes.front().name, "InitialSetup");
  return state.parseXml(nodes.nodes.front().children);
}

// Wraps element lines in an "InitialSetup" element.
std::string initialSetup(const std::string& inner) {
  return "<InitialSetup>\n" + inner + "</InitialSetup>\n";
}

// The search resumes one character after each hit, so overlapping hits count separately.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) {
    ++n;
  }
  return n;
}

TEST(CSetupDataXmlTest, FreshStateWritesTheReferenceText) {
  const std::string text = writeXml(CSetupData(true));
  const std::vector<u8> ref = setup_test::readFixture("setup_fresh-ref.xml");
  EXPECT_EQ(text, std::string(ref.begin(), ref.end()));
  // Counted apart from the reference file, so a regenerated reference cannot hide
  // a lost channel or field.
  EXPECT_EQ(countOf(text, "<trkData no="), 16u);
  // Only channel fields sit four spaces deep here, because the other blocks are empty. The 33
  // agrees with expectSameCarriedFields: indexes 0 to 34 without 31 make 34 fields, and the two
  // bend fields share one PitchBend element.
  EXPECT_EQ(countOf(text, "\n    <"), 16u * 33u);
  // The element joins both bend fields as coarse * 128 + fine, so a centred bend is 64 * 128 + 0 =
  // 8192.
  EXPECT_EQ(countOf(text, "    <PitchBend>8192</PitchBend>\n"), 16u);
  EXPECT_NE(text.find("  <effectData>\n  </effectData>\n  <drumInstData>\n  </drumInstData>\n"
                      "  <partMode>9=2</partMode>\n  <effectPart>\n  </effectPart>\n"
                      "  <TS>4/4</TS>\n  <chord>C,-,-,-</chord>\n  <KS>C Maj</KS>\n"
                      "  <tempo>120</tempo>\n</InitialSetup>\n"),
            std::string::npos);
  // Part 9 with mode 2 is the one part listed; a part of mode 0, such as part 3, gets no element.
  EXPECT_EQ(countOf(text, "<partMode>"), 1u);
}

TEST(CSetupDataXmlTest, StateWithoutDefaultsWritesEmptyChannelRecords) {
  const std::string text = writeXml(CSetupData(false));
  EXPECT_EQ(countOf(text, "  <trkData no="), 16u);
  EXPECT_NE(text.find("  <trkData no=\"3\">\n  </trkData>\n"), std::string::npos);
  EXPECT_EQ(countOf(text, "\n    <"), 0u);
}

// A state carrying a value in every block the format keeps.
CSetupData richState() {
  CSetupData state(true);
  setup_test::feedSong("setup_song.mid", state);
  state.updateTS(3, 8);
  state.updateKS(9, 1);
  state.updateChord(0x41, 10, 0x33, 0);
  state.updateTqMulti1(tTqPrm1{2, 1, 40, 11});     // chorus parameter
  state.updateTqMulti1(tTqPrm1{2, 1, 116, 12});    // TqVarPrm15
  state.updateTqMulti2(tTqPrm2{3, 63, 66, 1, 2});  // Prm10M/Prm10L of insertion 63
  state.updateTqMulti1(tTqPrm1{3, 0, 37, 3});      // Prm16 of insertion 0
  // The first number is 48 plus the drum setup, so 51 reaches setup 3 and comes out as
  // TqDrumInst3-127-Decay2.
  state.updateTqMulti1(tTqPrm1{51, 127, 15, 4});   // Decay2 of note 127, setup 3
  state.updateTqMulti1(tTqPrm1{8, 15, 118, 5});    // EQ of part 15
  state.updateTqMulti1(tTqPrm1{8, 7, 7, 4});       // part mode 4
  state.updateTqMulti1(tTqPrm1{2, 1, 91, 2});
  state.updateTqMulti1(tTqPrm1{2, 1, 90, 0});  // varPart 2
  // These two go straight into the tables. 255 marks an unset effect or drum value, so 254 is the
  // highest that can be told apart from no value.
  state.effectRevPrm[19] = 254;                // effect values up to 254 survive
  state.drumInst[2][10][0] = 254;
  // 16383 is 127 * 128 + 127, so both bend fields are at their top and a lost low half would show.
  state.updatePb(tPbEvnt{5, 16383});
  return state;
}

void expectSameCarriedFields(const CSetupData& got, const CSetupData& want) {
  for (int ch = 0; ch < CSetupData::kChannels; ++ch) {
    for (int i = 0; i < CSetupData::kTrkFields; ++i) {
      // CC16, the unused fields and the parameter selections are not saved.
      if (i == 31 || i >= 35) continue;
      // The low bend bits travel only with a set bend.
      if (i == 23 && want.trkData[ch].PitchBend >= 128) continue;
      // A coarse bend of 128 or more lies outside the data byte range and counts as unset; field
      // 23 then has nothing in the text to be restored from.
      EXPECT_EQ(CSetupData::getTrkData(got.trkData[ch], i),
                CSetupData::getTrkData(want.trkData[ch], i))
          << "ch " << ch << " " << CSetupData::_TrkDataPrmName[i];
    }
  }
  EXPECT_EQ(got.effectRevPrm, want.effectRevPrm);
  EXPECT_EQ(got.effectChoPrm, want.effectChoPrm);
  EXPECT_EQ(got.effectDspPrm, want.effectDspPrm);
  EXPECT_EQ(got.effectInsPrm, want.effectInsPrm);
  EXPECT_EQ(got.drumInst, want.drumInst);
  EXPECT_EQ(got.partMode, want.partMode);
  EXPECT_EQ(got.effectPart.varPart, want.effectPart.varPart);
  EXPECT_EQ(got.effectPart.insPart, want.effectPart.insPart);
  EXPECT_EQ(got.effectPart.multi, want.effectPart.multi);
  EXPECT_EQ(got.ts.numerator, want.ts.numerator);
  EXPECT_EQ(got.ts.denominator, want.ts.denominator);
  EXPECT_EQ(got.chord.root, want.chord.root);
  EXPECT_EQ(got.chord.type, want.chord.type);
  EXPECT_EQ(got.chord.bassRoot, want.chord.bassRoot);
  EXPECT_EQ(got.chord.bassType, want.chord.bassType);
  EXPECT_EQ(got.ks.key, want.ks.key);
  EXPECT_EQ(got.ks.mode, want.ks.mode);
  EXPECT_EQ(got.tempo.tempo, want.tempo.tempo);
}

// The round trip is checked field by field, by writing the read state again, and by fixed
// snippets. The snippets are needed because a reader and a writer sharing one mistake would still
// agree with each other.
TEST(CSetupDataXmlTest, WriteThenParseRestoresEveryCarriedField) {
  const CSetupData source = richState();
  const std::string text = writeXml(source);
  // A fresh state without defaults: every carried value must come from the text.
  CSetupData read(false);
  ASSERT_EQ(readXml(text, read), kOk);
  // The expected state is filled through the assignment operator. The multi flags are then copied
  // by hand, so they match the source whatever the operator does with them.
  CSetupData want(false);
  want = source;
  want.effectPart.multi = source.effectPart.multi;
  expectSameCarriedFields(read, want);
  EXPECT_EQ(writeXml(read), text);
  EXPECT_NE(text.find("    <PitchBend>16383</PitchBend>\n"), std::string::npos);
  EXPECT_NE(text.find("    <TqIns63-Prm10L>2</TqIns63-Prm10L>\n"), std::string::npos);
  EXPECT_NE(text.find("    <TqDrumInst3-127-Decay2>4</TqDrumInst3-127-Decay2>\n"),
            std::string::npos);
  // The four names come from the four chord values in order: 0x41 is C#, type 10 min7, 0x33 E and
  // type 0 Maj.
  EXPECT_NE(text.find("  <chord>C#,min7,E,Maj</chord>\n"), std::string::npos);
  // Keys count semitones up from C, so key 9 is A, and mode 1 is minor.
  EXPECT_NE(text.find("  <KS>A min</KS>\n"), std::string::npos);
  EXPECT_NE(text.find("    <ins no=\"2\">5</ins>\n"), std::string::npos);
  EXPECT_NE(text.find("    <multi ch=\"15\">on</multi>\n"), std::string::npos);
}

TEST(CSetupDataXmlTest, ChannelValueAbove127IsNotWritten) {
  CSetupData state(true);
  state.updateCtrl(tCtrlEvnt{0, 7, 200});
  const std::string text = writeXml(state);
  EXPECT_EQ(text.find("<Vol>200</Vol>"), std::string::npos);
  // This state starts with defaults, so a Vol element missing from the text shows up as the
  // default 100.
  CSetupData read(true);
  ASSERT_EQ(readXml(text, read), kOk);
  EXPECT_EQ(read.trkData[0].Vol, 100);
}

struct ParseCase {
  const char* name;
  const char* inner;  // element lines inside "InitialSetup"
  u64 tempo;
  u8 numerator;
  u8 key;
  u8 mode;
  u8 part3Mode;
};

class ParseSongValuesTest : public ::testing::TestWithParam<ParseCase> {};

// Song-level elements from a state of tempo 400000, 4/4, C major, part 3 mode 0.
TEST_P(ParseSongValuesTest, ReadsOrKeeps) {
  const ParseCase& c = GetParam();
  CSetupData state(true);
  // 400000 microseconds per quarter note is 150 beats per minute, not the default 120, so a kept
  // tempo can be told from one reset to the default.
  state.updateTempo(400000);
  // Rows with unusable values expect kOk too: such an element is passed over without failing the
  // read.
  ASSERT_EQ(readXml(initialSetup(c.inner), state), kOk);
  EXPECT_EQ(state.tempo.tempo, c.tempo);
  EXPECT_EQ(state.ts.numerator, c.numerator);
  EXPECT_EQ(state.ks.key, c.key);
  EXPECT_EQ(state.ks.mode, c.mode);
  EXPECT_EQ(state.partMode[3], c.part3Mode);
}

// A text tempo T is stored as 60000000 / T, rounded: 126 gives 476190.47, hence 476190. An empty
// or zero tempo, a zero numerator, the unknown key name H and part 16, one past the last, leave
// the old value in place. Row names become test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Elements, ParseSongValuesTest,
    ::testing::Values(ParseCase{.name = "tempo126",
                                .inner = "  <tempo>126</tempo>\n",
                                .tempo = 476190,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      ParseCase{.name = "tempoZero",
                                .inner = "  <tempo>0</tempo>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      // 60000000 / T rounds to 0 above 120 million: a zero tempo used to be stored.
                      ParseCase{.name = "tempoHuge",
                                .inner = "  <tempo>200000000</tempo>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      ParseCase{.name = "tempoEmpty",
                                .inner = "  <tempo></tempo>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      ParseCase{.name = "ts3_8",
                                .inner = "  <TS>3/8</TS>\n",
                                .tempo = 400000,
                                .numerator = 3,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      ParseCase{.name = "tsZeroNumerator",
                                .inner = "  <TS>0/4</TS>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      ParseCase{.name = "ksAMinor",
                                .inner = "  <KS>A min</KS>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 9,
                                .mode = 1,
                                .part3Mode = 0},
                      ParseCase{.name = "ksUnknown",
                                .inner = "  <KS>H Maj</KS>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      ParseCase{.name = "partMode3",
                                .inner = "  <partMode>3=4</partMode>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 4},
                      ParseCase{.name = "partMode16",
                                .inner = "  <partMode>16=4</partMode>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0},
                      ParseCase{.name = "unknownElement",
                                .inner = "  <other>3</other>\n",
                                .tempo = 400000,
                                .numerator = 4,
                                .key = 0,
                                .mode = 0,
                                .part3Mode = 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 60000000 / 476190 is slightly above 126, so the rounding done when 126 was read is undone when
// it is written.
TEST(CSetupDataXmlTest, TempoIsWrittenAsRoundedBpm) {
  CSetupData state(true);
  state.updateTempo(476190);
  EXPECT_NE(writeXml(state).find("  <tempo>126</tempo>\n"), std::string::npos);
}

// The tempo field is public; a zero there used to reach the division.
TEST(CSetupDataXmlTest, ZeroTempoFieldIsNeverDividedBy) {
  CSetupData state(true);
  state.tempo.tempo = 0;
  EXPECT_NE(writeXml(state).find("  <tempo>120</tempo>\n"), std::string::npos);
}

TEST(CSetupDataXmlTest, ChordTexts) {
  CSetupData state(true);
  // Bb is 0x27 and the name 7 is type 19. A dash and an unknown name such as xyz both give 127,
  // which stands for none.
  ASSERT_EQ(readXml(initialSetup("  <chord>Bb,7,-,xyz</chord>\n"), state), kOk);
  EXPECT_EQ(state.chord.root, 0x27);
  EXPECT_EQ(state.chord.type, 19);
  EXPECT_EQ(state.chord.bassRoot, 127);
  EXPECT_EQ(state.chord.bassType, 127);
  // With two names instead of four, the chord falls back to 0x31, which is C, without a type.
  // Neither the D given here nor the earlier Bb remains.
  ASSERT_EQ(readXml(initialSetup("  <chord>D,min</chord>\n"), state), kOk);
  EXPECT_EQ(state.chord.root, 0x31);
  EXPECT_EQ(state.chord.type, 127);
}

TEST(CSetupDataXmlTest, ChannelRecordWithoutNumberFails) {
  CSetupData state(true);
  const std::string text = initialSetup(
      "  <trkData no=\"2\">\n    <Vol>11</Vol>\n    <PitchBend>300</PitchBend>\n"
      "    <Pb_LSB>5</Pb_LSB>\n    <CC16>7</CC16>\n    <Pan>256</Pan>\n  </trkData>\n"
      "  <trkData>\n    <Vol>12</Vol>\n  </trkData>\n"
      "  <trkData no=\"\">\n    <Vol>14</Vol>\n  </trkData>\n"
      "  <trkData no=\"4\">\n    <Vol>13</Vol>\n  </trkData>\n");
  EXPECT_EQ(readXml(text, state), failStep(1, failStep(1)));
  // Values read before the failure stay in the state; nothing is rolled back.
  EXPECT_EQ(state.trkData[2].Vol, 11);
  // 300 is 2 * 128 + 44, split over the two bend fields. The Pb_LSB element holding 5 comes later
  // in the text but is not read, so 44 stays.
  EXPECT_EQ(state.trkData[2].PitchBend, 2);
  EXPECT_EQ(state.trkData[2].Pb_LSB, 44);
  EXPECT_EQ(state.trkData[2].CC16, 0);   // not a saved field
  EXPECT_EQ(state.trkData[2].Pan, 64);   // out of range
  EXPECT_EQ(state.trkData[4].Vol, 100);  // after the failure
  // A record without its number used to be read as channel 0.
  EXPECT_EQ(state.trkData[0].Vol, 100);

  // The text above already ends at the record with no attribute, so the empty attribute needs a
  // text of its own to be reached.
  CSetupData emptyNo(true);
  EXPECT_EQ(
      readXml(initialSetup("  <trkData no=\"\">\n    <Vol>14</Vol>\n  </trkData>\n"), emptyNo),
      failStep(1, failStep(1)));
  EXPECT_EQ(emptyNo.trkData[0].Vol, 100);

  CSetupData other(true);
  EXPECT_EQ(readXml(initialSetup("  <trkData no=\"16\">\n    <Vol>1</Vol>\n  </trkData>\n"), other),
            failStep(1, failStep(1)));
}

TEST(CSetupDataXmlTest, EffectAndDrumElementsOutsideTheTables) {
  CSetupData state(true);
  // Each block mixes usable elements with ones that have an index out of range, an unknown name or
  // a value too large. Here a bad element is skipped and its neighbours still count, whereas a bad
  // channel record ends the read.
  const std::string text = initialSetup(
      "  <effectData>\n    <TqIns64-Prm1>5</TqIns64-Prm1>\n    <TqIns3-Nope>5</TqIns3-Nope>\n"
      "    <TqIns3-Prm1L>6</TqIns3-Prm1L>\n    <TqChoToRev>300</TqChoToRev>\n"
      "    <TqVarAc2Dpt>9</TqVarAc2Dpt>\n  </effectData>\n"
      "  <drumInstData>\n    <TqDrumInst4-1-Level>1</TqDrumInst4-1-Level>\n"
      "    <TqDrumInst0-128-Level>1</TqDrumInst0-128-Level>\n"
      "    <TqDrumInst0-5-Lvl>1</TqDrumInst0-5-Lvl>\n"
      "    <TqDrumInst1-5-Level>7</TqDrumInst1-5-Level>\n  </drumInstData>\n"
      "  <effectPart>\n    <ins no=\"80\">3</ins>\n    <ins no=\"256\">3</ins>\n"
      "    <multi ch=\"16\">on</multi>\n    <multi ch=\"4\">off</multi>\n"
      "    <multi ch=\"5\">on</multi>\n    <varPart>9</varPart>\n"
      // Without a number, or with one that is none: not insertion 0 or channel 0's flag.
      "    <ins>5</ins>\n    <ins no=\"3x\">5</ins>\n    <multi>on</multi>\n  </effectPart>\n");
  ASSERT_EQ(readXml(text, state), kOk);
  // Prm1L lands in slot 49 of insertion 3, while slot 2 of that insertion stays at 255, unset.
  EXPECT_EQ(state.getTqPrm(3, 3, 49), 6);
  EXPECT_EQ(state.getTqPrm(3, 3, 2), 255);
  EXPECT_EQ(state.getTqPrm(2, 1, 46), 255);
  EXPECT_EQ(state.getTqPrm(2, 1, 96), 9);
  EXPECT_EQ(state.getTqPrm(49, 5, 2), 7);
  // Counts the setups holding any value but 255. A count of one shows that the rejected drum
  // elements were not stored under another setup.
  EXPECT_EQ(std::count_if(state.drumInst.begin(), state.drumInst.end(),
                          [](const auto& setup) {
                            for (const auto& notes : setup) {
                              for (const u8 v : notes) {
                                if (v != 255) return true;
                              }
                            }
                            return false;
                          }),
            1);
  // An entry packs the insertion number in the low byte and its channel in the high byte: 80 is
  // 0x50 and channel 3 adds 0x0300. Number 256 would not fit the low byte.
  EXPECT_EQ(state.effectPart.insPart, std::vector<u16>{0x0350});
  EXPECT_FALSE(state.effectPart.multi[4]);
  EXPECT_TRUE(state.effectPart.multi[5]);
  EXPECT_FALSE(state.effectPart.multi[0]);
  EXPECT_EQ(state.effectPart.varPart, 9);

  // The reader appends to the list it finds: reading twice doubles it.
  ASSERT_EQ(readXml(text, state), kOk);
  EXPECT_EQ(state.effectPart.insPart.size(), 2u);
}

}  // namespace

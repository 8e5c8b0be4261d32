/*
 * Checks how a recorded set-up state is turned into timed MIDI events. A test fills a source
 * CSetupData, calls an icd writer directly or through a fixture helper, then compares the text
 * form of the track. The writers share three things: the track they append to, the running tick
 * they advance, and the output state that records what was sent. Sources are compared with default
 * or explicit references, and channel assignments in the mixer turn song parts into style parts.
 * One test rebuilds the whole initial image and compares its stored bytes with a fixture; the
 * others take single writers, the mixer's influence and failures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/mixer/chConv.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/tQntData.h"
#include "core/project/CFabricateSec.h"
#include "core/project/tAsgnInfo.h"
#include "tests/core/model/smfTestEvents.h"
#include "tests/core/model/testTicks.h"
#include "tests/support/fixtures.h"

namespace {

using smftest::describe;
using Lines = std::vector<std::string>;
using icd = infoCommonDecorator;

// Section number passed when the initial set-up is written. The muted-part test passes 0 instead,
// to get the answer for a section.
constexpr u8 kInitial = 20;
using testticks::kDivision;

using fixtures::readFixture;

// Both selector controllers must come before the data byte, because data entry carries no
// parameter number and applies to the parameter selected last on that channel.
void setRpn(CSetupData& state, u8 ch, u8 lsb, u8 value) {
  state.updateCtrl(tCtrlEvnt{ch, 101, 0});
  state.updateCtrl(tCtrlEvnt{ch, 100, lsb});
  state.updateDataMsb(ch, value);
}

// Same order as setRpn, but controllers 99 and 98 select the parameter, so the data byte lands in
// the NRPN values instead of the RPN ones.
void setNrpn(CSetupData& state, u8 ch, u8 msb, u8 lsb, u8 value) {
  state.updateCtrl(tCtrlEvnt{ch, 99, msb});
  state.updateCtrl(tCtrlEvnt{ch, 98, lsb});
  state.updateDataMsb(ch, value);
}

// Channel 3 alone feeds style part 10; the song's insertion effect 1 sits on
// channel 3 and becomes style block 2.
void assignChannel3(chConv& conv) {
  // With this assignment, song part 3 appears in the expected initial events as part byte 0a.
  conv.addAsgnPart(3, 10);
  // The low byte holds the effect number and the high byte the channel, so effect 1 on channel 3
  // is stored as 0x0301.
  conv.effectPart.insPart.push_back(static_cast<u16>(1 | (3 << 8)));
  conv.updateNoConv(1, 2);
}

// Gives each test a fresh mixer, track and output state. Calls within one test accumulate in trk
// and output, so a later expectation includes the events of earlier calls.
class SetupOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mixer.init(), kOk);
    mixer.initialSetup = CSetupData(true);
  }

  // The conversion core's order for the initial set-up image.
  Result writeInitialImage(u64 step, u64& tick) {
    // The ForInitial writers take no source argument and get the set-up through the mixer, so the
    // other writers must read the same mixer.initialSetup for the image to be consistent.
    const CSetupData& source = mixer.initialSetup;
    const CSetupData tqDefault(true);
    // System on resets the receiver, so it has to come before every other event; settings sent
    // earlier would be lost.
    if (Result r = icd::insertTQon(tick, &trk, output); failed(r)) return r;
    // Gives the receiver time to finish the reset. The tick length depends on the song's tempo: at
    // 120 BPM a beat lasts 500 ms, so 50 ms is a tenth of a beat, 48 ticks here.
    tick += get50msecTick(kDivision, source.tempo.tempo);
    for (u8 ch = 0; ch < 16; ++ch) {
      u8 part = kPartNone;
      // Only an assigned channel is reduced to 0..7, so style part 10 becomes 2. Without an
      // assignment kPartNone must stay intact, and the modulo would destroy it.
      if (mixer.chPartConv.getValidAsgnForCh(ch, part)) part %= 8;
      if (Result r = icd::insertInitialSetupShortMessagePgOnly(
              true, kInitial, tqDefault, source, ch, step, part, mixer, &trk, output, tick);
          failed(r)) {
        return r;
      }
    }
    // Fixed gap, independent of step, between the bank and program messages and the system
    // exclusive data.
    tick += 10;
    using Writer = Result (*)(u64, const mixerMngr&, CTrk*, CSetupData&, u64&);
    // Variation and insertion share one signature and run back to back. The multi part writer
    // takes the same arguments but stays out of the loop because its events must follow reverb and
    // chorus.
    for (Writer writer :
         {&icd::insertTqParamChangeDspForInitial, &icd::insertTqParamChangeInsForInitial}) {
      if (Result r = writer(step, mixer, &trk, output, tick); failed(r)) return r;
    }
    if (Result r = icd::insertTqParamChangeRev(source, step, &trk, output, tick); failed(r)) {
      return r;
    }
    if (Result r = icd::insertTqParamChangeCho(source, step, &trk, output, tick); failed(r)) {
      return r;
    }
    if (Result r = icd::insertTqParamChangeMultiForInitial(step, mixer, &trk, output, tick);
        failed(r)) {
      return r;
    }
    if (Result r = icd::insertTqParamChangeDrumInst(source, step, &trk, output, tick); failed(r)) {
      return r;
    }
    // A second pass over the channels, so that controllers, bend, RPN and NRPN of all channels
    // follow the last system exclusive event.
    for (u8 ch = 0; ch < 16; ++ch) {
      if (Result r =
              icd::insertInitialSetupShortMessage(true, kInitial, tqDefault, source, ch, step,
                                                  kPartNone, kInitial, mixer, &trk, output, tick);
          failed(r)) {
        return r;
      }
    }
    return kOk;
  }

  // Compares against fresh defaults on each call, so differences are measured from the TQ defaults
  // and not from an earlier source. The mixer is left out unless a test asks for it.
  Result shortMessages(const CSetupData& source, u8 ch, u64 step, u64& tick, bool useMixer = false,
                       u8 part = kPartNone) {
    return icd::insertInitialSetupShortMessage(useMixer, kInitial, CSetupData(true), source, ch,
                                               step, part, kInitial, mixer, &trk, output, tick);
  }

  // Unlike shortMessages, the section is a parameter, because whether the mixer lets a program
  // through can depend on section and part.
  Result programOnly(const CSetupData& source, u8 ch, u64 step, u64& tick, bool useMixer,
                     u8 section, u8 part) {
    return icd::insertInitialSetupShortMessagePgOnly(useMixer, section, CSetupData(true), source,
                                                     ch, step, part, mixer, &trk, output, tick);
  }

  CFabricateSec style;
  // Built from style, which must therefore be declared first: members are constructed in
  // declaration order.
  mixerMngr mixer{style};
  CTrk trk;
  // Starts at the same defaults that the helpers pass as reference, and changes as events are
  // written.
  CSetupData output{true};
};

// A song set-up with something in every group the initial image writes.
TEST_F(SetupOutputTest, InitialImageWritesEveryGroupInOrderAndStoresToTheReferenceBytes) {
  // An alias, not a copy: the values set below must reach the mixer, where the ForInitial writers
  // look for them.
  CSetupData& song = mixer.initialSetup;
  assignChannel3(mixer.chPartConv);
  song.updatePro3(tProNoEvnt{0, 0, 0, 24});
  setRpn(song, 1, 0, 12);
  setNrpn(song, 1, 1, 8, 70);
  // Sent as two 7-bit bytes, low one first: 0x2100 splits into 0x00 and 0x42, hence "e0/1 00 42".
  song.updatePb(tPbEvnt{1, 0x2100});
  song.updateCtrl(tCtrlEvnt{3, 7, 90});
  song.updateCtrl(tCtrlEvnt{3, 10, 30});
  song.updateTqMulti2(tTqPrm2{0x02, 0x01, 0x00, 0x01, 0x00});  // reverb type
  song.updateTqMulti1(tTqPrm1{0x02, 0x01, 0x0C, 0x50});        // reverb return
  song.updateTqMulti2(tTqPrm2{0x02, 0x01, 0x20, 0x41, 0x02});  // chorus type
  song.updateTqMulti2(tTqPrm2{0x02, 0x01, 0x40, 0x05, 0x00});  // variation type
  song.updateTqMulti1(tTqPrm1{0x02, 0x01, 0x5A, 0x00});        // variation as insertion
  song.updateTqMulti1(tTqPrm1{0x02, 0x01, 0x5B, 0x03});        // ... on channel 3
  song.updateTqMulti2(tTqPrm2{0x03, 0x01, 0x00, 0x40, 0x00});  // insertion 1 type
  song.updateTqMulti1(tTqPrm1{0x03, 0x01, 0x0C, 0x03});        // ... on channel 3
  song.updateTqMulti1(tTqPrm1{0x03, 0x01, 0x02, 0x10});        // ... parameter 1
  song.updateTqMulti1(tTqPrm1{0x08, 0x03, 0x11, 0x40});        // dry level of part 3
  song.updateTqMulti1(tTqPrm1{0x30, 36, 0x02, 0x60});          // level of drum note 36

  u64 tick = 0;
  ASSERT_EQ(writeInitialImage(1, tick), kOk);
  // 48 for the wait, 3 program writes, 10 for the gap, 16 system exclusive events and 5 short
  // message groups make 82. The three messages of an RPN or NRPN share one tick and count as one
  // write.
  EXPECT_EQ(tick, 82u);
  // System on, 50 ms (48 ticks at 120 BPM), programs, +10, variation, insertion,
  // reverb, chorus, multi parts (part mode first, then the EQ defaults of the
  // assigned part), drum, then per channel RPN, NRPN, bend and controllers.
  const Lines expected = {"0 f0: 43 10 4c 00 00 7e 00 f7",
                          "48 b0/0 00 00",
                          "49 b0/0 20 00",
                          "50 c0/0 18 00",
                          "61 f0: 43 10 4c 02 01 40 05 00 f7",
                          "62 f0: 43 10 4c 02 01 5a 00 f7",
                          "63 f0: 43 10 4c 02 01 5b 0a f7",
                          "64 f0: 43 10 4c 03 02 00 40 00 f7",
                          "65 f0: 43 10 4c 03 02 0c 0a f7",
                          "66 f0: 43 10 4c 03 02 02 10 f7",
                          "67 f0: 43 10 4c 02 01 00 01 00 f7",
                          "68 f0: 43 10 4c 02 01 0c 50 f7",
                          "69 f0: 43 10 4c 02 01 20 41 02 f7",
                          "70 f0: 43 10 4c 08 0a 07 00 f7",
                          "71 f0: 43 10 4c 08 0a 11 40 f7",
                          "72 f0: 43 10 4c 08 0a 72 40 f7",
                          "73 f0: 43 10 4c 08 0a 73 40 f7",
                          "74 f0: 43 10 4c 08 0a 76 0c f7",
                          "75 f0: 43 10 4c 08 0a 77 36 f7",
                          "76 f0: 43 10 4c 30 24 02 60 f7",
                          "77 b0/1 65 00",
                          "77 b0/1 64 00",
                          "77 b0/1 06 0c",
                          "78 b0/1 63 01",
                          "78 b0/1 62 08",
                          "78 b0/1 06 46",
                          "79 e0/1 00 42",
                          "80 b0/3 07 5a",
                          "81 b0/3 0a 1e"};
  EXPECT_EQ(describe(trk), expected);

  // The output state holds what the receiver now has, in the style's numbering.
  EXPECT_EQ(output.getEffectiveValuePro(0), 24u << 16);
  // The value is kept under its RPN number, so the three messages that carried it do not have to
  // be replayed to read it back.
  EXPECT_EQ(output.getEffectiveValueRpn(1, 0, 0), 12);
  EXPECT_EQ(output.getEffectiveValueNrpn(1, 1, 8), 70);
  EXPECT_EQ(output.getEffectiveValuePb(1), 0x2100);
  // Short messages keep the song's channel 3, although its system exclusive data moves to part 10.
  // The 10 in this call is the controller number.
  EXPECT_EQ(output.getEffectiveValueCtrl(3, 10), 30);
  EXPECT_EQ(output.getTqPrm(0x08, 0x0A, 0x11), 0x40);
  EXPECT_EQ(output.getTqPrm(0x03, 0x02, 0x02), 0x10);
  EXPECT_EQ(output.getTqPrm(0x30, 36, 0x02), 0x60);

  // A heap copy goes to the song because trk is a member destroyed with the fixture. The end of
  // track then lands only in the copy, at the running tick 82.
  CTrk* stored = new CTrk(trk);
  ASSERT_EQ(icd::insertEOT(tick, stored, output), kOk);
  CSmf smf;
  ASSERT_EQ(smf.addTrk(stored), kOk);
  CHead head = smf.getHead();
  // The header is a copy, so the track count takes effect only once setHead passes it back.
  head.numTrks = 1;
  ASSERT_EQ(smf.setHead(head), kOk);
  std::vector<u8> bytes;
  ASSERT_EQ(smf.store(bytes), kOk);
  EXPECT_EQ(bytes, readFixture("setupout_initial.mid"));
}

// Every controller at its TQ default: nothing to write in the initial set-up.
TEST_F(SetupOutputTest, DefaultsWriteNoControllerAndVolumeNinetyWritesOne) {
  CSetupData source(true);
  u64 tick = 0;
  // The tick moves only when something is written, so sixteen silent channels leave it at 0.
  for (u8 ch = 0; ch < 16; ++ch) ASSERT_EQ(shortMessages(source, ch, 1, tick), kOk);
  EXPECT_TRUE(trk.getEvntList().empty());
  EXPECT_EQ(tick, 0u);
  source.updateCtrl(tCtrlEvnt{3, 7, 90});
  ASSERT_EQ(shortMessages(source, 3, 1, tick), kOk);
  EXPECT_EQ(describe(trk), (Lines{"0 b0/3 07 5a"}));
  EXPECT_EQ(output.getEffectiveValueCtrl(3, 7), 90);
}

TEST_F(SetupOutputTest, RunningTickGrowsByTheStepPerWrite) {
  CSetupData source(true);
  source.updatePro3(tProNoEvnt{2, 0, 1, 5});
  u64 tick = 100;
  ASSERT_EQ(programOnly(source, 2, 5, tick, false, kInitial, kPartNone), kOk);
  // Three writes of 5 ticks each: the tick ends one step past the last event, ready for the next
  // writer.
  EXPECT_EQ(tick, 115u);
  EXPECT_EQ(describe(trk), (Lines{"100 b0/2 00 00", "105 b0/2 20 01", "110 c0/2 05 00"}));
  // A step of 0 puts a section's whole set-up at its start tick.
  source.updateCtrl(tCtrlEvnt{2, 7, 90});
  setRpn(source, 2, 0, 12);
  tick = 960;
  ASSERT_EQ(shortMessages(source, 2, 0, tick), kOk);
  EXPECT_EQ(tick, 960u);
  // Within one channel the volume goes out before the RPN, and the program sent by the first call
  // is not repeated.
  EXPECT_EQ(describe(trk),
            (Lines{"100 b0/2 00 00", "105 b0/2 20 01", "110 c0/2 05 00", "960 b0/2 07 5a",
                   "960 b0/2 65 00", "960 b0/2 64 00", "960 b0/2 06 0c"}));
}

TEST_F(SetupOutputTest, RpnEqualToReferenceAndExpectedWritesNothing) {
  CSetupData source(true);
  // Recording a value is not enough to have it written; it must also differ from what the receiver
  // is expected to hold.
  setRpn(source, 4, 0, 2);  // the TQ default sensitivity
  u64 tick = 0;
  ASSERT_EQ(shortMessages(source, 4, 1, tick), kOk);
  EXPECT_TRUE(trk.getEvntList().empty());
}

// A part the section has no channel for is muted: no bank or program for it.
TEST_F(SetupOutputTest, MixerVerdictOneForProgramWritesNoProgram) {
  CSetupData source(true);
  source.updatePro3(tProNoEvnt{5, 0, 0, 40});
  u64 tick = 0;
  // Muting counts as success: the call returns kOk and the state keeps program 0, since nothing
  // was sent.
  ASSERT_EQ(programOnly(source, 5, 1, tick, true, 0, 12), kOk);
  EXPECT_TRUE(trk.getEvntList().empty());
  EXPECT_EQ(output.getEffectiveValuePro(5), 0u);
  // Same arguments with the mixer switched off, which shows that only the mixer held back the two
  // bank messages and the program.
  ASSERT_EQ(programOnly(source, 5, 1, tick, false, 0, 12), kOk);
  EXPECT_EQ(trk.getEvntList().size(), 3u);
}

// The song mixer's volume is written; the state keeps the song's volume.
TEST_F(SetupOutputTest, MixerVerdictTwoForVolumeWritesTheMixerValue) {
  mixer.smfMixer.setCc(3, 7, 110);
  CSetupData source(true);
  source.updateCtrl(tCtrlEvnt{3, 7, 90});
  u64 tick = 0;
  ASSERT_EQ(shortMessages(source, 3, 1, tick, true, 2), kOk);
  EXPECT_EQ(describe(trk), (Lines{"0 b0/3 07 6e"}));
  // For a volume replaced by the mixer, the state differs from the byte sent: 110 (6e) is in the
  // track, 90 in the state.
  EXPECT_EQ(output.getEffectiveValueCtrl(3, 7), 90);
}

// One variation part byte and its outcome. The field written lists only the events after the
// connection event, and stays empty where no part may be sent.
struct VariationPartCase {
  const char* name;
  bool assigned;
  u8 part;
  Lines written;
};

class VariationPartTest : public SetupOutputTest,
                          public testing::WithParamInterface<VariationPartCase> {};

// The connection event is expected in every case; only the part event depends on the channel
// having a style part. Step 0 keeps all events at tick 0.
TEST_P(VariationPartTest, PartIsWrittenAsTheConvertedChannelOrNotAtAll) {
  const VariationPartCase& c = GetParam();
  if (c.assigned) assignChannel3(mixer.chPartConv);
  mixer.initialSetup.updateTqMulti1(tTqPrm1{0x02, 0x01, 0x5A, 0x00});
  mixer.initialSetup.updateTqMulti1(tTqPrm1{0x02, 0x01, 0x5B, c.part});
  u64 tick = 0;
  ASSERT_EQ(icd::insertTqParamChangeDspForInitial(0, mixer, &trk, output, tick), kOk);
  Lines expected = {"0 f0: 43 10 4c 02 01 5a 00 f7"};
  expected.insert(expected.end(), c.written.begin(), c.written.end());
  EXPECT_EQ(describe(trk), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, VariationPartTest,
    testing::Values(VariationPartCase{"Assigned", true, 3, {"0 f0: 43 10 4c 02 01 5b 0a f7"}},
                    // The part byte is taken modulo 16: 0x13 is channel 3.
                    VariationPartCase{
                        "AssignedModulo16", true, 0x13, {"0 f0: 43 10 4c 02 01 5b 0a f7"}},
                    VariationPartCase{"NoAssignment", false, 3, {}},
                    VariationPartCase{"OtherChannel", true, 4, {}}),
    [](const testing::TestParamInfo<VariationPartCase>& info) {
      // The name becomes part of the test's name, so it must be unique within the suite and use
      // only letters and digits.
      return std::string(info.param.name);
    });

// The initial image carries the style's part; a section the song's own part,
// renumbered later with the extracted track.
TEST_F(SetupOutputTest, MultiPartNumbersOfInitialAndSection) {
  assignChannel3(mixer.chPartConv);
  mixer.initialSetup.updateTqMulti1(tTqPrm1{0x08, 0x03, 0x11, 0x40});
  u64 tick = 0;
  // The initial writer sends part mode and the four EQ values for an assigned part even though the
  // song never set them; only the dry level comes from the line above.
  ASSERT_EQ(icd::insertTqParamChangeMultiForInitial(0, mixer, &trk, output, tick), kOk);
  EXPECT_EQ(describe(trk),
            (Lines{"0 f0: 43 10 4c 08 0a 07 00 f7", "0 f0: 43 10 4c 08 0a 11 40 f7",
                   "0 f0: 43 10 4c 08 0a 72 40 f7", "0 f0: 43 10 4c 08 0a 73 40 f7",
                   "0 f0: 43 10 4c 08 0a 76 0c f7", "0 f0: 43 10 4c 08 0a 77 36 f7"}));

  // A track of its own keeps the section's events apart from the six written above.
  CTrk section;
  const CSetupData reference(true);
  ASSERT_EQ(icd::insertTqParamChangeMultiForSection(reference, mixer.initialSetup, 0,
                                                    mixer.chPartConv, &section, output, tick),
            kOk);
  // Only the dry level differs from the TQ defaults; part mode is not written.
  EXPECT_EQ(describe(section), (Lines{"0 f0: 43 10 4c 08 03 11 40 f7"}));
}

TEST_F(SetupOutputTest, SectionEffectsWriteOnlyChangedParameters) {
  CSetupData reference(true);
  CSetupData source(true);
  source.updateTqMulti2(tTqPrm2{0x02, 0x01, 0x40, 0x05, 0x00});  // type: not written
  source.updateTqMulti2(tTqPrm2{0x02, 0x01, 0x42, 0x01, 0x02});
  source.updateTqMulti2(tTqPrm2{0x02, 0x01, 0x44, 0x03, 0x04});
  source.updateTqMulti1(tTqPrm1{0x02, 0x01, 0x70, 0x09});
  // The reference holds the same two bytes for parameter 0x42 as the source, so that parameter
  // drops out while 0x44 and 0x70 are written.
  reference.updateTqMulti2(tTqPrm2{0x02, 0x01, 0x42, 0x01, 0x02});
  source.updateTqMulti1(tTqPrm1{0x03, 0x05, 0x03, 0x22});  // block 5 stays block 5
  source.updateTqMulti1(tTqPrm1{0x03, 0x05, 0x0C, 0x02});  // part: not written
  u64 tick = 0;
  ASSERT_EQ(icd::insertTqParamChangeDspForSection(reference, source, 0, &trk, output, tick), kOk);
  ASSERT_EQ(icd::insertTqParamChangeInsForSection(reference, source, 0, &trk, output, tick), kOk);
  EXPECT_EQ(describe(trk),
            (Lines{"0 f0: 43 10 4c 02 01 44 03 04 f7", "0 f0: 43 10 4c 02 01 70 09 f7",
                   "0 f0: 43 10 4c 03 05 03 22 f7"}));
}

TEST_F(SetupOutputTest, DrumSetupWritesOnlyWhatIsSet) {
  CSetupData source(true);
  u64 tick = 0;
  ASSERT_EQ(icd::insertTqParamChangeDrumInst(source, 1, &trk, output, tick), kOk);
  EXPECT_TRUE(trk.getEvntList().empty());
  // Recorded in reverse on purpose of the check below: events come out in ascending order of drum
  // set-up, note and parameter, so 31 26 0f precedes 31 26 21 and 33 7f 50.
  source.updateTqMulti1(tTqPrm1{0x33, 127, 0x50, 0x11});
  source.updateTqMulti1(tTqPrm1{0x31, 38, 0x21, 0x22});
  source.updateTqMulti1(tTqPrm1{0x31, 38, 0x0F, 0x33});
  ASSERT_EQ(icd::insertTqParamChangeDrumInst(source, 1, &trk, output, tick), kOk);
  EXPECT_EQ(describe(trk), (Lines{"0 f0: 43 10 4c 31 26 0f 33 f7", "1 f0: 43 10 4c 31 26 21 22 f7",
                                  "2 f0: 43 10 4c 33 7f 50 11 f7"}));
}

// A recorded value above 127 is no MIDI data byte: the write is refused, the
// writer stops, and what it wrote before stays in the track and the state.
TEST_F(SetupOutputTest, ValueAbove127StopsTheWriterWithItsGroupStep) {
  CSetupData source(true);
  source.updateCtrl(tCtrlEvnt{6, 7, 90});
  // Volume is written before controller 1, so the refused 200 leaves the volume event already in
  // place.
  source.updateCtrl(tCtrlEvnt{6, 1, 200});
  u64 tick = 0;
  // The outer step names the group, 4 for the controllers here and 5 for the RPN in the next test;
  // the innermost names the cause, 4 for the refused byte and 6 for a missing track.
  EXPECT_EQ(shortMessages(source, 6, 1, tick), failStep(4, failStep(1, failStep(1, failStep(4)))));
  EXPECT_EQ(describe(trk), (Lines{"0 b0/6 07 5a"}));
  EXPECT_EQ(output.getEffectiveValueCtrl(6, 7), 90);
  // The state changes only after a successful write, so the refused value never reaches it.
  EXPECT_EQ(output.getEffectiveValueCtrl(6, 1), 0);
}

TEST_F(SetupOutputTest, MissingTrackFailsInTheGroupOfTheWrite) {
  CSetupData source(true);
  source.updatePro3(tProNoEvnt{0, 0, 0, 1});
  setRpn(source, 1, 1, 70);
  u64 tick = 0;
  // Called directly because the fixture helpers pass the fixture's own track, and this test needs
  // a null one.
  EXPECT_EQ(icd::insertInitialSetupShortMessagePgOnly(false, kInitial, CSetupData(true), source, 0,
                                                      1, kPartNone, mixer, nullptr, output, tick),
            failStep(1, failStep(1, failStep(1, failStep(6)))));
  // Inside the RPN group the step tells which control failed.
  EXPECT_EQ(icd::insertInitialSetupShortMessage(false, kInitial, CSetupData(true), source, 1, 1,
                                                kPartNone, kInitial, mixer, nullptr, output, tick),
            failStep(5, failStep(1, failStep(1, failStep(6)))));
  // Neither failed write advanced the tick.
  EXPECT_EQ(tick, 0u);
}

}  // namespace

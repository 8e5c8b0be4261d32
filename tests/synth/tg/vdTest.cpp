/*
 * Covers the voice data from lookup to validation. A bank and program lead to a voice, GetEleBnk
 * turns that voice plus velocity, note and condition into a record of selected elements, and the
 * region getters find the parameter blocks of each selection. Further tests cover drum set-ups,
 * voice attributes, the merge map and the single-voice objects. The last part corrupts a valid
 * image in one place at a time and expects both the validator and the creation of the synth to
 * refuse it.
 */
#include "synth/tg/internal/vd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "synth/tg/utg.h"
#include "synth/tg/vdValidate.h"
#include "tests/synth/voiceImage.h"

namespace {

using synthtest::Model;
using synthtest::VoiceImage;

class VoiceData : public synthtest::ToneGeneratorTest {
 protected:
  VCE_COMMON* piano() { return vd().GetVce(0, 0, VoiceImage::kPianoProgram); }
  VCE_COMMON* kit() { return vd().GetVce(127, 0, VoiceImage::kKitProgram); }
};

TEST_F(VoiceData, FindsVoicesByBankAndProgram) {
  ASSERT_NE(model.synth, nullptr);
  EXPECT_NE(piano(), nullptr);
  EXPECT_NE(kit(), nullptr);
  EXPECT_EQ(vd().GetVce(0, 0, 5), nullptr);    // the bank has no such program
  EXPECT_EQ(vd().GetVce(0, 1, 0), nullptr);    // no such bank
  EXPECT_EQ(vd().GetVce(200, 0, 0), nullptr);  // out of range reads nothing
  EXPECT_EQ(vd().ChkBank(0, 0, 255), 1);       // 255 asks for the bank only
  EXPECT_EQ(vd().ChkBank(0, 0, 5), 0);
  EXPECT_EQ(vd().ChkBank(0, 1, 255), 0);
  EXPECT_EQ(vd().ChkBank(127, 0, 0), 1);
}

struct Selection {
  const char* name;
  uint8_t program;
  uint8_t velocity;
  uint8_t note;
  BNK_CNDTN condition;
  std::vector<uint8_t> notes;  // element notes of the selected elements
  uint8_t waveLevel;           // of the first selected wave
};

class ElementSelection : public VoiceData, public ::testing::WithParamInterface<Selection> {};

TEST_P(ElementSelection, PicksElementsBanksAndWaves) {
  const Selection& c = GetParam();
  GET_ELE out[kMaxSelectedElements] = {};
  // GetEleBnk wants a pointer it could write through, so the const test parameter is copied first.
  // Velocity is passed as an index one below its MIDI value: velocity 101 goes in as 100.
  BNK_CNDTN condition = c.condition;
  const int n = vd().GetEleBnk(vd().GetVce(0, 0, c.program), static_cast<uint8_t>(c.velocity - 1),
                               c.note, &condition, out);
  ASSERT_EQ(n, static_cast<int>(c.notes.size()));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(out[i].note, c.notes[i]) << i;
    EXPECT_NE(out[i].bnk, nullptr);
    EXPECT_EQ(out[i].partner, nullptr);
  }
  // With nothing selected the zeroed record holds no wave, and reading its level would go through
  // a null pointer.
  if (n > 0) {
    EXPECT_EQ(out[0].wave->level, c.waveLevel);
  }
}

// Program 0 has elements shifted by 0, +12 and -20. The third accepts only note 0, so note 60,
// which it turns into 40, selects just the first two, as 60 and 72. The element of program 1
// depends on condition bit 0: condition 1 selects it, while 0 and 2 do not.
INSTANTIATE_TEST_SUITE_P(Cases, ElementSelection,
                         ::testing::Values(
                             // Velocity 1 is index 0: the soft layer.
                             Selection{"velocityOneSoftLayer", 0, 1, 60, {}, {60, 72}, 0},
                             Selection{"loudLayer", 0, 101, 60, {}, {60, 72}, 6},
                             // 120 + 12 clamps to 127, still inside the range.
                             Selection{"shiftClampsHigh", 0, 64, 120, {}, {120, 127}, 0},
                             // 10 - 20 clamps to 0, the third element's only note.
                             Selection{"shiftClampsLow", 0, 64, 10, {}, {10, 22, 0}, 0},
                             Selection{"conditionNotAsked", 1, 64, 60, {0, 0}, {}, 0},
                             Selection{"conditionMet", 1, 64, 60, {1, 0}, {60}, 0},
                             Selection{"conditionOtherBit", 1, 64, 60, {2, 0}, {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceData, StopsAtSixteenSelectedElements) {
  VoiceImage many;
  const uint16_t element = many.writer.AddElement(vd_PlainElement(many.sineWave, 1));
  // A zeroed field would read as number 0, a real entry, so the references this voice does without
  // are set to kVdNone.
  VCE_COMMON voice{};
  le_Put16(voice.setup, kVdNone);
  le_Put16(voice.absVelTable, kVdNone);
  le_Put16(voice.svsNumber, kVdNone);
  // Twenty assignments of one open element all match any note, four more than a record can take.
  const uint16_t number =
      many.writer.AddVoice(voice, std::vector<VCE_ELE_ASGN>(20, vd_OpenAssignment(element)));
  const uint8_t bank = many.writer.AddBank();
  many.writer.SetProgram(bank, 0, number);
  many.writer.MapBank(5, 0, bank);
  Model m(many.Stored());
  VD_M& data = m.model().toneGenerator->vd;
  // One entry longer than the limit, so that a write past the sixteenth lands in memory the test
  // owns and shows up as a changed 99.
  GET_ELE out[kMaxSelectedElements + 1] = {};
  out[kMaxSelectedElements].note = 99;
  EXPECT_EQ(data.GetEleBnk(data.GetVce(5, 0, 0), 63, 60, nullptr, out), kMaxSelectedElements);
  EXPECT_EQ(out[kMaxSelectedElements].note, 99);  // the entry past the record stays untouched
}

TEST_F(VoiceData, DrumSetupsOfKitNotesOnly) {
  EACH_SETUP* first = vd().GetDrumSetup(127, 0, 0, kDrumFirstNote);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->b[7], 127);
  EXPECT_EQ(vd().GetDrumSetup(127, 0, 0, VoiceImage::kKitLevelNote)->b[2], 100);
  EXPECT_EQ(vd().GetDrumSetup(127, 0, 0, 12), nullptr);
  EXPECT_EQ(vd().GetDrumSetup(127, 0, 0, 92), nullptr);
  EXPECT_EQ(vd().GetDrumSetup(0, 0, 0, 38), nullptr);  // not a drum voice
}

TEST_F(VoiceData, AttributesAndVoiceInfo) {
  VCE_COMMON* layered = vd().GetVce(0, 0, VoiceImage::kLayeredProgram);
  EXPECT_EQ(vd().GetVceAttribute(piano()), 0u);
  EXPECT_EQ(vd().GetVceAttribute(layered), 0x402u);  // type 4, a bank with condition bit 0
  EXPECT_EQ(vd().GetVceAttribute(kit()), 1u);
  EXPECT_EQ(vd().GetVceAttribute(nullptr), 0u);
  // This record lies outside every loaded image. The lookup has to find the owning data object
  // before it can read attributes, and without one it answers 0, as it does for null.
  VCE_COMMON stranger{};
  EXPECT_EQ(vd().GetVceAttribute(&stranger), 0u);  // owned by no data object

  // The same structure is reused for all three calls, so each call has to overwrite the kind left
  // by the one before.
  UTG_VCE_INFO info{};
  vd().GetVceInfo(piano(), &info);
  EXPECT_EQ(info.kind, 1u);
  vd().GetVceInfo(kit(), &info);
  EXPECT_EQ(info.kind, 2u);
  vd().GetVceInfo(layered, &info);
  EXPECT_EQ(info.kind, 5u);
}

TEST_F(VoiceData, RegionBlocksFollowThePlacementFlags) {
  GET_ELE out[kMaxSelectedElements] = {};
  ASSERT_EQ(vd().GetEleBnk(piano(), 63, 60, nullptr, out), 2);
  // The offsets below follow from the block sizes. The element's 12-byte header is followed by the
  // shared LFO block (16) and pitch block (28), so the first bank starts at 12 + 44 = 56. Behind
  // the bank's own 16-byte header come amplitude (36) and then filter, at 16 + 36 = 52.
  auto* cmn = reinterpret_cast<uint8_t*>(out[0].cmn);
  auto* bnk = reinterpret_cast<uint8_t*>(out[0].bnk);
  // Amplitude and filter per bank, LFO and pitch shared.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(vd().GetRgnLfo(piano(), out[0].cmn, out[0].bnk)), cmn + 12);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(vd().GetRgnPit(piano(), out[0].cmn, out[0].bnk)), cmn + 28);
  EXPECT_EQ(bnk, cmn + 12 + 44);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(vd().GetRgnAeg(piano(), out[0].cmn, out[0].bnk)), bnk + 16);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(vd().GetRgnFlt(piano(), out[0].cmn, out[0].bnk)), bnk + 52);
  EXPECT_EQ(vd().GetRgnAeg(piano(), out[0].cmn, out[0].bnk)->attack, 127);
}

TEST(VoiceDataTables, BlockSizesFollowFromTheFourBlocks) {
  // Sizes of the LFO, pitch, amplitude and filter blocks, in storage order; the top placement bit
  // belongs to the LFO. Index 3 is placement 0x30, amplitude and filter per bank: the shared part
  // is 16 + 28 = 44 bytes, pitch starts at 16 within it, amplitude at 0 and filter at 36 within
  // the bank's blocks.
  constexpr int kSize[4] = {16, 28, 36, 84};
  for (int index = 0; index < 16; ++index) {
    const int placement = index << 4;
    auto perBank = [&](int k) { return (placement & (0x80 >> k)) != 0; };
    int shared = 0;
    for (int k = 0; k < 4; ++k) shared += perBank(k) ? 0 : kSize[k];
    EXPECT_EQ(VD_C::tFullSize[index], shared) << index;
    // A block's offset counts only the earlier blocks kept in the same place as itself, either
    // shared or per bank.
    auto before = [&](int which) {
      int sum = 0;
      for (int k = 0; k < which; ++k) sum += perBank(k) == perBank(which) ? kSize[k] : 0;
      return sum;
    };
    EXPECT_EQ(VD_C::tPitSize[index], before(1)) << index;
    EXPECT_EQ(VD_C::tAegSize[index], before(2)) << index;
    EXPECT_EQ(VD_C::tFltSize[index], before(3)) << index;
  }
}

TEST_F(VoiceData, MergeMapKeepsOneBank) {
  // The number packs MSB, LSB and program, one byte each. The first call fixes the bank, so
  // program 6 under MSB 1 is registered neither there nor in bank 0/112.
  vd().RcvMergeMap(0x007005);  // MSB 0, LSB 112, program 5
  vd().RcvMergeMap(0x017006);  // another bank: ignored
  EXPECT_EQ(vd().mergeMapFlag, 1);
  EXPECT_EQ(vd().ChkNoSound(0, 112, 5), 1);
  EXPECT_EQ(vd().ChkNoSound(0, 112, 6), 0);
  EXPECT_EQ(vd().ChkNoSound(0, 112, 255), 1);
  EXPECT_EQ(vd().ChkNoSound(1, 112, 6), 0);
  // The result is the distance from the kept LSB: 115 - 112 = 3. An LSB below 112 or another MSB
  // gives -1.
  EXPECT_EQ(vd().GetNoSoundMapBank(0, 115), 3);
  EXPECT_EQ(vd().GetNoSoundMapBank(0, 111), -1);
  EXPECT_EQ(vd().GetNoSoundMapBank(1, 115), -1);
  EXPECT_EQ(vd().SendMergeMap(nullptr), 0);  // one preset set: nothing to send
}

// Single-voice objects answer for their own voice only, and fall back to the
// preset set for numbers without bit 15.
TEST_F(VoiceData, SingleVoiceObjectsStayOutOfLookupsUntilEnabled) {
  EXPECT_EQ(vd().flags, 0);
  vd().InitSvdc();
  EXPECT_EQ(vd().flags, VD_M::kUserEnabled | VD_M::kEditEnabled);
  EXPECT_EQ(vd().GetVce(0, 0, 0), piano());  // no single-voice image: preset set answers
  EXPECT_EQ(vd().singles.user.GetOfsTbl(0xF001)[0], 127);
  // These five curves hold signed bytes, hence the cast. Each starts at -120 or lower, never
  // falls, stays at -1 or below up to index 126 and reaches 0 only at 127.
  for (uint16_t curve = 0xF010; curve <= 0xF014; ++curve) {
    const auto* t = reinterpret_cast<const int8_t*>(vd().singles.user.GetOfsTbl(curve));
    EXPECT_LE(t[0], -120) << curve;
    for (int i = 1; i < 127; ++i) EXPECT_TRUE(t[i - 1] <= t[i] && t[i] <= -1) << curve << " " << i;
    EXPECT_EQ(t[127], 0) << curve;
  }
  EXPECT_EQ(vd().singles.user.GetOfsTbl(0xF005)[40], 0);
}

// --- validation -------------------------------------------------------------

struct Corruption {
  const char* name;
  // Gets the image by reference, so a fault may change its length as well as its bytes.
  std::function<void(std::vector<uint8_t>& voice)> apply;
};

uint32_t at(const std::vector<uint8_t>& v, uint32_t pos) {
  return le_U32(v.data() + pos);
}
// Offsets here have two bases. The wave block is counted from the start of the image, but the
// record table and the entries in it are counted from the start of the block, so the block offset
// is added at each step.
uint32_t waveRecord(const std::vector<uint8_t>& v, uint32_t number) {
  const uint32_t block = at(v, kVdHdrWaveBlock);
  return block + at(v, block + at(v, block + kWaveBlkRecordTable) + 4 * number);
}
// Unlike wave records, elements and voices are found by offsets that count from the start of the
// image. The number is not checked against a count, so callers must name an existing entry.
uint32_t element(const std::vector<uint8_t>& v, uint32_t number) {
  return at(v, at(v, kVdHdrElementTable) + 4 * number);
}
uint32_t voice(const std::vector<uint8_t>& v, uint32_t number) {
  return at(v, at(v, kVdHdrVoiceTable) + 4 * number);
}

class ImageValidation : public ::testing::TestWithParam<Corruption> {};

// Images used to be read as they stood; every one of these now fails creation.
TEST_P(ImageValidation, RefusesTheImage) {
  VoiceImage image;
  std::vector<uint8_t> area = image.writer.VoiceArea();
  // The untouched image has to pass first; otherwise the refusal below could have a cause other
  // than the applied fault.
  ASSERT_TRUE(vd_ValidateImage(area.data(), static_cast<uint32_t>(area.size()),
                               static_cast<uint32_t>(image.writer.WaveArea().size())));
  GetParam().apply(area);
  EXPECT_FALSE(vd_ValidateImage(area.data(), static_cast<uint32_t>(area.size()),
                                static_cast<uint32_t>(image.writer.WaveArea().size())));
  // The same bytes also go through creation, which must end without a synth instead of one that
  // reads a bad image.
  Model m(synthtest::StoredImage{wvd_StoredImage(image.writer.WaveArea(), area, 0)});
  EXPECT_EQ(m.synth, nullptr);
}

// Positions are spelled out along the layout: in offsetTablePastCount, 12 + 44 skips the element
// header and its shared blocks, 16 the bank header, and 16 more reaches into the amplitude block.
// The first two bytes of a wave record are a record number, so 60 runs past the count, while 0
// written into record 1 closes the chain into a loop.
INSTANTIATE_TEST_SUITE_P(
    Faults, ImageValidation,
    ::testing::Values(
        Corruption{"truncated", [](auto& v) { v.resize(v.size() - 10); }},
        Corruption{"magic", [](auto& v) { v[0] ^= 1; }},
        Corruption{
            "bankMapPastEnd",
            [](auto& v) { le_Put32(v.data() + kVdHdrBankMap, static_cast<uint32_t>(v.size())); }},
        Corruption{"bankNumberPastCount", [](auto& v) { v[at(v, kVdHdrBankMap) + 5] = 7; }},
        Corruption{"voiceNumberPastCount",
                   [](auto& v) { le_Put16(v.data() + at(v, kVdHdrProgramTables) + 10, 40); }},
        Corruption{"voiceCountPastTable",
                   [](auto& v) { le_Put16(v.data() + kVdHdrVoiceCount, 9000); }},
        Corruption{"voiceAfterElementTable",
                   [](auto& v) {
                     // The new offset still lies inside the image, so a check against the image
                     // size alone would accept it. What breaks is the rule that voices lie before
                     // the element table.
                     le_Put32(v.data() + at(v, kVdHdrVoiceTable), at(v, kVdHdrElementTable));
                   }},
        Corruption{"elementNumberPastCount",
                   [](auto& v) { le_Put16(v.data() + voice(v, 0) + 16 + 10, 300); }},
        Corruption{"bankCountPastEnd", [](auto& v) { v[element(v, 0) + 4] = 250; }},
        Corruption{"waveNumberPastHeads", [](auto& v) { le_Put16(v.data() + element(v, 0), 9); }},
        Corruption{"offsetTablePastCount",
                   [](auto& v) { le_Put16(v.data() + element(v, 0) + 12 + 44 + 16 + 16, 200); }},
        Corruption{"setupPastCount", [](auto& v) { le_Put16(v.data() + voice(v, 2) + 8, 4); }},
        Corruption{"cyclicChain", [](auto& v) { le_Put16(v.data() + waveRecord(v, 1), 0); }},
        Corruption{"recordPastCount", [](auto& v) { le_Put16(v.data() + waveRecord(v, 0), 60); }},
        Corruption{"samplesPastWaveArea",
                   [](auto& v) { le_Put32(v.data() + waveRecord(v, 2) + 8 + 0x1C, 5000); }},
        Corruption{"noRoomForGuard",
                   [](auto& v) {
                     // The click's last sample is the wave area's last: its end
                     // cannot move one further.
                     le_Put32(v.data() + waveRecord(v, 2) + 8 + 0x1C, 64);
                   }},
        Corruption{"loopBeforeStart",
                   [](auto& v) { le_Put32(v.data() + waveRecord(v, 0) + 8 + 0x14, 30); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Drives the synthesizer core through its outer calls and compares both the returned codes and the
 * inner state they leave. Each case builds its own Model from the small wave area, so tail, ramp,
 * rate and timers start afresh. Rendering works in pages of 64 frames, and frames that a call does
 * not take wait in a tail for the next one. The last cases bypass Model and hand faulty images or
 * a null descriptor straight to decoding and creation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "synth/effect/suef.h"
#include "synth/tg/utg.h"
#include "tests/synth/synthFixture.h"

namespace {

using synthtest::Model;

// The first case expects these 64 bytes back as waveDataSize, and voiceData to start right behind
// them.
std::vector<unsigned char> smallWaveArea() {
  return std::vector<unsigned char>(64, 0);
}

// Counts periodic jobs through a timer in the tone generator's list.
struct JobCounter {
  // The timer holds a pointer to this object, so the counter must stay where it was built. Declare
  // it after its Model: it is then destroyed first, and Detach still finds the tone generator's
  // list.
  CTimer timer;
  int count = 0;
  explicit JobCounter(UTG_C* tg) {
    timer.Init(tg);
    timer.Attach([](void* self) { ++static_cast<JobCounter*>(self)->count; }, this, 1);
  }
  ~JobCounter() { timer.Detach(); }
};

TEST(CoreFrame, CreatesOnAPreparedImageAndAnswersItsVersion) {
  Model m(smallWaveArea());
  ASSERT_NE(m.synth, nullptr);
  EXPECT_EQ(m.wvd.waveDataSize, 64u);
  EXPECT_EQ(m.wvd.headerWord, 0x5Au);
  EXPECT_EQ(m.wvd.voiceData, m.wvd.waveData + 64);
  unsigned a, b, c, d;
  EXPECT_EQ(m.synth->GetVersion(&a, &b, &c, &d), 0u);
  EXPECT_EQ(std::vector<unsigned>({a, b, c, d}), std::vector<unsigned>({1, 2, 2, 0}));
  // A refused call must write nothing at all, not even through the pointers that are valid, so a
  // keeps its 99.
  a = 99;
  EXPECT_EQ(m.synth->GetVersion(&a, nullptr, &c, &d), 0x80000002u);
  EXPECT_EQ(a, 99u);
}

TEST(CoreFrame, BlocksThatAreNotWholePagesUseTheTail) {
  Model m(smallWaveArea());
  auto& core = m.model();
  std::vector<float> l, r;
  // 100 frames are 64 + 36, and the second page has 64 - 36 = 28 left over. tailPos is the next
  // frame to hand out and tailCount what remains, so the two add up to 64 while a tail is pending.
  m.render(100, l, r);  // one page straight out, one into the tail
  EXPECT_EQ(core.tailPos, 36);
  EXPECT_EQ(core.tailCount, 28);
  m.render(100, l, r);  // 28 from the tail, one page, 8 of a new tail page
  EXPECT_EQ(core.tailPos, 8);
  EXPECT_EQ(core.tailCount, 56);

  Model n(smallWaveArea());
  std::vector<float> l2, r2;
  // With an empty tail, 36 frames cost a whole page and leave 28.
  n.render(36, l2, r2);
  EXPECT_EQ(n.model().tailCount, 28);
  n.render(10, l2, r2);  // nothing rendered: 10 of the 28 go out
  EXPECT_EQ(n.model().tailPos, 46);
  EXPECT_EQ(n.model().tailCount, 18);
}

TEST(CoreFrame, PeriodicJobRunsEvery441FramesWhateverTheBlockSize) {
  Model m(smallWaveArea());
  JobCounter jobs(m.model().toneGenerator);
  std::vector<float> l, r;
  m.render(1024, l, r);
  // 1024 / 441 is about 2.3, so two or three runs fit, depending on where the first period starts.
  EXPECT_GE(jobs.count, 2);
  EXPECT_LE(jobs.count, 3);
  // 1024 is exactly 16 pages, so nothing is left over.
  EXPECT_EQ(m.model().tailCount, 0);
  // 43076 frames remain of the second. Blocks of 7 do not divide that, so min() cuts the last one
  // to 5 and the total is exactly 44100, or 100 periods of 441.
  for (int i = 0; i < 44100 - 1024; i += 7) m.render(std::min(7, 44100 - 1024 - i), l, r);
  EXPECT_EQ(jobs.count, 100);  // one second in blocks of 7: still every 10 ms

  m.synth->SetSampleRate(48000.0f);
  const int before = jobs.count;
  // At 48000 the same 10 ms are 480 frames, so the period has to follow the new rate.
  m.render(480 * 10, l, r);
  EXPECT_EQ(jobs.count - before, 10);
}

TEST(CoreFrame, MasterLevelFadesInOverThirtyPagesAndClips) {
  Model m(smallWaveArea());
  auto& core = m.model();
  std::vector<float> l, r;
  // The fade advances once per page: 29 pages stay below full level, and the thirtieth must land
  // on exactly 1.0, without a rounding remainder.
  m.render(64 * 29, l, r);
  EXPECT_LT(core.masterRamp.current[0], 1.0f);
  m.render(64, l, r);
  EXPECT_EQ(core.masterRamp.current[0], 1.0f);

  float level = 2.0f;
  EXPECT_EQ(m.synth->SetAdditionalData(3, &level, 4), 0u);
  EXPECT_EQ(core.masterRamp.target[0], 2.0f);  // no upper clamp on the adjust level
  // The clip holds even when the voices overdrive the buses.
  float* out[2] = {l.data(), r.data()};
  core.ProcessPage(out[0], out[1], 0);
  // The limit is the largest positive 16-bit sample as a float, one step below 1.0.
  for (int i = 0; i < 64; ++i) EXPECT_LE(l[i], 32767.0f / 32768.0f);
}

TEST(CoreFrame, ParametersAndAdditionalData) {
  Model m(smallWaveArea());
  auto& core = m.model();
  float v = 0;
  // Index 9 is accepted without an error, yet parameter 0 still reads its 1.0 afterwards.
  EXPECT_EQ(m.synth->SetParameter(0, 9, 1.5f), 0u);
  EXPECT_EQ(m.synth->GetParameter(0, 0, &v), 0u);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(m.synth->SetParameter(0, 0, 0.25f), 0u);
  EXPECT_EQ(core.masterRamp.target[0], 0.25f);
  EXPECT_EQ(m.synth->SetParameter(1, 0, 0.5f), 0x80000002u);
  EXPECT_EQ(m.synth->GetParameter(0, 0, nullptr), 0x80000002u);

  // A mode of 7 is accepted but leaves tableSet at 2, so the number is not stored as given. The
  // same kind with a size of 8 is refused: the size must match exactly.
  int32_t mode = 7;
  EXPECT_EQ(m.synth->SetAdditionalData(5, &mode, 4), 0u);
  auto& unit = static_cast<wsyn::sopw::suef::STQ032::CSuef&>(*core.effectUnit);
  EXPECT_EQ(unit.tableSet, 2);
  EXPECT_EQ(m.synth->SetAdditionalData(5, &mode, 8), 0x80000002u);
  EXPECT_EQ(m.synth->SetAdditionalData(4, &mode, 4), 0x80000002u);
  EXPECT_EQ(m.synth->SetAdditionalData(3, nullptr, 4), 0x80000002u);
  // Records whose inner pointer is null are refused, not followed.
  WSYN_RAW_WORDS raw{nullptr, 4};
  EXPECT_EQ(m.synth->SetAdditionalData(0, &raw, sizeof raw), 0x80000002u);
  WSYN_TG_PARAMETER_QUERY query{nullptr, 0};
  EXPECT_EQ(m.synth->GetAdditionalData(1, &query, sizeof query), 0x80000002u);
  const unsigned char address[4] = {0x10, 0x00, 0x00, 0x05};
  query.address = address;
  EXPECT_EQ(m.synth->GetAdditionalData(1, &query, sizeof query), 0u);
  EXPECT_EQ(query.result, 0xFF);  // type 10H answers only for the audio-input part
  // The fields start at 7, so a kind of 0 proves that the call wrote the answer.
  UTG_VCE_INFO info{7, 7};
  WSYN_VOICE_INFO_QUERY voice{0, 0, 0, &info};
  EXPECT_EQ(m.synth->GetAdditionalData(2, &voice, sizeof voice), 0u);
  EXPECT_EQ(info.kind, 0u);  // unknown voice
}

TEST(CoreFrame, SampleRates) {
  Model m(smallWaveArea());
  auto& core = m.model();
  auto& svtg = m.svtg();
  std::vector<float> l, r;
  // Ten frames leave 54 in the tail. A refused rate must keep them, while an accepted one drops
  // them, as they were rendered at the old rate.
  m.render(10, l, r);
  // Comparing with zero alone would let NaN and infinity through, so both are tried as well.
  for (float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(m.synth->SetSampleRate(bad), 0x80000002u);
    EXPECT_EQ(core.sampleRate, 44100.0f);
    EXPECT_EQ(core.tailCount, 54);
  }
  EXPECT_EQ(m.synth->SetSampleRate(32000.0f), 0u);
  EXPECT_EQ(core.sampleRate, 32000.0f);
  EXPECT_EQ(core.tailCount, 0);
  EXPECT_EQ(svtg.sampleRateIndex, 2);  // the voice generator keeps 44100
  // A rate with a fraction is accepted and still selects index 2.
  EXPECT_EQ(m.synth->SetSampleRate(44100.9f), 0u);
  EXPECT_EQ(svtg.sampleRateIndex, 2);
  EXPECT_EQ(m.synth->SetSampleRate(22050.0f), 0u);
  EXPECT_EQ(svtg.sampleRateIndex, 1);
  EXPECT_EQ(m.synth->Reset(), 0u);
}

// sizePos and wordPos are the positions given to the decoder. waveSizeField is the value stored at
// the proper size position.
struct BadImage {
  const char* name;
  unsigned sizePos;
  unsigned wordPos;
  uint32_t waveSizeField;
};

class DecodeWvdFaults : public ::testing::TestWithParam<BadImage> {};

// Header fields that point outside the image, or a wave area that leaves no voice
// data, used to be taken as they stood; now the descriptor stays empty.
TEST_P(DecodeWvdFaults, LeaveTheDescriptorEmptyAndCreateFails) {
  const BadImage& c = GetParam();
  std::vector<unsigned char> image(kWvdHeaderLength + 64, 0);
  // The size field is stored low byte first.
  for (int i = 0; i < 4; ++i)
    image[kWvdSizePos + i] = static_cast<unsigned char>(c.waveSizeField >> (8 * i));
  // Encoding uses the proper positions and key, so a row can fail only through its own odd
  // position or size.
  wvd_Encode(kWvdHeaderLength, kWvdSizePos, kWvdImageKey, image.data(),
             static_cast<unsigned>(image.size()));
  T_WVD wvd{};
  STQ032_DecodeWvd(kWvdHeaderLength, c.sizePos, c.wordPos, kWvdImageKey, image.data(),
                   static_cast<unsigned>(image.size()), &wvd);
  EXPECT_EQ(wvd.waveData, nullptr);
  EXPECT_EQ(wvd.voiceData, nullptr);
  EXPECT_EQ(STQ032_Create(&wvd), nullptr);
}

// The two position rows keep a size of 8, which fits the 64 bytes behind the header. 0xFFFFFFF0
// lies near the top of 32 bits, where a check that adds an offset to it could wrap round and pass.
// A size of 64 uses up the whole area and leaves nothing for voice data.
INSTANTIATE_TEST_SUITE_P(Images, DecodeWvdFaults,
                         ::testing::Values(BadImage{"sizePastEnd", 94, kWvdWordPos, 8},
                                           BadImage{"wordPastEnd", kWvdSizePos, 93, 8},
                                           BadImage{"waveTooLong", kWvdSizePos, kWvdWordPos,
                                                    0xFFFFFFF0u},
                                           BadImage{"noVoiceArea", kWvdSizePos, kWvdWordPos, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreFrame, CreateRefusesAMissingDescriptor) {
  EXPECT_EQ(STQ032_Create(nullptr), nullptr);
}

}  // namespace

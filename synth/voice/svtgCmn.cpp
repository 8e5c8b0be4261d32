/*
 * Builds the tables that turn rates into per-page steps, and mixes finished voices into the buses
 * in batches of four. A page runs as GeneratePageInitialize, then one GeneratePageFlush per voice
 * with output, then GeneratePageTerminate for an incomplete batch. Each batch goes through the
 * oscillator stage, the peak search, the filter stage and the sends, working on laneBuffer with
 * the lanes interleaved by frame. laneCount tells how far the batch is filled, and batch holds its
 * gains until ClearCoefAndAdrs zeroes them.
 */
#include "synth/voice/svtgCmn.h"

#include "synth/voice/internal/simd4.h"

#include <cmath>
#include <numbers>

namespace wsyn::sopw::svtg {

namespace {

constexpr float kFullSweep = 1044480.0f;  // 255 level steps of 4096 counts

// Up to rate 72 the duration follows a formula that halves it every eight rates: rate 0 gives
// 67104768 / 8 = 8388096, rate 8 gives 67104768 / 16 = 4194048, and rate 72 gives 16383. The 55
// listed values cover rates 73 to 127 and level off at 129.
constexpr std::array<float, 128> buildDecay() {
  std::array<float, 128> t{};
  for (int r = 0; r <= 72; ++r) {
    const double denominator = (8.0 + r % 8) * static_cast<double>(1 << (r / 8));
    t[r] = static_cast<float>(static_cast<long long>(8388096.0 * 8.0 / denominator + 0.5));
  }
  const float rest[55] = {13106, 10922, 9362, 8192, 7281, 6553, 5957, 5461, 4681, 4096, 3641,
                          3277,  2979,  2731, 2520, 2340, 2048, 1820, 1638, 1489, 1365, 1260,
                          1170,  1092,  964,  862,  780,  712,  655,  607,  565,  528,  468,
                          420,   381,   349,  321,  298,  278,  260,  231,  207,  188,  172,
                          159,   148,   138,  129,  129,  129,  129,  129,  129,  129,  129};
  for (int r = 73; r < 128; ++r) t[r] = rest[r - 73];
  return t;
}

// Equals the decay table up to rate 95. From 96 on release is quicker: 536 against 1092 at rate
// 96, and 93 against 129 at rate 127.
constexpr std::array<float, 128> buildRelease() {
  std::array<float, 128> t = buildDecay();
  const float rest[32] = {536, 480, 435, 399, 369, 337, 311, 289, 271, 248, 230,
                          215, 202, 188, 177, 168, 159, 150, 142, 135, 129, 124,
                          119, 115, 111, 107, 104, 101, 99,  96,  95,  93};
  for (int r = 96; r < 128; ++r) t[r] = rest[r - 96];
  return t;
}

// Clamps to 0..127, so a rate of 200 reads entry 127 and a negative one entry 0.
int64_t cycleIndex(int16_t rate) {
  return rate < 0 ? 0 : (rate > 127 ? 127 : rate);
}

// The tables never rise, so the first entry that fits is the slowest rate lasting no longer than
// count. With the attack table, 200 skips 202 at rate 96 and yields 97. Equal entries resolve to
// the lowest rate: 129 yields 119, not 127. A count below every entry yields 127.
int16_t rateOfCount(const float* cycles, uint32_t count) {
  for (int r = 0; r < 127; ++r)
    if (static_cast<uint32_t>(cycles[r]) <= count) return static_cast<int16_t>(r);
  return 127;
}

}  // namespace

const std::array<float, 128> CSvtgCmn::kAttackCycles = {
    873373, 788211, 718562, 660470, 611233, 555198, 508851, 469824, 436474, 393883, 359059, 330017,
    305406, 277378, 254205, 234696, 218029, 196723, 179311, 164795, 152497, 138472, 126886, 117137,
    108810, 98147,  89441,  82188,  76046,  69024,  63231,  58361,  54205,  48863,  44510,  40889,
    37825,  34303,  31407,  28977,  26906,  24225,  22049,  20243,  18718,  16947,  15499,  14289,
    13261,  11910,  10822,  9924,   9169,   8273,   7549,   6949,   6443,   5756,   5213,   4769,
    4399,   3940,   3578,   3284,   3037,   2684,   2412,   2195,   2017,   1777,   1597,   1455,
    1339,   1151,   1016,   913,    831,    746,    679,    624,    579,    522,    478,    442,
    412,    380,    354,    332,    314,    291,    272,    257,    245,    231,    220,    210,
    202,    192,    184,    178,    172,    166,    161,    157,    154,    150,    146,    144,
    141,    139,    137,    136,    134,    133,    132,    131,    130,    130,    130,    129,
    129,    129,    129,    129,    129,    129,    129,    129};

const std::array<float, 128> CSvtgCmn::kDecayCycles = buildDecay();
const std::array<float, 128> CSvtgCmn::kReleaseCycles = buildRelease();

const std::array<float, 128> CSvtgCmn::kPortamentoSeconds = {
    100,    39.1712, 28.8208, 23.019, 19.1487, 16.3371, 14.1856, 12.4799, 11.0923, 9.9408, 8.9701,
    8.1412, 7.4259,  6.803,   6.2562, 5.7731,  5.3437,  4.9599,  4.6154,  4.3048,  4.0236, 3.7682,
    3.5356, 3.323,   3.1281,  2.9492, 2.7844,  2.6324,  2.4919,  2.3617,  2.2409,  2.1286, 2.024,
    1.9266, 1.8356,  1.7505,  1.6709, 1.5963,  1.5263,  1.4605,  1.3987,  1.3405,  1.2857, 1.234,
    1.1852, 1.1392,  1.0956,  1.0544, 1.0154,  0.9785,  0.9434,  0.9102,  0.8786,  0.8487, 0.8202,
    0.7931, 0.7673,  0.7427,  0.7194, 0.6971,  0.6753,  0.6555,  0.6362,  0.6177,  0.6,    0.5659,
    0.5492, 0.5327,  0.5165,  0.5004, 0.4847,  0.4692,  0.4539,  0.4389,  0.4241,  0.4096, 0.3954,
    0.3814, 0.3677,  0.3543,  0.3411, 0.3282,  0.3156,  0.3032,  0.2911,  0.2793,  0.2678, 0.2565,
    0.2455, 0.2347,  0.2243,  0.2141, 0.2041,  0.1944,  0.185,   0.1759,  0.167,   0.1583, 0.1499,
    0.1418, 0.1339,  0.1263,  0.1189, 0.1118,  0.1049,  0.0982,  0.0918,  0.0856,  0.0796, 0.0738,
    0.0683, 0.063,   0.0579,  0.053,  0.0484,  0.0439,  0.0396,  0.0355,  0.0317,  0.028,  0.0244,
    0.0211, 0.0179,  0.0149,  0.0119, 0.0091,  0.0063,  0.002};

void CSvtgCmn::Initialize(float* busBlock) {
  laneCount = 0;
  buses = busBlock;
  // Called without the equality check, so the tables are filled whatever sampleRate held before.
  SetSampleRateNoCheck(44100.0f);
  // Each bus is one page long, so the caller's block must hold 8 * 64 = 512 floats and outlive
  // this object.
  for (int k = 0; k < 8; ++k) busPair[k] = buses + k * pageLength;
  osc.Initialize(this);
  dcf.Initialize(this);
}

void CSvtgCmn::SetSampleRate(float rate) {
  if (rate != sampleRate) SetSampleRateNoCheck(rate);
}

void CSvtgCmn::SetSampleRateNoCheck(float rate) {
  sampleRate = rate;
  const float quotient = 44100.0f / rate;
  // The base-2 logarithm of 44100 / rate, with 65536 per octave: 22050 Hz gives 65536, 44100 Hz
  // gives 0.
  pitchOffset =
      static_cast<int32_t>(static_cast<double>(std::log(quotient)) * 65536.0 / std::numbers::ln2);
  // Dividing this by a duration in 44100 Hz samples gives the counts to move per page. At 44100 Hz
  // it is 66846720, so attack rate 0 moves 66846720 / 873373, cut to 76.
  const float sweep = kFullSweep * static_cast<float>(pageLength) * quotient;
  for (int r = 0; r < 128; ++r) {
    attack[r] = static_cast<int32_t>(sweep / kAttackCycles[r]);
    decay[r] = static_cast<int32_t>(sweep / kDecayCycles[r]);
    // Release rate 0 holds the level; the division alone would give 7 at 44100 Hz.
    release[r] = r == 0 ? 0 : static_cast<int32_t>(sweep / kReleaseCycles[r]);
    const float glide = static_cast<float>(pageLength) * 65536.0f / rate / kPortamentoSeconds[r];
    // At least 1, or the slowest glide would never move: rate 0 at 44100 Hz comes to 0.95.
    portamento[r] = glide < 1.0f ? 1 : static_cast<int32_t>(glide);
  }
  // Each index doubles the step. At 44100 Hz index 14 gives 1044480, a full sweep in one page, and
  // index 15 is 64 times that.
  for (int k = 0; k < 15; ++k) panSend[k] = static_cast<int32_t>(sweep * std::ldexp(1.0f, k - 20));
  panSend[15] = static_cast<int32_t>(sweep);
  // Pitch must not follow the output rate: the step shrinks as the rate grows.
  for (int k = 0; k < 1024; ++k) {
    // One octave in 1024 parts, rounded down to 1/4096: k = 512 gives 5792 / 4096 = 1.4140625.
    const float semis = std::floor(4096.0f * std::exp2(static_cast<float>(k) / 1024.0f)) / 4096.0f;
    step[k] = semis * quotient;
  }
}

void CSvtgCmn::ClearCoefAndAdrs() {
  osc.ClearCoefAndAdrs();
  dcf.ClearCoefAndAdrs();
  // Zeroed gains and null peak pointers keep lanes that the next batch leaves unused from
  // repeating old values.
  batch = Batch{};
}

void CSvtgCmn::GeneratePageInitialize() {
  // Counts frames modulo 65536, so 65472 is followed by 0.
  pageCounter = static_cast<uint16_t>(pageCounter + pageLength);
  for (int i = 0; i < laneBufferLength; ++i) laneBuffer[i] = 0.0f;
  laneCount = 0;
  ClearCoefAndAdrs();
}

void CSvtgCmn::GeneratePageFlush() {
  // Only the fourth voice triggers the mix; between voices laneCount stays within 0 to 3.
  if (++laneCount < 4) return;
  FlushPage();
  laneCount = 0;
  ClearCoefAndAdrs();
}

void CSvtgCmn::GeneratePageTerminate() {
  // Mixes the one to three voices left over. laneCount keeps its value until the next
  // GeneratePageInitialize.
  if (laneCount != 0) FlushPage();
}

int32_t CSvtgCmn::GetDacCounter(unsigned char clear) {
  // Read before clearing, so the caller gets the old count. Only the value 1 clears.
  const int32_t value = pageCounter;
  if (clear == 1) pageCounter = 0;
  return value;
}

// Audio thread: no allocation.
void CSvtgCmn::FlushPage() {
  osc.ProcessPage();
  // Runs before the filter stage, so peaks are measured on the lanes as they stand ahead of it.
  SearchPeakLevel(laneCount);
  dcf.ProcessPage(laneCount);
  GeneratePageSend();
}

void CSvtgCmn::SearchPeakLevel(int lanes) {
  // Starting from initialPeak means the result is never lower than the peak handed in.
  Float4 peak = LoadFloat4(batch.initialPeak), amp = LoadFloat4(batch.ampStart);
  const Float4 inc = LoadFloat4(batch.ampInc);
  for (int f = 0; f < pageLength; ++f) {
    Float4 v = LoadFloat4(laneBuffer + 4 * f) * amp;
    v = v < 0.0f ? -v : v;
    peak = v > peak ? v : peak;
    amp += inc;
  }
  for (int l = 0; l < lanes && l < 4; ++l)
    if (batch.peakDestination[l]) *batch.peakDestination[l] = peak[l];
}

// Adds each active send group's four lanes into its bus pair. Lanes are summed in
// order from 0.0 and the gains step after every frame. Products first, then the
// sums frame by frame, so both loops run as vectors.
void CSvtgCmn::GeneratePageSend() {
  // The first 256 floats hold 64 frames of four lanes; the products use the next two blocks of
  // 256, so the samples survive for the following groups.
  float* __restrict productLeft = laneBuffer + 256;
  float* __restrict productRight = laneBuffer + 512;
  for (int g = 0; g < 4; ++g) {
    const SendGroup& s = batch.send[g];
    // One active lane is enough to run the whole group.
    if (s.active[0] + s.active[1] + s.active[2] + s.active[3] == 0.0f) continue;
    Float4 left = LoadFloat4(s.leftStart), right = LoadFloat4(s.rightStart);
    const Float4 leftInc = LoadFloat4(s.leftInc), rightInc = LoadFloat4(s.rightInc);
    for (int f = 0; f < pageLength; ++f) {
      const Float4 x = LoadFloat4(laneBuffer + 4 * f);
      StoreFloat4(productLeft + 4 * f, x * left);
      StoreFloat4(productRight + 4 * f, x * right);
      left += leftInc;
      right += rightInc;
    }
    // Group 1 writes buses 2 and 3. The sums are added to what the buses already hold, so batches
    // pile up within a page.
    float* __restrict busL = busPair[2 * g];
    float* __restrict busR = busPair[2 * g + 1];
    for (int f = 0; f < pageLength; ++f) {
      const float* pl = productLeft + 4 * f;
      const float* pr = productRight + 4 * f;
      busL[f] += (((0.0f + pl[0]) + pl[1]) + pl[2]) + pl[3];
      busR[f] += (((0.0f + pr[0]) + pr[1]) + pr[2]) + pr[3];
    }
  }
}

// Durations count samples at 44100 Hz whatever the current output rate is.
int32_t CSvtgCmn::GetCycleCountOfAegAttackRate(int16_t rate) const {
  return static_cast<int32_t>(kAttackCycles[cycleIndex(rate)]);
}
int16_t CSvtgCmn::GetAegAttackRateOfCycleCount(uint32_t count) const {
  return rateOfCount(kAttackCycles.data(), count);
}
int32_t CSvtgCmn::GetCycleCountOfAegDecayRate(int16_t rate) const {
  return static_cast<int32_t>(kDecayCycles[cycleIndex(rate)]);
}
int16_t CSvtgCmn::GetAegDecayRateOfCycleCount(uint32_t count) const {
  return rateOfCount(kDecayCycles.data(), count);
}
int32_t CSvtgCmn::GetCycleCountOfAegReleaseRate(int16_t rate) const {
  return static_cast<int32_t>(kReleaseCycles[cycleIndex(rate)]);
}
// The search depends on the table: 600 gives release rate 96 but decay rate 103.
int16_t CSvtgCmn::GetAegReleaseRateOfCycleCount(uint32_t count) const {
  return rateOfCount(kReleaseCycles.data(), count);
}

}  // namespace wsyn::sopw::svtg

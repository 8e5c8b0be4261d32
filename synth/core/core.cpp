/*
 * Serves requests for any number of frames from a renderer that only makes whole pages. Process
 * first plays what is left of the last page, then renders pages straight into the caller's
 * buffers, and renders a further page into the tail block when the request ends inside one. The
 * voice generator and the effect unit both work on busBlock, whose first two pages are the main
 * left and right signal. Until Initialize has succeeded, Process returns ok and leaves the
 * caller's buffers untouched.
 */
#include "synth/core/core.h"

#include <bit>
#include <cmath>
#include <new>

#include "synth/effect/suefIF.h"
#include "synth/effect/wlibBuf.h"
#include "synth/effect/wlibFtzDaz.h"
#include "synth/voice/svtgIF.h"

namespace wsyn::sopw {

namespace {
// One float step above the value nearest 0.01 s: the job runs every 441 frames at
// 44100 Hz. A plain 0.01f would fire one frame early now and then.
const float kPeriodicSeconds = std::bit_cast<float>(0x3C23D70Bu);
// The highest 16-bit sample value; with -1.0 as the lower limit, a clipped sample times 32768
// stays within -32768 to 32767.
constexpr float kClipHigh = 32767.0f / 32768.0f;

bool isSupportedRate(int rate) {
  return rate == 11025 || rate == 22050 || rate == 44100 || rate == 48000 || rate == 96000;
}
}  // namespace

CCore::CCore() = default;

CCore::~CCore() {
  Terminate();
}

uint32_t CCore::GetVersion(unsigned int* a, unsigned int* b, unsigned int* c, unsigned int* d) {
  if (!a || !b || !c || !d) return kResultBadArgument;
  *a = version[0];
  *b = version[1];
  *c = version[2];
  *d = version[3];
  return kResultOk;
}

// Setting the current rate again drops the tail, restarts the periodic time and quiets all
// channels.
uint32_t CCore::Reset() {
  return SetSampleRate(sampleRate);
}

uint32_t CCore::SetSampleRate(float rate) {
  // A zero, negative or non-finite rate would make the periodic timing meaningless.
  if (!std::isfinite(rate) || rate <= 0.0f) return kResultBadArgument;
  // Converting a float of 2^31 or more to int is undefined, so such rates become 0, which is not
  // in the list. The fraction is cut for the comparison only: 44100.5 counts as 44100.
  const int whole = rate < 2147483520.0f ? static_cast<int>(rate) : 0;
  if (isSupportedRate(whole)) {
    if (voiceGenerator) voiceGenerator->SetSampleRate(rate);
    if (effectUnit) effectUnit->SetSampleRate(rate);
    masterRamp.SetSampleRate(rate);
  }
  sampleRate = rate;
  // The kept frames were rendered before the change, so they are dropped rather than played at the
  // new rate.
  tailPos = tailCount = 0;
  periodicTime = 0.0f;
  secondsPerFrame = 1.0f / rate;
  for (unsigned char ch = 0; ch < 16; ++ch) {
    // Controller 0x78 is All Sound Off and 0x79 Reset All Controllers; the channel is the low half
    // of the status byte, so channel index 3 gets B3.
    const unsigned char allSoundOff[3] = {static_cast<unsigned char>(0xB0 | ch), 0x78, 0x00};
    ProcessMidiMessage(allSoundOff, 3);
    const unsigned char resetControllers[3] = {static_cast<unsigned char>(0xB0 | ch), 0x79, 0x00};
    ProcessMidiMessage(resetControllers, 3);
  }
  return kResultOk;
}

bool CCore::Initialize() {
  busFloats = 8 * pageSize;
  busBlock = new (std::nothrow) float[busFloats]();
  tailBlock = busBlock ? new (std::nothrow) float[2 * pageSize]() : nullptr;
  // Each step needs the one before, so a null effectUnit below stands for a failure anywhere in
  // the chain, and Terminate frees whatever was made.
  if (tailBlock) voiceGenerator = CreateSvtg(busBlock);
  if (voiceGenerator) effectUnit = CreateSuef(busBlock);
  if (!effectUnit) {
    Terminate();
    return false;
  }
  mainLeft = busBlock;
  mainRight = busBlock + pageSize;
  tailLeft = tailBlock;
  tailRight = tailBlock + pageSize;
  masterVolume = adjustLevel = 1.0f;
  masterRamp.target[0] = masterRamp.target[2] = masterRamp.range;
  return true;
}

void CCore::Terminate() {
  // Both units were created on busBlock, so they go before it does. The pointers are nulled, which
  // lets the destructor call this again after a failed Initialize.
  delete effectUnit;
  effectUnit = nullptr;
  delete voiceGenerator;
  voiceGenerator = nullptr;
  delete[] tailBlock;
  tailBlock = tailLeft = tailRight = nullptr;
  delete[] busBlock;
  busBlock = mainLeft = mainRight = nullptr;
}

void CCore::SetMasterVolume(float volume) {
  masterVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
  SetVolume();
}

void CCore::SetAdjustLevel(float level) {
  // There is no upper limit: a level above 1 amplifies, and the clip in ProcessPage bounds the
  // result.
  adjustLevel = level < 0.0f ? 0.0f : level;
  SetVolume();
}

void CCore::SetVolume() {
  const float level = masterVolume * adjustLevel * masterRamp.range;
  masterRamp.target[0] = masterRamp.target[2] = level;
}

// Audio thread: no allocation.
void CCore::ProcessPage(float* left, float* right, int offset) {
  wlib_buf_SetRep(0.0f, busBlock, busFloats);
  voiceGenerator->GeneratePage();
  effectUnit->GeneratePage();
  masterRamp.ProcessMulRep(mainLeft, mainRight, mainLeft, mainRight, pageSize);
  wlib_buf_LmtRep(mainLeft, -1.0f, kClipHigh, left + offset, pageSize);
  wlib_buf_LmtRep(mainRight, -1.0f, kClipHigh, right + offset, pageSize);
}

// Audio thread: no allocation.
uint32_t CCore::Process(float** out, int frames) {
  if (!out || !out[0] || !out[1]) return kResultBadArgument;
  if (!busBlock || frames <= 0) return kResultOk;
  WlibFtzDaz guard(true);
  // Every periodic job of the block runs before any of its frames is rendered.
  for (int i = 0; i < frames; ++i) {
    periodicTime += secondsPerFrame;
    if (periodicTime >= kPeriodicSeconds) {
      ProcessPeriodic();
      // Subtracting the period keeps the overshoot for the next job. At 11025 Hz a period is
      // 110.25 frames, so the first job falls on frame 111 and the second 110 frames later.
      periodicTime -= kPeriodicSeconds;
    }
  }
  int pos = 0;
  if (tailCount > 0) {
    const int take = tailCount < frames ? tailCount : frames;
    wlib_buf_SetRep(tailLeft + tailPos, tailRight + tailPos, out[0], out[1], take);
    if (take == frames) {
      tailPos += take;
      tailCount -= take;
      return kResultOk;
    }
    // tailPos may stay stale here, since it is set again before tailCount next becomes positive.
    tailCount = 0;
    pos = take;
  }
  for (; frames - pos >= pageSize; pos += pageSize) ProcessPage(out[0], out[1], pos);
  // With no tail, a request for 100 frames renders one page directly and 36 frames from a second,
  // leaving tailPos 36 and tailCount 28. The next request starts with those 28.
  const int rest = frames - pos;
  if (rest > 0) {
    ProcessPage(tailLeft, tailRight, 0);
    wlib_buf_SetRep(tailLeft, tailRight, out[0] + pos, out[1] + pos, rest);
    tailPos = rest;
    tailCount = pageSize - rest;
  }
  return kResultOk;
}

}  // namespace wsyn::sopw

/*
 * Declares one voice: its page-by-page life, the updates that change a sounding note and the
 * observers that report on it. A voice does not own the units handed to its constructor; it keeps
 * pointers to them and to the channel record of its note. Initialize comes first, then
 * RegisterKeyOn for a note and GeneratePage for each page, whose status tells how the voice
 * stands. The nested structs hold what a stage carries between pages.
 */
#pragma once

#include <cstdint>

#include "synth/voice/internal/svtgEnvelope.h"
#include "synth/voice/svtgCmn.h"

struct _VTG_CHNL;

namespace wsyn::sopw::svtg {

class CSvtgUnitOsc;
class CSvtgLfoUnit;
class CSvtgUnitDcf;

// Statuses a voice answers per page and the voice generator keeps per voice. A set
// sign bit means the voice is looked at every page.
inline constexpr int32_t kStatusFree = 0;
inline constexpr int32_t kStatusRegistered = 1;
inline constexpr int32_t kStatusReserved = 2;
// The cast sets the sign bit, so a plain test for a value below 0 finds sounding, damping and
// silent voices together.
inline constexpr int32_t kStatusSounding = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kStatusDamping = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kStatusSilent = static_cast<int32_t>(0x80000002u);

// One of the 64 voices: plays one note of one channel record. Per page it steps its
// LFO, pitch, filter, amplitude envelope and levels, reads its wave into its lane
// of the batch and leaves the lane's coefficients for the common stage.
class CSvtgCh {
 public:
  // The two finished states keep apart whether the key was still down when the envelope ended,
  // which GetStatus needs. A delayed voice enters kHeld in GeneratePage, on a page boundary.
  enum State {
    kIdle = 0,
    kDelay = 1,
    kHeld = 2,
    kHeldFinished = 3,
    kReleased = 4,
    kReleasedFinished = 5,
    kDamping = 6
  };

  // Amplitude envelope phases.
  enum Phase {
    kAttack = 0,
    // This and kDecay1AfterOff are segments that go on after the key is released; GetStatus still
    // counts them as held.
    kAttackAfterOff = 1,
    kDecay1 = 2,
    kDecay1AfterOff = 3,
    kDamperDecay1 = 4,
    kDecay2 = 5,
    kDamperDecay2 = 6,
    kSustain = 7,
    kDecay3 = 8,
    kReleaseCounts = 9,
    kReleaseLinear = 10,
    kFinished = 11
  };

  // Reset clears only windowElapsed and runningPeak, so other values of the last note outlive it
  // until something else writes them.
  struct Aeg {
    float pageStartGain = 0, gain = 0, runningPeak = 0;
    int32_t segmentPages = 0;
    uint8_t pianoDamper = 0, attackRateChanged = 0, fastRelease = 0, releaseRescale = 0;
    uint8_t flatAttack = 0, flatDecay1 = 0, flatDecay2 = 0;
    int32_t keyOffMode = 0, phase = kFinished, level = 0;
    int32_t attackStep = 0, decay1Step = 0, decay2Step = 0, decay3Step = 0;
    int32_t sustainStep = 0, releaseStep = 0;
    int32_t attackLevel = 0, decay1Level = 0, decay2Level = 0;
    int32_t attackPos = 0, attackTarget = 0;
    float lineStartGain = 0, lineEndGain = 0, slope = 0, intercept = 0;
    int32_t windowElapsed = 0, windowLength = 4096;
    int16_t releaseRate = 96;
  };

  // Starts with no glide: finished is 2, because 1 would stand for a glide that has arrived.
  struct Portamento {
    int32_t active = 0;
    int32_t finished = 2;  // 0 gliding, 1 arrived, 2 none
    int32_t level = 0;
    int32_t step = 0;
    int32_t target = 0;
  };

  // The arrays of four follow the group numbers of UpdateSend. outputScale and the routing fade,
  // send and pan steps come from model parameters at Initialize, not from the record.
  struct Send {
    uint8_t groupActive[4] = {};
    float startLeft[4] = {}, startRight[4] = {};
    float endLeft[4] = {}, endRight[4] = {};
    float outputScale = 1.0f;
    int32_t volumeState = 2;  // 0 fading out for a routing switch, 1 fading in, 2 following
    int32_t volume = 0, volumeTarget = 0, volumeStep = 0, routingFadeStep = 0;
    int32_t panLeft = 0, panRight = 0, panLeftTarget = 0, panRightTarget = 0, panStep = 0;
    int32_t send[4] = {}, sendTarget[4] = {};
    int32_t sendStep = 0;
    uint8_t groupEnabled[4] = {};
    uint8_t rightEnabled = 0;
  };

  // oscillators needs five entries and stays in use as an array, so it has to outlive the voice.
  CSvtgCh(CSvtgUnitOsc* const* oscillators, CSvtgLfoUnit* lfo, CSvtgUnitDcf* dcf);
  virtual ~CSvtgCh() = default;

  // noise is offset by index, so the LFO gets the voice's own position in it.
  void Initialize(CSvtgCmn* common, int index, float* noise);
  void Reset();
  int32_t GeneratePage();
  void RegisterKeyOn(_VTG_CHNL* record);
  void KeyOff();
  int32_t Damp();
  int GetStatus() const;
  int32_t VoiceIndex() const { return voiceIndex; }

  // Observers of the tone generator.
  int GetAegSegment() const;
  uint32_t GetAegSegmentElapsedTime() const;
  int GetAegLevel() const;
  int GetWaveAegLevel() const;
  int GetWaveAegLevelDetectTime() const;
  int16_t GetPegSegment() const;
  int16_t GetPegLevel() const { return peg.LevelCents(); }
  int16_t GetPegCurrentHoldTime() const;
  int16_t GetCegSegment() const;
  int16_t GetCegLevel() const { return ceg.LevelCents(); }
  int16_t GetCegCurrentHoldTime() const;
  int16_t GetPortamentSegment() const;
  int16_t GetPortamentLevel() const;
  int32_t GetKeyOnDelayCurrentDelayTime() const;

  // Real-time updates from the record; all do nothing while the voice is not bound.
  void UpdateLfoEgDelayTime();
  void UpdateLfoEgFadeInTime();
  void UpdateLfoFrequency(unsigned char unit);
  void UpdateLfoPMDepth(unsigned char unit);
  void UpdateLfoAMDepth(unsigned char unit);
  void UpdateLfoCMDepth(unsigned char unit);
  void UpdateLfoAMDepthRate(unsigned char unit);
  void UpdateLfoEgPMDepth(unsigned char unit);
  void UpdateLfoEgAMDepth(unsigned char unit);
  void UpdateLfoEgCMDepth(unsigned char unit);
  void UpdatePitch();
  void UpdatePegHoldTime();
  void UpdatePegRate(int index);   // 0..2 the segments, 3 the release
  void UpdatePegLevel(int index);  // 0..2 the segments, 3 the release
  void UpdatePortamentoRate();
  void UpdatePortamentoSourceLevel();
  void UpdateDcfCutoff(unsigned char unit);
  void UpdateDcfCutoffRate(unsigned char unit);
  void UpdateDcfResonance(unsigned char unit);
  void UpdateCegHoldTime();
  void UpdateCegRate(int index);
  void UpdateCegLevel(int index);
  void UpdateAegPianoDamperMode();
  void UpdateAegKeyOffMode();
  void UpdateAegAttackRate();
  void UpdateAegDecay1Rate();
  void UpdateAegDecay2Rate();
  void UpdateAegDecay3Rate();
  void UpdateAegReleaseRate();
  void UpdateAegDecay1Level();
  void UpdateAegDecay2Level();
  void UpdateConnectDevice();
  void UpdateVolume();
  void UpdateVolumeRate();
  void UpdatePanLeftLevel();
  void UpdatePanRightLevel();
  void UpdateSend(int group);  // 0 dry, 1 reverb, 2 chorus, 3 variation

  int32_t pageLength = 64;
  float invPageLength = 1.0f / 64.0f;
  // Has to stay valid while bound is 1, since an update may read it at any time in between; Reset
  // leaves the pointer in place.
  _VTG_CHNL* record = nullptr;
  int32_t* laneCounter = nullptr;
  CSvtgCmn* common = nullptr;
  int32_t voiceIndex = 0;
  // Drops to 0 at a damp, at a one-shot's end and when the envelope finishes, so state can still
  // be kHeld with updates already ignored.
  uint8_t bound = 0;
  int32_t state = kIdle;
  const float* sampleRate = nullptr;
  int32_t delayElapsed = 0, delayTarget = 0;
  // LFO envelope and the modulation outputs.
  int32_t lfoDelay = 0, lfoFade = 0, lfoEnvState = 2, lfoElapsed = 0;
  // Belongs to the current fade only while lfoFadeOn is set, which avoids dividing by a fade of 0.
  float lfoFadeInv = 0.0f;
  uint8_t lfoDelayOn = 0, lfoFadeOn = 0;
  int32_t lfoPm = 0, lfoAm = 0, lfoCm = 0, lfoCmOffset = 0;
  CSvtgUnitOsc* osc = nullptr;
  CSvtgUnitOsc* const* oscillators;  // silent, 8-, 16-, 24-, 32-bit
  CSvtgLfoUnit* lfo;
  CSvtgUnitDcf* dcf;
  int32_t basePitch = 0;
  // 8 octaves either way: 524288 / 65536.
  int32_t pitchMax = 524288, pitchMin = -524288;
  SvtgEnvelope peg;
  SvtgEnvelope ceg;
  Portamento porta;
  bool keepScale = false;
  Aeg aeg;
  uint8_t oneShotEndSeen = 0;
  Send snd;

 private:
  int32_t limitPitch(int32_t p) const;
  void SetupKeyOnLFO();
  void SetupParameterLFO();
  void SetupKeyOnPitch();
  void SetupKeyOffPitch();
  void SetupParameterPitch();
  void SetupKeyOnDCF();
  void SetupKeyOffDCF();
  void SetupParameterDCF();
  void SetupKeyOnAEG();
  // fast is true for a damp and for a one-shot's end, false for a key-off.
  void SetupKeyOffAEG(bool fast);
  // True once the envelope has finished; GeneratePage then retires the voice.
  bool SetupParameterAEG();
  void SearchPeakLevel(int lane);
  void SetupKeyOnSend();
  void SetupParameterSend();
  void GeneratePageSend(int lane);
  void readRouting();
  void readLevels();
  int32_t damperChoice() const;
  int32_t releasedDamperChoice() const;
  void readReleaseRate(bool fast);
  static int reportedSegment(int32_t phase);
};

}  // namespace wsyn::sopw::svtg

#pragma once

#include <algorithm>
#include <cstdint>
#include <variant>

#include "synth/tg/drvLfo.h"
#include "synth/tg/internal/drvAeg.h"
#include "synth/tg/internal/drvAmp.h"
#include "synth/tg/internal/drvCeg.h"
#include "synth/tg/internal/drvCeq.h"
#include "synth/tg/internal/drvDcf.h"
#include "synth/tg/internal/drvKdly.h"
#include "synth/tg/internal/drvMixer.h"
#include "synth/tg/internal/drvPan.h"
#include "synth/tg/internal/drvPeg.h"
#include "synth/tg/internal/drvPitch.h"
#include "synth/tg/internal/drvSnd.h"
#include "synth/tg/internal/drvWave.h"
#include "synth/tg/internal/keyOnInfo.h"
#include "synth/tg/vdRecords.h"
#include "synth/voice/vtgChnl.h"

class APART_C;
class DRV_M;
class DRV_CYCLE;
class DRV_DAMP;
class DRV_RND;
class INT_SETUP;
class NKEY_C;
class UTG_C;

// 0 mono, 1 left of a stereo pair, 2 right, 3 left and 4 right of a wave with a
// partner wave.
enum UTG_D_WAVE_ATTR : uint8_t {
  WAVE_MONO = 0,
  WAVE_LEFT = 1,
  WAVE_RIGHT = 2,
  WAVE_LEFT_PARTNER = 3,
  WAVE_RIGHT_PARTNER = 4,
};

using UTG_D_DAMP_MODE = uint8_t;
using UTG_D_BOOL = uint8_t;

// An envelope rate held to 0..127.
inline int16_t clampRate(int v) {
  return static_cast<int16_t>(std::clamp(v, 0, 127));
}

// The driver of one voice-generator channel: at every key on it copies what it
// needs from the key-on record, places the element drivers the voice type asks for
// and runs them in a fixed order into the channel record; key off, damping, note
// changes and every real-time change of a part pass through it.

class DRV_CH_C {
 public:
  void Init(DRV_M* manager, UTG_C* tg, unsigned short channel);
  void ChgChFs();
  void InitChnlChnlPrmKeyOn(KEY_ON_INFO* info, UTG_D_WAVE_ATTR attribute);
  void CallConstructor(KEY_ON_INFO* info);
  void PrepareKeyOnMono(KEY_ON_INFO* info);
  void PrepareKeyOnStereoL(KEY_ON_INFO* info);
  void PrepareKeyOnStereoR(DRV_CH_C* left, KEY_ON_INFO* info);
  void NoteChange(NOTE_CHG_INFO* change);
  void KeyOff();
  void Damp(UTG_D_DAMP_MODE mode);
  static void GetChnlDampRateAndWaitLevel(UTG_D_DAMP_MODE mode, short* rate, short* waitLevel);
  int GetChStatus();
  int GetChAegLvl(UTG_D_BOOL* direction);
  int GetChWaveAegLvl(UTG_D_BOOL* direction);
  void SetChOfsAmplitude(short offset);
  uint8_t GetDrumMessage(unsigned char number);
  void CallDestructor() {}

  // Voice-data reads shared by the element drivers.
  uint8_t PartPrm(int number) const;  // 64 (no change) without a part
  // Entry `index` of the offset table whose number is stored at `tableNumber`;
  // 0 for no table (0xFFFF), an index outside 0..127 or a missing table.
  uint8_t OfsByte(const uint8_t* tableNumber, int index) const;
  // The common scaling term: (depth + 1) x signed entry / 16, truncated.
  int16_t OfsScaling(const uint8_t* tableNumber, int index, int depth) const;
  // Velocity factor 0..128 of a velocity-to-level table at this key on's
  // velocity: 128 without a table, 0 where the entry is 0.
  int16_t VelocitySens(const uint8_t* tableNumber, int depth) const;
  // Part controller value of a kind (CTRLR_C::GetPartValue) for this key.
  int CtrlrValue(uint8_t kind) const;
  // Kinds of CtrlrValue: the pitch, filter and amplitude modulation depths.
  static constexpr uint8_t kCtrlPmd = 3, kCtrlCmd = 4, kCtrlAmd = 5;

  // Real-time change forwarders, one per change kind (AFCT_TYPE order).
  void ChgChAmplitude();
  void ChgChPan();
  void ChgChDryLevel();
  void ChgChReverbSend();
  void ChgChChorusSend();
  void ChgChVariationSend();
  void ChgChEffectConnection();
  void ChgChPitch();
  void ChgChCutoffFrequency();
  void ChgChResonance();
  void ChgChPmd();
  void ChgChAmd();
  void ChgChCmd();
  void ChgChLfoFrequency();
  void ChgChLfoVibratoDelay();
  void ChgChAegAttack();
  void ChgChAegDecay();
  void ChgChAegRelease();
  void ChgChAegSustain();
  void ChgChPegAttack();
  void ChgChPegRelease();
  void ChgChDrumSetupEq();
  void ChgChMultiPartEq();
  void ChgChPortamentoTime();
  void ChgChCat();
  void ChgChVcePmd();
  void ChgChVceAmd();
  void ChgChVceCmd();
  void ChgChNtrlArtLfo() {}
  void ChgChNtrlArtAmp() {}
  void ChgChNtrlArtPch() {}

  static const uint32_t tCnvDrvFs[8];
  static const int tCnvChnlStatus[4];

  unsigned short channel = 0;
  uint8_t keyNote = 0, targetNote = 0, targetFraction = 0, elementNote = 0, velocity = 0;
  uint32_t keyOnTime = 0;
  // For the pitch and portamento drivers: where a glide starts, and its time.
  uint8_t prtmSourceNote = 0, prtmSourceFraction = 0, prtmTime = 0;
  APART_C* part = nullptr;
  uint8_t* keyTable = nullptr;
  NKEY_C* nkey = nullptr;
  int16_t amplitudeOffset = 0;
  INT_SETUP* intSetup = nullptr;
  EACH_SETUP* eachSetup = nullptr;
  VCE_COMMON* voice = nullptr;
  uint8_t drumFlag = 0;
  uint8_t voiceType = 0;
  VCE_ELE_ASGN* asgn = nullptr;
  VCE_ELE_CMN* cmn = nullptr;
  VCE_BNK_CMN* bnk = nullptr;
  WAVE_PRM* wave = nullptr;
  WAVE_PRM* partnerWave = nullptr;
  VCE_PIT* pit = nullptr;
  VCE_FLT* flt = nullptr;
  VCE_LFO* lfo = nullptr;
  VCE_AEG* aeg = nullptr;
  UTG_D_WAVE_ATTR waveAttr = WAVE_MONO;
  uint16_t cleared[2] = {};

  // Element drivers. The variant ones are placed anew at every key on by voice type.
  DRV_WAVE waveDrv;
  DRV_KDLY kdly;
  DRV_CEQ ceq;
  DRV_SND snd;
  std::variant<DRV_PITCH, DRV_PITCH_GS> pitchStore;
  DRV_PITCH* pitch = nullptr;
  DRV_PEG peg;
  DRV_PRTM prtm;
  DRV_DCF dcf;
  std::variant<DRV_CEG, DRV_CEG_GS> cegStore;
  DRV_CEG* ceg = nullptr;
  std::variant<DRV_LFO, DRV_LFO_GS> lfoStore;
  DRV_LFO* lfoDrv = nullptr;
  std::variant<DRV_AMP, DRV_AMP_NTRL> ampStore;
  DRV_AMP* amp = nullptr;
  std::variant<DRV_AEG, DRV_AEG_GS, DRV_AEG_NTRL> aegStore;
  DRV_AEG* aegDrv = nullptr;
  DRV_PAN pan;
  std::variant<DRV_MIXER, DRV_MIXER_NTRL> mixerStore;
  DRV_MIXER* mixer = nullptr;

  DRV_RND* rnd = nullptr;
  DRV_DAMP* damp = nullptr;
  DRV_CYCLE* cycle = nullptr;
  UTG_C* tg = nullptr;
  uint8_t ceqCount = 0, dcfCount = 0, lfoCount = 0;
  uint16_t detectTime = 0;
  uint32_t fsIndex = 0;
  _VTG_CHNL* chnl = nullptr;

 private:
  enum class Side { kMono, kLeft };
  void PrepareKeyOnFirst(KEY_ON_INFO* info, Side side);
};

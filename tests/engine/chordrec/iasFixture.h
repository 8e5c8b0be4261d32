#pragma once

// Recogniser fixture: every test starts from a freshly initialised recogniser and
// collects what the verify hook reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/acc/engineCommon.h"
#include "engine/chordrec/ias_chord_IF.h"
#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasLegato.h"
#include "engine/chordrec/internal/iasRecords.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "engine/chordrec/internal/iasWork.h"

namespace iastest {

inline std::vector<std::string>& verifyReports() {
  static std::vector<std::string> reports;
  return reports;
}

inline void recordVerify(const char* condition, const char*, u32) {
  verifyReports().emplace_back(condition);
}

// The key bit of a pitch class (C = 0).
constexpr u16 pc(int pitchClass) {
  return static_cast<u16>(1u << pitchClass);
}

// Pitch classes by name.
namespace pitch {
inline constexpr int C = 0, D = 2, E = 4, F = 5, Fs = 6, G = 7, A = 9, Bb = 10, B = 11;
}  // namespace pitch

// C major as the recogniser reports it.
inline const fw::ChordDataRec kCMajor{0x091, pc(pitch::C), pc(pitch::C), 0};

inline fw::KeyOnBuf keysOf(const std::vector<int>& notes) {
  fw::KeyOnBuf buf{};
  for (int n : notes) fw::IAS_KeyOn(buf, static_cast<u8>(n));
  return buf;
}

inline std::vector<int> notesOf(const fw::KeyOnBuf& buf) {
  std::vector<int> notes;
  for (int n = 0; n < 128; ++n) {
    if (fw::IAS_IsKeyOn(buf, static_cast<u8>(n))) notes.push_back(n);
  }
  return notes;
}

class IasTest : public ::testing::Test {
 public:
  void SetUp() override {
    fw::ias_chord_IF().if_ias_VInitialize();
    fw::ias.SendChordFunc = nullptr;
    verifyReports().clear();
    fw::sys_VVerifyFunc = recordVerify;
  }
  void TearDown() override { fw::sys_VResetVerifyFunc(); }

  // Holds exactly `notes` now, with the note registers and note lists filled as the
  // legato job leaves them.
  static void hold(const std::vector<int>& notes) {
    fw::ias.KeyOnBuf = keysOf(notes);
    fw::ias.VceCnt = fw::IAS_GetKeyOnCount(fw::ias.KeyOnBuf);
    fw::IAS_KEYINFO_DataInitAll();
    fw::IAS_ClearKeyOnBuffer(fw::ias.Ntlis);
    fw::IAS_ClearKeyOnBuffer(fw::ias.Butllis);
    fw::IAS_SetNoteLists();
  }
  // Sets one part of a voicing, with its flag.
  static void setPart(fw::VoicingRec& voicing, fw::VoicePartIndex part,
                      const std::vector<int>& notes) {
    voicing.parts[part] = fw::makeVoicePart(keysOf(notes));
    const u8 flag = static_cast<u8>(1u << part);
    voicing.flags = static_cast<u8>(notes.empty() ? voicing.flags & ~flag : voicing.flags | flag);
  }
  static void lastPart(fw::VoicePartIndex part, const std::vector<int>& notes) {
    setPart(fw::ias.Last8thBeatVoicingResult, part, notes);
  }
  static void currentPart(fw::VoicePartIndex part, const std::vector<int>& notes) {
    setPart(fw::ias.VoicingResult, part, notes);
  }

  // An on-beat just step that is no change timing, after the given chord.
  static void onBeatAfter(const fw::ChordDataRec& lastChord, u8 mode) {
    fw::ias.LastChordData = lastChord;
    fw::ias.DetectTiming = fw::kJustTiming;
    fw::ias.BeatCount = 1;
    fw::ias.IsOffBeat = 0;
    fw::ias.IsChangeTiming = 0;
    fw::ias.CurrentMode = mode;
  }

  static std::vector<std::string>& reports() { return verifyReports(); }
};

}  // namespace iastest

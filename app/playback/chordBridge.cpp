/*
 * Keeps the current chord and passes chords to the accompaniment engine while a style is loaded.
 * Played notes feed the detector; a poll later takes the detected chord out, stores it with its
 * type folded, sends it on and then runs the change callback. Setting a chord stores and sends it,
 * while the store and send functions do one half each. The on-bass flag lives beside the chord and
 * decides for every send whether the bass gets a root of its own.
 */
#include "app/playback/chordBridge.h"

#include <cstring>
#include <string>

#include "app/playback/AppHookReceiver.h"
#include "app/playback/ChordDetectUpdater2.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/chordNames.h"

CurrentChord g_currentChord;

namespace {

// Type 30 is "1+8" in the name table, the root and its octave, so the bass adds no third or fifth
// of its own.
constexpr u8 kBassOnly = 30;

bool hasStyleData() {
  AppHookReceiver* receiver = appHookReceiver();
  return receiver != nullptr && receiver->hasStyleData();
}

// With on-bass the chord stands over the given bass alone; otherwise the root is its bass.
void sendToEngine(u8 root, u8 type, u8 bassRoot) {
  if (!hasStyleData()) return;
  const u8 folded = foldChordType(type);
  // The mode comes from g_currentChord even when the chord is passed in. C major with bass E (0,
  // 0, 4) goes out as 0, 0, 4, 30 with on-bass and as 0, 0, 0, 0 without.
  const bool onBass = g_currentChord.onBass;
  gQuenta4AcmpWrapper.changeChord(root, folded, onBass ? bassRoot : root,
                                  onBass ? kBassOnly : folded);
}

void store(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  g_currentChord.root = root;
  g_currentChord.type = foldChordType(type);
  g_currentChord.bassRoot = bassRoot;
  g_currentChord.bassType = foldChordType(bassType);
}

}  // namespace

void LF_Chord_SetSectionKeySource(const SectionKeySource& source) {
  g_chordDetectUpdater.sectionKeys() = source;
}

int LF_Chord_SendNote(u8 status, u8 note, u8 velocity, u64) {
  // Compared with the whole status byte, so a note on another channel, such as 0x91, is ignored.
  if (status == 0x90) {
    g_chordDetectUpdater.receiveNoteOn(0, note, velocity);
  } else if (status == 0x80) {
    g_chordDetectUpdater.receiveNoteOff(0, note);
  }
  return 0;
}

int LF_Chord_PollDetectedChord() {
  std::array<u8, 4> chord{};
  g_chordDetectUpdater.getChord(chord[0], chord[1], chord[2], chord[3]);
  // Compared in the detector's unfolded codes. lastPolled keeps this first reading, so if the
  // second one below differs, the next poll finds a change again and sends the chord once more.
  if (chord == g_chordDetectUpdater.lastPolled()) return 0;
  g_chordDetectUpdater.lastPolled() = chord;
  // A newer report may have arrived in between: that one is taken.
  g_chordDetectUpdater.getChord(chord[0], chord[1], chord[2], chord[3]);
  g_currentChord.root = chord[0];
  g_currentChord.type = foldChordType(chord[1]);
  if (g_currentChord.onBass) {
    g_currentChord.bassRoot = chord[2];
    g_currentChord.bassType = chord[3];
  }
  // sendToEngine folds the type a second time, which changes nothing: a folded type is 0-34 or
  // 127, and those pass as they are.
  sendToEngine(g_currentChord.root, g_currentChord.type, g_currentChord.bassRoot);
  // Called last, so the callback already finds the new chord in g_currentChord.
  if (ChordChangeCallback callback = g_chordDetectUpdater.changeCallback()) callback(0);
  return 0;
}

int LF_Chord_SetChord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  store(root, type, bassRoot, bassType);
  sendToEngine(root, type, bassRoot);
  return 0;
}

int LF_Chord_StoreChord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  store(root, type, bassRoot, bassType);
  return 0;
}

// Leaves g_currentChord as it is; the bass type is unused because sendToEngine derives it from the
// mode.
int LF_Chord_SendChord(u8 root, u8 type, u8 bassRoot, u8) {
  sendToEngine(root, type, bassRoot);
  return 0;
}

int LF_Chord_InitFromSectionKey() {
  const SectionKeySource& sectionKeys = g_chordDetectUpdater.sectionKeys();
  int section = -1;
  // Section 9 has precedence; the first valid section is asked for when 9 is absent.
  if (sectionKeys.hasSectionArea != nullptr && sectionKeys.hasSectionArea(9)) {
    section = 9;
  } else if (sectionKeys.firstValidSection != nullptr) {
    section = sectionKeys.firstValidSection();
  }
  if (section < 0 || sectionKeys.sectionKeySignature == nullptr) return 1;
  const u8 key = sectionKeys.sectionKeySignature(section);
  // Keys 0-11 are major and those from 12 up minor, each counted from C: key 14 gives root 2 and
  // type 8, D minor.
  const u8 root = key % 12;
  g_currentChord.root = root;
  g_currentChord.type = foldChordType(key < 12 ? 0 : 8);
  g_currentChord.bassRoot = root;
  g_currentChord.bassType = foldChordType(127);
  if (hasStyleData()) {
    const u8 type = g_currentChord.type;
    gQuenta4AcmpWrapper.changeChord(root, type, root, g_currentChord.onBass ? kBassOnly : type);
  }
  return 0;
}

int LF_Chord_SetOnBass(bool on) {
  g_currentChord.onBass = on;
  // The bass starts on the chord's own root until a chord with another bass arrives. Switching off
  // needs no such step, as the stored bass root is then not sent.
  if (on) g_currentChord.bassRoot = g_currentChord.root;
  sendToEngine(g_currentChord.root, g_currentChord.type, g_currentChord.bassRoot);
  return 0;
}

int LF_Chord_GetOnBass(u8* on) {
  if (on == nullptr) return 1;
  *on = g_currentChord.onBass ? 1 : 0;
  return 0;
}

int LF_Chord_GetChord(u8* root, u8* type, u8* bassRoot, u8* bassType) {
  // Checked together before the first write, so a refused call leaves no half-filled answer.
  if (root == nullptr || type == nullptr || bassRoot == nullptr || bassType == nullptr) return 1;
  *root = g_currentChord.root;
  *type = g_currentChord.type;
  *bassRoot = g_currentChord.bassRoot;
  *bassType = g_currentChord.bassType;
  return 0;
}

int LF_Chord_GetChordName(char* buffer, int length) {
  if (buffer == nullptr || length <= 0) return 1;
  std::string name = getChordRootName(g_currentChord.root) + getChordTypeName(g_currentChord.type);
  if (g_currentChord.onBass) name += getOnBassName(g_currentChord.bassRoot);
  // The buffer must already hold text, if only an empty string. With length 8 and three characters
  // in it, "Amin" fits (3 + 4 = 7, plus the zero); with four in it the sum is 8 and the call
  // answers 1, leaving the text unchanged.
  const size_t used = strnlen(buffer, static_cast<size_t>(length));
  if (name.size() >= static_cast<size_t>(length) ||
      used + name.size() >= static_cast<size_t>(length)) {
    return 1;
  }
  std::memcpy(buffer + used, name.c_str(), name.size() + 1);
  return 0;
}

int LF_Chord_SetChangeCallback(ChordChangeCallback callback) {
  g_chordDetectUpdater.changeCallback() = callback;
  return 0;
}

int LF_Chord_StopDetection() {
  g_chordDetectUpdater.stopDetection();
  return 0;
}

void resetChordBridge() {
  g_currentChord = {};
  g_chordDetectUpdater.reset();
}

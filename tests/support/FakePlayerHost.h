/*
 * Implements two of playback's interfaces over plain public members, so a test sets beforehand
 * what playback will read and looks afterwards at what it wrote. The core answers straight from
 * that state and keeps part numbers within 0 to 15. The window appends operations to a log in the
 * order they are called. Nothing here takes a lock.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/playback/PlaybackCoreIF.h"
#include "app/playback/PlayerWindowIF.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CSmf.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"

namespace testsupport {

// The conversion facade as playback sees it: a song, its analysis and style volumes kept here.
class FakePlaybackCore : public PlaybackCoreIF {
 public:
  FakePlaybackCore() { info.master.division = 480; }

  // This and the next three getters hand out pointers to members: they hold only while the fake
  // lives, and a test's later change shows through them at once.
  const CSmf* getSmfForPlay() override { return &song; }
  const mixerEditorForSmf* getMixerEditorForSmf() override { return &mixers.smfMixer; }
  const CInfoSmf* getInfoSmf() override { return &info; }
  mixerMngr* getMixerMngr() override { return &mixers; }
  void setOriginMode(u8 mode) override { originMode = mode; }
  // The mask folds the part into 16 slots, so part 17 lands in slot 1. The edited mark is set even
  // when the volume stays the same, and no method here clears it.
  void setStyleVolume(u8 part, u8 volume) override {
    styleVolume[part & 15] = volume;
    edited[part & 15] = true;
  }
  u8 getStyleVolume(u8 part) override { return styleVolume[part & 15]; }
  // Gives each pair of section 0 to 15 and part its own number, so a wrong section or part shows
  // in the result: section 2, part 3 gives 35.
  u8 getSectionSetupVolume(u8 section, u8 part) override {
    return static_cast<u8>(section * 16 + (part & 15));
  }
  bool hasMultiValueOfStyleVolume(u8 part) override { return multiValue[part & 15]; }
  bool isEditedStyleVolume(u8 part) override { return edited[part & 15]; }
  void setStySizeLimit(u64 bytes) override { sizeLimits.push_back(bytes); }
  void setSumDeltaTimeLimit(u64 limit) override { deltaTimeLimits.push_back(limit); }

  CSmf song;
  CInfoSmf info;
  CFabricateSec style;
  // Built from style, which must stay declared above it because members are initialised in
  // declaration order.
  mixerMngr mixers{style};
  // No mode passed as a u8 equals -1, so it means setOriginMode() was not called.
  int originMode = -1;
  std::array<u8, 16> styleVolume{};
  std::array<bool, 16> multiValue{};
  std::array<bool, 16> edited{};
  std::vector<u64> sizeLimits;
  std::vector<u64> deltaTimeLimits;
};

// The main window as playback sees it: its switches, and a log of every operation called.
class FakePlayerWindow : public PlayerWindowIF {
 public:
  PlayerSwitches& playerSwitches() override { return switches; }
  // The log keeps the part as given, while the switch index is folded to 0 to 7: part 9 is logged
  // as 9 and sets switch 1. A call with on false is logged but leaves the switch as it is.
  void pressStylePartButton(int part, bool on) override {
    calls.push_back({"pressStylePartButton", {part, on}});
    if (on) switches.stylePartEnabled[static_cast<size_t>(part & 7)] = true;
  }
  void stopStylePreviewIfRunning() override { calls.push_back({"stopStylePreviewIfRunning", {}}); }
  void stopSectionPlayInfo() override { calls.push_back({"stopSectionPlayInfo", {}}); }
  void resetSectionPlayState() override { calls.push_back({"resetSectionPlayState", {}}); }
  // Logged under the shorter name "styleMixer", which is what an expected call must carry.
  void slotEditFromStyleMixerToStylePlay(int part, int kind, int value1, int value2,
                                         int value3) override {
    calls.push_back({"styleMixer", {part, kind, value1, value2, value3}});
  }
  // Kept apart from calls, so usage events do not disturb a comparison of the operations.
  void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) override {
    events.push_back({name, keys, values});
  }

  struct Call {
    std::string name;
    std::vector<int> args;
    // Lets a test compare the whole log with an expected list, names and arguments together.
    bool operator==(const Call&) const = default;
  };
  struct Event {
    std::string name;
    std::vector<std::string> keys;
    std::vector<std::string> values;
  };
  PlayerSwitches switches;
  std::vector<Call> calls;
  std::vector<Event> events;
};

}  // namespace testsupport

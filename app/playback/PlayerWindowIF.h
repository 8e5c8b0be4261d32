#pragma once

#include <array>
#include <string>
#include <vector>

// Mute and solo switches of the style parts and song channels; the main window shows them
// as buttons and owns them, the player only edits them.
struct PlayerSwitches {
  bool styleSolo = false;
  std::array<bool, 8> stylePartEnabled{true, true, true, true, true, true, true, true};
  std::array<bool, 8> savedStylePartEnabled{};
  bool songSolo = false;
  std::array<bool, 16> songChannelEnabled{true, true, true, true, true, true, true, true,
                                          true, true, true, true, true, true, true, true};
  std::array<bool, 16> savedSongChannelEnabled{};
};

// What playback needs of the main window: its switches, the style preview's controls and the
// usage-event log. The window implements it; tests fake it. UI thread only.
class PlayerWindowIF {
 public:
  virtual ~PlayerWindowIF() = default;

  virtual PlayerSwitches& playerSwitches() = 0;
  // Turns a style part's button on as a click would (adds it to a solo).
  virtual void pressStylePartButton(int part, bool on) = 0;
  virtual void stopStylePreviewIfRunning() = 0;
  virtual void stopSectionPlayInfo() = 0;
  virtual void resetSectionPlayState() = 0;
  virtual void slotEditFromStyleMixerToStylePlay(int part, int kind, int value1, int value2,
                                                 int value3) = 0;
  virtual void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                             const std::vector<std::string>& values) = 0;
};

// Null while no main window exists; playback then leaves the window alone.
extern PlayerWindowIF* g_playerWindow;

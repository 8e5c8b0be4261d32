#pragma once

#include <array>
#include <cstddef>

#include "core/model/types.h"

class PlayerWindowIF;
class PlaybackCoreIF;

// The player controller's link to the main window's mute and solo switches, the song
// transport and the style volumes; it also keeps each song channel's voice category. UI thread.
class AppPlayer {
 public:
  // How a switch edit applies: to one part or channel, to all of them, or as solo.
  enum Mode : int { kSingle = 0, kAll = 1, kSolo = 2 };
  static constexpr u8 kUnknownCategory = 26;

  AppPlayer(PlayerWindowIF* window, PlaybackCoreIF* core) : window_(window), core_(core) {}
  virtual ~AppPlayer() = default;

  // The category list of the voice views for a channel's bank and program.
  static u8 voiceCategoryOf(u8 bankMsb, u8 bankLsb, u8 program);

  bool isStylePartSolo() const;
  bool isStylePartEnabled(int part) const;
  void setStylePartState(int part, bool enabled, int mode);
  bool isSequenceChSolo() const;
  bool isSequenceChEnabled(int channel) const;
  void setSequenceChState(int channel, bool enabled, int mode);
  void setSequenceChEnabledAll(bool enabled);

  void setPlayPosition(int tick);
  void setPlayArea(int begin, int end);
  void setVoiceCategory(int channel, u8 bankMsb, u8 bankLsb, u8 program);
  u8 voiceCategory(int channel) const { return voiceCategory_[static_cast<size_t>(channel & 15)]; }
  // Categories from the analysed song's voices, and the song's usage event.
  void updateForSong();
  void stopForClose();
  void stopStylePlay();
  u16 getSongDivision() const;

  void setStyleVolume(int part, int volume);
  void resetStyleVolume(int section, int part);
  u8 getStyleVolume(int part) const;
  bool hasStyleVolumeMultiValue(int part) const;

 private:
  void setSongChannel(int channel, bool enabled);

  PlayerWindowIF* window_;
  PlaybackCoreIF* core_;
  std::array<u8, 16> voiceCategory_{};
};

#pragma once

#include "app/playback/PlaybackCoreIF.h"

class TavirelCore;

// The conversion facade as playback and the preferences reach it.
class TavirelPlaybackCore : public PlaybackCoreIF {
 public:
  explicit TavirelPlaybackCore(TavirelCore& core) : core_(core) {}

  const CSmf* getSmfForPlay() override;
  const mixerEditorForSmf* getMixerEditorForSmf() override;
  const CInfoSmf* getInfoSmf() override;
  mixerMngr* getMixerMngr() override;
  // The facade keeps the one origin byte.
  void setOriginMode(u8 mode) override;
  u8 originMode() const;

  void setStyleVolume(u8 part, u8 volume) override;
  u8 getStyleVolume(u8 part) override;
  u8 getSectionSetupVolume(u8 section, u8 part) override;
  bool hasMultiValueOfStyleVolume(u8 part) override;
  bool isEditedStyleVolume(u8 part) override;

  void setStySizeLimit(u64 bytes) override;
  void setSumDeltaTimeLimit(u64 limit) override;

 private:
  TavirelCore& core_;
};

#pragma once

#include "core/model/types.h"

class CInfoSmf;
class CSmf;
class mixerEditorForSmf;
class mixerMngr;

// What playback and the preferences ask of the conversion facade. The facade implements it;
// tests fake it. Every call comes from the UI thread.
class PlaybackCoreIF {
 public:
  virtual ~PlaybackCoreIF() = default;

  // The playable song keeps its address while later songs refill it.
  virtual const CSmf* getSmfForPlay() = 0;
  virtual const mixerEditorForSmf* getMixerEditorForSmf() = 0;
  virtual const CInfoSmf* getInfoSmf() = 0;
  virtual mixerMngr* getMixerMngr() = 0;
  // 0: the song is the origin of the style, 1: a style file is.
  virtual void setOriginMode(u8 mode) = 0;

  virtual void setStyleVolume(u8 part, u8 volume) = 0;
  virtual u8 getStyleVolume(u8 part) = 0;
  virtual u8 getSectionSetupVolume(u8 section, u8 part) = 0;
  virtual bool hasMultiValueOfStyleVolume(u8 part) = 0;
  virtual bool isEditedStyleVolume(u8 part) = 0;

  virtual void setStySizeLimit(u64 bytes) = 0;
  virtual void setSumDeltaTimeLimit(u64 limit) = 0;
};

// Null until the facade exists; the song transport does nothing that needs it before then.
extern PlaybackCoreIF* g_playbackCore;

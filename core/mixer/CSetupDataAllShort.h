#pragma once

#include <array>

#include "core/mixer/CSetupData.h"
#include "core/model/types.h"

// The wider set-up state playback chases, so a start mid-song can first restore the
// device (every controller, channel pressure, master volume).
// Its copy keeps only the song-level meter, chord, key and tempo and resets the
// rest: read the copy constructor before relying on a copy.
// Player producer thread only; no locks.
class CSetupDataAllShort : public CSetupData {
 public:
  explicit CSetupDataAllShort(bool flag);
  // Copies the base as `CSetupData`'s copy does, then resets everything but the
  // song-level time signature, chord, key and tempo to the TQ-on state.
  CSetupDataAllShort(const CSetupDataAllShort& other);
  CSetupDataAllShort& operator=(const CSetupDataAllShort& other);
  ~CSetupDataAllShort() override = default;

  // Unlike the base, a new song keeps the time signature, chord, key and tempo.
  void resetForNewSmf() override;
  void resetByTQon() override;
  void updateCtrl(tCtrlEvnt evnt) override;
  u8 getSentValueCtrl(u8 ch, u8 ctrl) const override;

  void updateAftr(u8 ch, u8 value);
  u8 getSentValueAftr(u8 ch) const;
  u8 getEffectiveValueAftr(u8 ch) const;
  bool isChangedAftr(u8 ch, u8 value) const;
  // The universal master volume: its low byte is kept.
  void updateMasterVolume(u16 value);
  void updateTqMasterVolume(u8 value);
  u8 getEffectiveValueMasterVolume() const;
  // With `wanted` 255 (the caller has none) a change to 127 is proposed by setting it.
  bool isChangedMasterVolume(u8& wanted) const;

  // Controllers that the base does not keep, per channel, indexed by number.
  std::array<std::array<u8, 128>, kChannels> allCtrl;
  std::array<u8, kChannels> aftertouch;
  u8 masterVolume;

 private:
  void setAddedUnset();
};

#pragma once

#include <string_view>

#include "core/model/CEvnt.h"
#include "core/model/types.h"

// Answers what a single event is (system-on messages, TQ parameter blocks, notes,
// controllers, markers, end of track) and reads a channel or long message out of
// it in one call. Built on the stack around an event it does not own. Every test
// is false when a field of the event cannot be read.
class CEvntAccessor {
 public:
  explicit CEvntAccessor(const CEvnt& evnt) : evnt_(&evnt) {}

  // System-exclusive tests; the data is the message after F0H, closing F7H included.
  bool isGmOn() const;
  bool isGmOff() const;
  bool isGm2On() const;
  // Universal real-time master volume addressed to all devices (device ID 7FH only).
  bool isMasterVolume() const;
  bool isTqOn() const;
  bool isTqMasterVolume() const;
  bool isTqParameterChange() const;
  bool isVariationEffectParam() const;
  bool isInsertionEffectParam() const;
  bool isMultiPartParam() const;
  bool isMultiPartParamForCh(u8 ch) const;
  // The first drum set-up block only (address high 30H).
  bool isDrumSetupParam() const;
  bool isFmVoiceParam() const;
  bool isCantiloParam() const;

  bool isChannelMessage() const;
  bool isNonChannelMessage() const;
  bool isEot() const;
  bool isMarker() const;
  // A marker whose text is exactly `text` (an empty marker equals an empty text).
  bool compareMarker(std::string_view text) const;
  // A note-on with velocity 0 is a note-off, never a note-on.
  bool isNoteOn() const;
  bool isNoteOff() const;
  // Control change 0 or 32 (bank select MSB or LSB).
  bool isBankSel() const;
  bool isCc(u8 n) const;

  // Fills time, channel, status and the two data bytes in that order. False as soon
  // as the channel is above 15 (the later outputs stay untouched) or when a data
  // byte is 80H or more (all outputs filled). The status is not tested.
  bool getChMessageEvent(u64& time, u8& ch, u8& status, u8& d1, u8& d2) const;
  // Fills time, status and meta type, then copies the data into buf, which holds
  // bufSize bytes, and sets size. False for a null buf or one smaller than the data
  // (nothing copied, size untouched).
  bool getLongMessageEvent(u64& time, u8& status, u8& metaType, u8* buf, u64 bufSize,
                           u64& size) const;
  // All ones when the field cannot be read.
  u64 getTime() const;
  u64 getDataSize() const;

 private:
  const CEvnt* evnt_;
};

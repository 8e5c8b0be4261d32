#pragma once

#include "core/model/CEvnt.h"
#include "core/model/types.h"

// Writes a channel or long message into one event in one call, with range checks.
// Built on the stack around an event it does not own. A refused call leaves the
// fields it had set before the refusal.
class CEvntEditAccessor {
 public:
  explicit CEvntEditAccessor(CEvnt& evnt) : evnt_(&evnt) {}

  // Sets the time; false for a channel above 15; sets channel and status; false
  // for a data byte of 80H or more; sets the data bytes (d1, d2, 0, 0). Meta type
  // and data are left as they were.
  bool setChMessageEvent(u64 time, u8 ch, u8 status, u8 d1, u8 d2);
  // Sets time, status and meta type, then a copy of the data. False for a null
  // source with a non-zero size or when the copy cannot be allocated. Channel and
  // data bytes are left as they were.
  bool setLongMessageEvent(u64 time, u8 status, u8 metaType, const u8* data, u64 size);

 private:
  CEvnt* evnt_;
};

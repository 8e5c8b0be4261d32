/*
 * Each call chains the event's setters behind short-circuit tests, so operand order fixes which
 * fields already hold new values when false comes back: time is written first, the data bytes or
 * the data block last.
 */
#include "core/model/CEvntEditAccessor.h"

#include "core/model/midiBytes.h"

bool CEvntEditAccessor::setChMessageEvent(u64 time, u8 ch, u8 status, u8 d1, u8 d2) {
  if (failed(evnt_->setTime(time)) || ch >= midi::kChannelCount) return false;
  if (failed(evnt_->setCh(ch)) || failed(evnt_->setStatus(status))) return false;
  if (d1 > midi::kMaxDataByte || d2 > midi::kMaxDataByte) return false;
  return !failed(evnt_->setPost(d1, d2, 0, 0));
}

bool CEvntEditAccessor::setLongMessageEvent(u64 time, u8 status, u8 metaType, const u8* data,
                                            u64 size) {
  if (failed(evnt_->setTime(time)) || failed(evnt_->setStatus(status)) ||
      failed(evnt_->setMetaType(metaType))) {
    return false;
  }
  return !failed(evnt_->setData(data, size));
}

#include "core/model/CEvntEditAccessor.h"

namespace {

constexpr u8 kMaxChannel = 15;
constexpr u8 kDataByteLimit = 0x80;

}  // namespace

bool CEvntEditAccessor::setChMessageEvent(u64 time, u8 ch, u8 status, u8 d1, u8 d2) {
  if (failed(evnt_->setTime(time)) || ch > kMaxChannel) return false;
  if (failed(evnt_->setCh(ch)) || failed(evnt_->setStatus(status))) return false;
  if (d1 >= kDataByteLimit || d2 >= kDataByteLimit) return false;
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

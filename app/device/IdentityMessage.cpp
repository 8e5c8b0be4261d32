/*
 * Sends the identity request through the current MidiDevice and passes matching replies to one
 * stored callback. Requests and replies are not linked: checkReply() accepts a matching message
 * whether or not a request was sent. The callback runs with replyLock_ held.
 */
#include "app/device/IdentityMessage.h"

#include <algorithm>

#include "app/device/MidiDevice.h"

IdentityMessage g_identityRequest;

namespace {

constexpr uint8_t kRequest[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
constexpr uint8_t kReplyHead[] = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43};

}  // namespace

void IdentityMessage::sendRequest() {
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull()) return;
  device->sendLongMessage(kRequest, static_cast<int>(sizeof kRequest), 0);
}

void IdentityMessage::checkReply(const uint8_t* data, unsigned length) {
  if (data == nullptr || length < sizeof kReplyHead) return;
  // The length check above has to come first, since this comparison reads six bytes.
  if (!std::equal(std::begin(kReplyHead), std::end(kReplyHead), data)) return;
  std::lock_guard lock(replyLock_);
  if (replyCallback_) replyCallback_(data, length);
}

void IdentityMessage::setReplyCallback(ReplyCallback callback) {
  std::lock_guard lock(replyLock_);
  replyCallback_ = std::move(callback);
}

int LF_Midi_SendIdentityRequest() {
  g_identityRequest.sendRequest();
  return 0;
}

int LF_Midi_SetIdentityReplyCallback(void (*fn)(const uint8_t* data, unsigned length)) {
  // A null pointer stores an empty callable, which checkReply() skips.
  g_identityRequest.setReplyCallback(fn != nullptr ? IdentityMessage::ReplyCallback(fn)
                                                   : IdentityMessage::ReplyCallback());
  return 0;
}

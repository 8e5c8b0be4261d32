#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

// The universal identity request to the keyboard, and the filter that hands a reply from
// our maker on to whoever asked.
class IdentityMessage {
 public:
  using ReplyCallback = std::function<void(const uint8_t* data, unsigned length)>;

  virtual ~IdentityMessage() = default;

  void sendRequest();
  void checkReply(const uint8_t* data, unsigned length);
  // Waits for a reply being delivered, so the old callable is never called after this.
  void setReplyCallback(ReplyCallback callback);

 private:
  // Delivery and replacement share this lock; a callback must not replace itself.
  std::mutex replyLock_;
  ReplyCallback replyCallback_;
};

extern IdentityMessage g_identityRequest;

int LF_Midi_SendIdentityRequest();
int LF_Midi_SetIdentityReplyCallback(void (*fn)(const uint8_t* data, unsigned length));

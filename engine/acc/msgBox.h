#pragma once

// Message box: a ring of 32-bit words holding messages (a header word and its
// payload words) with a row of operation slots. One ring slot always stays free.

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kMsgBoxFull = 0x80000000;
inline constexpr u32 kMsgBoxTooLong = 0x80000001;
inline constexpr u32 kMsgBoxDefaultMaxPayload = 8;

// Header word fields.
inline constexpr u32 kMsgWaitsForReply = 0x01;
inline u32 msgPayloadCount(u32 header) {
  return header >> 8 & 0xFF;
}
inline u32 msgReplyFlag(u32 header) {
  return header >> 16 & 0xFF;
}
inline u8 msgKind(u32 header) {
  return static_cast<u8>(header >> 24);
}

struct MsgBox {
  u16 id = 0;
  u32* ring = nullptr;
  u32 readIndex = 0;
  u32 writeIndex = 0;
  u32 size = 0;
  u32 header = 0;  // header of the message being processed
  u32 eventBits = 0;
  u32 maxPayload = 0;
  void (*start)(MsgBox& box) = nullptr;                               // slot 0
  u32 (*send)(MsgBox& box, const u32* message) = nullptr;             // slot 1
  u32 (*receive)(MsgBox& box, u32* payload, u32 capacity) = nullptr;  // slot 2
  u32 (*count)(const MsgBox& box) = nullptr;                          // slot 3
  void (*setEvent)(MsgBox& box, u32 bits) = nullptr;                  // slot 4
  void (*exec)(MsgBox& box) = nullptr;                                // slot 5
  void (*batchBegin)(MsgBox& box) = nullptr;                          // slot 6
  u32 (*handle)(MsgBox& box) = nullptr;                               // slot 7
  void (*batchEnd)(MsgBox& box) = nullptr;                            // slot 8
  void (*eventHook)(MsgBox& box, u32 bits) = nullptr;                 // slot 9
  void (*doneHook)(MsgBox& box) = nullptr;                            // slot 10

  bool operator==(const MsgBox&) const = default;
};

void msg_VMsgBoxConstruct(MsgBox& box, u16 id, u32* ring, u32 size);

void msg_VMsgBoxStart(MsgBox& box);
u32 msg_LMsgBoxSend(MsgBox& box, const u32* message);
// Copies the payload of the message being processed (at most `capacity` words) and
// consumes it from the ring; returns the payload count of its header.
u32 msg_LMsgBoxReceive(MsgBox& box, u32* payload, u32 capacity);
u32 msg_LMsgBoxCount(const MsgBox& box);
void msg_VMsgBoxSetEvent(MsgBox& box, u32 bits);
void msg_VMsgBoxExec(MsgBox& box);
void msg_VMsgBoxBatchHook(MsgBox& box);
u32 msg_BMsgBoxHandleDefault(MsgBox& box);
void msg_VMsgBoxEventHook(MsgBox& box, u32 bits);
void msg_VMsgBoxDoneHook(MsgBox& box);

}  // namespace fw

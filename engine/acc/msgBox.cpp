/*
 * A word ring carries messages from senders to whoever runs exec, and flag bits on box.id wake
 * that side: 1 for messages, 2 for events. Send copies header and payload into the ring; exec
 * stores each header in box.header and calls the handle slot, which pulls the payload through
 * receive. A sender that asked for a reply waits on the flag named in its header until exec posts
 * the handler's result.
 */
#include "engine/acc/msgBox.h"

#include "engine/acc/kernelShim.h"
#include "engine/acc/sysServices.h"

namespace fw {

namespace {

constexpr u32 kBoxMaskLevel = 12;
constexpr u64 kAllFlagBits = ~u64{0};

u32 advance(const MsgBox& box, u32 index) {
  return index + 1 == box.size ? 0 : index + 1;
}

bool usable(const MsgBox& box) {
  return box.ring != nullptr && box.size != 0;
}

}  // namespace

void msg_VMsgBoxConstruct(MsgBox& box, u16 id, u32* ring, u32 size) {
  box.id = id;
  box.ring = ring;
  box.size = size;
  box.readIndex = 0;
  box.writeIndex = 0;
  box.header = 0;
  box.eventBits = 0;
  box.maxPayload = kMsgBoxDefaultMaxPayload;
  box.start = msg_VMsgBoxStart;
  box.send = msg_LMsgBoxSend;
  box.receive = msg_LMsgBoxReceive;
  box.count = msg_LMsgBoxCount;
  box.setEvent = msg_VMsgBoxSetEvent;
  box.exec = msg_VMsgBoxExec;
  box.batchBegin = msg_VMsgBoxBatchHook;
  box.handle = msg_BMsgBoxHandleDefault;
  box.batchEnd = msg_VMsgBoxBatchHook;
  box.eventHook = msg_VMsgBoxEventHook;
  box.doneHook = msg_VMsgBoxDoneHook;
}

void msg_VMsgBoxStart(MsgBox& /*box*/) {}

u32 msg_LMsgBoxSend(MsgBox& box, const u32* message) {
  if (message == nullptr || !usable(box)) return kMsgBoxFull;
  const u32 oldMask = sys_LChg_ims(kBoxMaskLevel);
  const u32 header = message[0];
  const u32 n = msgPayloadCount(header);
  // A header with payload count 0 puts nothing in the ring; it only raises flag 1, and the call
  // returns 0 without waiting for a reply.
  if (n != 0) {
    if (n > box.maxPayload) {
      sys_VRel_ims(oldMask);
      return kMsgBoxTooLong;
    }
    // With size 16, read 2 and write 10 this is 7. A message needs n + 1 words, so n = 6 fits and
    // n = 7 is refused.
    const u32 free = (box.readIndex + box.size - box.writeIndex - 1) % box.size;
    if (free <= n) {
      sys_VRel_ims(oldMask);
      return kMsgBoxFull;
    }
    u32 w = box.writeIndex;
    for (u32 i = 0; i <= n; ++i) {
      box.ring[w] = message[i];
      w = advance(box, w);
    }
    box.writeIndex = w;
  }
  sys_VRel_ims(oldMask);
  kernel_cnfgtbl.set_flg(box.id, 1);
  if (n != 0 && (header & kMsgWaitsForReply) != 0) {
    u64 reply = 0;
    kernel_cnfgtbl.wai_flg(msgReplyFlag(header), kAllFlagBits, 1, &reply);
    return static_cast<u32>(reply) & 0x7FFFFFFF;
  }
  return 0;
}

// A handler has to consume the whole payload through here, since exec reads the next ring word as
// a header.
u32 msg_LMsgBoxReceive(MsgBox& box, u32* payload, u32 capacity) {
  if (!usable(box)) return 0;
  const u32 n = msgPayloadCount(box.header);
  for (u32 i = 0; i < n && box.readIndex != box.writeIndex; ++i) {
    if (payload != nullptr && i < capacity) payload[i] = box.ring[box.readIndex];
    box.readIndex = advance(box, box.readIndex);
  }
  return n;
}

u32 msg_LMsgBoxCount(const MsgBox& box) {
  if (!usable(box)) return 0;
  return (box.writeIndex + box.size - box.readIndex) % box.size;
}

void msg_VMsgBoxSetEvent(MsgBox& box, u32 bits) {
  box.eventBits |= bits;
  kernel_cnfgtbl.set_flg(box.id, 2);
}

void msg_VMsgBoxExec(MsgBox& box) {
  u64 flags = 0;
  kernel_cnfgtbl.wai_flg(box.id, kAllFlagBits, 1, &flags);
  if ((flags & 1) != 0 && usable(box)) {
    box.batchBegin(box);
    while (box.readIndex != box.writeIndex) {
      box.header = box.ring[box.readIndex];
      box.readIndex = advance(box, box.readIndex);
      if ((box.header & kMsgWaitsForReply) == 0) {
        box.handle(box);
      } else {
        // Closing the running batch makes batchEnd run for the earlier messages before this one is
        // handled and answered.
        box.batchEnd(box);
        box.batchBegin(box);
        const u32 result = box.handle(box);
        // Bit 31 keeps the pattern non-zero when result is 0, since setting no bits would not wake
        // the sender; send strips it again.
        kernel_cnfgtbl.set_flg(msgReplyFlag(box.header), result | 0x80000000u);
      }
    }
    box.batchEnd(box);
    box.doneHook(box);
  }
  if ((flags & 2) != 0) {
    // Event bits set before this point merge into one eventHook call, which runs after the mask is
    // restored.
    const u32 oldMask = sys_LChg_ims(kBoxMaskLevel);
    const u32 bits = box.eventBits;
    box.eventBits = 0;
    sys_VRel_ims(oldMask);
    box.eventHook(box, bits);
  }
}

void msg_VMsgBoxBatchHook(MsgBox& /*box*/) {}
u32 msg_BMsgBoxHandleDefault(MsgBox& /*box*/) {
  return 1;
}
void msg_VMsgBoxEventHook(MsgBox& /*box*/, u32 /*bits*/) {}
void msg_VMsgBoxDoneHook(MsgBox& /*box*/) {}

}  // namespace fw

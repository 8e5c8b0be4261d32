/*
 * Queues key events as single bytes in a ring and later moves them into the held keys. The sender
 * advances only WritePointer, while the detection steps advance ReadPointer, each choosing how far
 * to read. An all-notes-off request travels as a flag beside the ring and is handled before events
 * are read by the just, pre and delay reads. VceCnt has to match the number of keys set in
 * KeyOnBuf, so both change together.
 */
#include "engine/chordrec/internal/iasMidiIo.h"

#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

constexpr u8 kKeyOnBit = 0x80;
// Masking wraps the slot correctly only while kIasRingSize is a power of two.
constexpr u8 kRingMask = kIasRingSize - 1;

// Both pointers move before their slot is used, so equal pointers mean an empty ring
// and one slot always stays free.
u8 nextSlot(u8 slot) {
  return static_cast<u8>((slot + 1) & kRingMask);
}

bool isKeyOnEvent(u8 event) {
  return (event & kKeyOnBit) != 0;
}

void applyEvent(u8 event) {
  const u8 note = event & 0x7F;
  if (isKeyOnEvent(event)) {
    // A key on restarts the count of silent bar heads kept by IAS_NoKeyVoicing.
    ias.KeyOnClearFlg = 0;
    // A repeated key on, or a key off for a key not held, must not move VceCnt.
    if (IAS_IsKeyOff(ias.KeyOnBuf, note)) {
      IAS_KeyOn(ias.KeyOnBuf, note);
      ++ias.VceCnt;
    }
  } else if (IAS_IsKeyOn(ias.KeyOnBuf, note)) {
    IAS_KeyOff(ias.KeyOnBuf, note);
    --ias.VceCnt;
  }
}

// An all-notes-off request empties the keys and drops what waits; true when it did.
bool takeAllNotesOff() {
  if (ias.AllNoteOffFlg == 0) return false;
  IAS_ClearKeyOnBuffer(ias.KeyOnBuf);
  ias.VceCnt = 0;
  ias.ReadPointer = ias.WritePointer;
  ias.AllNoteOffFlg = 0;
  return true;
}

void applyThrough(u8 lastSlot) {
  while (ias.ReadPointer != lastSlot) {
    ias.ReadPointer = nextSlot(ias.ReadPointer);
    applyEvent(ias.ReceiveBuf[ias.ReadPointer]);
  }
}

}  // namespace

void ias_VSendKeyOnOff(u8 note, u8 velocity) {
  if (note == kNoNote) {
    ias.AllNoteOffFlg = 1;
    return;
  }
  iasCheck(note < 128 || note == kNoNote, "noteNum < 128 || noteNum == 0xff");
  const u8 slot = nextSlot(ias.WritePointer);
  if (slot == ias.ReadPointer) return;  // full: the event is lost
  iasCheck(note < 128, "noteNum < 128");
  if (velocity != 0) {
    ias.ReceiveBuf[slot] = static_cast<u8>(note | kKeyOnBit);
    IAS_AddNote2Scale(note);
  } else {
    ias.ReceiveBuf[slot] = static_cast<u8>(note & 0x7F);
  }
  // The slot is published last, after its byte has been written.
  ias.WritePointer = slot;
}

u8 IAS_HasPendingEvent() {
  return ias.ReadPointer != ias.WritePointer ? 1 : 0;
}

void IAS_MidiData2KeyOn() {
  if (takeAllNotesOff()) return;
  applyThrough(ias.WritePointer);
}

void IAS_MidiData2KeyOn_DelayTiming() {
  if (takeAllNotesOff()) return;
  // Reading stops at the newest key on. With on 60, on 64, off 60 waiting, the first two are
  // applied and the off stays queued, so 60 still counts in this detection. Without a key on,
  // everything is applied.
  u8 last = ias.WritePointer;
  for (u8 slot = ias.WritePointer; slot != ias.ReadPointer;
       slot = static_cast<u8>((slot - 1) & kRingMask)) {
    if (isKeyOnEvent(ias.ReceiveBuf[slot])) {
      last = slot;
      break;
    }
  }
  applyThrough(last);
}

u8 IAS_MFB_DelayChkJob() {
  if (takeAllNotesOff()) return 0;
  for (u8 slot = ias.WritePointer; slot != ias.ReadPointer;
       slot = static_cast<u8>((slot - 1) & kRingMask)) {
    if (isKeyOnEvent(ias.ReceiveBuf[slot])) return 1;
  }
  return 0;
}

void IAS_ApplyLeadingKeyOffs() {
  while (ias.ReadPointer != ias.WritePointer) {
    const u8 slot = nextSlot(ias.ReadPointer);
    const u8 event = ias.ReceiveBuf[slot];
    if (isKeyOnEvent(event)) return;
    ias.ReadPointer = slot;
    // A key off has bit 7 clear, so the event byte is the note number itself.
    if (ias.VceCnt != 0 && IAS_IsKeyOn(ias.KeyOnBuf, event)) {
      IAS_KeyOff(ias.KeyOnBuf, event);
      --ias.VceCnt;
    }
  }
}

}  // namespace fw

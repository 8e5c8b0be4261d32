#pragma once

// Read objects: the 34 readers that walk the section, track and fill sequences of the
// playing style in place, each knowing when its next event is due, and hand every event
// to the track object of its channel through the dispatch table of their role.

#include <array>

#include "core/model/types.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accTrackBind.h"

namespace fw {

inline constexpr u32 kSectionReaderFirst = 0;
inline constexpr u32 kFillReaderFirst = 17;
inline constexpr u32 kReaderRowLen = 17;
inline constexpr u32 kAllOnes = 0xFFFFFFFF;
inline constexpr u32 kNormalMask = 0x0000FFFF;
inline constexpr u32 kFillMask = 0xFFFF0000;

extern const EventTable acc_ptReadObjMain;
extern const EventTable acc_ptReadObjMainTrk;
extern const EventTable acc_ptReadObjFill;
extern const EventTable acc_ptReadObjFillTrk;
// Track function of each controller number; others do nothing.
extern const std::array<TrackCtrlFunc, 128> acc_ptReadObjCtrlTbl;
// One empty 4/4 measure: a delta of 7680 ticks and the end of track.
extern const std::array<u8, 13> acc_btSeqDefault;

void acc_VInitReadObject(ReadObject& reader, u8 index);
u32 acc_LReadObjReadEventData(ReadObject& reader);
u32 acc_LReadObjReadEventDataDummy(ReadObject& reader);
// One delta time, converted to 1920 ticks per quarter; false past the sequence's end.
bool acc_LReadObjReadDeltaTime(ReadObject& reader, u32& delta);

// Sets object `index` to the MTrk sequence at `sequence` (whose bytes end at `limit`)
// and walks it to `seek`; its next-event time counts from `offset`.
void acc_VReadObjSetSeqDataPtrSub2(u32 index, u32 mask, const u8* sequence, const u8* limit,
                                   u32 seek, u32 offset);
void acc_VReadObjSetSeqDataPtrSub(u32 index, u32 mask, const u8* sequence, const u8* limit,
                                  u32 seek, u32 offset);
void acc_VReadObjAllTrkSetSeqDataPtr(const StyleRef& style, u32 section, u32 seek);
void acc_VReadObjRhmTrkSetSeqDataPtr(const StyleRef& style, u32 section, u32 position, u32 seek);
void acc_VReadObjAllTrkResetSeqDataPtr(u32 position);
// Plays the object's events due within `ticks` after its next event.
void acc_VReadObjSeekReadPtr(ReadObject& reader, u32 ticks);
// Plays one event given from outside; the reader it borrows is left as it was.
u32 acc_LReadObjReadEventData1(const u8* bytes, u32 length);
// Sends a tempo: three big-endian bytes scaled by the revoice tempo, or the style's own
// tempo for null.
void acc_VReadObjSendRelTmp(const u8* tempo);

u8 acc_BReadObjEventDummy(ReadObject& reader);
u8 acc_BReadObjReadKofEventMain(ReadObject& reader);
u8 acc_BReadObjReadKonEventMain(ReadObject& reader);
u8 acc_BReadObjReadPolyAfterEventMain(ReadObject& reader);
u8 acc_BReadObjReadCtrlEventMain(ReadObject& reader);
u8 acc_BReadObjReadPrgChgEventMain(ReadObject& reader);
u8 acc_BReadObjReadChAfterEventMain(ReadObject& reader);
u8 acc_BReadObjReadPitchBendEventMain(ReadObject& reader);
u8 acc_BReadObjReadKofEventFill(ReadObject& reader);
u8 acc_BReadObjReadKonEventFill(ReadObject& reader);
u8 acc_BReadObjReadPolyAfterEventFill(ReadObject& reader);
u8 acc_BReadObjReadCtrlEventFill(ReadObject& reader);
u8 acc_BReadObjReadPrgChgEventFill(ReadObject& reader);
u8 acc_BReadObjReadChAfterEventFill(ReadObject& reader);
u8 acc_BReadObjReadPitchBendEventFill(ReadObject& reader);
u8 acc_BReadObjReadFxEventForMain(ReadObject& reader);
u8 acc_BReadObjReadFxEventForFill(ReadObject& reader);
u8 acc_BReadObjReadFxEventForDummy(ReadObject& reader);
void acc_VReadObjCtrlDummy(u32 track, u8 value);
// The Main readers with the track given instead of taken from the status.
u8 acc_BReadObjReadKofEvent(ReadObject& reader, u32 track);
u8 acc_BReadObjReadKonEvent(ReadObject& reader, u32 track);
u8 acc_BReadObjReadPolyAfterEvent(ReadObject& reader, u32 track);
u8 acc_BReadObjReadCtrlEvent(ReadObject& reader, u32 track);
u8 acc_BReadObjReadPrgChgEvent(ReadObject& reader, u32 track);
u8 acc_BReadObjReadChAfterEvent(ReadObject& reader, u32 track);
u8 acc_BReadObjReadPitchBendEvent(ReadObject& reader, u32 track);

}  // namespace fw

#pragma once

// The track-chunk step of the style loader. An event is rebuilt in the work
// buffer before anything acts on it, since one event may span several loader
// steps; set-up, revoice and OTS events then branch off to their own readers.

#include "core/model/types.h"

namespace fw {

// Results of a per-event reader: the event is done, or its length asks for more bytes.
inline constexpr u8 kEventDone = 0;
inline constexpr u8 kEventMore = 1;

// Runs the length handling of the meta or system-exclusive event in the work buffer
// (meta events inside OTS data keep longer texts whole). True when the event is
// complete and is to be read; otherwise `result` is the reader's result.
bool acc_OLongEventReady(bool otsMeta, u8& result);
// Statuses whose events run through that length handling.
bool acc_OIsLongEventStatus(u8 status);
// End of track: its length byte must be 0 (else 0x30); the chunk then ends.
bool acc_OEndOfTrackLengthValid();
void acc_VEndTrackChunk();

// Data and data length of the complete meta or system-exclusive event in the work buffer.
const u8* acc_pbEventData();
u32 acc_LEventDataLength();

u8 acc_BLoadStyleTrackChunk();
void acc_VLoadTrackDataCheck(u8 byte);
void acc_VLoadDataCheck(u8 byte);
u8 acc_BLoadSourceData();
u8 acc_BLoadRsecSourceData();
u8 acc_BLoadRtrkSourceData();
void acc_VLoadDeltaTimeClear();
void myacc_SetImportSEQflg(u8 flag);
void myacc_SetIndivTSflg(u8 flag);

}  // namespace fw

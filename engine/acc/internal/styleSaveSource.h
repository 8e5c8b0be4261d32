#pragma once

// Body of a saved style track: per section its marker, meter, definition text and
// revoice events, then the section sequence and the track sequences merged in time
// order, the rest of its length and the note-offs still due; the end of the track last.

#include <array>

#include "core/model/types.h"

namespace fw {

// Item numbers of the event classification.
inline constexpr u8 kItemNoteOff = 0x80;
inline constexpr u8 kItemNoteOn = 0x90;
inline constexpr u8 kItemWrite = 35;
inline constexpr u8 kItemDrop = 255;

u8 acc_BSaveStyleSource();
u8 acc_BSaveStyleSourceByOrder(const u8* order, u8 skipEmpty, u8 fullStyle);

void acc_VSaveInitStyleSource(u8 section);
// Tells the writer where a group's default section goes: 255 for a section that is not
// the default, 1 once the default is the group's last section left to write, else 0.
u8 acc_VChkSectDefault(u8 section);
void acc_VWriteSectionDef(u8 section);
void acc_VWriteSectionTimeSignature(u8 section, u8 mode);
// Item of an event (status, its data bytes) and the channel it belongs to (255 none).
u8 acc_BGetChDataNum(u8 status, const u8* data, u32 len, u8& channel);
// Bytes of an event stream before its end-of-track event.
u32 acc_LSaveSourceLength(const u8* stream, u32 size);

}  // namespace fw

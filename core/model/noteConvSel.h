#pragma once

// Which note-conversion modes (convName rows) a chord-table item admits, and
// the default mode of each item; plus the chord-root byte of the PV song format.

#include "core/model/types.h"

u8 getNoteConvSelItem(u8 item, bool flag);
bool isNoteConvSelItemForMainZone(bool flag, u8 item, u8 mode);
bool isNoteConvSelItemForLoZone(bool flag, u8 mode);
u8 getDefaultNoteConv(u8 item, bool mainZone, u8 convMode, bool flag);
u8 getDefaultNoteConvForMainZone(u8 item, u8 convMode, bool flag);
u8 getDefaultNoteConvForLoZone(u8 loItem, u8 convMode);

// PV chord-root byte: letter in the low nibble (1 C .. 7 B), accidental in the
// high nibble (3 natural, 4 sharp). Roots 0-11 are written with sharps; any
// other root gives 0.
u8 convRootToPV(u8 root);
// Pitch class 0-11 of a PV root byte; 0 for bytes from 70H up.
u8 convRootFromPV(u8 pv);

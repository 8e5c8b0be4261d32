#pragma once

#include "core/model/types.h"

// The status bytes, meta-event types and value ranges of MIDI events, named once for every
// file that reads, writes or inspects events. Channel statuses carry channel 0 here.
namespace midi {

inline constexpr u8 kNoteOff = 0x80;
inline constexpr u8 kNoteOn = 0x90;
inline constexpr u8 kPolyPressure = 0xA0;
inline constexpr u8 kControlChange = 0xB0;
inline constexpr u8 kProgramChange = 0xC0;
inline constexpr u8 kChannelPressure = 0xD0;
inline constexpr u8 kPitchBend = 0xE0;
inline constexpr u8 kSysEx = 0xF0;
// Closes a system-exclusive message; in a file it is also the status of an escaped event.
inline constexpr u8 kSysExEnd = 0xF7;
inline constexpr u8 kMeta = 0xFF;

// Meta-event types, the byte after kMeta.
inline constexpr u8 kMetaCopyright = 0x02;
inline constexpr u8 kMetaSequenceName = 0x03;
inline constexpr u8 kMetaMarker = 0x06;
inline constexpr u8 kMetaEndOfTrack = 0x2F;
inline constexpr u8 kMetaTempo = 0x51;
inline constexpr u8 kMetaTimeSignature = 0x58;
inline constexpr u8 kMetaKeySignature = 0x59;
inline constexpr u8 kMetaSequencerSpecific = 0x7F;

// Controller numbers, the first data byte of a control change.
inline constexpr u8 kControlVolume = 7;
inline constexpr u8 kControlPortamento = 84;
inline constexpr u8 kControlAllSoundOff = 120;

inline constexpr u8 kChannelCount = 16;
// The rhythm channel of General MIDI, channel 10 counted from 0.
inline constexpr u8 kDrumChannel = 9;
inline constexpr u8 kNoteCount = 128;
// The largest data byte: a byte above it is a status.
inline constexpr u8 kMaxDataByte = 0x7F;

// A tempo event gives microseconds a quarter note: this over it is beats a minute.
inline constexpr u32 kMicrosPerMinute = 60000000;

}  // namespace midi

#pragma once

#include <cstddef>

#include "core/model/types.h"

// Small records in which one MIDI message is handed to a set-up state. The event
// helpers pack what they read from a song into these, so the set-up state never
// parses bytes itself.

// A control change: channel 0-15, controller number, value.
struct tCtrlEvnt {
  u8 ch;
  u8 ctrl;
  u8 value;
};

// Bank select and program at once: channel, bank MSB, bank LSB, program.
struct tProNoEvnt {
  u8 ch;
  u8 msb;
  u8 lsb;
  u8 pro;
};

// A pitch bend: channel, then the 14-bit bend value (0-16383, centre 8192) in the low bits.
struct tPbEvnt {
  u8 ch;
  u16 value;
};

// A TQ parameter change with one data byte: the three address bytes, then the data.
struct tTqPrm1 {
  u8 high;
  u8 mid;
  u8 low;
  u8 data;
};

// A TQ parameter change with two data bytes: the three address bytes, then MSB and LSB.
struct tTqPrm2 {
  u8 high;
  u8 mid;
  u8 low;
  u8 msb;
  u8 lsb;
};

// The packing the event helpers rely on: fields from byte 0 upwards, the bend value
// in bits 16-31.
static_assert(sizeof(tCtrlEvnt) == 3 && sizeof(tProNoEvnt) == 4);
static_assert(sizeof(tTqPrm1) == 4 && sizeof(tTqPrm2) == 5);
static_assert(offsetof(tPbEvnt, value) == 2);

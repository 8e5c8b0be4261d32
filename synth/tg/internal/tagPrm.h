#pragma once

#include <cstdint>

// One parameter of a parameter table (parts, system data, drum set-ups): how it is
// initialised, read, checked, received and followed up, and where it is stored.
template <class Owner>
struct TAG_PRM {
  void (Owner::*init)(const TAG_PRM&, uint8_t reset);
  uint8_t (Owner::*get)(const TAG_PRM&);
  bool (Owner::*check)(const TAG_PRM&);                  // false: not received
  int (Owner::*receive)(const TAG_PRM&, uint8_t value);  // nonzero: refused or unchanged
  void (Owner::*after)(const TAG_PRM&);
  uint8_t member;    // index into the owner's parameter bytes
  uint8_t rxSwitch;  // parameter bytes index of the receive switch, 255 none
  uint8_t defaults[4];
  uint8_t max, min;
};

// The rules the three tables share, on the owner's parameter bytes.
namespace prm {

template <class P>
uint8_t Clamp(const P& p, uint8_t value) {
  return value < p.min ? p.min : (value > p.max ? p.max : value);
}

// Reset kinds above 3 leave the value as it is.
template <class P>
void InitBasic(uint8_t* bytes, const P& p, uint8_t reset) {
  const uint8_t kind = reset & 0x0F;
  if (kind <= 3) bytes[p.member] = p.defaults[kind];
}

template <class P>
int RcvBasic(uint8_t* bytes, const P& p, uint8_t value) {
  bytes[p.member] = Clamp(p, value);
  return 0;
}

// The raw value is compared before clamping, as it arrives.
template <class P>
int RcvWithChk(uint8_t* bytes, const P& p, uint8_t value) {
  if (bytes[p.member] == value) return 1;
  bytes[p.member] = Clamp(p, value);
  return 0;
}

// Check, receive and, only when both pass, the after-receive action.
template <class Owner>
void Receive(Owner* owner, const TAG_PRM<Owner>& p, uint8_t value) {
  if (!(owner->*p.check)(p)) return;
  if ((owner->*p.receive)(p, value) != 0) return;
  (owner->*p.after)(p);
}

}  // namespace prm

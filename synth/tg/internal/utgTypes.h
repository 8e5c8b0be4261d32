#pragma once

#include <cstdint>

// Shared types of the tone-generator control.

// A message packed into 32 bits so it fits the queue as one word; the accessors below
// own the byte order (low byte the kind, top byte the part), so callers never shift by hand.
using MSG_TYPE = uint32_t;

inline constexpr uint8_t utg_MsgType(MSG_TYPE w) {
  return static_cast<uint8_t>(w);
}
inline constexpr uint8_t utg_MsgData1(MSG_TYPE w) {
  return static_cast<uint8_t>(w >> 8);
}
inline constexpr uint8_t utg_MsgData2(MSG_TYPE w) {
  return static_cast<uint8_t>(w >> 16);
}
inline constexpr uint8_t utg_MsgPart(MSG_TYPE w) {
  return static_cast<uint8_t>(w >> 24);
}
inline constexpr MSG_TYPE utg_MakeMsg(uint8_t type, uint8_t d1, uint8_t d2, uint8_t part) {
  return static_cast<MSG_TYPE>(type) | static_cast<MSG_TYPE>(d1) << 8 |
         static_cast<MSG_TYPE>(d2) << 16 | static_cast<MSG_TYPE>(part) << 24;
}

// Part bytes of a word.
inline constexpr uint8_t kUtgPartNone = 0x7F;
inline constexpr uint8_t kUtgPartAudioInput = 0xE0;
inline constexpr uint8_t kUtgPartAll = 0xFF;

// Reset byte of the initialisations: low nibble the kind, 40H all-parameter reset,
// 80H power-on.
inline constexpr uint8_t kUtgResetTq = 0;
inline constexpr uint8_t kUtgResetGm = 1;
inline constexpr uint8_t kUtgResetGm2 = 2;
inline constexpr uint8_t kUtgResetAllParameters = 0x40;
inline constexpr uint8_t kUtgResetPowerOn = 0x80;

// Answer of a voice inquiry: the voice's kind and a kind-dependent word.
struct UTG_VCE_INFO {
  uint32_t kind;
  uint16_t word;
};

namespace wsyn::sopw {
class CSuefIF;
namespace svtg {
class CSvtg;
}
}  // namespace wsyn::sopw

// What the synthesizer hands the tone generator at set-up.
struct UTG_INIT_PRM {
  unsigned char* voiceData;
  unsigned char* waveData;
  wsyn::sopw::CSuefIF* effectUnit;
  wsyn::sopw::svtg::CSvtg* voiceGenerator;
};

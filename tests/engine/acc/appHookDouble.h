#pragma once

// Recording double of the application's engine hooks: every call is kept in order so
// tests can check what the engine handed to the application.

#include <string>
#include <vector>

#include "core/model/types.h"

namespace hookdouble {

struct ChannelMessage {
  u8 kind, channel, data1, data2, extra;
  bool operator==(const ChannelMessage&) const = default;
};

struct ParameterChange {
  u8 high, mid, low;
  std::vector<u8> data;
  bool operator==(const ParameterChange&) const = default;
};

struct PlayPosition {
  u32 sectionTime, beatTime, beatLen, measTime, measLen;
};

struct ExtractCheck {
  u8 section, part, status, data, setupSend;
  u32 value;
  bool operator==(const ExtractCheck&) const = default;
};

struct Reservation {
  u8 current, next;
  bool operator==(const Reservation&) const = default;
};

struct Recorder {
  std::vector<ChannelMessage> channelMessages;
  std::vector<ParameterChange> parameterChanges;
  std::vector<std::vector<u8>> songSysEx;
  std::vector<PlayPosition> positions;
  std::vector<std::string> messages;
  std::vector<u32> tempos;
  std::vector<u8> playStops;
  std::vector<ExtractCheck> extractChecks;
  std::vector<Reservation> reservations;
  u32 onPlaySequenceCount = 0;
  u32 onEventOutputCount = 0;
  u32 keyEventCount = 0;
  u32 externalPlayMode = 0;  // answer of AppHook_IsExternalPlayMode
  // Answer of AppHook_CheckEventForExtract: 0 keeps, 1 drops, 2 or 3 replace with
  // `extractValue`.
  u32 extractResult = 0;
  u32 extractValue = 0;
};

// The calls since the last reset.
Recorder& recorder();
void reset();

}  // namespace hookdouble

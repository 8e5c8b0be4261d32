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

struct Recorder {
  std::vector<ChannelMessage> channelMessages;
  std::vector<ParameterChange> parameterChanges;
  std::vector<std::vector<u8>> songSysEx;
  std::vector<PlayPosition> positions;
  std::vector<std::string> messages;
  std::vector<u32> tempos;
  std::vector<u8> playStops;
  u32 onPlaySequenceCount = 0;
  u32 externalPlayMode = 0;  // answer of AppHook_IsExternalPlayMode
};

// The calls since the last reset.
Recorder& recorder();
void reset();

}  // namespace hookdouble

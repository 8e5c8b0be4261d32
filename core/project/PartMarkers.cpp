/*
 * Matches a name against eight spelling lists and turns the kind found, by a fixed offset, into a
 * style part number. The whole name has to equal a spelling, so "Bass Guitar" gives kind 0. The
 * marker list itself accepts anything: pushBack checks nothing, so canPushBack has to be asked
 * first to keep channels and kinds unique.
 */
#include "core/project/PartMarkers.h"

#include <array>

#include "core/project/MarkerStringCandidates.h"
#include "core/project/tAsgnInfo.h"

namespace {

constexpr s32 kFirstKind = 1;
constexpr s32 kLastKind = 8;
constexpr u8 kFirstPart = 8;  // style part of kind 1

// Kind k is entry k - 1.
const std::array<MarkerStringCandidates, 8> kPartKinds = {{
    {"Rhy1", "Rhythm1", "AddDrum"},
    {"Rhy2", "Rhythm2", "MainDrum"},
    {"Bass"},
    {"Chd1", "Chord1"},
    {"Chd2", "Chord2"},
    {"Pad"},
    {"Phr1", "Phrase1"},
    {"Phr2", "Phrase2"},
}};

}  // namespace

PartMarker::PartMarker(s32 channel, std::string_view text)
    : channel(channel), type(strToTypeDefault(text)) {}

s32 PartMarker::strToType(std::string_view text, bool caseSensitive, bool blankSensitive) {
  for (s32 kind = kFirstKind; kind <= kLastKind; ++kind) {
    if (kPartKinds[static_cast<size_t>(kind - 1)].in(text, caseSensitive, blankSensitive)) {
      return kind;
    }
  }
  return 0;
}

s32 PartMarker::strToTypeDefault(std::string_view text) {
  return strToType(text, false, false);
}

// Kinds 1-8 map to 8-15: "Phrase 1" is kind 7 and gives 8 + 7 - 1 = 14. The range check is needed
// because type can be set to any number; kind 0 would otherwise yield 7.
u8 PartMarker::getStylePart() const {
  if (type < kFirstKind || type > kLastKind) return kPartNone;
  return static_cast<u8>(kFirstPart + type - kFirstKind);
}

bool PartMarkers::isExist() const {
  for (const PartMarker& marker : markers_) {
    if (marker.type != 0) return true;
  }
  return false;
}

bool PartMarkers::canPushBack(const PartMarker& marker) const {
  if (marker.channel < 0 || marker.channel > 15) return false;
  if (marker.type < kFirstKind || marker.type > kLastKind) return false;
  for (const PartMarker& stored : markers_) {
    if (stored.channel == marker.channel || stored.type == marker.type) return false;
  }
  return true;
}

u8 PartMarkers::getStylePart(s32 channel) const {
  for (const PartMarker& marker : markers_) {
    if (marker.channel == channel) return marker.getStylePart();
  }
  return kPartNone;
}

#pragma once

// Part markers recognised in the song's track and instrument names, kept in the
// song's master record: which channel feeds which style part.

#include <string_view>
#include <vector>

#include "core/model/types.h"

struct PartMarker {
  PartMarker() = default;
  PartMarker(s32 channel, s32 type) : channel(channel), type(type) {}
  // Recognises the text (strToTypeDefault).
  PartMarker(s32 channel, std::string_view text);

  static s32 strToType(std::string_view text, bool caseSensitive, bool blankSensitive);
  // Letter case and spaces ignored.
  static s32 strToTypeDefault(std::string_view text);
  // Style part 8-15 of a kind 1-8, else 16 (no part).
  u8 getStylePart() const;

  s32 channel = 0;
  s32 type = 0;  // part-marker kind 0-8; 0 names no part
};

class PartMarkers {
 public:
  PartMarkers() = default;

  // True when a stored marker names a part.
  bool isExist() const;
  // True for a marker of channel 0-15 and kind 1-8 that shares neither channel
  // nor kind with a stored one: the first of two clashing markers wins.
  bool canPushBack(const PartMarker& marker) const;
  // The style part of the channel's first stored marker, 16 when none.
  u8 getStylePart(s32 channel) const;

  void clear() { markers_.clear(); }
  void pushBack(const PartMarker& marker) { markers_.push_back(marker); }
  const std::vector<PartMarker>& list() const { return markers_; }

 private:
  std::vector<PartMarker> markers_;
};

#pragma once

// Section markers recognised in the song's marker texts, kept in the song's
// master record, and the section candidates they give the analysis.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/types.h"

struct _tSecCandi;

struct SectionMarker {
  // Marker kinds: 1-15 name a section, 16 ends the running one, 0 names nothing.
  static constexpr s32 kNone = 0;
  static constexpr s32 kEndOfSection = 16;

  SectionMarker() = default;
  SectionMarker(u32 tick, s32 type, std::string text)
      : tick(tick), type(type), text(std::move(text)) {}
  // Recognises the text (strToTypeDefault).
  SectionMarker(u32 tick, std::string_view text);

  static s32 strToType(std::string_view text, bool caseSensitive, bool blankSensitive);
  // Letter case and spaces ignored.
  static s32 strToTypeDefault(std::string_view text);
  // The section number (0-19) a kind 1-15 names; nothing for other kinds.
  std::optional<int> toMaxSectionType() const;

  u32 tick = 0;
  s32 type = kNone;
  std::string text;
};

class SectionMarkers {
 public:
  SectionMarkers() = default;

  // True when a stored marker names a section of the variation set: 0 for two
  // variations, 1 for four. Any other set, or no markers, gives false.
  bool isExist(int variationMode) const;
  // True when the section belongs to the set and a stored marker names it.
  bool isSectionMarkerExist(int variationMode, int section) const;
  // The regions between consecutive markers as candidates named after the
  // opening marker; true when there is one. The first region of a name wins,
  // and the region after the last marker is not closed, so it is left out.
  bool convToSectionCandidates(int variationMode, std::vector<_tSecCandi>& out) const;

  // True when the section number belongs to the variation set.
  static bool isInVariationSet(int variationMode, int section);

  void clear() { markers_.clear(); }
  void pushBack(const SectionMarker& marker) { markers_.push_back(marker); }
  const std::vector<SectionMarker>& list() const { return markers_; }

 private:
  std::vector<SectionMarker> markers_;
};

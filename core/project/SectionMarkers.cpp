/*
 * Recognises marker texts by one table that ties each spelling to a marker kind and a section
 * number, then cuts the song into named regions at the markers. Queries go from the stored kind to
 * the section number and count it only if it belongs to the chosen variation set. Markers are
 * walked in stored order without sorting, so they have to be pushed by ascending tick for the
 * regions to come out right.
 */
#include "core/project/SectionMarkers.h"

#include <array>

#include "core/model/nameTables.h"
#include "core/project/MarkerStringCandidates.h"
#include "core/project/_tSecCandi.h"

namespace {

struct KindSpelling {
  s32 kind;
  int section;  // section number, -1 for the end marker
  MarkerStringCandidates texts;
};

// In matching order: Break (9) is tried after the Intro and Ending kinds.
const std::array<KindSpelling, 16> kSectionKinds = {{
    {1, 0, {"Main A"}},
    {2, 1, {"Main B"}},
    {3, 2, {"Main C"}},
    {4, 3, {"Main D"}},
    {5, 4, {"Fill A", "Fill In AA", "Fill AA"}},
    {6, 5, {"Fill B", "Fill In BB", "Fill BB"}},
    {7, 6, {"Fill C", "Fill In CC", "Fill CC"}},
    {8, 7, {"Fill D", "Fill In DD", "Fill DD"}},
    {10, 8, {"Intro I", "Intro 1", "Intro A"}},
    {11, 9, {"Intro II", "Intro 2", "Intro B"}},
    {12, 10, {"Intro III", "Intro 3", "Intro C"}},
    {13, 12, {"Ending I", "Ending 1", "Ending A"}},
    {14, 13, {"Ending II", "Ending 2", "Ending B"}},
    {15, 14, {"Ending III", "Ending 3", "Ending C"}},
    {9, 17, {"Break", "Fill In BA", "Fill BA"}},
    {16, -1, {"End of Section", "EOS", "End"}},
}};

constexpr u8 kOpenKind = 11;  // kind of a candidate opened by a marker

}  // namespace

SectionMarker::SectionMarker(u32 tick, std::string_view text)
    : tick(tick), type(strToTypeDefault(text)), text(text) {}

s32 SectionMarker::strToType(std::string_view text, bool caseSensitive, bool blankSensitive) {
  for (const KindSpelling& kind : kSectionKinds) {
    if (kind.texts.in(text, caseSensitive, blankSensitive)) return kind.kind;
  }
  return kNone;
}

s32 SectionMarker::strToTypeDefault(std::string_view text) {
  return strToType(text, false, false);
}

// Looked up because kind and section number do not run in step: kind 9 is section 17, kind 13 is
// section 12. The end marker's -1 gives nothing.
std::optional<int> SectionMarker::toMaxSectionType() const {
  for (const KindSpelling& kind : kSectionKinds) {
    if (kind.kind == type && kind.section >= 0) return kind.section;
  }
  return std::nullopt;
}

bool SectionMarkers::isInVariationSet(int variationMode, int section) {
  if (variationMode == 0) {
    // Two-variation set: Main A and B, Fill A and B, and of the intros and endings only the second
    // of each.
    return section == 0 || section == 1 || section == 4 || section == 5 || section == 9 ||
           section == 13;
  }
  if (variationMode == 1) {
    return (section >= 0 && section <= 10) || (section >= 12 && section <= 14) || section == 17;
  }
  return false;
}

bool SectionMarkers::isExist(int variationMode) const {
  for (const SectionMarker& marker : markers_) {
    const std::optional<int> section = marker.toMaxSectionType();
    if (section && isInVariationSet(variationMode, *section)) return true;
  }
  return false;
}

bool SectionMarkers::isSectionMarkerExist(int variationMode, int section) const {
  if (!isInVariationSet(variationMode, section)) return false;
  for (const SectionMarker& marker : markers_) {
    if (marker.toMaxSectionType() == section) return true;
  }
  return false;
}

bool SectionMarkers::convToSectionCandidates(int variationMode,
                                             std::vector<_tSecCandi>& out) const {
  out.clear();
  if (variationMode != 0 && variationMode != 1) return false;
  static const std::string kNull = "Null";
  _tSecCandi open;
  open.name = kNull;
  open.kind = kOpenKind;
  for (const SectionMarker& marker : markers_) {
    // A region closes at the next marker of whatever kind. Sections 0 at tick 0 and 1 at 1920,
    // then an end marker at 3840, give 0-1920 and 1920-3840. Two markers on one tick leave no
    // region for the first.
    if (open.name != kNull && open.timeS < marker.tick) {
      bool known = false;
      for (const _tSecCandi& kept : out) known = known || kept.name == open.name;
      if (!known) {
        open.timeE = marker.tick;
        out.push_back(open);
      }
    }
    const std::optional<int> section = marker.toMaxSectionType();
    const bool opens = section && isInVariationSet(variationMode, *section);
    // An end marker, an unrecognised text or a section outside the set opens nothing, so the
    // stretch up to the next marker becomes a gap.
    open.name = opens ? sectionName[static_cast<size_t>(*section)] : kNull;
    open.timeS = marker.tick;
    open.timeE = 0;
  }
  return !out.empty();
}

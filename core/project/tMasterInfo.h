#pragma once

// Song-wide facts every analysis stage reads, hence a struct with public fields.
// All ticks here use `division`; code that rescales a song must convert every
// list, markers included, or bars and chords drift apart.

#include <cstddef>
#include <vector>

#include "core/model/masterRecords.h"
#include "core/model/tChord.h"
#include "core/model/types.h"
#include "core/project/PartMarkers.h"
#include "core/project/SectionMarkers.h"

struct tMasterInfo {
  // Resolution of a record that holds no song yet.
  static constexpr u16 kDefaultDivision = 960;
  // What a song can give these lists, and so all that a project may bring: the song
  // reader stops at this many bar lines, and no text of a song is longer than its file.
  // Bounding the texts as read keeps their escaped form, at six characters a byte,
  // within what a project file takes on its line.
  static constexpr size_t kMaxBarLines = size_t{1} << 20;
  static constexpr size_t kMaxTextBytes = 768000;

  tMasterInfo() = default;
  ~tMasterInfo() = default;
  tMasterInfo(const tMasterInfo&) = default;
  tMasterInfo& operator=(const tMasterInfo&) = default;
  tMasterInfo(tMasterInfo&&) noexcept = default;
  tMasterInfo& operator=(tMasterInfo&&) noexcept = default;

  // Back to the constructed state: times 0, division 960, every list empty.
  void clear();

  u64 songLength = 0;
  u64 firstNoteOnTime = 0;
  u64 lastNoteOnTime = 0;
  u64 lastNoteOffTime = 0;
  // Ticks per quarter note of every tick here and in the track records; the
  // song's own division once a song is read.
  u16 division = kDefaultDivision;
  std::vector<u64> barLine;  // start tick of every bar, ascending
  std::vector<tTS> ts;
  std::vector<tChord> chord;
  std::vector<tKS> ks;
  std::vector<tTempo> tempo;
  std::vector<tAllMarker> allMarker;
  SectionMarkers sectionMarker;
  PartMarkers partMarker;
};

#pragma once

// One style section being built: its song region and the settings it plays with.
// It is found by name, never by list position, since the list order carries no
// meaning; and it keeps its own copy of all track records, so editing one
// section's assignment leaves the others alone.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/types.h"
#include "core/project/CTrkInfo.h"

struct tXmlElement;

class CSecInfo {
 public:
  // Which key signature is in force (keySigMode).
  static constexpr u8 kKeySigSmf = 0;
  static constexpr u8 kKeySigEst = 1;
  static constexpr u8 kKeySigMan = 2;
  // Key index (mode * 12 + root, keyName row) that stands for no key signature.
  static constexpr u8 kNoKeySig = 24;
  // Track records are indexed by MIDI channel; a project naming another is damaged.
  static constexpr int kMaxTracks = 16;

  CSecInfo() = default;
  CSecInfo(const CSecInfo& other) = default;
  CSecInfo& operator=(const CSecInfo& other) = default;
  CSecInfo(CSecInfo&&) noexcept = default;
  CSecInfo& operator=(CSecInfo&&) noexcept = default;
  virtual ~CSecInfo() = default;

  // Times, name, key, key signatures and time signature back to their initial
  // values; the chords and the track records stay.
  void init();

  // --- Section kind, by name ("Fill In BA" is the break, never a fill) ---
  bool isMain() const;
  bool isFillBreak() const;
  bool isBreak() const;
  bool isFill() const;
  bool isIntro() const;
  bool isEnding() const;
  // Section number 0-19 of the exact name; 20 when none matches.
  u8 getSecNo() const;

  // True when the track's main chord-table item is a drum table.
  bool hasDrumCtab(u8 trk) const;
  // The lowest channel assigned to the part; 255 when none is.
  u8 getAssingedCh(u8 part) const;

  // The smaller format has no low and high zones.
  void shrinkParamForQLF1_0();
  // Removes every part assignment and zone setting; voice, attribute, quantise
  // and mixer values stay.
  void clearStylePart();
  // Takes the chords of source (times from the section start) that fall within
  // the section's length, up to the first one that does not.
  void copyChordInfo(const std::vector<tChord>& source);

  // --- Project XML ("secInfo") ---
  // A failing track record gives its code nested under kTrackRecord; lines
  // written so far stay. indent: blanks in front of every line, those of the
  // elements that hold the section; its track records go straight into lines
  // at their depth.
  Result convToXml(int number, std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlChord(std::vector<std::string>& lines) const;
  // kTrackRecord: a track record that fails or names no channel 0-15; kNameTooLong: a
  // name longer, unescaped, than a song's text (tMasterInfo::kMaxTextBytes).
  struct XmlStep {
    enum : unsigned { kNoNumber = 1, kChordList = 2, kTrackRecord = 3, kNameTooLong = 4 };
  };
  // Fills the record from one "secInfo" element; number receives its "no" (-1
  // first). Fields read before a failure stay.
  Result parseXml(const tXmlElement& element, int& number);
  // What parseXml takes to read, into a new record, the element convToXml writes now.
  tXmlReadCost xmlReadCost() const;
  // A name as the "name" element holds it, and back: escaped for XML on one line, its leading
  // blanks (a style's marker may begin with some) as references, since a reader takes the
  // blanks that begin a line for its indentation.
  static std::string nameToXml(const std::string& name);
  static std::string nameFromXml(std::string_view text);

  u64 timeS = 0;
  u64 timeE = 0;  // exclusive
  std::string name;
  u8 keyR = 0;                 // pitch class 0-11
  u8 keyMm = 0;                // 0 major, 1 minor
  std::vector<tChord> chords;  // times count from timeS
  u8 keySigMode = kKeySigEst;
  u8 keySigSmf = 0;  // key indices, keyName rows
  u8 keySigEst = 0;
  u8 keySigMan = 0;
  // Which rule gave keySigEst; kept for the analysis only, projects do not store it.
  enum class KeyEstRule : u8 { kEstimate, kWrittenMode };
  KeyEstRule keySigEstRule = KeyEstRule::kEstimate;
  u8 tsN = 4;
  u8 tsD = 4;
  std::vector<CTrkInfo> trkInfo;  // index = MIDI channel
};

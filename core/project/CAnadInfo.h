#pragma once

// Everything the analysis leaves behind besides the song record, in one place so
// that clearing before a new song cannot miss a list.
// Only the sections go to project XML: the chroma and markable-chord lists live on
// only in the older binary file, and the rhythm groups survive clear() on purpose.

#include <string>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/CBarProperty.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CNoteAlncLabel.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/tChExistLabel.h"
#include "core/project/tChExistOfLabel.h"

struct tXmlElement;

// Chroma record; only carried through the older binary project file.
struct tAnalyzedCroma {
  std::vector<u16> values16;
  std::vector<std::vector<u64>> groups64;
  std::vector<u64> valuesA64;
  u32 value32 = 0;
  std::vector<u64> valuesB64;
  u64 value64 = 0;

  void clear() { *this = tAnalyzedCroma(); }
};

// One entry of the markable-chord list; only carried through the older binary project file.
struct tMarkableChordEntry {
  u64 valueA = 0;
  u64 valueB = 0;
};
using tMarkableChord = std::vector<tMarkableChordEntry>;

class CAnadInfo {
 public:
  CAnadInfo() = default;
  virtual ~CAnadInfo() = default;
  CAnadInfo(const CAnadInfo&) = default;
  CAnadInfo& operator=(const CAnadInfo&) = default;
  CAnadInfo(CAnadInfo&&) noexcept = default;
  CAnadInfo& operator=(CAnadInfo&&) noexcept = default;

  // Empties everything but the rhythm groups, before a song is analysed or a
  // project is opened.
  void clear();
  // Before an undo snapshot is read back: the snapshot holds only the sections.
  void resetForUndoParseXml() { fabSec.clear(); }

  // A failure writing the sections gives its code nested under kSections, leaving only the
  // opening line appended.
  // indent: blanks in front of every line, those of the elements that hold the
  // results; the style goes straight into lines at its depth.
  Result convToXml(std::vector<std::string>& lines, size_t indent = 0) const;
  // Reads the children of "anadInfo"; a failure reading the sections gives
  // its code nested under kSections. Nothing is emptied first.
  struct XmlStep {
    enum : unsigned { kSections = 1 };
  };
  Result parseXml(const std::vector<tXmlElement>& elements);
  // What parseXml takes to read, into empty results, the element convToXml writes now.
  tXmlReadCost xmlReadCost() const { return fabSec.xmlReadCost(); }

  tAnalyzedCroma croma;
  tMarkableChord markableChord;
  CFabricateSec fabSec;
  CBarProperty barProperty;
  std::vector<CNoteAlncLabel> noteAlncLabels;  // one per bar
  std::vector<tChExistLabel> chExistLabels;
  std::vector<tChExistOfLabel> chExistOfLabels;
  std::vector<u8> rhythmBarMarks;  // one per bar; the fill bars found by the rhythm alliance
  // Left alone by clear: the rhythm-alliance analysis decides whether it starts afresh.
  std::vector<_tLabelRhythmGrp> rhythmGroups;
};

#pragma once

// The chunk builder of QLF2.0 styles (export and preview). The two QLF1.0
// builders derive from it and change only which tracks get a record, the
// record defaults and where the lower-note flag is read.

#include <vector>

#include "core/convert/CasmCombiner.h"
#include "core/model/CSection.h"
#include "core/model/result.h"

class CasmCombinerV2_0ForV2_0 : public CasmCombiner {
 public:
  bool build(const CFabricateSec& style, std::vector<unsigned char>& image) override;
  void setCTabData(CCtabData* record, const tAsgnInfo* asgn) override;
  // Adds the chord-table records of one section. Code 5 nests a failed append.
  virtual Result makeCtabDataFromAssignInfo(const CFabricateSec& style, CSection* section,
                                            int sectionIndex, int key);

  // Appends one new section per style section; the caller owns them. Code 2
  // nests a failed name list (that section is dropped and the walk ends).
  Result makeCasm(const CFabricateSec& style, std::vector<CSection*>& sections);
  // Joins the sequence in image with the sections into one style file: one
  // track, format 0. Codes: 1 load, 2 merge, 5 header, 6 sections, 7 store.
  Result combineQLF(std::vector<unsigned char>& image, const std::vector<CSection*>& sections);

  static void setSourceChordTypeFromConvMain(CCtabData* record, u8 conv, bool lowerNote);
  // key: 0-11 major, 12 and above minor.
  static void setSourceChordTypeFromCtabMain(CCtabData* record, u8 ctab, u8 conv, int key);

 protected:
  // The per-target choices of the record walk.
  virtual bool hasOwnRecord(const CFabricateSec& style, int sectionIndex,
                            const tAsgnInfo& asgn) const;
  virtual tAsgnInfo assignmentFor(const tAsgnInfo& stored) const { return stored; }
  virtual bool lowerNoteFlag(const CFabricateSec& style, int sectionIndex, u8 track) const;
  // The placeholder record of a track that carries a rhythm part alone.
  virtual void setDummyCTabData(CCtabData* record);
  // Only QLF2.0 records have the low and high zones.
  virtual bool hasOuterZones() const { return true; }
};

#pragma once

// Chunk builder for previewing a QLF1.0 style on this system's QLF2.0 engine:
// one zone, the audition defaults, and a fill reads the lower-note flag of its
// Main, whose accompaniment the preview plays in the fill.

#include "core/convert/CasmCombinerV2_0ForV2_0.h"

class CasmCombinerV2_0ForAuditionV1_0 : public CasmCombinerV2_0ForV2_0 {
 public:
  void setCTabData(CCtabData* record, const tAsgnInfo* asgn) override;
  // The low and high zones back to their neutral values, no split.
  static void resetForV1_0(tAsgnInfo& asgn);

 protected:
  tAsgnInfo assignmentFor(const tAsgnInfo& stored) const override;
  bool lowerNoteFlag(const CFabricateSec& style, int sectionIndex, u8 track) const override;
  void setDummyCTabData(CCtabData* record) override;
  bool hasOuterZones() const override { return false; }
};

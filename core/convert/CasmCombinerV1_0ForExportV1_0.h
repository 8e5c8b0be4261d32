#pragma once

// Chunk builder of a QLF1.0 style file (disk or keyboard): Ctab records, and
// fills carry only the rhythm parts.

#include "core/convert/CasmCombinerV2_0ForAuditionV1_0.h"

class CasmCombinerV1_0ForExportV1_0 : public CasmCombinerV2_0ForAuditionV1_0 {
 public:
  void setCTabData(CCtabData* record, const tAsgnInfo* asgn) override;

 protected:
  bool hasOwnRecord(const CFabricateSec& style, int sectionIndex,
                    const tAsgnInfo& asgn) const override;
  bool lowerNoteFlag(const CFabricateSec& style, int sectionIndex, u8 track) const override;
  void setDummyCTabData(CCtabData* record) override;
};

#pragma once

// Takes an existing style apart for a new conversion. The source's own chord
// tables are kept by reference (kind 14) rather than re-derived, so a preview
// must be handed the source segments again.

#include <string>
#include <vector>

#include "core/convert/parseSMF.h"
#include "core/model/CCtabData.h"
#include "core/model/CSection.h"
#include "core/model/CSmfStyle.h"
#include "core/project/CFabricateSec.h"

class parseSty : public parseSMF {
 public:
  // Chord-table kind of a track that keeps the source style's record.
  static constexpr u8 kCtabStyOriginated = 14;

  parseSty(CalventoConfig& config, styleEnvPrm& styleEnv);
  ~parseSty() override = default;

  using parseSMF::read;
  // Steps: 1 style load, 2 song load, 3 division, 4 song normalising, 5 style
  // normalising and collection, 6 and 7 zero-length notes, 8 per-track check.
  // The second song is not touched.
  virtual Result read(std::vector<char>& bytes, CSmfStyle& style, CSmf& song, CSmf& unused,
                      CInfoSmf& info, mixerMngr& mixer);
  // One section per section marker, up to the last bar line.
  Result makeStylePart(const CSmfStyle& style, const tMasterInfo& master,
                       CFabricateSec& fabricated) const;
  // Moves the style's sections to the sequence's markers; every section must be
  // matched. Sets the error text on failure.
  enum ImportStep : unsigned { kImportNoLength = 1, kImportNoMatch = 2, kImportUnmatched = 3 };
  Result importSEQ(const tMasterInfo& master, CFabricateSec& fabricated);
  // New segments for an audition, appended to out; the caller owns them, also
  // the ones made before a failure.
  Result makeCasmWithSty(const std::vector<CSection*>& reference, const CFabricateSec& fabricated,
                         std::vector<CSection*>& out) const;
  // Copies the reference segment's record of the track.
  Result makeCtabDataWithSty(const std::vector<CSection*>& reference, const std::string& name,
                             u8 trk, CCtabData& out) const;

  const std::string& getStyErrorText() const { return styErr_; }

 private:
  CalventoConfig& config_;
  std::string styErr_;
};

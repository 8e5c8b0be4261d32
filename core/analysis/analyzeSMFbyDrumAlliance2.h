#pragma once

// Drum pattern label of every bar: bars whose drums play (nearly) the same
// pattern share a unite label, numbered from the most common pattern down, and
// within a label the bars that agree note for note share a variant number
// (altLabel). The constructor runs the whole analysis into the result list.

#include <vector>

#include "core/analysis/analyzeSMFbyDrumAllianceSupper.h"
#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/CNoteAlncLabel.h"

// One (note, pattern) pair being counted or selected.
struct _tLabelInfo {
  u8 trk = 0;
  u8 noteNo = 0;
  s64 label = 0;
  u64 reserved = 0;
  u64 count = 0;
  u64 bits = 0;
};

// Per note: the similar patterns that were rewritten, as (simLabel, keepLabel, mark).
struct _tLabelSimilarity {
  s64 simLabel = 0;
  s64 keepLabel = 0;
  s64 mark = 0;
};
struct _tLabelSimilarityNote {
  u8 trk = 0;
  u8 noteNo = 0;
  std::vector<_tLabelSimilarity> triples;
};
using _tLabelSimilarityRelation3 = std::vector<_tLabelSimilarityNote>;

class analyzeSMFbyDrumAlliance2 : public analyzeSMFbyDrumAllianceSupper {
 public:
  analyzeSMFbyDrumAlliance2(const CInfoSmf& song, std::vector<CNoteAlncLabel>& result);
  ~analyzeSMFbyDrumAlliance2() override = default;

 private:
  void doAnalyzeSmf();
  // Per-note labels with similar patterns merged.
  Result investLabelPerNote(const std::vector<_tCDistributeForRhythmAlnc>& notes,
                            _tRhyPattern& pattern) const;
  void makeLabelPerNoteSimilarityRelation(const _tRhyPattern& dictionary,
                                          _tLabelSimilarityRelation3& relation) const;
  void recountLabelPerNoteAsSimilarity(const _tLabelSimilarityRelation3& relation,
                                       _tRhyPattern& pattern) const;
  void investUniteLabel(const _tRhyPattern& pattern);
  bool addMostLabelPerNote(const _tRhyPattern& pattern, size_t barCount,
                           std::vector<_tLabelInfo>& selection) const;
  void assignUniteLabelForBar(const _tRhyPattern& pattern, size_t barCount,
                              const std::vector<_tLabelInfo>& selection, u64& counter);
  void classifyUniteLabel(const _tRhyPattern& pattern);

  std::vector<CNoteAlncLabel>& result_;
  // Most cells in which two patterns of one note may differ and still merge.
  int bitTolerance = 5;
  // Most selected notes in which a bar may differ from a pattern and still take its label.
  int mismatchTolerance = 4;
};

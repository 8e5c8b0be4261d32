#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/playback/ctab/CCtab.h"

// The channel tables of the style loaded in the engine: one table per engine block (24),
// the sections' assignment to them, and a snapshot of every section's records.
class CQlf {
 public:
  static constexpr int kBlocks = 24;
  static constexpr int kSections = 20;
  // Steps of the section and track functions' results: the index argument (missing, or
  // naming no table), the section number, the section's block, a block no table holds.
  enum SectionStep : unsigned { kIndex = 1, kSection = 2, kNoSectionBlock = 3, kTableBlock = 4 };

  CQlf() = default;
  virtual ~CQlf() = default;

  // reuse false: new tables at the given level; true: the same objects re-pointed.
  Result build(u8 level, bool reuse);
  CCtab* getCtab(int index);
  bool isSectionCtab(int section);
  Result getSectionCtabIndex(int section, int* index);
  Result setSectionCtab(int section, int index);
  Result clearSectionCtab(int section);
  Result trkOn(int index, u8 first, u8 second);
  Result saveSectionCopies();
  Result restoreSectionCopies();
  Result clear();
  size_t tableCount() const { return tables_.size(); }
  u8 level() const { return level_; }

 private:
  // Index of the table holding the block; -1 when none does.
  int tableOf(const u8* block) const;

  u8 level_ = 2;
  std::vector<std::unique_ptr<CCtab>> tables_;
  std::array<std::array<std::array<u8, 65>, 16>, kSections> sectionCopies_{};
};

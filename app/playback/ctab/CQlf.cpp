/*
 * Keeps one table object per engine block, in block order, so a table's index is also its engine
 * block number. Sections are not stored here: the engine holds a block pointer for each, and
 * tableOf turns that pointer into an index by comparing addresses. build has to run first, since
 * lookups find nothing in an empty list. The level given to a fresh build is kept and used again
 * whenever a table is re-pointed or attached. The section snapshots live apart from the tables and
 * survive both clear and a rebuild.
 */
#include "app/playback/ctab/CQlf.h"

#include <cstring>

#include "app/playback/Quenta4AcmpWrapper.h"

namespace {

// The engine hands blocks out read-only; this layer edits the loaded style in place.
u8* engineBlock(int number) {
  return const_cast<u8*>(gQuenta4AcmpWrapper.getCtabPtr(static_cast<u32>(number)));
}

}  // namespace

int CQlf::tableOf(const u8* block) const {
  // Without this check a section that has no block could match a table whose own block is null.
  if (block == nullptr) return -1;
  for (size_t i = 0; i < tables_.size(); ++i) {
    if (tables_[i]->block() == block) return static_cast<int>(i);
  }
  return -1;
}

// A fresh build destroys the old tables, so pointers from getCtab end there. If the engine lacks
// block 5, tables 0 to 4 stay and the call fails. With reuse the level argument is ignored in
// favour of the stored one.
Result CQlf::build(u8 level, bool reuse) {
  enum Step : unsigned { kTables = 1, kNoEngineBlock = 1, kTableCount = 2 };
  Result failure = kOk;
  if (!reuse) {
    level_ = level;
    tables_.clear();
    for (int i = 0; i < kBlocks && failure == kOk; ++i) {
      u8* block = engineBlock(i);
      if (block == nullptr) {
        failure = failStep(kNoEngineBlock);
        break;
      }
      auto table = std::make_unique<CCtab>();
      table->attach(block, level_);
      table->convert(2, 2, level_);
      tables_.push_back(std::move(table));
    }
  } else {
    for (int i = 0; i < kBlocks; ++i) {
      u8* block = engineBlock(i);
      if (block == nullptr) {
        failure = failStep(kNoEngineBlock);
        break;
      }
      // Missing tables are not created here; the count check after the loops reports them, for
      // instance when reuse follows clear.
      if (static_cast<size_t>(i) >= tables_.size()) continue;
      tables_[i]->repoint(block);
      tables_[i]->setLevel(level_);
    }
  }
  if (failure == kOk && tables_.size() != kBlocks) failure = failStep(kTableCount);
  return failure == kOk ? kOk : failStep(kTables, failure);
}

CCtab* CQlf::getCtab(int index) {
  return index >= 0 && static_cast<size_t>(index) < tables_.size() ? tables_[index].get() : nullptr;
}

bool CQlf::isSectionCtab(int section) {
  if (section < 0 || section >= kSections) return false;
  return tableOf(gQuenta4AcmpWrapper.getSectionCtabPtr(static_cast<u32>(section))) >= 0;
}

// Apart from a missing index pointer, every failure leaves -1 in the output, because it is set
// before the other checks.
Result CQlf::getSectionCtabIndex(int section, int* index) {
  if (index == nullptr) return failStep(kIndex);
  *index = -1;
  if (section < 0 || section >= kSections) return failStep(kSection);
  const u8* block = gQuenta4AcmpWrapper.getSectionCtabPtr(static_cast<u32>(section));
  if (block == nullptr) return failStep(kNoSectionBlock);
  const int found = tableOf(block);
  if (found < 0) return failStep(kTableBlock);
  *index = found;
  return kOk;
}

// The engine is given the table's own block address, which is what lets tableOf find this table
// for the section later. Several sections may share one table.
Result CQlf::setSectionCtab(int section, int index) {
  if (section < 0 || section >= kSections) return failStep(kSection);
  if (index < 0 || static_cast<size_t>(index) >= tables_.size()) return failStep(kIndex);
  u8* block = tables_[index]->block();
  if (block == nullptr) return failStep(kTableBlock);
  gQuenta4AcmpWrapper.setSectionCtabPtr(static_cast<u32>(section), block);
  return tables_[index]->attach(block, level_);
}

Result CQlf::clearSectionCtab(int section) {
  if (section < 0 || section >= kSections) return failStep(kSection);
  gQuenta4AcmpWrapper.setSectionCtabPtr(static_cast<u32>(section), nullptr);
  return kOk;
}

Result CQlf::trkOn(int index, u8 first, u8 second) {
  CCtab* table = getCtab(index);
  if (table == nullptr) return failStep(kIndex);
  return table->trkOn(first, second);
}

// A section with no table is saved as the default records, so every slot of the snapshot is
// filled.
Result CQlf::saveSectionCopies() {
  for (int section = 0; section < kSections; ++section) {
    const int found = tableOf(gQuenta4AcmpWrapper.getSectionCtabPtr(static_cast<u32>(section)));
    QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
    for (int track = 0; track < 16; ++track) {
      CCtabTrk* trk = found >= 0 ? tables_[found]->getTrk(track) : nullptr;
      const u8* source = trk != nullptr ? trk->copy() : Quenta4AcmpWrapper::getDefaultCtb2(track);
      std::memcpy(sectionCopies_[section][track].data(), source, 65);
    }
  }
  return kOk;
}

// Uses the assignment as it is now, not as it was when saving. Where sections share a table, the
// highest-numbered one is written last and wins. Sections without a table are skipped.
Result CQlf::restoreSectionCopies() {
  for (int section = 0; section < kSections; ++section) {
    const int found = tableOf(gQuenta4AcmpWrapper.getSectionCtabPtr(static_cast<u32>(section)));
    if (found < 0) continue;
    QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
    for (int track = 0; track < 16; ++track) {
      if (CCtabTrk* trk = tables_[found]->getTrk(track))
        trk->setCopy(sectionCopies_[section][track].data());
    }
  }
  return kOk;
}

// Drops the tables, and with them any pointer from getCtab; the level and the snapshots stay.
Result CQlf::clear() {
  tables_.clear();
  return kOk;
}

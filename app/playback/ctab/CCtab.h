#pragma once

#include <memory>
#include <vector>

#include "app/playback/ctab/CCtabTrk.h"

// One channel-table block of the loaded style: a run of records, one track object per
// source track 0-15.
class CCtab {
 public:
  CCtab() = default;
  virtual ~CCtab() = default;

  Result attach(u8* block, u8 level);
  Result createTrks(u8 level);
  Result repoint(u8* block);
  Result reload(bool keep);
  Result trkOn(u8 first, u8 second);
  void convert(u8 from, u8 to, u8 via);
  void setLevel(u8 level);
  Result alignBass();
  CCtabTrk* getTrk(size_t index);
  Result clear();
  u8* block() const { return block_; }
  size_t trackCount() const { return tracks_.size(); }

 private:
  // Hands each record of the block (at most 16, "Ctb2" only) to its track.
  Result walk(bool keep);

  u8* block_ = nullptr;
  std::vector<std::unique_ptr<CCtabTrk>> tracks_;
};

#pragma once

// Quantised copies of one song, one per distinct set of per-track settings.
// The sections of one extraction run mostly share their settings and only read
// the copy, so each copy is made once instead of once per section.

#include <list>

#include "core/convert/quantize.h"
#include "core/model/CSmf.h"
#include "core/model/result.h"
#include "core/project/CInfoSmf.h"

class quantizedSongCache {
 public:
  // Both must outlive the cache and stay unchanged while it is used.
  quantizedSongCache(const CInfoSmf& info, const CSmf& song) : info_(info), song_(song) {}

  // The song re-quantised by prms (seqExtracterUtil::reformEachTrk), valid as
  // long as the cache; a failure returns its code and keeps nothing.
  Result get(const quantize::TrkPrms& prms, const CSmf*& copy);

 private:
  struct Entry {
    quantize::TrkPrms prms{};
    CSmf song;
  };
  const CInfoSmf& info_;
  const CSmf& song_;
  std::list<Entry> copies_;  // a list: handed-out copies never move
};

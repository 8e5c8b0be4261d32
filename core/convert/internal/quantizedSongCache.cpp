/*
 * Searches the copies for equal settings and builds a new one in place at the list's end when none
 * match.
 */
#include "core/convert/internal/quantizedSongCache.h"

#include <algorithm>

#include "core/convert/seqExtracterUtil.h"

Result quantizedSongCache::get(const quantize::TrkPrms& prms, const CSmf*& copy) {
  const auto found = std::find_if(copies_.begin(), copies_.end(),
                                  [&prms](const Entry& entry) { return entry.prms == prms; });
  if (found != copies_.end()) {
    copy = &found->song;
    return kOk;
  }
  Entry& made = copies_.emplace_back();
  made.prms = prms;
  const Result r = seqExtracterUtil().reformEachTrk(info_, prms, song_, made.song);
  if (failed(r)) {
    // The entry already carries its prms, so if it stayed, the next call with these settings would
    // return it as a finished copy.
    copies_.pop_back();
    return r;
  }
  copy = &made.song;
  return kOk;
}

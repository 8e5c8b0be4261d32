/*
 * Checks a cache of quantised songs by pointer identity and by stored bytes, taking a fresh
 * reformEachTrk run as the reference for each setting.
 */
#include "core/convert/internal/quantizedSongCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/convert/seqExtracterUtil.h"
#include "tests/core/convert/trackSongs.h"

namespace {

std::vector<u8> bytesOf(const CSmf& song) {
  std::vector<u8> bytes;
  // ASSERT_EQ needs a void function, so a failed store is recorded and the test carries on.
  EXPECT_EQ(song.store(bytes), kOk);
  return bytes;
}

// Sections with equal settings must share one copy, and a section with other
// settings must never be handed a copy quantised for someone else.
TEST(quantizedSongCache, SharesOnlyBetweenEqualSettings) {
  tracksong::Song16 notes;
  notes.note(0, 60, 10, 400).note(0, 62, 500, 700).note(3, 48, 470, 900);
  const auto song = notes.build();
  CInfoSmf info;
  info.master = tracksong::masterOf(480, notes.end);

  quantize::TrkPrms loose{};
  quantize::TrkPrms snapped{};
  snapped[0] = {.qntEnable = 1, .qntBase = 120, .slitBefore = 60, .slitAfter = 60};

  quantizedSongCache cache(info, *song);
  const CSmf* first = nullptr;
  const CSmf* again = nullptr;
  const CSmf* other = nullptr;
  ASSERT_EQ(cache.get(loose, first), kOk);
  ASSERT_EQ(cache.get(snapped, other), kOk);
  // Asking for loose again after snapped shows that a request with other settings in between does
  // not displace the first copy.
  ASSERT_EQ(cache.get(loose, again), kOk);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);

  for (const auto& [prms, copy] : {std::pair{loose, first}, std::pair{snapped, other}}) {
    CSmf fresh;
    ASSERT_EQ(seqExtracterUtil().reformEachTrk(info, prms, *song, fresh), kOk);
    EXPECT_EQ(bytesOf(*copy), bytesOf(fresh));
  }
  // If both settings gave the same bytes, the comparisons above could not reveal a swapped copy.
  EXPECT_NE(bytesOf(*first), bytesOf(*other));
}

}  // namespace

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "core/model/CCnttData.h"
#include "core/model/CCtabData.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CBarProperty.h"
#include "core/project/CDistributeInfo.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CNoteAlncLabel.h"
#include "core/project/CSecInfo.h"
#include "core/project/CTrkInfo.h"
#include "core/project/mixerChMngr.h"
#include "core/project/tCTabPrm.h"
#include "core/project/tMasterInfo.h"

namespace {

// A declared copy or virtual destructor silently turns std::move into a deep copy;
// the readers move whole track and section records, so every peak used to double.
template <typename... Records>
constexpr bool allMoveCheaply() {
  return (... &&
          (std::is_nothrow_move_constructible_v<Records> &&
           std::is_nothrow_move_assignable_v<Records> && std::is_copy_constructible_v<Records>));
}
static_assert(allMoveCheaply<CTrkInfo, CSecInfo, CDistributeInfo, CFabricateSec, CAnadInfo,
                             CInfoSmf, tMasterInfo, CBarProperty, CNoteAlncLabel, mixerChMngr,
                             tCTabPrm, CCtabData, CCnttData>());

// The moved record takes the source's storage instead of a copy of it.
TEST(RecordMoves, SectionTakesItsTrackRecordsWithoutCopying) {
  CSecInfo section;
  section.trkInfo.resize(CSecInfo::kMaxTracks);
  const CTrkInfo* records = section.trkInfo.data();
  CSecInfo moved(std::move(section));
  EXPECT_EQ(moved.trkInfo.data(), records);
  CSecInfo assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.trkInfo.data(), records);
}

}  // namespace

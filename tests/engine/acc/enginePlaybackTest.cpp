// A style as the conversion core writes it, loaded by the engine's own loader and played
// over chords: transposition by its chord table, a fill between two rounds of the main,
// and a stop that ends the sounding note.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/CCtabData.h"
#include "core/model/CEvnt.h"
#include "core/model/CSection.h"
#include "core/model/CSmfStyle.h"
#include "core/model/CTrk.h"
#include "engine/acc/accControl.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accSectChange.h"
#include "engine/acc/styleLoad.h"
#include "tests/core/model/smfTestEvents.h"
#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;

// The notes, the record's track number and its part all use this channel, which lets the test
// expect it on each note message sent.
constexpr u8 kChannel = 10;

CEvnt* noteEvent(u64 time, u8 status, u8 note, u8 velocity) {
  return smftest::channelEvnt(time, status, kChannel, note, velocity);
}

// Division 480; Main A plays 36 on beat 1 and 43 on beat 4, Fill In AA plays 38 on
// beat 1; one segment for both with a chord table for channel 10.
std::vector<u8> playbackStyleImage() {
  // Times count from the start of the track, not of the section: the fill's note at 1920 falls on
  // its own first beat, one bar of 4 x 480 after Main A begins.
  CSmfStyle style;
  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = 480;
  EXPECT_EQ(style.setHead(head), kOk);
  CTrk* trk = new CTrk;
  trk->pushBackEvent(smftest::meta(0, 0x06, "SInt"));
  trk->pushBackEvent(smftest::meta(0, 0x06, "QLF2"));
  trk->pushBackEvent(smftest::meta(0, 0x06, "Main A"));
  trk->pushBackEvent(noteEvent(0, 0x90, 36, 100));
  trk->pushBackEvent(noteEvent(480, 0x80, 36, 0));
  trk->pushBackEvent(noteEvent(1440, 0x90, 43, 90));
  trk->pushBackEvent(noteEvent(1680, 0x80, 43, 0));
  trk->pushBackEvent(smftest::meta(1920, 0x06, "Fill In AA"));
  trk->pushBackEvent(noteEvent(1920, 0x90, 38, 80));
  trk->pushBackEvent(noteEvent(2160, 0x80, 38, 0));
  trk->pushBackEvent(smftest::meta(3840, 0x2F, ""));
  EXPECT_EQ(style.addTrk(trk), kOk);

  CSection section;
  // 17 is the length of the list without its terminator: 6 for the first name, 1 for the comma and
  // 10 for the second.
  section.setNameList("Main A,Fill In AA", 17);
  CCtabData* record = new CCtabData;
  // The defaults have to come first, since they would otherwise overwrite the fields set below.
  record->setDefault(2);
  record->setTrkNo(kChannel);
  record->setPart(kChannel);
  record->setPartEdit(0x80);
  const u8 allRoots[2] = {0x0F, 0xFF};
  const u8 allTypes[5] = {0x07, 0xFF, 0xFF, 0xFF, 0xFF};
  record->setTrkSwByRoot(allRoots, 2);
  record->setTrkSwByChordType(allTypes, 5);
  record->setSourceChordRoot(0);
  record->setSourceChordType(0);
  // Split points at 0 and 127 put every key in the main zone, so only that zone's rules are set.
  record->setLowerSplitPoint(0);
  record->setUpperSplitPoint(127);
  record->setNtr(CCtabData::kMainZone, 0);
  record->setNtt(CCtabData::kMainZone, 1);
  record->setNttOnBass(CCtabData::kMainZone, 1);
  // Chord root 5, used later by the test, does not exceed this key, so notes move up by 5 rather
  // than down by 7.
  record->setHighestKey(CCtabData::kMainZone, 7);
  record->setLowLimit(CCtabData::kMainZone, 0);
  record->setHighLimit(CCtabData::kMainZone, 127);
  section.addCtabData(record);
  std::vector<CSection*> sections = {&section};
  EXPECT_EQ(style.loadSection(sections), kOk);

  std::vector<u8> image;
  EXPECT_EQ(style.store(image), kOk);
  return image;
}

struct Heard {
  u32 clock;
  hookdouble::ChannelMessage message;
};

class EnginePlaybackTest : public enginetest::EngineTest {
 protected:
  // Steps the engine to `until`, noting the clock of every channel message.
  void stepTo(u32 until) {
    // Messages get the clock value from before the step's ticks are added, because they were sent
    // at the start of that interval. A step may carry the clock past `until`.
    auto& messages = hookdouble::recorder().channelMessages;
    while (clock_ < until) {
      const u32 ticks = acc_LPlaySequence();
      // A step of zero ticks would never advance the clock and the loop would not end.
      ASSERT_NE(ticks, 0u) << "at " << clock_;
      for (; seen_ < messages.size(); ++seen_) heard_.push_back({clock_, messages[seen_]});
      clock_ += ticks;
    }
  }

  // Picks up messages sent outside a step, such as those from the stop call, and gives them the
  // current clock.
  void collect() {
    auto& messages = hookdouble::recorder().channelMessages;
    for (; seen_ < messages.size(); ++seen_) heard_.push_back({clock_, messages[seen_]});
  }

  std::vector<std::pair<u32, u8>> noteOns() const {
    std::vector<std::pair<u32, u8>> ons;
    for (const Heard& h : heard_) {
      // Velocity 0 marks a release, so only real note starts are counted.
      if (h.message.kind == 0x90 && h.message.data2 != 0) ons.push_back({h.clock, h.message.data1});
    }
    return ons;
  }

  u32 clock_ = 0;
  size_t seen_ = 0;
  std::vector<Heard> heard_;
};

TEST_F(EnginePlaybackTest, CoreStylePlaysOverChordsWithAFillAndStopsCleanly) {
  const std::vector<u8> image = playbackStyleImage();
  ASSERT_EQ(my_acc_oLoadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 8), 0);
  acc_VChgChord(0, 0, 0, 0);
  ASSERT_EQ(acc_LPlayStart(), 0u);

  stepTo(3000);
  // Earlier steps may have reserved sections too; clearing the list makes the first entry the one
  // caused by the request below.
  hookdouble::recorder().reservations.clear();
  acc_VSectChgSectNum(16u << 8 | 5u << 16 | 0x7F, 0);
  ASSERT_FALSE(hookdouble::recorder().reservations.empty());
  EXPECT_EQ(hookdouble::recorder().reservations.front(), (hookdouble::Reservation{0, 4}));

  // At this point the first note has already been released, at 480 x 4 = 1920, and the next one is
  // due at 5760. The new chord therefore meets no held note.
  stepTo(3840);
  acc_VChgChord(5, 0, 5, 0);
  // Stops 480 clocks into a note that lasts 1920, so it is still sounding when playback ends.
  stepTo(15360 + 480);
  EXPECT_EQ(acc_sPlayObject.bSectNum, 0);
  acc_VPlayStop(0);
  collect();

  // The engine clock runs at four times the file's division, so 1440 becomes 5760 and a bar lasts
  // 7680. The first 36 sounds under root 0. After the change to root 5, 43 becomes 48, the fill's
  // 38 becomes 43, and the returning main plays 36 as 41.
  const std::vector<std::pair<u32, u8>> expected = {{0, 36}, {5760, 48}, {7680, 43}, {15360, 41}};
  EXPECT_EQ(noteOns(), expected);

  // Adds one for each start and takes one away for each release of a note; a total other than zero
  // means a hanging note or a surplus release.
  std::map<std::pair<u8, u8>, int> sounding;
  for (const Heard& h : heard_) {
    ASSERT_NE(h.message.kind, 0x80) << "note-offs are note-ons of velocity 0";
    if (h.message.kind != 0x90) continue;
    EXPECT_EQ(h.message.channel, kChannel);
    sounding[{h.message.channel, h.message.data1}] += h.message.data2 != 0 ? 1 : -1;
  }
  for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << int(key.second);
  // The stop ended the note that was sounding.
  const auto lastNote = std::find_if(heard_.rbegin(), heard_.rend(),
                                     [](const Heard& h) { return h.message.kind == 0x90; });
  ASSERT_NE(lastNote, heard_.rend());
  EXPECT_EQ(std::make_pair(lastNote->message.data1, lastNote->message.data2),
            std::make_pair(u8{41}, u8{0}));
}

}  // namespace

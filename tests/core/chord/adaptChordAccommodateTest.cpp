/*
 * Checks the stages that settle notes colliding on one number: splitting schedules into
 * overlapping runs, removing or swapping partners, writing the chosen numbers, and deleting or
 * shortening notes. Schedules hold list iterators and portamento records hold event pointers, so a
 * deleted event has to be dropped from both. The first tests set choices by hand and call single
 * stages. The last one runs the deleting stage on random scenes beside a slow reference walk and
 * compares all that is left.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/core/chord/adaptChordFixture.h"

namespace {

using chordtest::AdapterTest;
using S = adaptChordSchedule;
using Lines = std::vector<std::string>;

// The pointers borrow from the group, which keeps ownership, so they are valid only while its
// schedules live.
std::vector<S*> flat(_tNoteGrpSchedule& g) {
  std::vector<S*> out;
  for (auto& s : g.schedules) out.push_back(s.get());
  return out;
}

// Overwrites the choice and both candidates together, so nothing of an earlier setting remains in
// them; 255 means no candidate. newOffTime and the event positions keep their values.
void choose(S& s, u8 choice, u8 up = 255, u8 upCost = 0, u8 down = 255, u8 downCost = 0) {
  s.choice = choice;
  s.upNote = up;
  s.upCost = upCost;
  s.downNote = down;
  s.downCost = downCost;
}

TEST_F(AdapterTest, RunsAreStretchesOfOverlappingNotes) {
  auto& g = group({{0, 100, 60}, {50, 300, 62}, {200, 250, 64}, {300, 400, 65}, {500, 600, 67}});
  // Each entry is the index of the last schedule in a run: 0 to 2 form the first run, then 3 and 4
  // stand alone.
  std::vector<size_t> runs;
  ASSERT_EQ(adapter.divideSchedule(flat(g), runs), kOk);
  // 200 still lies under the second note; 300 starts as it ends.
  EXPECT_EQ(runs, (std::vector<size_t>{2, 3, 4}));
}

TEST_F(AdapterTest, CrossoverRemovesTheEarlierEndingPartner) {
  // A (60) and a later B landing on A's note, ending no later than A: B goes.
  auto& g = group({{0, 500, 60}, {100, 300, 62}, {1000, 1500, 60}, {1000, 1200, 62}});
  // The first pair is over at tick 500 and the second starts at 1000, so each pair is settled
  // without the other.
  auto s = flat(g);
  choose(*s[0], S::kKeep);
  choose(*s[1], S::kDown, 255, 0, 60, 2);
  choose(*s[2], S::kKeep);
  choose(*s[3], S::kDown, 255, 0, 60, 2);
  ASSERT_EQ(adapter.accommodateSchedule(s), kOk);
  EXPECT_EQ(s[0]->sameNotes, (std::vector<S*>{s[1]}));
  EXPECT_FALSE(s[0]->isRemoved());
  EXPECT_TRUE(s[1]->isRemoved());
  EXPECT_TRUE(s[3]->isRemoved()) << "starting together, the one that ends first goes";
  EXPECT_FALSE(s[2]->isRemoved());
}

TEST_F(AdapterTest, RemovingAndMovingEditsTheTrack) {
  auto& g = group({{0, 100, 60}, {0, 400, 64}, {200, 300, 67}});
  auto s = flat(g);
  choose(*s[0], S::kRemoved);
  choose(*s[1], S::kKeep | S::kMoved);
  // Takes effect only together with the kMoved bit in the choice.
  s[1]->newOffTime = 150;
  choose(*s[2], 0);
  std::vector<CPortCtrlInfo> ports;
  ASSERT_EQ(adapter.convertNoteNoBySchedule(s), kOk);
  ASSERT_EQ(adapter.removeAndMoveBySchedule(s, tracks[0]->getEvntList(), ports), kOk);
  // Moving changes an event's time but not its place in the list. The note-off taken from 400 to
  // 150 still stands behind the events at 200 and 300 until this sort.
  tracks[0]->sortEvent();
  // The first event of the track goes with its note-off; 64 ends at 150;
  // a schedule without a choice leaves its note alone.
  EXPECT_EQ(smftest::describe(*tracks[0]),
            (Lines{"0 90/0 40 40", "150 80/0 40 00", "200 90/0 43 40", "300 80/0 43 00"}));
  // The list nodes are gone, so an iterator kept here would dangle.
  EXPECT_EQ(s[0]->noteOnPos, nullptr);
  EXPECT_EQ(s[0]->noteOffPos, nullptr);
}

TEST_F(AdapterTest, WritingAMissingCandidateFails) {
  auto& g = group({{0, 100, 60}, {0, 100, 64}});
  auto s = flat(g);
  // The first schedule can be written, but the second asks for a down candidate that is 255, so
  // the call stops there.
  choose(*s[0], S::kUp, 62, 2);
  choose(*s[1], S::kDown);
  EXPECT_EQ(adapter.convertNoteNoBySchedule(s), failStep(adaptChord::kNoDownCandidate));
  EXPECT_EQ(chordtest::noteOf(**s[0]->noteOnPos), 62) << "the notes before keep their change";
  EXPECT_EQ(chordtest::noteOf(**s[0]->noteOffPos), 62);
  choose(*s[1], S::kUp);
  EXPECT_EQ(adapter.convertNoteNoBySchedule(s), failStep(adaptChord::kNoUpCandidate));
}

TEST_F(AdapterTest, FurtherOperationsOnCollidingSchedules) {
  auto& g = group({{0, 100, 60}, {0, 200, 62}, {50, 300, 64}});
  auto s = flat(g);
  // The first keeps 60 and the second goes from 62 down to 60, so they collide although their own
  // numbers differ. A schedule without a choice is compared by its own number.
  choose(*s[0], S::kKeep, 64, 4, 55, 5);
  choose(*s[1], S::kDown, 64, 2, 60, 2);
  EXPECT_TRUE(adapter.isCollision(*s[0], *s[1]));
  choose(*s[2], 0);
  EXPECT_FALSE(adapter.isCollision(*s[0], *s[2])) << "60 against 64";

  // Same start, different ends: the earlier end goes.
  EXPECT_EQ(adapter.otherConv(*s[0], *s[1]), kOk);
  EXPECT_TRUE(s[0]->isRemoved());
  // The later starter is left alone; the earlier one ends where the later begins.
  EXPECT_EQ(adapter.otherConv(*s[2], *s[1]), 1u);
  // The order of the arguments matters: with the earlier starter first, its end is cut from 200 to
  // 50, where the other begins.
  EXPECT_EQ(adapter.otherConv(*s[1], *s[2]), kOk);
  EXPECT_EQ(s[1]->newOffTime, 50u);
  EXPECT_EQ(s[2]->choice & S::kMoved, 0) << "the later one ends after the first";

  // One run covering indexes 0 to 2. The first schedule is removed and the second has its choice,
  // so only the third is left to settle, and both of its candidates are free.
  std::vector<size_t> runs{2};
  choose(*s[2], 0, 70, 3, 61, 3);
  ASSERT_EQ(adapter.accommodateScheduleOther(s, runs), kOk);
  EXPECT_EQ(s[2]->choice, S::kDown) << "equal costs go down here";

  // A swap moves one of two colliding schedules to a free candidate.
  choose(*s[0], S::kKeep, 64, 4, 55, 5);
  choose(*s[1], S::kDown, 64, 2, 60, 2);
  // The first schedule leaves 60 for 64, at cost 4 against 5 for 55. Here 1 comes with a change,
  // unlike the 1 from otherConv above.
  EXPECT_EQ(adapter.swapConv(*s[0], *s[1]), 1u);
  EXPECT_EQ(s[0]->choice, S::kUp);
}

// --- Portamento records ---

TEST_F(AdapterTest, PortamentoRecordsLinkOnce) {
  CTrk trk;
  // Places used below: 0 is the source note-on, 1 the control at 100, 4 the target note-on and 5
  // the source note-off. The control at 120 has another number and the one at 140 a value above
  // 127, so neither gets a record.
  smftest::fill(
      trk, {smftest::noteOn(0, 62), smftest::channelEvnt(100, 0xB0, 0, 84, 62),
            smftest::channelEvnt(120, 0xB0, 0, 7, 62), smftest::channelEvnt(140, 0xB0, 0, 84, 200),
            smftest::noteOn(200, 64), smftest::noteOff(300, 62), smftest::noteOff(400, 64)});
  auto& list = trk.getEvntList();
  std::vector<CPortCtrlInfo> ports;
  ASSERT_EQ(adapter.collectPortamentoControl(list, ports), kOk);
  ASSERT_EQ(ports.size(), 1u) << "only controller 84 with a valid value";
  auto at = [&list](size_t i) { return *std::next(list.begin(), static_cast<long>(i)); };
  EXPECT_TRUE(adapter.ilegalPortamentoControlTiming(ports[0], list)) << "not linked yet";
  ASSERT_EQ(adapter.setEffectivePortCtrlInfoLst(at(1), at(0), at(5), at(4), ports), kOk);
  EXPECT_FALSE(adapter.ilegalPortamentoControlTiming(ports[0], list));
  EXPECT_EQ(adapter.setEffectivePortCtrlInfoLst(at(1), at(0), at(5), at(4), ports),
            failStep(adaptChord::kLinkedSourceNoteOn));
  EXPECT_EQ(adapter.setEffectivePortCtrlInfoLst(at(2), at(0), at(5), at(4), ports), kOk)
      << "an unknown control links nothing";

  CPortCtrlInfo* found = nullptr;
  ASSERT_EQ(adapter.searchPortamentoControleSpecifyingTartget(at(4), ports, &found), kOk);
  EXPECT_EQ(found, &ports[0]);
  ASSERT_EQ(adapter.resetEffectivePortCtrlInfoLst(std::next(list.begin()), ports), kOk);
  EXPECT_FALSE(ports[0].effective);
  EXPECT_EQ(ports[0].srcNoteOn, nullptr);

  std::vector<S*> none;
  // A non-null marker, not dereferenced here, that shows the failed search clears its result.
  S* owner = reinterpret_cast<S*>(1);
  EXPECT_EQ(adapter.searchInSchedule(at(0), none, &owner), failStep(adaptChord::kNotInSchedule));
  EXPECT_EQ(owner, nullptr);
}

// --- Removing and moving against a plain walk ---

// The walk as the rule reads: every event against every schedule in turn, and
// every schedule and record asked again at each deletion.
class PlainRemoval {
 public:
  explicit PlainRemoval(const adaptChord& adapter) : adapter_(adapter) {}

  Result run(std::vector<S*>& schedules, CTrk::EvntList& events,
             std::vector<CPortCtrlInfo>& ports) const {
    // Only these can delete or move an event. The others are still passed to forget, since they
    // may share a note-off with a deleted note.
    std::vector<S*> acting;
    for (S* s : schedules) {
      if (s != nullptr && (s->choice & (S::kRemoved | S::kMoved)) != 0) acting.push_back(s);
    }
    for (auto it = events.begin(); it != events.end();) {
      bool deleted = false;
      // The order counts when schedules share a note-off: one may move it and a later one delete
      // it, and of several moves the last one stays.
      for (S* s : acting) {
        if ((s->choice & S::kRemoved) != 0) {
          if (s->noteOnPos && *s->noteOnPos == it) {
            // Only the first effective record that targets this note is reset here; forget then
            // handles whatever else refers to the event.
            for (CPortCtrlInfo& info : ports) {
              if (info.effective && info.nextNoteOn == *it) {
                info.reset();
                break;
              }
            }
          } else if (s->noteOffPos && *s->noteOffPos == it) {
            // The control is found through the schedule, so its link has to be undone before the
            // position is dropped.
            if (s->portCtrlPos) adapter_.resetEffectivePortCtrlInfoLst(*s->portCtrlPos, ports);
            s->portCtrlPos.reset();
          } else {
            // Skips the rest of this schedule for the event, so one marked both removed and moved
            // never reaches the moving step.
            continue;
          }
          // forget needs a live iterator and event, so it comes before delete and erase. The list
          // holds plain pointers, so erasing a node does not free its event. erase returns the
          // next event, which is why the loop steps on by itself only when nothing was deleted.
          forget(it, schedules, ports);
          delete *it;
          it = events.erase(it);
          deleted = true;
          break;
        }
        if ((s->choice & S::kMoved) != 0 && s->noteOffPos && *s->noteOffPos == it) {
          (*it)->setTime(s->newOffTime);
          if (s->portCtrlPos) {
            u64 ctrlTick = 0;
            (**s->portCtrlPos)->getTime(ctrlTick);
            // A note that ends at or before its control loses both positions: with the control at
            // 45, an end at 40 drops them and an end at 50 keeps them. The note-off itself stays
            // in the track at its new time.
            if (s->newOffTime <= ctrlTick) {
              s->noteOffPos.reset();
              s->portCtrlPos.reset();
            }
          }
        }
      }
      if (!deleted) ++it;
    }
    return kOk;
  }

 private:
  // Keeps the rule that no position or record outlives its event. Each position is checked
  // separately because several schedules can hold the same event.
  static void forget(const CTrk::EvntList::iterator& pos, std::vector<S*>& schedules,
                     std::vector<CPortCtrlInfo>& ports) {
    for (S* s : schedules) {
      if (s == nullptr) continue;
      if (s->noteOnPos && *s->noteOnPos == pos) s->noteOnPos.reset();
      if (s->noteOffPos && *s->noteOffPos == pos) s->noteOffPos.reset();
      if (s->portCtrlPos && *s->portCtrlPos == pos) s->portCtrlPos.reset();
    }
    for (CPortCtrlInfo& info : ports) {
      if (info.refers(*pos)) info.reset();
    }
  }

  const adaptChord& adapter_;
};

// A track of overlapping notes on few numbers (so that notes share note-offs),
// portamento controls between them, schedules with every mix of removal and
// moving, and records linking random notes; made alike from one seed.
struct RemovalScene {
  CTrk trk;
  std::vector<std::unique_ptr<S>> owned;
  std::vector<S*> schedules;
  std::vector<CPortCtrlInfo> ports;

  explicit RemovalScene(unsigned seed) {
    // The draws come in a fixed order, so two scenes from one seed match although their events
    // have different addresses. An added draw changes whatever is drawn after it.
    std::mt19937 rng(seed);
    const auto pick = [&rng](int below) {
      return std::uniform_int_distribution<int>(0, below - 1)(rng);
    };
    const int notes = 1 + pick(14);
    for (int n = 0; n < notes; ++n) {
      // Starts fall on tens from 0 to 190 and lengths run from 10 to 80, on three note numbers
      // only, so overlaps on one number are common.
      const u64 on = static_cast<u64>(pick(20)) * 10;
      const u8 note = static_cast<u8>(60 + pick(3));
      trk.pushBackEvent(smftest::noteOn(on, note));
      trk.pushBackEvent(smftest::noteOff(on + 10 + static_cast<u64>(pick(8)) * 10, note));
      if (pick(3) == 0) {
        // The tick ends in 5 while note events fall on tens, so a control never shares a tick with
        // a note.
        trk.pushBackEvent(smftest::channelEvnt(on + 5, 0xB0, 0, 84, note));
      }
    }
    auto& list = trk.getEvntList();
    // std::list sorts stably, so events on one tick keep their insertion order in both scenes.
    // Sorting comes first so that the iterators below are gathered in track order.
    list.sort([](const CEvnt* a, const CEvnt* b) {
      u64 ta = 0, tb = 0;
      a->getTime(ta);
      b->getTime(tb);
      return ta < tb;
    });
    std::vector<CTrk::EvntList::iterator> controls, noteEvents;
    for (auto it = list.begin(); it != list.end(); ++it) {
      u8 status = 0;
      (*it)->getStatus(status);
      (status == 0xB0 ? controls : noteEvents).push_back(it);
    }
    // The pick(6) that indexes this array has to match its number of entries.
    const u8 choices[] = {
        0, S::kKeep, S::kRemoved, S::kMoved, S::kRemoved | S::kMoved, S::kKeep | S::kMoved};
    for (auto it = list.begin(); it != list.end(); ++it) {
      u8 status = 0;
      (*it)->getStatus(status);
      if (status != 0x90) continue;
      std::unique_ptr<S> s = chordtest::scheduleOf(list, it);
      s->choice = choices[pick(6)];
      s->newOffTime = s->onTime + static_cast<u64>(pick(12)) * 10;
      // The check for empty comes first because pick(0) would ask for a range from 0 to -1.
      if (!controls.empty() && pick(2) == 0) {
        s->portCtrlPos = std::make_unique<CTrk::EvntList::iterator>(
            controls[pick(static_cast<int>(controls.size()))]);
      }
      // Null entries go only into the list given to the walks, not into owned, so state() can read
      // every owned schedule.
      if (pick(8) == 0) schedules.push_back(nullptr);
      schedules.push_back(s.get());
      owned.push_back(std::move(s));
    }
    // At least one note is made, so noteEvents is never empty here. About one link in four is left
    // null.
    const auto anyNote = [&]() -> CEvnt* {
      return pick(4) == 0 ? nullptr : *noteEvents[pick(static_cast<int>(noteEvents.size()))];
    };
    for (const auto& control : controls) {
      CPortCtrlInfo info;
      info.ctrl = *control;
      info.effective = pick(3) != 0;
      info.srcNoteOn = anyNote();
      info.srcNoteOff = anyNote();
      info.nextNoteOn = anyNote();
      ports.push_back(info);
    }
  }

  // The track's events, then each schedule's positions and each record's links
  // as places in the track ("-" when dropped).
  std::string state() const {
    const auto& list = trk.getEvntList();
    // Addresses differ between two scenes, so events are named by their place in the track to make
    // the texts comparable.
    std::map<const CEvnt*, long> place;
    std::string text;
    for (auto it = list.begin(); it != list.end(); ++it) {
      place[*it] = std::distance(list.begin(), it);
      text += smftest::describe(**it) + "; ";
    }
    const auto at = [&](const std::unique_ptr<CTrk::EvntList::iterator>& held) {
      return held ? std::to_string(place.at(**held)) : std::string("-");
    };
    // The pointer is looked up, not followed. place.at throws for an event that has left the
    // track, so a stale link fails the test instead of comparing equal.
    const auto named = [&](const CEvnt* e) {
      return e != nullptr ? std::to_string(place.at(e)) : std::string("-");
    };
    for (const auto& s : owned) {
      text += "\nschedule " + at(s->noteOnPos) + " " + at(s->noteOffPos) + " " + at(s->portCtrlPos);
    }
    for (const CPortCtrlInfo& info : ports) {
      text += "\nrecord " + std::to_string(info.effective) + " " + named(info.ctrl) + " " +
              named(info.srcNoteOn) + " " + named(info.srcNoteOff) + " " + named(info.nextNoteOn);
    }
    return text;
  }
};

TEST_F(AdapterTest, RemovingAndMovingMatchesThePlainWalk) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    // Both walks delete events, so each gets a scene of its own. Comparing the scenes first rules
    // out the setup as the source of a later difference.
    RemovalScene plain(seed);
    RemovalScene fast(seed);
    ASSERT_EQ(plain.state(), fast.state());
    ASSERT_EQ(PlainRemoval(adapter).run(plain.schedules, plain.trk.getEvntList(), plain.ports),
              kOk);
    ASSERT_EQ(adapter.removeAndMoveBySchedule(fast.schedules, fast.trk.getEvntList(), fast.ports),
              kOk);
    ASSERT_EQ(fast.state(), plain.state()) << "seed " << seed;
  }
}

}  // namespace

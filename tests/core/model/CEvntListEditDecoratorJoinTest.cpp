// The joining of repeated notes: a table of small lists, and the joins of
// generated lists and songs compared with a plain walk over the list, the way
// the rule reads, which any faster join must match event for event.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/CEvntListDecorator.h"
#include "core/model/CEvntListEditDecorator.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using Group = std::vector<CEvnt*>;
using EvntList = CTrk::EvntList;
using Step = CEvntListEditDecorator::DeleteNoteOffStep;

// A list in short: "+60@0" a note-on of note 60 at tick 0, "-60@9" a note-off
// (80H), "~60@9" a note-on of velocity 0, "c60@5" a controller whose first data
// byte is 60, "." a null entry and "*3" the very event of entry 3 again.
class Notation {
 public:
  // Appends the events of text to list, which owns them.
  static void fill(EvntList& list, const std::string& text) {
    std::istringstream in(text);
    // Each token fills one slot of made, a null or a repeat included, so the number after a star
    // counts positions in the text. A repeat can only point backwards: at() throws for a position
    // not yet read.
    std::vector<CEvnt*> made;
    for (std::string token; in >> token;) {
      CEvnt* evnt = nullptr;
      if (token[0] == '*') {
        evnt = made.at(std::stoul(token.substr(1)));
      } else if (token != ".") {
        evnt = parse(token);
      }
      made.push_back(evnt);
      list.push_back(evnt);
    }
  }

  static std::unique_ptr<CEvnt> one(const std::string& token) {
    return std::unique_ptr<CEvnt>(parse(token));
  }

  // Writes a list back in the notation of fill, so lists with different event objects can be
  // compared as text. An event already seen is shown as a star and the position of its first
  // holder: an event at positions 1 and 2 gives *1 for the second. Nulls are shown as dots each
  // time.
  static std::string render(const EvntList& list) {
    std::string text;
    std::map<const CEvnt*, size_t> firstAt;
    size_t position = 0;
    for (const CEvnt* evnt : list) {
      if (position > 0) text += ' ';
      const auto [at, fresh] = firstAt.try_emplace(evnt, position++);
      text += evnt != nullptr && !fresh ? '*' + std::to_string(at->second) : renderOne(evnt);
    }
    return text;
  }

  // Shows no channel, and of the velocity only whether it is zero, so events that differ just
  // there look the same. The status is tested before the velocity, because a note-off may carry
  // velocity 0 as well.
  static std::string renderOne(const CEvnt* evnt) {
    if (evnt == nullptr) return ".";
    u8 status = 0, note = 0, velocity = 0, p2 = 0, p3 = 0;
    u64 time = 0;
    evnt->getStatus(status);
    evnt->getPost(note, velocity, p2, p3);
    evnt->getTime(time);
    const char kind = status == 0x80 ? '-' : status == 0xB0 ? 'c' : velocity == 0 ? '~' : '+';
    return kind + std::to_string(note) + '@' + std::to_string(time);
  }

 private:
  // For +60@480 the @ is at index 3, so the note is the two characters from index 1 and the time
  // is what follows index 3. A minus, or any other first character not listed, gives a note-off.
  static CEvnt* parse(const std::string& token) {
    const size_t at = token.find('@');
    const u8 note = static_cast<u8>(std::stoi(token.substr(1, at - 1)));
    const u64 time = std::stoull(token.substr(at + 1));
    switch (token[0]) {
      case '+':
        return smftest::noteOn(time, note);
      case '~':
        return smftest::noteOn(time, note, 0);
      case 'c':
        return smftest::channelEvnt(time, 0xB0, 0, note, 1);
      default:
        return smftest::noteOff(time, note);
    }
  }
};

// The rule as it reads, over the list itself.
class PlainJoin {
 public:
  explicit PlainJoin(EvntList& list) : list_(list) {}

  // For each note-on of the group a note-off is removed first, then the note-on itself. The
  // note-on must go last, as deleteNoteOff starts its walks from the equal event in the list. A
  // failure ends the loop and leaves the earlier joins in place.
  Result joinNotes(const Group& group) {
    for (const CEvnt* noteOn : group) {
      if (noteOn == nullptr) continue;
      if (Result r = deleteNoteOff(*noteOn); failed(r)) {
        return failStep(CEvntListEditDecorator::JointNotesStep::kDeleteNoteOff, r);
      }
      removeByValue(*noteOn);
    }
    return kOk;
  }

  // Removes the nearest note-off of the same note before noteOn or, when the way back finds none,
  // the next one after it; noteOn itself stays in the list. An equal event without such a note-off
  // lets the outer loop try the next equal one, and kNoMatch follows when none is left.
  Result deleteNoteOff(const CEvnt& noteOn) {
    for (auto match = list_.begin(); match != list_.end(); ++match) {
      if (*match == nullptr || !(**match == noteOn)) continue;
      const u8 note = noteOf(**match);
      if (match != list_.begin()) {
        // The walk stops before begin(), so the first entry is never examined: in -60@0 +62@5
        // +60@10 only +62@5 is looked at.
        for (auto it = std::prev(match); it != list_.begin(); --it) {
          if (*it == nullptr || noteOf(**it) != note) continue;
          // A note-on of the same note ends the way back, as a note-off beyond it belongs to an
          // earlier sound. In +62@0 -60@1 +60@2 +60@10 -60@100 the search for +60@10 turns round
          // at +60@2 and takes -60@100.
          if (isOn(**it)) break;
          if (isOff(**it)) {
            removeByValue(**it);
            return kOk;
          }
        }
      }
      for (auto it = std::next(match); it != list_.end(); ++it) {
        // Unlike on the way back, a null here is an error, but only when it comes before the
        // note-off sought. Note-ons of the same note do not end this walk.
        if (*it == nullptr) return failStep(Step::kLaterStatus);
        if (noteOf(**it) == note && isOff(**it)) {
          removeByValue(**it);
          return kOk;
        }
      }
    }
    return failStep(Step::kNoMatch);
  }

  // The run logic of the join over the plain joins; source's note events are
  // copied in first.
  Result joinRuns(const EvntList& source, std::vector<Group> groups) {
    if (groups.empty()) return kOk;
    for (const CEvnt* evnt : source) {
      u8 status = 0;
      evnt->getStatus(status);
      // The groups were made before these copies, so their events can be found in this list only
      // by value. The source must hold no null, as its entries are read without a check.
      if (CEvntListDecorator::isNoteStatus(status)) list_.push_back(new CEvnt(*evnt));
    }
    for (size_t first = 0; first < groups.size();) {
      size_t last = first;
      while (last + 1 < groups.size() &&
             infoCommonDecorator::isSameNotesInGroup(groups[first], groups[last + 1])) {
        ++last;
      }
      // Joins run from the last group down to the second; the first keeps its note-ons. For +60@0
      // +60@480 -60@480 +60@960 -60@960 -60@1440 the join of 960 takes -60@480 and +60@960, then
      // the join of 480 takes -60@960 and +60@480, leaving +60@0 -60@1440.
      for (size_t j = last; j > first; --j) {
        if (Result r = joinNotes(groups[j]); failed(r)) {
          return failStep(CEvntListEditDecorator::JoinStep::kJoinGroup, r);
        }
      }
      first = last + 1;
    }
    return kOk;
  }

 private:
  static u8 noteOf(const CEvnt& evnt) {
    u8 note = 0, velocity = 0;
    CEvntListDecorator::readNote(&evnt, note, velocity);
    return note;
  }
  static bool isOn(const CEvnt& evnt) {
    u8 status = 0, note = 0, velocity = 0;
    evnt.getStatus(status);
    CEvntListDecorator::readNote(&evnt, note, velocity);
    return CEvntListDecorator::isNoteOn(status, velocity);
  }
  static bool isOff(const CEvnt& evnt) {
    u8 status = 0, note = 0, velocity = 0;
    evnt.getStatus(status);
    CEvntListDecorator::readNote(&evnt, note, velocity);
    return CEvntListDecorator::isNoteOff(status, velocity);
  }

  // Removes the first event equal in value, which may stand earlier than the one the caller found.
  // list_.remove drops every holder of that pointer before the single delete, so an event listed
  // twice leaves no dangling entry. evnt may be the doomed event itself and is not read after the
  // search.
  void removeByValue(const CEvnt& evnt) {
    const auto it = std::find_if(list_.begin(), list_.end(),
                                 [&evnt](const CEvnt* e) { return e != nullptr && *e == evnt; });
    if (it == list_.end()) return;
    CEvnt* doomed = *it;
    list_.remove(doomed);
    delete doomed;
  }

  EvntList& list_;
};

// Frees a list's events once each, whatever it holds twice.
struct OwnedList {
  EvntList list;
  ~OwnedList() {
    // Sorting the pointers brings repeated ones together for unique to drop. Nulls end up as one
    // entry at most, and deleting a null pointer does nothing.
    std::vector<CEvnt*> events(list.begin(), list.end());
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());
    for (CEvnt* evnt : events) delete evnt;
  }
};

// --- A table of small lists ---

struct JoinCase {
  const char* name;
  const char* list;
  // Made into events of its own, so the join can match them with the list only by value.
  const char* group;
  const char* joined;
  Result result = kOk;
};

Result noteOffFailure(unsigned step) {
  return failStep(CEvntListEditDecorator::JointNotesStep::kDeleteNoteOff, failStep(step));
}

class JoinNotes : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinNotes, LeavesWhatTheRuleLeaves) {
  OwnedList events;
  Notation::fill(events.list, GetParam().list);
  OwnedList notes;
  Notation::fill(notes.list, GetParam().group);
  const Group group(notes.list.begin(), notes.list.end());
  EXPECT_EQ(CEvntListEditDecorator(events.list).doJointNotes(group), GetParam().result);
  EXPECT_EQ(Notation::render(events.list), GetParam().joined);
}

// In the first case the way back from +60@480 meets -60@480 at once; both go and the first note
// lasts to -60@960. In EarlierOfEqualNoteOffsGoes the search settles on the last -60@100, yet the
// equal one at position 1 is removed. In FailureKeepsTheJoinsBeforeIt note 60 is joined before
// note 65 finds no equal event.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinNotes,
    testing::Values(JoinCase{.name = "RepeatedNoteSoundsOn",
                             .list = "+60@0 -60@480 +60@480 -60@960",
                             .group = "+60@480",
                             .joined = "+60@0 -60@960"},
                    JoinCase{.name = "NotesOfTheGroupInTurn",
                             .list = "+60@0 +64@0 -60@480 -64@480 +60@480 +64@480 -60@960 -64@960",
                             .group = "+64@480 +60@480",
                             .joined = "+60@0 +64@0 -60@960 -64@960"},
                    JoinCase{.name = "VelocityZeroEndsANote",
                             .list = "+60@0 ~60@480 +60@480 ~60@960",
                             .group = "+60@480",
                             .joined = "+60@0 ~60@960"},
                    JoinCase{.name = "NoteOnBeforeEndsTheLookBack",
                             .list = "+62@0 -60@1 +60@2 +60@10 -60@100 -60@200",
                             .group = "+60@10",
                             .joined = "+62@0 -60@1 +60@2 -60@200"},
                    JoinCase{.name = "FirstPositionIsNeverLookedAt",
                             .list = "-60@0 +62@5 +60@10",
                             .group = "+60@10",
                             .joined = "-60@0 +62@5 +60@10",
                             .result = noteOffFailure(Step::kNoMatch)},
                    JoinCase{.name = "SecondPositionIsLookedAt",
                             .list = "+62@0 -60@0 +60@10",
                             .group = "+60@10",
                             .joined = "+62@0"},
                    JoinCase{.name = "EarlierOfEqualNoteOffsGoes",
                             .list = "+62@0 -60@100 +60@0 +60@10 -60@100",
                             .group = "+60@10",
                             .joined = "+62@0 +60@0 -60@100"},
                    JoinCase{.name = "EarlierOfEqualNoteOnsGoes",
                             .list = "+62@0 -60@1 +60@5 -60@6 +60@5 -60@9",
                             .group = "+60@5",
                             .joined = "+62@0 -60@6 +60@5 -60@9"},
                    JoinCase{.name = "OtherNotesAndControllersArePassedOver",
                             .list = "+62@0 -60@5 +64@6 c60@7 -64@8 +60@10 -60@20",
                             .group = "+60@10",
                             .joined = "+62@0 +64@6 c60@7 -64@8 -60@20"},
                    JoinCase{.name = "NullOnTheWayBackIsPassedOver",
                             .list = "+62@0 -60@5 . +60@10 -60@20",
                             .group = "+60@10",
                             .joined = "+62@0 . -60@20"},
                    JoinCase{.name = "NullOnTheWayForwardFails",
                             .list = "+62@0 +60@0 +60@10 . -60@100",
                             .group = "+60@10",
                             .joined = "+62@0 +60@0 +60@10 . -60@100",
                             .result = noteOffFailure(Step::kLaterStatus)},
                    JoinCase{.name = "EventListedTwiceGoesFromBothPlaces",
                             .list = "+62@0 -60@5 *1 +60@10 -60@20",
                             .group = "+60@10",
                             .joined = "+62@0 -60@20"},
                    JoinCase{.name = "NoEqualEventChangesNothing",
                             .list = "+60@0 -60@480",
                             .group = "+61@480",
                             .joined = "+60@0 -60@480",
                             .result = noteOffFailure(Step::kNoMatch)},
                    JoinCase{.name = "FailureKeepsTheJoinsBeforeIt",
                             .list = "+60@0 -60@480 +60@480 -60@960",
                             .group = "+60@480 +65@480",
                             .joined = "+60@0 -60@960",
                             .result = noteOffFailure(Step::kNoMatch)}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// --- Generated lists against the plain walk ---

// Small note and tick ranges, so equal events, shared note numbers and every
// kind of neighbour come up often.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  // Of twenty draws, on average eight give a note-on, eight a note-off, two a note-on of velocity
  // 0 and two a controller. Notes are 60 to 62 and ticks 0 to 11, in no order of time.
  std::string token() {
    const int kind = pick(20);
    const std::string place = std::to_string(60 + pick(3)) + '@' + std::to_string(pick(12));
    if (kind < 8) return '+' + place;
    if (kind < 16) return '-' + place;
    if (kind < 18) return '~' + place;
    return 'c' + place;
  }

  std::string list(bool withNulls) {
    std::string text;
    const int size = pick(30);
    for (int i = 0; i < size; ++i) {
      if (!text.empty()) text += ' ';
      const int odd = pick(40);
      if (withNulls && odd == 0) {
        text += '.';
      } else if (odd == 1 && i > 0) {
        // pick(i) chooses an entry already written, 0 to i - 1; the test for i > 0 keeps pick from
        // an empty range. When nulls are not wanted, an odd of 0 ends in a plain token.
        text += '*' + std::to_string(pick(i));
      } else {
        text += token();
      }
    }
    return text;
  }

  // Gives one to three events of any kind, not only note-ons, drawn apart from the list. Some may
  // have no equal event there, so failing joins are compared too.
  std::string group() {
    std::string text = token();
    for (int i = pick(3); i > 0; --i) text += ' ' + token();
    return text;
  }

  int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// The same list twice, each with its own events and the same shape.
struct ListPair {
  OwnedList plain;
  OwnedList fast;
  explicit ListPair(const std::string& text) {
    Notation::fill(plain.list, text);
    Notation::fill(fast.list, text);
  }
};

class JoinMatchesPlainWalk : public testing::TestWithParam<bool> {};

TEST_P(JoinMatchesPlainWalk, OnGeneratedLists) {
  const bool withNulls = GetParam();
  // Fixed seeds repeat the same rounds on each run with one standard library; another may map the
  // draws differently. The failure message carries the list and the group, enough to replay a
  // round.
  Generator gen(withNulls ? 17 : 5);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = gen.list(withNulls);
    OwnedList notes;
    Notation::fill(notes.list, gen.group());
    const Group group(notes.list.begin(), notes.list.end());
    ListPair lists(text);
    const Result plain = PlainJoin(lists.plain.list).joinNotes(group);
    const Result fast = CEvntListEditDecorator(lists.fast.list).doJointNotes(group);
    ASSERT_EQ(fast, plain) << text << " | " << Notation::render(notes.list);
    ASSERT_EQ(Notation::render(lists.fast.list), Notation::render(lists.plain.list))
        << text << " | " << Notation::render(notes.list);

    const std::unique_ptr<CEvnt> noteOn = Notation::one(gen.token());
    // The joins above have already changed their lists, so the single deletion starts from a fresh
    // pair built from the same text.
    ListPair single(text);
    ASSERT_EQ(CEvntListEditDecorator(single.fast.list).deleteNoteOffInEvntList(*noteOn),
              PlainJoin(single.plain.list).deleteNoteOff(*noteOn))
        << text << " | " << Notation::renderOne(noteOn.get());
    ASSERT_EQ(Notation::render(single.fast.list), Notation::render(single.plain.list))
        << text << " | " << Notation::renderOne(noteOn.get());
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutNulls, JoinMatchesPlainWalk, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WithNulls" : "NoNulls");
                         });

// Songs of repeated and changing chords, grouped as the chord analysis groups
// them, some notes cut short or held over, some struck twice.
TEST(JoinSameChordGroupMatchesPlainWalk, OnGeneratedSongs) {
  Generator gen(23);
  for (int round = 0; round < 400; ++round) {
    CTrk source;
    u64 tick = 0;
    const int chords = 1 + gen.pick(12);
    std::vector<std::pair<u64, CEvnt*>> timed;
    for (int c = 0; c < chords; ++c) {
      // Variants 0 and 1 give the same notes 60, 64 and 68, variant 2 gives 61, 65 and 69, so
      // neighbouring chords often repeat and form runs to join.
      const int variant = gen.pick(3);
      const u64 length = 1 + static_cast<u64>(gen.pick(4)) * 120;
      for (int n = 0; n < 3; ++n) {
        const u8 note = static_cast<u8>(60 + n * 4 + (variant == 2 ? 1 : 0));
        // About one note in three gets 0 to 299 extra ticks and can end after the next chord has
        // begun, which may put its note-off behind a note-on of the same note.
        const u64 end = tick + length + static_cast<u64>(gen.pick(3) == 0 ? gen.pick(300) : 0);
        timed.emplace_back(tick, smftest::noteOn(tick, note));
        timed.emplace_back(
            end, gen.pick(4) == 0 ? smftest::noteOn(end, note, 0) : smftest::noteOff(end, note));
        if (gen.pick(10) == 0) timed.emplace_back(tick, smftest::noteOn(tick, note));
      }
      tick += length;
    }
    // Stable sorting keeps events of one tick in the order they were made, so a note-off without
    // extra ticks comes before the note-ons of the next chord at that tick.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, evnt] : timed) source.pushBackEvent(evnt);

    std::vector<Group> groups;
    ASSERT_EQ(infoCommonDecorator::groupingChordNote(source, 480, 480, {}, groups), kOk);
    OwnedList plain;
    OwnedList fast;
    const Result expected = PlainJoin(plain.list).joinRuns(source.getEvntList(), groups);
    ASSERT_EQ(CEvntListEditDecorator(fast.list).jointSameChordGroup(source.getEvntList(), 480, {},
                                                                    groups),
              expected)
        << Notation::render(source.getEvntList());
    ASSERT_EQ(Notation::render(fast.list), Notation::render(plain.list))
        << Notation::render(source.getEvntList());
  }
}

}  // namespace

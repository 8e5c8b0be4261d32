/*
 * Joins repeated notes in a list of event pointers and deletes or strips events from it. Joining
 * goes through a noteJoinIndex built over the list; stripping goes through removeIf with a test of
 * the event. The removals coded here unlink an event before destroying it, since one event may be
 * listed more than once. A failed join leaves the edits made so far in the list.
 */
#include "core/model/CEvntListEditDecorator.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <new>
#include <optional>

#include "core/model/CEvntAccessor.h"
#include "core/model/CEvntListDecorator.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/internal/noteJoinIndex.h"
#include "core/model/midiBytes.h"

namespace {

// An event whose status cannot be read counts as no channel message, so removeChMessage keeps it,
// while removeLongMessage drops it unless it is a kept marker or the end of track.
bool isChannelMessage(const CEvnt& evnt) {
  u8 status = 0;
  return CEvntListDecorator::readStatus(&evnt, status) && status < midi::kSysEx;
}

bool isKeptMarkerOrEot(const CEvnt& evnt, const std::string& text) {
  const CEvntAccessor accessor(evnt);
  return accessor.compareMarker(text) || accessor.isEot();
}

// Destroys each event once, however often it is listed; null entries are passed.
void destroyOnce(std::vector<CEvnt*>& events) {
  // Sorting brings equal pointers together, as std::unique needs; std::less orders even pointers
  // to unrelated objects. The vector is left holding dead pointers.
  std::sort(events.begin(), events.end(), std::less<CEvnt*>());
  events.erase(std::unique(events.begin(), events.end()), events.end());
  for (CEvnt* evnt : events) {
    if (evnt != nullptr) delete evnt;
  }
}

Result deleteNoteOff(noteJoinIndex& index, const CEvnt& noteOn) {
  using Step = CEvntListEditDecorator::DeleteNoteOffStep;
  switch (index.removeNoteOffOf(noteOn)) {
    case noteJoinIndex::Outcome::kRemoved:
      return kOk;
    case noteJoinIndex::Outcome::kNullAfter:
      return failStep(Step::kLaterStatus);
    default:
      return failStep(Step::kNoMatch);
  }
}

Result joinGroup(noteJoinIndex& index, const std::vector<CEvnt*>& group) {
  for (const CEvnt* noteOn : group) {
    if (noteOn == nullptr) continue;
    // The note-off goes first because it is found from the entry equal to the note-on. With note
    // 60 on at 0, off at 480, on at 480 and off at 960, joining the second note-on removes both
    // events at 480 and leaves one note from 0 to 960.
    if (Result r = deleteNoteOff(index, *noteOn); failed(r)) {
      return failStep(CEvntListEditDecorator::JointNotesStep::kDeleteNoteOff, r);
    }
    index.removeFirstEqual(*noteOn);
  }
  return kOk;
}

}  // namespace

bool CEvntListEditDecorator::removeByValue(const CEvnt& evnt) {
  const auto it = std::find_if(list_->begin(), list_->end(),
                               [&evnt](const CEvnt* entry) { return entry && *entry == evnt; });
  if (it == list_->end()) return false;
  // evnt may be the very event removed: it is not read after this.
  CEvnt* doomed = *it;
  // remove() compares pointers, so an event listed twice loses both entries; erasing only the
  // found one would leave the other dangling.
  list_->remove(doomed);
  delete doomed;
  return true;
}

template <typename Drop>
void CEvntListEditDecorator::removeIf(Drop drop) {
  // One pass that unlinks, and the events destroyed after it: unlinking every
  // holder of each event by a walk of its own made stripping a long track
  // quadratic. drop, a test of the value, keeps an event listed twice whole.
  std::vector<CEvnt*> dropped;
  list_->remove_if([&](CEvnt* evnt) {
    if (evnt == nullptr || !drop(*evnt)) return false;
    dropped.push_back(evnt);
    return true;
  });
  // Destroying has to wait for the end of the pass: drop reads an event listed twice again at its
  // second entry.
  destroyOnce(dropped);
}

Result CEvntListEditDecorator::jointSameChordGroup(const EvntList& source, u16,
                                                   const std::vector<tTS>&,
                                                   std::vector<std::vector<CEvnt*>>& groups) {
  if (groups.empty()) return kOk;
  for (const CEvnt* evnt : source) {
    u8 status = 0;
    u8 note = 0;
    u8 velocity = 0;
    // Both reads must succeed even for an event that is then skipped as no note. Copies appended
    // before a failure stay in the list.
    if (!CEvntListDecorator::readStatus(evnt, status) ||
        !CEvntListDecorator::readNote(evnt, note, velocity)) {
      return failStep(JoinStep::kSourceEvent);
    }
    if (!CEvntListDecorator::isNoteStatus(status)) continue;
    CEvnt* copy = new (std::nothrow) CEvnt(*evnt);
    if (copy == nullptr) return failStep(JoinStep::kNoMemory);
    list_->push_back(copy);
  }

  // Made at the first repeated group: many lists have none.
  std::optional<noteJoinIndex> index;
  // A run is measured against its first group. For groups A, A, A, B the first run ends at last =
  // 2, groups 2 and 1 are joined in that order, and the next run starts at 3.
  for (size_t first = 0; first < groups.size();) {
    size_t last = first;
    while (last + 1 < groups.size() &&
           infoCommonDecorator::isSameNotesInGroup(groups[first], groups[last + 1])) {
      ++last;
    }
    // Latest first, so each join extends notes that are still whole.
    for (size_t j = last; j > first; --j) {
      if (!index) index.emplace(*list_);
      if (Result r = joinGroup(*index, groups[j]); failed(r)) {
        return failStep(JoinStep::kJoinGroup, r);
      }
    }
    first = last + 1;
  }

  for (const CEvnt* evnt : *list_) {
    u8 status = 0;
    u8 note = 0;
    u8 velocity = 0;
    if (!CEvntListDecorator::readStatus(evnt, status)) return failStep(JoinStep::kStatus);
    if (CEvntListDecorator::isNoteStatus(status) &&
        !CEvntListDecorator::readNote(evnt, note, velocity)) {
      return failStep(JoinStep::kNote);
    }
  }
  return kOk;
}

Result CEvntListEditDecorator::doJointNotes(const std::vector<CEvnt*>& group) {
  noteJoinIndex index(*list_);
  return joinGroup(index, group);
}

Result CEvntListEditDecorator::deleteNoteOffInEvntList(const CEvnt& noteOn) {
  noteJoinIndex index(*list_);
  return deleteNoteOff(index, noteOn);
}

Result CEvntListEditDecorator::deleteExactEventInEvntList(const CEvnt& evnt) {
  removeByValue(evnt);
  return kOk;
}

Result CEvntListEditDecorator::deleteAllInEvntList() {
  std::vector<CEvnt*> events(list_->begin(), list_->end());
  // Emptied before the events are destroyed, so the list never holds dead pointers.
  list_->clear();
  destroyOnce(events);
  return kOk;
}

Result CEvntListEditDecorator::keepOnlySectionMarker(const std::string& text) {
  removeIf([&text](const CEvnt& evnt) { return !isKeptMarkerOrEot(evnt, text); });
  return kOk;
}

Result CEvntListEditDecorator::removeLongMessage(const std::string& text) {
  removeIf([&text](const CEvnt& evnt) {
    return !isChannelMessage(evnt) && !isKeptMarkerOrEot(evnt, text);
  });
  return kOk;
}

Result CEvntListEditDecorator::removeChMessage() {
  removeIf([](const CEvnt& evnt) { return isChannelMessage(evnt); });
  return kOk;
}

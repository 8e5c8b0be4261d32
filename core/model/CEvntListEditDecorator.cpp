#include "core/model/CEvntListEditDecorator.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "core/model/CEvntAccessor.h"
#include "core/model/CEvntListDecorator.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

namespace {

bool isChannelMessage(const CEvnt& evnt) {
  u8 status = 0;
  return CEvntListDecorator::readStatus(&evnt, status) && status < midi::kSysEx;
}

bool isKeptMarkerOrEot(const CEvnt& evnt, const std::string& text) {
  const CEvntAccessor accessor(evnt);
  return accessor.compareMarker(text) || accessor.isEot();
}

}  // namespace

CTrk::EvntList::iterator CEvntListEditDecorator::eraseEvent(EvntList::iterator it) {
  CEvnt* evnt = *it;
  auto next = std::next(it);
  while (next != list_->end() && *next == evnt) ++next;
  list_->remove(evnt);
  delete evnt;
  return next;
}

bool CEvntListEditDecorator::removeByValue(const CEvnt& evnt) {
  const auto it = std::find_if(list_->begin(), list_->end(),
                               [&evnt](const CEvnt* entry) { return entry && *entry == evnt; });
  if (it == list_->end()) return false;
  // evnt may be the very event removed: it is not read after this.
  eraseEvent(it);
  return true;
}

template <typename Drop>
void CEvntListEditDecorator::removeIf(Drop drop) {
  for (auto it = list_->begin(); it != list_->end();) {
    it = *it != nullptr && drop(**it) ? eraseEvent(it) : std::next(it);
  }
}

Result CEvntListEditDecorator::jointSameChordGroup(const EvntList& source, u16,
                                                   const std::vector<tTS>&,
                                                   std::vector<std::vector<CEvnt*>>& groups) {
  if (groups.empty()) return kOk;
  for (const CEvnt* evnt : source) {
    u8 status = 0;
    u8 note = 0;
    u8 velocity = 0;
    if (!CEvntListDecorator::readStatus(evnt, status) ||
        !CEvntListDecorator::readNote(evnt, note, velocity)) {
      return failStep(JoinStep::kSourceEvent);
    }
    if (!CEvntListDecorator::isNoteStatus(status)) continue;
    CEvnt* copy = new (std::nothrow) CEvnt(*evnt);
    if (copy == nullptr) return failStep(JoinStep::kNoMemory);
    list_->push_back(copy);
  }

  for (size_t first = 0; first < groups.size();) {
    size_t last = first;
    while (last + 1 < groups.size() &&
           infoCommonDecorator::isSameNotesInGroup(groups[first], groups[last + 1])) {
      ++last;
    }
    // Latest first, so each join extends notes that are still whole.
    for (size_t j = last; j > first; --j) {
      if (Result r = doJointNotes(groups[j]); failed(r)) return failStep(JoinStep::kJoinGroup, r);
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
  for (const CEvnt* noteOn : group) {
    if (noteOn == nullptr) continue;
    if (Result r = deleteNoteOffInEvntList(*noteOn); failed(r))
      return failStep(JointNotesStep::kDeleteNoteOff, r);
    removeByValue(*noteOn);
  }
  return kOk;
}

Result CEvntListEditDecorator::deleteNoteOffInEvntList(const CEvnt& noteOn) {
  for (auto match = list_->begin(); match != list_->end(); ++match) {
    if (*match == nullptr || !(**match == noteOn)) continue;
    u8 note = 0;
    u8 velocity = 0;
    if (!CEvntListDecorator::readNote(*match, note, velocity))
      return failStep(DeleteNoteOffStep::kNote);

    // Backwards the walk stops short of the list's first position: the analysis
    // is tuned to this reach.
    if (match != list_->begin()) {
      for (auto it = std::prev(match); it != list_->begin(); --it) {
        if (*it == nullptr) continue;
        u8 status = 0;
        u8 n = 0;
        u8 v = 0;
        if (!CEvntListDecorator::readStatus(*it, status))
          return failStep(DeleteNoteOffStep::kEarlierStatus);
        if (!CEvntListDecorator::readNote(*it, n, v))
          return failStep(DeleteNoteOffStep::kEarlierNote);
        if (n != note) continue;
        if (CEvntListDecorator::isNoteOn(status, v)) break;
        if (CEvntListDecorator::isNoteOff(status, v)) {
          removeByValue(**it);
          return kOk;
        }
      }
    }

    for (auto it = std::next(match); it != list_->end(); ++it) {
      u8 status = 0;
      u8 n = 0;
      u8 v = 0;
      if (!CEvntListDecorator::readStatus(*it, status))
        return failStep(DeleteNoteOffStep::kLaterStatus);
      if (!CEvntListDecorator::readNote(*it, n, v)) return failStep(DeleteNoteOffStep::kLaterNote);
      if (n == note && CEvntListDecorator::isNoteOff(status, v)) {
        removeByValue(**it);
        return kOk;
      }
    }
  }
  return failStep(DeleteNoteOffStep::kNoMatch);
}

Result CEvntListEditDecorator::deleteExactEventInEvntList(const CEvnt& evnt) {
  removeByValue(evnt);
  return kOk;
}

Result CEvntListEditDecorator::deleteAllInEvntList() {
  while (!list_->empty()) eraseEvent(list_->begin());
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

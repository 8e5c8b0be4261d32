// Accommodation of conversion schedules: settling notes converted onto one
// note number, writing the chosen notes, deleting removed notes and moving
// the ends of shortened ones.

#include <algorithm>

#include "core/chord/adaptChord.h"
#include "core/chord/internal/eventNamers.h"
#include "core/chord/internal/noteEvents.h"

namespace {

using S = adaptChordSchedule;

bool has(const S& s, u8 bit) {
  return (s.choice & bit) != 0;
}

const void* nodeOf(const CTrk::EvntList::iterator& pos) {
  return &*pos;
}

// Who names the events of a removal walk: the acting schedules by the note-ons
// and note-offs they would change, every schedule by every position it holds,
// and the portamento records by the notes they link.
void nameWalkedEvents(const std::vector<S*>& acting, const std::vector<S*>& schedules,
                      const std::vector<CPortCtrlInfo>& ports, eventNamers& actors,
                      eventNamers& holders, eventNamers& links) {
  for (size_t i = 0; i < acting.size(); ++i) {
    for (const auto* held : {&acting[i]->noteOnPos, &acting[i]->noteOffPos}) {
      if (*held) actors.add(nodeOf(**held), i);
    }
  }
  for (size_t i = 0; i < schedules.size(); ++i) {
    const S* s = schedules[i];
    if (s == nullptr) continue;
    for (const auto* held : {&s->noteOnPos, &s->noteOffPos, &s->portCtrlPos}) {
      if (*held) holders.add(nodeOf(**held), i);
    }
  }
  for (size_t i = 0; i < ports.size(); ++i) {
    for (const CEvnt* e : {ports[i].srcNoteOn, ports[i].srcNoteOff, ports[i].nextNoteOn}) {
      if (e != nullptr) links.add(e, i);
    }
  }
  actors.seal();
  holders.seal();
  links.seal();
}

// Drops every holder and portamento link that names the event about to be
// deleted, so nothing is left pointing at it (two notes of one number can
// share a note-off).
void forgetEvent(const CTrk::EvntList::iterator& pos, const eventNamers& holders,
                 const eventNamers& links, std::vector<S*>& schedules,
                 std::vector<CPortCtrlInfo>& ports) {
  for (const auto& [node, i] : holders.of(nodeOf(pos))) {
    S* s = schedules[i];
    if (s->noteOnPos && *s->noteOnPos == pos) s->noteOnPos.reset();
    if (s->noteOffPos && *s->noteOffPos == pos) s->noteOffPos.reset();
    if (s->portCtrlPos && *s->portCtrlPos == pos) s->portCtrlPos.reset();
  }
  for (const auto& [evnt, i] : links.of(*pos)) {
    if (ports[i].refers(*pos)) ports[i].reset();
  }
}

}  // namespace

Result adaptChord::accommodateSchedule(Schedules& schedules) {
  std::vector<size_t> runs;
  divideSchedule(schedules, runs);
  // No schedule has same-note partners yet, so one pass stands for one per run.
  accommodateScheduleCost(schedules, runs);
  for (size_t i = 0; i < schedules.size(); ++i) {
    S* s = schedules[i];
    if (s == nullptr) continue;
    for (size_t j = i + 1; j < schedules.size(); ++j) {
      S* p = schedules[j];
      if (p == nullptr || p->onTime >= s->offTime) break;
      if (p->hasSameCandidate(*s)) s->sameNotes.push_back(p);
    }
  }
  accommodateScheduleCrossover(schedules);
  return kOk;
}

Result adaptChord::divideSchedule(const Schedules& schedules, std::vector<size_t>& runs) const {
  size_t i = 0;
  while (i < schedules.size()) {
    u64 runEnd = schedules[i] ? schedules[i]->offTime : 0;
    size_t last = i;
    while (last + 1 < schedules.size() && schedules[last + 1] != nullptr &&
           schedules[last + 1]->onTime < runEnd) {
      ++last;
      runEnd = std::max(runEnd, schedules[last]->offTime);
    }
    runs.push_back(last);
    i = last + 1;
  }
  return kOk;
}

Result adaptChord::accommodateScheduleCost(Schedules& schedules, const std::vector<size_t>& runs) {
  size_t first = 0;
  for (size_t last : runs) {
    for (size_t i = first; i <= last && i < schedules.size(); ++i) {
      S* s = schedules[i];
      if (s == nullptr || s->sameNotes.empty()) continue;
      if (s->canSwapSecondary()) {
        s->adaptSecondary();
      } else if (s->canSwapThirdary()) {
        s->adaptThirdary();
      } else if (std::all_of(s->sameNotes.begin(), s->sameNotes.end(), [](const S* p) {
                   return p != nullptr && (p->canSwapSecondary() || p->canSwapThirdary());
                 })) {
        for (S* p : s->sameNotes) {
          if (p->canSwapSecondary()) {
            p->adaptSecondary();
          } else {
            p->adaptThirdary();
          }
        }
      }
    }
    first = last + 1;
  }
  return kOk;
}

Result adaptChord::accommodateScheduleCrossoverEach(adaptChordSchedule* s) {
  if (s == nullptr) return kOk;
  std::vector<S*> partners;
  for (S* p : s->sameNotes) {
    if (p != nullptr && !p->isRemoved() && p->onTime < s->newOffTime) partners.push_back(p);
  }
  if (s->isRemoved()) {
    for (S* p : partners) accommodateScheduleCrossoverEach(p);
    return kOk;
  }
  // Of two notes sounding on one number, the one that ends later keeps sounding.
  bool partnerRemoved = false;
  for (S* c : partners) {
    if (c->isRemoved()) continue;
    if (s->offTime < c->offTime) {
      if (c->onTime > 0 && s->onTime + 1 < c->onTime) {
        s->choice |= S::kMoved;
        s->newOffTime = c->onTime - 1;
        return kOk;
      }
      s->choice |= S::kRemoved;
      break;
    }
    c->choice |= S::kRemoved;
    partnerRemoved = true;
  }
  if (!partners.empty() && !partnerRemoved) s->choice |= S::kRemoved;
  return kOk;
}

Result adaptChord::convertNoteNoBySchedule(Schedules& schedules) {
  for (S* s : schedules) {
    if (s == nullptr || !s->noteOnPos) continue;
    CEvnt* on = **s->noteOnPos;
    u8 note = 0, velocity = 0, d2 = 0, d3 = 0;
    if (on == nullptr) return failStep(kNoteOnRead);
    Result r = on->getPost(note, velocity, d2, d3);
    if (failed(r)) return failStep(kNoteOnRead, r);
    if (has(*s, S::kRemoved)) continue;
    int newNote = note;
    if (has(*s, S::kKeep)) newNote = static_cast<u8>(s->noteNo + s->shift);
    if (has(*s, S::kUp)) {
      if (s->upNote == S::kNoNote) return failStep(kNoUpCandidate);
      newNote = s->upNote;
    } else if (has(*s, S::kDown)) {
      if (s->downNote == S::kNoNote) return failStep(kNoDownCandidate);
      newNote = s->downNote;
    }
    // A note outside the MIDI range is never written; the event keeps its note.
    if (newNote == note || newNote > 127) continue;
    const u8 written = static_cast<u8>(newNote);
    r = on->setPost(written, velocity, d2, d3);
    if (failed(r)) return failStep(kNoteOnWrite, r);
    if (s->noteOffPos && **s->noteOffPos != nullptr) {
      r = (**s->noteOffPos)->setPost(written, 0, d2, d3);
      if (failed(r)) return failStep(kNoteOffWrite, r);
    }
    if (s->portCtrlPos && **s->portCtrlPos != nullptr) {
      r = (**s->portCtrlPos)->setPost(84, written, 0, 0);
      if (failed(r)) return failStep(kPortamentoWrite, r);
    }
  }
  return kOk;
}

Result adaptChord::removeAndMoveBySchedule(Schedules& schedules, EvntList& events, Ports& ports) {
  enum Step : unsigned { kMoveNoteOff = 1, kControlTime = 2 };
  // Only removed and moved schedules act on an event, and the walk changes no
  // schedule's choice: each event is checked against those alone, in order.
  Schedules acting;
  for (S* s : schedules) {
    if (s != nullptr && (has(*s, S::kRemoved) || has(*s, S::kMoved))) acting.push_back(s);
  }
  if (acting.empty()) return kOk;
  // Each event meets only the schedules and records that name it: asking every
  // schedule at every event, and again at every deletion, took the export of a
  // song of dense repeated chords half a minute.
  eventNamers actors, holders, links;
  nameWalkedEvents(acting, schedules, ports, actors, holders, links);
  Pos it = events.begin();
  while (it != events.end()) {
    bool deleted = false;
    for (const auto& [node, i] : actors.of(nodeOf(it))) {
      S* s = acting[i];
      if (has(*s, S::kRemoved)) {
        if (s->noteOnPos && *s->noteOnPos == it) {
          // A control that glides into the removed note loses its target.
          for (const auto& [evnt, p] : links.of(*it)) {
            if (ports[p].effective && ports[p].nextNoteOn == *it) {
              ports[p].reset();
              break;
            }
          }
        } else if (s->noteOffPos && *s->noteOffPos == it) {
          if (s->portCtrlPos) resetEffectivePortCtrlInfoLst(*s->portCtrlPos, ports);
          s->portCtrlPos.reset();
        } else {
          continue;
        }
        forgetEvent(it, holders, links, schedules, ports);
        delete *it;
        it = events.erase(it);
        deleted = true;
        break;
      }
      if (has(*s, S::kMoved) && s->noteOffPos && *s->noteOffPos == it) {
        const Result r = (*it)->setTime(s->newOffTime);
        if (failed(r)) return failStep(kMoveNoteOff, r);
        if (s->portCtrlPos) {
          u64 ctrlTick = 0;
          if (!CEvntListDecorator::readTime(**s->portCtrlPos, ctrlTick))
            return failStep(kControlTime);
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

// --- Further operations ---

Result adaptChord::accommodateScheduleCrossover(Schedules& schedules) {
  for (S* s : schedules) accommodateScheduleCrossoverEach(s);
  return kOk;
}

Result adaptChord::accommodateScheduleBass(Schedules& /*schedules*/,
                                           const std::vector<size_t>& /*runs*/) {
  return kOk;
}

Result adaptChord::accommodateScheduleOther(Schedules& schedules, const std::vector<size_t>& runs) {
  size_t first = 0;
  for (size_t last : runs) {
    for (size_t i = first; i <= last && i < schedules.size(); ++i) {
      S* s = schedules[i];
      if (s == nullptr) continue;
      const bool up = s->upNote != S::kNoNote;
      const bool down = s->downNote != S::kNoNote;
      if (up && down) {
        s->choice = s->upCost < s->downCost ? S::kUp : S::kDown;
      } else if (down) {
        s->choice = S::kDown;
      } else if (up) {
        s->choice = S::kUp;
      }
    }
    first = last + 1;
  }
  return kOk;
}

bool adaptChord::isCollision(const adaptChordSchedule& a, const adaptChordSchedule& b) const {
  // The current note by the plain rule: a kept note counts with its source number.
  const auto plain = [](const S& s) {
    return s.choice == S::kUp ? s.upNote : s.choice == S::kDown ? s.downNote : s.noteNo;
  };
  const u8 na = plain(a);
  return na != S::kNoNote && na == plain(b);
}

Result adaptChord::otherConv(adaptChordSchedule& a, adaptChordSchedule& b) {
  if (a.onTime == b.onTime) {
    if (a.offTime != b.offTime) {
      (a.offTime < b.offTime ? a : b).choice |= S::kRemoved;
    } else {
      u8 note = 0, costA = 0, costB = 0;
      a.getPrimary(note, costA);
      b.getPrimary(note, costB);
      (costA < costB ? b : a).choice |= S::kRemoved;
    }
    return kOk;
  }
  if (a.onTime > b.onTime) return 1;
  a.choice |= S::kMoved;
  a.newOffTime = b.onTime;
  if (b.offTime < a.offTime) {
    b.choice |= S::kMoved;
    b.newOffTime = a.offTime;
  }
  return kOk;
}

Result adaptChord::swapConv(adaptChordSchedule& a, adaptChordSchedule& b) {
  u8 primaryA = 0, primaryB = 0, cost = 0;
  a.getPrimary(primaryA, cost);
  b.getPrimary(primaryB, cost);
  // A free secondary that differs from the other's note first, then a free third.
  for (auto [self, otherNote] :
       {std::pair<S*, u8>{&a, primaryB}, std::pair<S*, u8>{&b, primaryA}}) {
    u8 note = 0;
    const u8 kind = self->getSecondary(note, cost);
    if (kind != 0 && note != otherNote && self->canSwapSecondary()) {
      self->choice = kind;
      return 1;
    }
  }
  for (S* self : {&a, &b}) {
    u8 note = 0;
    const u8 kind = self->getThirdary(note, cost);
    if (kind != 0 && self->canSwapThirdary()) {
      self->choice = kind;
      return 1;
    }
  }
  return 1;
}

Result adaptChord::removeIlegalSchedule(Schedules& /*schedules*/, EvntList& /*events*/) {
  return kOk;
}

Result adaptChord::sortEvntBySchedule(Schedules& /*schedules*/, EvntList& events) {
  noteEvents::sortNoteOffFirst(events);
  return kOk;
}

// Portamento controls during chord adaptation: collecting, linking to the note
// they glide from, and removing those left without a valid link.

#include "core/chord/adaptChord.h"
#include "core/chord/internal/noteEvents.h"

namespace {

// convertNoteNoBySchedule() writes this control with a literal 84, so the two numbers must stay
// equal.
constexpr u8 kPortamentoControl = 84;

u64 tickOf(const CEvnt* e) {
  u64 t = 0;
  CEvntListDecorator::readTime(e, t);
  return t;
}

}  // namespace

// A record starts with just its control; the event stays owned by the list, and
// setEffectivePortCtrlInfoLst() adds the notes later.
Result adaptChord::collectPortamentoControl(const EvntList& events, Ports& ports) const {
  for (CEvnt* e : events) {
    if (e != nullptr && CEvntAccessor(*e).isCc(kPortamentoControl)) {
      CPortCtrlInfo info;
      info.ctrl = e;
      ports.push_back(info);
    }
  }
  return kOk;
}

// The control is matched by pointer, not by value, and a control without a record is no error.
Result adaptChord::setEffectivePortCtrlInfoLst(const CEvnt* control, CEvnt* noteOn, CEvnt* noteOff,
                                               CEvnt* next, Ports& ports) const {
  for (CPortCtrlInfo& info : ports) {
    if (info.ctrl != control) continue;
    // One control linked from two notes is a fault of the song: refuse it.
    info.effective = true;
    // Each link is tested before it is written, so the failing step tells which one was already
    // taken.
    if (info.srcNoteOn != nullptr) return failStep(kLinkedSourceNoteOn);
    info.srcNoteOn = noteOn;
    if (info.srcNoteOff != nullptr) return failStep(kLinkedSourceNoteOff);
    info.srcNoteOff = noteOff;
    if (info.nextNoteOn != nullptr) return failStep(kLinkedNextNoteOn);
    info.nextNoteOn = next;
    return kOk;
  }
  return kOk;
}

void adaptChord::resetEffectivePortCtrlInfo(CPortCtrlInfo& info) const {
  info.reset();
}

// Has to be called while position still points at a live element, since the event is read through
// it. Just the first matching record is reset, and no match still returns kOk.
Result adaptChord::resetEffectivePortCtrlInfoLst(const Pos& position, Ports& ports) const {
  for (CPortCtrlInfo& info : ports) {
    if (info.ctrl == *position) {
      info.reset();
      break;
    }
  }
  return kOk;
}

// Compares exact ticks, so the control must stand apart from all three notes. With the source at 0
// to 480 and the next note at 480, a control at 470 is legal and one at 480 is not.
bool adaptChord::ilegalPortamentoControlTiming(const CPortCtrlInfo& info,
                                               const EvntList& /*events*/) const {
  if (!info.effective) return true;
  const u64 t = tickOf(info.ctrl);
  return t == tickOf(info.srcNoteOn) || t == tickOf(info.srcNoteOff) ||
         t == tickOf(info.nextNoteOn);
}

Result adaptChord::removeIneffectivePortamentoControl(Ports& ports, Schedules& schedules,
                                                      EvntList& events) const {
  enum Step : unsigned { kFindOwner = 1 };
  for (CPortCtrlInfo& info : ports) {
    if (!ilegalPortamentoControlTiming(info, events)) continue;
    if (info.srcNoteOn != nullptr) {
      adaptChordSchedule* owner = nullptr;
      const Result r = searchInSchedule(info.srcNoteOn, schedules, &owner);
      if (failed(r)) return failStep(kFindOwner, r);
      // The owner's holder is dropped before the event is erased; otherwise its iterator would
      // outlive the list element.
      owner->portCtrlPos.reset();
    }
    // Removed by identity: another control of equal value may still be linked.
    for (auto it = events.begin(); it != events.end(); ++it) {
      if (*it == info.ctrl) {
        // The list holds plain pointers, so erasing alone would not free the event. The delete
        // comes first because the iterator cannot be read after the erase, and the loop ends at
        // once for the same reason.
        delete *it;
        events.erase(it);
        break;
      }
    }
    info.effective = false;
    // The record itself stays in ports, so its pointer to the deleted event is cleared.
    info.ctrl = nullptr;
  }
  return kOk;
}

Result adaptChord::searchInSchedule(const CEvnt* event, const Schedules& schedules,
                                    adaptChordSchedule** out) const {
  for (adaptChordSchedule* s : schedules) {
    // Schedules whose note-on holder was dropped are passed over. A miss sets the output to null
    // and fails.
    if (s != nullptr && s->noteOnPos && **s->noteOnPos == event) {
      *out = s;
      return kOk;
    }
  }
  *out = nullptr;
  return failStep(kNotInSchedule);
}

// When nothing matches, the result is still kOk and the output is left untouched, so the caller
// must set it to null beforehand to tell a miss.
Result adaptChord::searchPortamentoControleSpecifyingTartget(const CEvnt* event, Ports& ports,
                                                             CPortCtrlInfo** out) const {
  for (CPortCtrlInfo& info : ports) {
    if (info.effective && info.nextNoteOn == event) {
      *out = &info;
      break;
    }
  }
  return kOk;
}

/*
 * Plays a drum kit part: a key-on reads the note's set-up, releases the strokes it replaces or
 * chokes, then fills a key-on record and adds a note key to the inherited list. Key-off walks that
 * list and picks KeyOff or LogKeyOff by the set-up's note-off reception. ChgVkey has to supply a
 * voice first, since KeyOn ignores events without one.
 */
#include "synth/tg/internal/vkeyd.h"

#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"

namespace {
constexpr uint8_t kAltGroup = 3, kKeyAssign = 8, kRxNoteOff = 9, kRxNoteOn = 10;
constexpr uint8_t kFixedNote = 60;
}  // namespace

uint8_t VKEYD_C::SetupValue(INT_SETUP* setup, EACH_SETUP* record, uint8_t number) {
  // A missing set-up reads as 0, which callers take as "not received" or "no group".
  return setup ? setup->GetMessage(number, record) : 0;
}

void VKEYD_C::ChgVkey(VCE_COMMON* newVoice, VCE_ATTRIBUTE) {
  SwitchKind();
  voice = newVoice;
  flags = newVoice ? (kActive | kHoldKeeps) : 0;
}

void VKEYD_C::KeyOn(KEYC_KON_PRM* event) {
  if (!voice || !event || !part || event->note > 127) return;
  if (ChkKeyOnforTq(event->note, event->velocity) != 0) return;
  INT_SETUP* setup = part->GetIntSetup(event->note);
  EACH_SETUP* record = part->GetSetup(event->note);
  if (!setup || SetupValue(setup, record, kRxNoteOn) == 0) return;
  const uint8_t assign = PartPrm(part_prm::kAssignMode);
  NKEY_C* same[kMaxStrokes + 1] = {};
  int count = 0;
  const bool single = assign == 0 || (assign == 2 && SetupValue(setup, record, kKeyAssign) == 0);
  for (NKEY_C* n = firstNkey; n;) {
    // The successor is fetched first because RlsNkey may take the note key out of the list.
    NKEY_C* following = n->next;
    if (n->note == event->note) {
      if (single)
        RlsNkey(n, 2);
      else if (count < kMaxStrokes)
        same[count++] = n;
    }
    n = following;
  }
  // With four strokes already listed, the first one found makes room for the new one.
  if (!single && count >= kMaxStrokes) RlsNkey(same[0], 2);
  // Group 0 chokes nothing. Any other group also releases earlier strokes of this same note, even
  // when the assign mode let them stack.
  if (const uint8_t group = SetupValue(setup, record, kAltGroup))
    for (NKEY_C* n = firstNkey; n;) {
      NKEY_C* following = n->next;
      if (SetupValue(n->intSetup, n->setup, kAltGroup) == group) RlsNkey(n, 2);
      n = following;
    }
  KEY_ON_INFO info{};
  info.note = info.selectNote = event->note;
  info.soundingNote = kFixedNote;
  info.velocity = event->velocity;
  info.effectiveVelocity = CalcVel(event->velocity);
  info.tag = event->tag;
  info.voice = voice;
  info.fixedNoteSource = setup;
  info.setup = record;
  info.sourceNote = info.portamentoSourceNote = 255;
  NKEY_C* nkey = NewNkey();
  if (!nkey) return;
  // Stored at the stroke, so that KeyOff can decide without reading the set-up again.
  nkey->drumFlags = SetupValue(setup, record, kRxNoteOff) ? 0x80 : 0;
  if (nkey->KeyOn(&info) != 0) return;
  AppendNkey(nkey);
}

void VKEYD_C::KeyOff(KEYC_KON_PRM* event) {
  if (!event) return;
  for (NKEY_C* n = firstNkey; n; n = n->next) {
    if ((n->flags & NKEY_C::kKeyedOff) || n->note != event->note) continue;
    if (n->drumFlags & 0x80)
      n->KeyOff();
    else
      n->LogKeyOff();
    break;
  }
  ClearActiveUnlessCurrent();
}

void VKEYD_C::AllKof() {
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    if (!(n->flags & NKEY_C::kKeyedOff)) {
      if (!n->intSetup || SetupValue(n->intSetup, n->setup, kRxNoteOff) != 0)
        n->KeyOff();
      else
        n->LogKeyOff();
    }
    n = following;
  }
  if (part && part->curKind != kind) flags &= static_cast<uint8_t>(~kActive);
}

// The pedal flag stays as it is: drums only follow sostenuto on their notes.
void VKEYD_C::Sost(uint8_t value) {
  const uint8_t pedal = pedalFlags;
  VKEY_BASE_C::Sost(value);
  pedalFlags = pedal;
}

void VKEYD_C::RlsVkey() {
  // Remaining notes are not released here; they keep the voice key active until the list is empty.
  if (!firstNkey) flags &= static_cast<uint8_t>(~kActive);
}

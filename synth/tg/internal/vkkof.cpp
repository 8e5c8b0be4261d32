/*
 * Makes a short noise when a damper falls back, on request from the piano voice key that owns it.
 * KeyOn derives the loudness from how long the note was held and how far its felt was up, and the
 * owner's timer calls Tick to end each sound. The owner must have a voice and a damper set before
 * anything sounds.
 */
#include "synth/tg/internal/vkkof.h"

#include "synth/tg/internal/drvAmp.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/internal/vkpc.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kKeyOffBanks = 0x02, kShortPressBanks = 0x20;
constexpr int kPressTimeTable = 12, kFeltTable = 14, kShortPressLimit = 23;
}  // namespace

void VKKOF_C::Init(VKPC_C* piano) {
  VKEY_BASE_C::Init(piano ? piano->part : nullptr);
  owner = piano;
}

void VKKOF_C::KeyOn(KEYC_KON_PRM* event) {
  if (!owner || !event || !voice || !owner->dmpSet || event->note > 127) return;
  const uint8_t note = event->note;
  const int32_t t = owner->vf.CalcTime(note);
  // c is an attenuation, so larger is quieter; at 128 or more no sound is made.
  int c = 0;
  if (const uint8_t* table = owner->SetTable(kPressTimeTable))
    c = -2 * utgd_tCnv8bit2compToPm128[table[DRV_AMP::tCnvTimeToTableIndex[t] & 0x7F]];
  if (const uint8_t* table = owner->SetTable(kFeltTable))
    c -= utgd_tCnv8bit2compToPm128[table[owner->vf.keys[note].felt & 0x7F]];
  if (owner->TooBusy() || event->velocity == 0 || c >= 128) return;
  KEY_ON_INFO info{};
  info.note = note;
  info.velocity = event->velocity;
  info.effectiveVelocity = CalcVel(event->velocity);
  info.tag = event->tag;
  info.selectNote = info.soundingNote = SoundingNote(note);
  info.voice = voice;
  info.pianoKey = owner;
  info.sourceNote = info.portamentoSourceNote = 255;
  // A press shorter than the set's limit selects other element banks and another volume source
  // slot.
  const bool shortPress = t < owner->dmpSet[kShortPressLimit];
  info.condition = {shortPress ? kShortPressBanks : kKeyOffBanks, BNK_CNDTN::kAnyValue};
  info.volumeSources[shortPress ? 4 : 0] = static_cast<int16_t>(c + owner->kofVol);
  NKEY_C* nkey = NewPianoNkey();
  if (!nkey || nkey->KeyOn(&info) != 0) return;
  AppendNkey(nkey);
  nkey->MarkPianoCh(0xFF);
  lastNote = info.soundingNote;
  nkey->sustainValue = 0;
}

void VKKOF_C::Tick() {
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    // sustainValue serves as the tick counter here: KeyOn leaves it at 0, the first tick makes it
    // 1 and the second keys the sound off.
    if (!(n->flags & NKEY_C::kKeyedOff) && ++n->sustainValue >= kTicks) n->KeyOff();
    n = following;
  }
}

void VKKOF_C::KeyOff(KEYC_KON_PRM*) {
  Tick();
}

/*
 * Keeps a part's sounding channels in a singly linked list and passes parameter changes on to
 * their drivers. SetCh appends a key when it starts, RemoveCh takes it out, and AfctPartNt walks
 * the list and calls the driver method that kCallDrv holds for the change kind. The links live
 * inside the keys, so nothing is allocated or freed here.
 */
#include "synth/tg/internal/afctdrv.h"

#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/drvCh.h"

namespace {
using Forwarder = void (DRV_CH_C::*)();
using D = DRV_CH_C;

// The channel driver's forwarder of each change kind.
constexpr Forwarder kCallDrv[AFCT_COUNT] = {&D::ChgChAmplitude,
                                            &D::ChgChPan,
                                            &D::ChgChDryLevel,
                                            &D::ChgChReverbSend,
                                            &D::ChgChChorusSend,
                                            &D::ChgChVariationSend,
                                            &D::ChgChEffectConnection,
                                            &D::ChgChPitch,
                                            &D::ChgChCutoffFrequency,
                                            &D::ChgChResonance,
                                            &D::ChgChPmd,
                                            &D::ChgChAmd,
                                            &D::ChgChCmd,
                                            &D::ChgChLfoFrequency,
                                            &D::ChgChLfoVibratoDelay,
                                            &D::ChgChAegAttack,
                                            &D::ChgChAegDecay,
                                            &D::ChgChAegRelease,
                                            &D::ChgChAegSustain,
                                            &D::ChgChPegAttack,
                                            &D::ChgChPegRelease,
                                            &D::ChgChDrumSetupEq,
                                            &D::ChgChMultiPartEq,
                                            &D::ChgChPortamentoTime,
                                            &D::ChgChCat,
                                            &D::ChgChVcePmd,
                                            &D::ChgChVceAmd,
                                            &D::ChgChVceCmd,
                                            &D::ChgChNtrlArtLfo,
                                            &D::ChgChNtrlArtAmp,
                                            &D::ChgChNtrlArtPch};
}  // namespace

// Must run before SetCh, which ignores a link that has no owner.
void CH_PLINK_C::Init(CKEY_C* key) {
  next = nullptr;
  owner = key;
}

void AFCTDRV_C::Init() {
  first = last = nullptr;
}

// The link must be its owner's own link member, because the list is walked through key->link. It
// must not be in the list already, since its next pointer is cleared here.
void AFCTDRV_C::SetCh(CH_PLINK_C* link) {
  if (!link || !link->owner) return;
  link->next = nullptr;
  if (last)
    last->link.next = link->owner;
  else
    first = link->owner;
  last = link->owner;
}

void AFCTDRV_C::RemoveCh(CH_PLINK_C* link) {
  if (!link || !link->owner) return;
  // The list has no back pointers, so the key before the removed one is remembered on the way.
  CKEY_C* previous = nullptr;
  for (CKEY_C* key = first; key; previous = key, key = key->link.next) {
    if (key != link->owner) continue;
    if (previous)
      previous->link.next = link->next;
    else
      first = link->next;
    // Removing C from A, B, C makes B the last; removing a sole key leaves null, so the next SetCh
    // starts the list afresh.
    if (last == key) last = previous;
    break;
  }
  link->next = nullptr;
}

void AFCTDRV_C::AfctPart(AFCT_TYPE kind) {
  AfctPartNt(kind, 255);
}

void AFCTDRV_C::AfctPartNt(AFCT_TYPE kind, uint8_t note) {
  // The table has one entry for each kind below AFCT_COUNT, so a larger number would read past its
  // end.
  if (kind >= AFCT_COUNT) return;
  // The next pointer is read after the forwarder returns, so a forwarder must not unlink the key.
  for (CKEY_C* key = first; key; key = key->link.next)
    if (note == 255 || key->note == note) (key->driver.*kCallDrv[kind])();
}

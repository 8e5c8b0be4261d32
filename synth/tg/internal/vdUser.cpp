// The user and edit voices' effect on the parts that play them.

#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/internal/vd.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kCaptureSub = 17, kReplaySub = 18, kCommand = 120;
}

// Calls f for each non-null part in the owner's groups, and does nothing until an owner is set.
template <typename F>
void VD_M::ForEachPart(F f) {
  if (!owner) return;
  for (TQD_C& group : owner->groups)
    for (uint8_t j = 0; j < group.partCount; ++j)
      if (PART_C* part = group.parts[j]) f(part);
}

bool VD_M::PartHasVoice(PART_C* part, VD_C* object) {
  return object->image &&
         object->ChkBnk(part->GetPartPrm(part_prm::kBankMsb), part->GetPartPrm(part_prm::kBankLsb),
                        part->GetPartPrm(part_prm::kProgram)) == 1;
}

// Bank select and program change again, so the part picks the changed voice up.
void VD_M::Resend(PART_C* part) {
  // Both bank halves go first because a MIDI bank select takes effect with the program change that
  // follows it.
  part->RcvMessage(1, 0, part->GetPartPrm(part_prm::kBankMsb), 0);
  part->RcvMessage(1, 32, part->GetPartPrm(part_prm::kBankLsb), 0);
  part->RcvMessage(0, 0xC0, part->GetPartPrm(part_prm::kProgram), 0);
}

// Called after the voice has been sent again, so that the replay request reaches a part that has
// already reselected its voice. Flags other than 1 replay nothing.
void VD_M::ReplayCaptured(uint8_t flag) {
  if (flag != 1) return;
  ForEachPart([](PART_C* part) {
    if (part->stackCount != PART_C::kNotCapturing) part->RcvMessage(7, kCommand, kReplaySub, 0);
  });
}

void VD_M::DmpEdtVce() {
  ForEachPart([&](PART_C* part) {
    if (PartHasVoice(part, &singles.edit)) part->RcvMessage(7, kCommand, kCaptureSub, 0);
  });
}

void VD_M::SetEdtVce(uint8_t flag) {
  ForEachPart([&](PART_C* part) {
    if (PartHasVoice(part, &singles.edit)) Resend(part);
  });
  ReplayCaptured(flag);
}

void VD_M::DmpUsrVce() {
  ForEachPart([&](PART_C* part) {
    if (PartHasVoice(part, &singles.user)) part->RcvMessage(7, kCommand, kCaptureSub, 0);
  });
}

// Sets bit 0 on parts whose bank and program equal the given ones. SetUsrVce then sends them their
// selection again even when PartHasVoice no longer finds the voice in the user object.
void VD_M::ChkDelVce(uint8_t msb, uint8_t lsb, uint8_t program) {
  ForEachPart([&](PART_C* part) {
    if (part->GetPartPrm(part_prm::kBankMsb) == msb &&
        part->GetPartPrm(part_prm::kBankLsb) == lsb &&
        part->GetPartPrm(part_prm::kProgram) == program)
      part->flags |= 1;
  });
}

void VD_M::SetUsrVce(uint8_t flag) {
  ForEachPart([&](PART_C* part) {
    const bool marked = part->flags & 1;
    // Clearing the mark here makes it count for one SetUsrVce call.
    part->flags &= static_cast<uint8_t>(~1);
    if (marked || PartHasVoice(part, &singles.user)) Resend(part);
  });
  ReplayCaptured(flag);
}

void VD_M::ChgRealtime(unsigned int code) {
  ForEachPart([&](PART_C* part) {
    if (PartHasVoice(part, &singles.edit)) CallRealTimeChg(part, code);
  });
}

// The high byte of code picks the parameter, and for kinds 11 to 16 the low byte is the note. Code
// 0x053C is kind 5, the cutoff of the whole part; 0x0F3C is kind 15, kNote[4], the cutoff of note
// 60 alone.
void VD_M::CallRealTimeChg(PART_C* part, unsigned int code) {
  static constexpr AFCT_TYPE kPart[11] = {
      AFCT_AMPLITUDE, AFCT_PAN, AFCT_AEG_ATTACK, AFCT_AEG_DECAY, AFCT_AEG_RELEASE,  AFCT_CUTOFF,
      AFCT_RESONANCE, AFCT_PMD, AFCT_AMD,        AFCT_CMD,       AFCT_LFO_FREQUENCY};
  static constexpr AFCT_TYPE kNote[6] = {AFCT_AMPLITUDE, AFCT_PAN,    AFCT_AEG_ATTACK,
                                         AFCT_AEG_DECAY, AFCT_CUTOFF, AFCT_RESONANCE};
  if (!part || code >= 0x1100) return;
  const unsigned kind = (code >> 8) & 0xFF;
  if (kind <= 10)
    part->afctdrv.AfctPart(kPart[kind]);
  else if (kind <= 16)
    part->afctdrv.AfctPartNt(kNote[kind - 11], static_cast<uint8_t>(code & 0xFF));
}

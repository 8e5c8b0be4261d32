/*
 * Turns style data into the MIDI and mixer messages of the eight style parts and keeps a copy of
 * the values last sent in each part's `sent` record. Live events come in through the
 * single-parameter senders, while a set-up goes through the part's `setupSender` slot and reads a
 * track's state. On both paths a byte other than 255 in the override record beats the style's
 * value. Touch response, expression, voice and pitch bend run through function pointers in the
 * part, so switching a mode swaps pointers. acc_VInitPartObject must run first, because it fills
 * the slots the senders call without a null test.
 */
#include "engine/acc/accPartObject.h"

#include <algorithm>
#include <optional>

#include "core/model/midiBytes.h"
#include "engine/acc/accControl.h"
#include "engine/acc/accDynamics.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/appHook.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/mixFunnel.h"

namespace fw {

namespace {

constexpr u8 kPartModeParam = 0x07;
constexpr u32 kPartParamKind = 0x08;
constexpr u32 kRevoiceRecordsSize = 16 * kSetupChannelRecordSize;

enum class Verdict { kKeep, kDrop, kReplace };

// Asks the application about a volume or voice; a replacement comes back in `value`.
Verdict offer(u8 section, const PartObject& part, u8 status, u8 data, u8 setupSend, u32& value) {
  // `value` goes in as the offered value and comes back changed on a replacement. A result other
  // than the drop code and the two replace codes counts as keep.
  u32 result = 0;
  AppHook_CheckEventForExtract(section, part.channel, status, data, setupSend, &result, &value);
  if (result == kExtractDrop) return Verdict::kDrop;
  if (result == kExtractReplace || result == kExtractReplaceLevel) return Verdict::kReplace;
  return Verdict::kKeep;
}

// Packs bank MSB, bank LSB and program into one word for the extract check: 8, 4, 30 becomes
// 0x08041E. offerVoice unpacks a replacement with the same shifts and cuts each byte to seven
// bits.
u32 voiceWord(u8 msb, u8 lsb, u8 program) {
  return static_cast<u32>(msb) << 16 | static_cast<u32>(lsb) << 8 | program;
}

struct Voice {
  u8 msb;
  u8 lsb;
  u8 program;
};

// The section whose extract check a sender asks, or none for the senders that keep every
// value as it comes.
using CheckedSection = std::optional<u8>;

// Offers a voice; false when the application drops it, else `voice` is what to use. Without
// a section to ask, the voice is kept.
bool offerVoice(CheckedSection section, const PartObject& part, u8 setupSend, Voice& voice) {
  if (!section) return true;
  u32 value = voiceWord(voice.msb, voice.lsb, voice.program);
  const Verdict verdict =
      offer(*section, part, midi::kProgramChange, voice.program, setupSend, value);
  if (verdict == Verdict::kDrop) return false;
  if (verdict == Verdict::kReplace) {
    voice = {static_cast<u8>(value >> 16 & 0x7F), static_cast<u8>(value >> 8 & 0x7F),
             static_cast<u8>(value & 0x7F)};
  }
  return true;
}

// The record is updated before the send, so `sent` names the voice that sendSetupVoice compares
// with at the next set-up.
void storeAndSendVoice(PartObject& part, const Voice& voice) {
  part.sent[chrec::kBankMsb] = voice.msb;
  part.sent[chrec::kBankLsb] = voice.lsb;
  part.sent[chrec::kProgram] = voice.program;
  part.voiceSender(part.channel, voice.msb, voice.lsb, voice.program);
}

// A part with no override record reads as 255 for each byte, which makes it behave like a record
// that fixes nothing.
u8 overrideByte(const PartObject& part, u32 byte) {
  return part.overrideRecord != nullptr ? part.overrideRecord[byte] : kNone;
}

// 255 is the "not fixed" mark, so an override can hold 0 to 254 but can't force the value 255.
bool fixed(const PartObject& part, u32 byte) {
  return overrideByte(part, byte) != kNone;
}

void sendControl(const PartObject& part, u8 controller, u8 value) {
  acc_VSendData(static_cast<u8>(midi::kControlChange | part.channel), controller, value,
                kCodeWordTag);
}

// Packs kind, channel, parameter and value from the high byte down. Channel 10, parameter 0x11,
// value 127 gives 0x080A117F.
void sendPartParam(const PartObject& part, u8 parameter, u8 value) {
  const u32 word = kPartParamKind << 24 | static_cast<u32>(part.channel) << 16 |
                   static_cast<u32>(parameter) << 8 | value;
  mix_LSndPrmInCode(word, kFunnelFormat, kFunnelSize);
}

// A single parameter the style may set unless the override fixes it.
void storeAndSendControl(PartObject& part, u32 byte, u8 controller, u8 value) {
  if (fixed(part, byte)) return;
  part.sent[byte] = value;
  sendControl(part, controller, value);
}

void storeAndSendParam(PartObject& part, u32 byte, u8 parameter, u8 value) {
  if (fixed(part, byte)) return;
  part.sent[byte] = value;
  sendPartParam(part, parameter, value);
}

// Links a data entry target number to the RPN or NRPN address that is sent and to the record byte
// that remembers the value.
struct DataEntryTarget {
  u8 target;
  bool rpn;
  u8 msb;
  u8 lsb;
  u32 byte;
};
// Target 13, for example, is RPN 0,0 and is kept in kBendRange. Targets 113, 114, 115 and 117
// share their record bytes with controllers 74, 71, 73 and 72, so `sent` holds whichever of the
// two routes wrote last.
constexpr DataEntryTarget kDataEntryTargets[] = {
    {13, true, 0, 0, chrec::kBendRange},     {21, true, 0, 1, chrec::kFineTune},
    {14, true, 0, 2, chrec::kCoarseTune},    {110, false, 1, 8, chrec::kVibRate},
    {111, false, 1, 9, chrec::kVibDepth},    {112, false, 1, 10, chrec::kVibDelay},
    {113, false, 1, 32, chrec::kBrightness}, {114, false, 1, 33, chrec::kHarmonic},
    {115, false, 1, 99, chrec::kAttack},     {116, false, 1, 100, chrec::kDecay},
    {117, false, 1, 102, chrec::kRelease},
};

// Returns null for a number outside the table. Callers that take the target from outside must test
// for that, as acc_VPartObjSendDataEntryMsb does.
const DataEntryTarget* dataEntryTarget(u8 target) {
  for (const DataEntryTarget& t : kDataEntryTargets) {
    if (t.target == target) return &t;
  }
  return nullptr;
}

void sendParamGroup(const PartObject& part, const DataEntryTarget& t, u8 value) {
  const u8 status = static_cast<u8>(midi::kControlChange | part.channel);
  if (t.rpn) {
    acc_VSendRpnData(status, t.msb, t.lsb, value);
  } else {
    acc_VSendNrpnData(status, t.msb, t.lsb, value);
  }
}

// Value of a set-up byte: the override when it fixes one, else the track's state.
u8 setupValue(const PartObject& part, const TrackObject& track, u32 byte) {
  return fixed(part, byte) ? overrideByte(part, byte) : track.state[byte];
}

// Track of the same set (normal or fill) that reads the part's output channel.
const TrackObject& channelTrack(const PartObject& part, const TrackObject& track) {
  // A track that lies outside the global array has no set to look in and is returned itself.
  // Otherwise the index picks the set: track 20 is a fill twin, so with a part on channel 10 the
  // result is track 16 + 10 = 26.
  const auto* first = objectState.tracks.data();
  if (&track < first || &track >= first + kTrackObjectCount) return track;
  const u32 base = static_cast<u32>(&track - first) < kNormalTrackCount ? 0 : kNormalTrackCount;
  return objectState.tracks[base + (part.channel & 0x0F)];
}

// A multi-part parameter of the set-up send: sent only when it changes.
void sendChangedParam(PartObject& part, const TrackObject& source, u32 byte, u8 parameter) {
  // The value is compared after the override is applied, so a fixed parameter also goes out just
  // once, when it first differs from `sent`.
  const u8 value = setupValue(part, source, byte);
  if (value == part.sent[byte]) return;
  part.sent[byte] = value;
  sendPartParam(part, parameter, value);
}

// Unlike sendChangedParam this sends even when the value equals `sent`, so a set-up restates these
// controllers each time.
void sendSetupControl(PartObject& part, const TrackObject& track, u32 byte, u8 controller) {
  const u8 value = setupValue(part, track, byte);
  part.sent[byte] = value;
  sendControl(part, controller, value);
}

void sendSetupGroup(PartObject& part, const TrackObject& track, u8 target) {
  // The result is used without a null test, so `target` must be a number from kDataEntryTargets.
  const DataEntryTarget* t = dataEntryTarget(target);
  const u8 value = setupValue(part, track, t->byte);
  part.sent[t->byte] = value;
  sendParamGroup(part, *t, value);
}

void sendSetupVoice(PartObject& part, const TrackObject& track, CheckedSection section) {
  Voice voice{overrideByte(part, chrec::kBankMsb), overrideByte(part, chrec::kBankLsb),
              overrideByte(part, chrec::kProgram)};
  // The override voice counts only when bank MSB, bank LSB and program are all fixed. With one of
  // them at 255 the whole voice comes from the track's state, so the two sources never mix.
  if (voice.msb == kNone || voice.lsb == kNone || voice.program == kNone) {
    voice = {track.state[chrec::kBankMsb], track.state[chrec::kBankLsb],
             track.state[chrec::kProgram]};
    if (!offerVoice(section, part, 1, voice)) return;
  }
  // A voice equal to the last one sent is not sent again.
  if (voice.msb == part.sent[chrec::kBankMsb] && voice.lsb == part.sent[chrec::kBankLsb] &&
      voice.program == part.sent[chrec::kProgram]) {
    return;
  }
  // An override voice passes the extract check here too. When the check drops the voice, `sent`
  // stays as it was, so the next set-up still compares with the voice that really went out.
  if (offerVoice(section, part, 1, voice)) storeAndSendVoice(part, voice);
}

// The volume sender, with the application's extract check when a section is given.
void sendVolume(PartObject& part, u8 volume, CheckedSection section) {
  if (fixed(part, chrec::kVolume)) return;
  u8 taken = volume;
  if (section) {
    u32 value = volume;
    const Verdict verdict = offer(*section, part, midi::kControlChange, 7, 0, value);
    if (verdict == Verdict::kDrop) return;
    if (verdict == Verdict::kReplace) taken = static_cast<u8>(value & 0x7F);
  }
  // `sent` keeps the level before the touch curve and the style volume are applied, and only the
  // outgoing byte is converted. That lets sendPart5Volume compute the output again later without
  // applying the conversion twice.
  part.sent[chrec::kVolume] = taken;
  sendControl(part, 7, part.volume(part, taken));
}

void sendProgram(PartObject& part, Voice voice, CheckedSection section) {
  // Only a completely fixed voice blocks the program change. If the override fixes just one or two
  // of the bytes, the style's voice is used whole.
  if (fixed(part, chrec::kBankMsb) && fixed(part, chrec::kBankLsb) &&
      fixed(part, chrec::kProgram)) {
    return;
  }
  if (!offerVoice(section, part, 0, voice)) return;
  storeAndSendVoice(part, voice);
  // Modulation is restated from `sent` after the voice, as acc_VChkOutputRevoice also does after a
  // revoice.
  sendControl(part, 1, part.sent[chrec::kModulation]);
}

// A part's whole set-up from the track's state, the override winning; with a section the
// volume and the voice are offered to the application's extract check first.
void sendSetup(PartObject& part, TrackObject& track, CheckedSection section) {
  // A track that is off sends nothing from here. Callers that send expression first have already
  // done so by this point.
  if (track.off != 0) return;
  // Only the parameters sent through sendChangedParam read this track. Controllers, voice and
  // pitch bend come from `track` itself.
  const TrackObject& source = channelTrack(part, track);

  const u8 volume = setupValue(part, track, chrec::kVolume);
  // The check is offered the converted level here, while sendVolume offers the level before
  // conversion.
  u32 value = part.volume(part, volume);
  const Verdict verdict =
      section ? offer(*section, part, midi::kControlChange, 7, 1, value) : Verdict::kKeep;
  if (verdict == Verdict::kReplace) {
    // The replacement is already a final level, so it is stored and sent without going through
    // part.volume again. On a drop neither the record nor the output changes.
    part.sent[chrec::kVolume] = static_cast<u8>(value & 0x7F);
    sendControl(part, 7, static_cast<u8>(value & 0x7F));
  } else if (verdict == Verdict::kKeep) {
    part.sent[chrec::kVolume] = volume;
    sendControl(part, 7, part.volume(part, volume));
  }

  sendSetupControl(part, track, chrec::kPan, 10);
  sendSetupControl(part, track, chrec::kExpression, 11);
  sendSetupControl(part, track, chrec::kCc16, 16);
  sendSetupControl(part, track, chrec::kReverb, 91);
  sendSetupControl(part, track, chrec::kChorus, 93);
  sendSetupControl(part, track, chrec::kVariation, 94);

  sendChangedParam(part, source, chrec::kDryLevel, 0x11);
  sendChangedParam(part, source, chrec::kEqTrebleGain, 0x73);
  sendChangedParam(part, source, chrec::kEqBassGain, 0x72);
  sendChangedParam(part, source, chrec::kEqTrebleFreq, 0x77);
  sendChangedParam(part, source, chrec::kEqBassFreq, 0x76);

  // The voice goes out before the modulation, harmonic, envelope, brightness and vibrato values
  // below, so those follow a voice change and are not followed by one.
  sendSetupVoice(part, track, section);

  sendChangedParam(part, source, chrec::kMwPitch, 0x20);
  sendChangedParam(part, source, chrec::kMwFilter, 0x21);
  sendChangedParam(part, source, chrec::kMwAmplitude, 0x22);

  sendSetupControl(part, track, chrec::kModulation, 1);
  sendSetupControl(part, track, chrec::kHarmonic, 71);
  sendSetupControl(part, track, chrec::kRelease, 72);
  sendSetupControl(part, track, chrec::kAttack, 73);
  sendSetupControl(part, track, chrec::kBrightness, 74);
  sendSetupControl(part, track, chrec::kCc80, 80);
  sendSetupControl(part, track, chrec::kCc81, 81);
  sendSetupControl(part, track, chrec::kCc82, 82);

  // Targets 113, 114, 115 and 117 are left out because brightness, harmonic, attack and release
  // have just gone out as controllers 74, 71, 73 and 72. Target 13, the bend range, stands last so
  // that the pitch bend sent next is read with the new range.
  for (u8 target : {21, 14, 110, 111, 112, 116, 13}) sendSetupGroup(part, track, target);

  // Both bend bytes must be fixed for the override to count, because taking one byte from each
  // source would give a bend position that neither of them holds.
  const bool bendFixed = fixed(part, chrec::kBendLsb) && fixed(part, chrec::kBendMsb);
  const TrackObject& bendFrom = track;
  part.sent[chrec::kBendLsb] =
      bendFixed ? overrideByte(part, chrec::kBendLsb) : bendFrom.state[chrec::kBendLsb];
  part.sent[chrec::kBendMsb] =
      bendFixed ? overrideByte(part, chrec::kBendMsb) : bendFrom.state[chrec::kBendMsb];
  // Puts the normal sender back in case a bend range change had left the one-shot sender in the
  // slot. The bend is then sent directly.
  part.pitchBendSender = acc_VPartObjSendPitchBend_Normal;
  acc_VPartObjSendPitchBend_Normal(part);
}

// Expression goes out before sendSetup tests whether the track is off, so it reaches the part even
// when the rest of the set-up is skipped.
void sendExpressionAndSetup(PartObject& part, TrackObject& track, CheckedSection section) {
  const u8 expression = setupValue(part, track, chrec::kExpression);
  part.sent[chrec::kExpression] = expression;
  sendControl(part, 11, expression);
  sendSetup(part, track, section);
}

u8 styleVolume() {
  const StyleRef style = acc_playingStyle();
  return style.valid() ? hdrByte(style, hdr::bStyleVolume) : 0;
}

// Style volume 0, which also stands for "no valid style", returns the volume untouched. Otherwise
// the style volume is added to the table value for this volume and the sum is held at 255 before
// the way back: 10 + 250 would read entry 255.
u8 applyStyleVolume(u8 volume) {
  const u8 s = styleVolume();
  if (s == 0) return volume;
  const u32 db = std::min<u32>(255, s + acc_btVolChgGmtoDb[volume & 0x7F]);
  return acc_btVolChgDbtoGm[db];
}

// Computes part 5's output level again from the stored or fixed volume after the curve or the
// volume function has changed. `sent` is left alone because the unconverted level is still the
// same.
void sendPart5Volume() {
  PartObject& part = objectState.parts[5];
  const u8 volume =
      fixed(part, chrec::kVolume) ? overrideByte(part, chrec::kVolume) : part.sent[chrec::kVolume];
  sendControl(part, 7, part.volume(part, volume));
}

template <typename F>
void forEachPart(F&& f) {
  for (PartObject& part : objectState.parts) f(part);
}

// Each reason owns one bit and the others are kept. A part sounds only when no bit is left, so
// clearing one reason doesn't turn on a part that another still holds off.
void setOffReason(PartObject& part, u8 reason, bool set) {
  part.offReasons =
      set ? static_cast<u8>(part.offReasons | reason) : static_cast<u8>(part.offReasons & ~reason);
}

// Bit p of the word switches the reason off for style part p.
void applyPartBits(u16 partBits, u8 reason) {
  // The word is the full state and not a change: a clear bit sets the reason. Part 0 answers to
  // bit 8 and part 7 to bit 15, and the low eight bits are ignored.
  for (u32 i = 0; i < kPartObjectCount; ++i) {
    setOffReason(objectState.parts[i], reason, (partBits & ht_Bit[kFirstStylePart + i]) == 0);
  }
}

// Range checks sit in the single-part setter, so a number that is out of range leaves all eight
// parts as they were.
void setAllParts(void (*setOne)(u32 value, u32 part), u32 value) {
  for (u32 i = 0; i < kPartObjectCount; ++i) setOne(value, i);
}

}  // namespace

// Resets the part completely, including its off reasons, and clears the channel's fallback
// override record to 255. The part then points into objectState, so parts whose channels agree in
// the low four bits share one record.
void acc_VInitPartObject(PartObject& part, u8 channel) {
  part = PartObject{};
  const u32 c = channel & 0x0F;
  part.sent = c == 9 ? acc_btISetupDef10() : acc_btISetupDef();
  ChannelRecord& revoice = objectState.revoiceTrkData[c];
  revoice.fill(kNone);
  part.overrideRecord = revoice.data();
  part.channel = channel;
  part.dynamics = &acc_stDynamics[0];
  part.strength = acc_htStrengthConvert[100];
  part.expand = acc_htBoostExpandConvert[100];
  part.boost = acc_htBoostExpandConvert[100];
  part.velocityCurve = &acc_btVelocityOffset[kIdentityCurve];
  part.velocity = acc_BDynamicsAcmpTouchOff;
  part.volume = acc_BChVolumeAcmpTouchOff;
  part.setupSender = acc_VPartObjSendAllData_Stop;
  part.pitchBendSender = acc_VPartObjSendPitchBend_Normal;
  part.expSender = acc_VPartObjSendExpData_Dummy;
  part.voiceSender = channel == 8 || channel == 9 ? acc_VSendVceData : acc_VSendVceDataWithPartMode;
  part.revoiceCheck = acc_VChkOutputRevoice;
}

// The null result for a bad index is how the single-part setters below detect and ignore it.
PartObject* acc_partAt(u32 index) {
  return index < kPartObjectCount ? &objectState.parts[index] : nullptr;
}

void acc_VPartObjSendMod(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kModulation, 1, value);
}
void acc_VPartObjSendPan(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kPan, 10, value);
}
void acc_VPartObjSendExp(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kExpression, 11, value);
}
void my_acc_VPartObjSendCC16(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kCc16, 16, value);
}
void acc_VPartObjSendRev(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kReverb, 91, value);
}
void acc_VPartObjSendCho(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kChorus, 93, value);
}
void acc_VPartObjSendDsp(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kVariation, 94, value);
}
void acc_VPartObjSendHrmContent(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kHarmonic, 71, value);
}
void acc_VPartObjSendReleaseTime(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kRelease, 72, value);
}
void acc_VPartObjSendAttackTime(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kAttack, 73, value);
}
void acc_VPartObjSendBrightness(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kBrightness, 74, value);
}
void acc_VPartObjSendCC80(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kCc80, 80, value);
}
void acc_VPartObjSendCC81(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kCc81, 81, value);
}
void acc_VPartObjSendCC82(PartObject& part, u8 value) {
  storeAndSendControl(part, chrec::kCc82, 82, value);
}
void acc_VPartObjSendDryLevel(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kDryLevel, 0x11, value);
}
void acc_VPartObjSendEqBassGain(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kEqBassGain, 0x72, value);
}
void acc_VPartObjSendEqTrebGain(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kEqTrebleGain, 0x73, value);
}
void acc_VPartObjSendEqBassFreq(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kEqBassFreq, 0x76, value);
}
void acc_VPartObjSendEqTrebFreq(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kEqTrebleFreq, 0x77, value);
}
void acc_VPartObjSendMWPMOD(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kMwPitch, 0x20, value);
}
void acc_VPartObjSendMWFMOD(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kMwFilter, 0x21, value);
}
void acc_VPartObjSendMWAMOD(PartObject& part, u8 value) {
  storeAndSendParam(part, chrec::kMwAmplitude, 0x22, value);
}

void my_acc_VPartObjSendVol(PartObject& part, u8 volume, u8 section) {
  sendVolume(part, volume, section);
}

void acc_VPartObjSendVol(PartObject& part, u8 volume) {
  sendVolume(part, volume, std::nullopt);
}

void my_acc_VPartObjSendPrgChg(PartObject& part, u8 bankMsb, u8 bankLsb, u8 program, u8 section) {
  sendProgram(part, {bankMsb, bankLsb, program}, section);
}

void acc_VPartObjSendPrgChg(PartObject& part, u8 bankMsb, u8 bankLsb, u8 program) {
  sendProgram(part, {bankMsb, bankLsb, program}, std::nullopt);
}

// Sends straight through: the override isn't consulted and nothing is stored in `sent`.
// acc_VPartObjSendDataEntryMsb is the route that does both.
void acc_VPartObjSendChkRpn(PartObject& part, u8 msb, u8 lsb, u8 value) {
  acc_VSendRpnData(static_cast<u8>(midi::kControlChange | part.channel), msb, lsb, value);
}

void acc_VPartObjSendChkNrpn(PartObject& part, u8 msb, u8 lsb, u8 value) {
  acc_VSendNrpnData(static_cast<u8>(midi::kControlChange | part.channel), msb, lsb, value);
}

void acc_VPartObjSendPitchBend(PartObject& part, u8 lsb, u8 msb) {
  // An override with only one of the two bend bytes fixed does not block the style's bend.
  if (fixed(part, chrec::kBendLsb) && fixed(part, chrec::kBendMsb)) return;
  part.sent[chrec::kBendLsb] = lsb;
  part.sent[chrec::kBendMsb] = msb;
  part.pitchBendSender(part);
}

void acc_VPartObjSendPitchBend_Normal(PartObject& part) {
  acc_VSendData(static_cast<u8>(midi::kPitchBend | part.channel), part.sent[chrec::kBendLsb],
                part.sent[chrec::kBendMsb], kCodeWordTag);
}

// One-shot sender: it sends the bend and then puts the normal sender back in the slot.
void acc_VPartObjSendPitchBend_Always(PartObject& part) {
  acc_VPartObjSendPitchBend_Normal(part);
  part.pitchBendSender = acc_VPartObjSendPitchBend_Normal;
}

// Unknown targets and targets fixed by the override are ignored without a send.
void acc_VPartObjSendDataEntryMsb(PartObject& part, u8 value, u8 target) {
  const DataEntryTarget* t = dataEntryTarget(target);
  if (t == nullptr || fixed(part, t->byte)) return;
  part.sent[t->byte] = value;
  sendParamGroup(part, *t, value);
  // A new bend range changes what a bend position means in pitch, so the next bend goes through
  // the one-shot sender.
  if (target == 13) part.pitchBendSender = acc_VPartObjSendPitchBend_Always;
}

void my_acc_VPartObjSendAllData(PartObject& part, TrackObject& track, u8 section) {
  sendExpressionAndSetup(part, track, section);
}

void acc_VPartObjSendAllData(PartObject& part, TrackObject& track) {
  sendExpressionAndSetup(part, track, std::nullopt);
}

void my_acc_VPartObjSendSetupData(PartObject& part, TrackObject& track, u8 section) {
  sendSetup(part, track, section);
}

void acc_VPartObjSendSetupData(PartObject& part, TrackObject& track) {
  sendSetup(part, track, std::nullopt);
}

// The expression slot runs first and is a no-op unless acc_VPartObjAllPartSetSendExp has filled
// it. The set-up needs the section number from the track's play object, so a track without one
// stops after the expression step.
void acc_VPartObjSendAllData_Stop(PartObject& part, TrackObject& track) {
  part.expSender(part, track);
  if (track.play != nullptr) my_acc_VPartObjSendSetupData(part, track, track.play->bSectNum);
}

void acc_VPartObjSendAllData_Dummy(PartObject& /*part*/, TrackObject& /*track*/) {}

// All Sound Off goes first, so notes still ringing are cut before the expression level changes.
void acc_VPartObjSendExpData_Stop(PartObject& part, TrackObject& track) {
  sendControl(part, midi::kControlAllSoundOff, 0);
  const u8 expression = setupValue(part, track, chrec::kExpression);
  part.sent[chrec::kExpression] = expression;
  sendControl(part, 11, expression);
}

void acc_VPartObjSendExpData_Dummy(PartObject& /*part*/, TrackObject& /*track*/) {}

// The result is collected by OR into the two words, so one pair can be passed through several
// parts, and the caller must clear it before the first. A part lands in `revoiced` only when its
// whole voice is fixed, and that voice is then sent at once.
void acc_VChkOutputRevoice(PartObject& part, u16& revoiced, u16& others) {
  sendPartParam(part, kPartModeParam, static_cast<u8>(11 - part.channel));
  const u16 bits =
      static_cast<u16>(ht_Bit[part.channel & 0x0F] | ht_Bit[(9 - part.channel) & 0x0F]);
  if (fixed(part, chrec::kBankMsb) && fixed(part, chrec::kBankLsb) &&
      fixed(part, chrec::kProgram)) {
    part.voiceSender(part.channel, overrideByte(part, chrec::kBankMsb),
                     overrideByte(part, chrec::kBankLsb), overrideByte(part, chrec::kProgram));
    sendControl(part, 1, part.sent[chrec::kModulation]);
    revoiced = static_cast<u16>(revoiced | bits);
  } else {
    others = static_cast<u16>(others | bits);
  }
}

void acc_VChkOutputRevoice_Dummy(PartObject& /*part*/, u16& /*revoiced*/, u16& /*others*/) {}

// Position wraps at kDynamicsSpan, and its slot picks the table row through the template. Weight
// 100 is neutral; with strength 656, weight 110 turns velocity 100 into (6560 + 65536) * 100 >> 16
// = 110. Expand then scales the distance from 64 and boost the whole; at 32 and 32 they cancel,
// since ((110 - 64) * 32 + 2048) * 32 >> 10 = 110. The result is held to 1..127, because a note-on
// with velocity 0 would act as a note-off.
u8 acc_BDynamicsAcmpTouchOff(const PartObject& part, u32 position, u8 velocity) {
  const u32 a = position % kDynamicsSpan;
  const u8 row = (*part.dynamics)[a / kDynamicsSlotLen];
  const s64 w = acc_htDynamicsPartialTable[row % kDynamicsRowCount][a % kDynamicsSlotLen];
  const s64 x = (((w - 100) * part.strength + 65536) * velocity) >> 16;
  const s64 y = ((x - 64) * part.expand + 2048) * part.boost;
  if (y < 1024) return 1;
  return static_cast<u8>(std::min<s64>(127, y >> 10));
}

// The touch curve changes the velocity before the dynamics are applied, so the strength, expand
// and boost steps work on the curved value.
u8 acc_BDynamicsAcmpTouchOn(const PartObject& part, u32 position, u8 velocity) {
  return acc_BDynamicsAcmpTouchOff(part, position, (*part.velocityCurve)[velocity & 0x7F]);
}

// Ignores the velocity curve, so acc_VPartObjAllPartSetOffsetVolume has no audible effect on
// volume while this function is in the slot.
u8 acc_BChVolumeAcmpTouchOff(const PartObject& /*part*/, u8 volume) {
  return applyStyleVolume(volume);
}

u8 acc_BChVolumeAcmpTouchOn(const PartObject& part, u8 volume) {
  return applyStyleVolume((*part.velocityCurve)[volume & 0x7F]);
}

void acc_VPartObjAllPartSetRvcePartOn(u16 partBits) {
  applyPartBits(partBits, kPartOffRevoice);
}
void acc_VPartObjAllPartSetSmallPartOn(u16 partBits) {
  applyPartBits(partBits, kPartOffSmall);
}
void acc_VPartObjAllPartSetPanelPartOn(u16 partBits) {
  applyPartBits(partBits, kPartOffPanel);
}
void acc_VPartObjAllPartSetInsEffectPartOn(u16 partBits) {
  applyPartBits(partBits, kPartOffInsEffect);
}

// The polarity is the reverse of the word: a set bit stores 0 in pitchShift and a clear bit stores
// kOn.
void acc_VPartObjAllPartSetPitchShiftOn(u16 partBits) {
  for (u32 i = 0; i < kPartObjectCount; ++i) {
    objectState.parts[i].pitchShift = (partBits & ht_Bit[kFirstStylePart + i]) != 0 ? 0 : kOn;
  }
}

// Modes 0, 13 and 15 hold parts 2 to 7 off and the other modes release them. Parts 0 and 1 keep
// whatever they had.
void acc_VPartObjAllPartSetAbcMdPartOn(u8 mode) {
  const bool chordOff = mode == 0 || mode == 13 || mode == 15;
  for (u32 i = 2; i < kPartObjectCount; ++i) {
    setOffReason(objectState.parts[i], kPartOffAbcMode, chordOff);
  }
}

// With a table in the style the parts point straight into the style's memory, so this must run
// again before that memory goes away or is replaced. No valid style, a zero offset or a null from
// styleAt gives each part its own record, cleared to 255.
void acc_VPartObjAllPartSetRvceDataPtr(const StyleRef& style) {
  const u32 ofs = style.valid() ? hdrWord(style, hdr::lRvceISetupOfs) : 0;
  const u8* records = ofs != 0 ? styleAt(style, ofs, kRevoiceRecordsSize) : nullptr;
  for (u32 i = 0; i < kPartObjectCount; ++i) {
    PartObject& part = objectState.parts[i];
    if (records != nullptr) {
      // Records stand in reverse channel order: part 15 first.
      part.overrideRecord = records + kSetupChannelRecordSize * (kPartObjectCount - 1 - i);
    } else {
      ChannelRecord& own = objectState.revoiceTrkData[part.channel & 0x0F];
      own.fill(kNone);
      part.overrideRecord = own.data();
    }
  }
}

void acc_VPartObjOnePartSetDynamicsTemplate(u32 number, u32 part) {
  PartObject* p = acc_partAt(part);
  if (p == nullptr || number >= kDynamicsTemplateCount) return;
  p->dynamics = &acc_stDynamics[number];
  p->templateNum = static_cast<u16>(number);
}
void acc_VPartObjAllPartSetDynamicsTemplate(u32 number) {
  setAllParts(acc_VPartObjOnePartSetDynamicsTemplate, number);
}

void acc_VPartObjOnePartSetDynamicsStrength(u32 index, u32 part) {
  PartObject* p = acc_partAt(part);
  if (p != nullptr && index < kStrengthIndexCount) p->strength = acc_htStrengthConvert[index];
}
void acc_VPartObjAllPartSetDynamicsStrength(u32 index) {
  setAllParts(acc_VPartObjOnePartSetDynamicsStrength, index);
}

void acc_VPartObjOnePartSetDynamicsExpand(u32 index, u32 part) {
  PartObject* p = acc_partAt(part);
  if (p != nullptr && index < kBoostExpandIndexCount) p->expand = acc_htBoostExpandConvert[index];
}
void acc_VPartObjAllPartSetDynamicsExpand(u32 index) {
  setAllParts(acc_VPartObjOnePartSetDynamicsExpand, index);
}

void acc_VPartObjOnePartSetDynamicsBoost(u32 index, u32 part) {
  PartObject* p = acc_partAt(part);
  if (p != nullptr && index < kBoostExpandIndexCount) p->boost = acc_htBoostExpandConvert[index];
}
void acc_VPartObjAllPartSetDynamicsBoost(u32 index) {
  setAllParts(acc_VPartObjOnePartSetDynamicsBoost, index);
}

// Besides part 5, whose volume is sent at once, the parts use the new curve from their next note
// or volume send. An index out of range changes nothing.
void acc_VPartObjAllPartSetOffsetVolume(u32 value) {
  if (value >= kOffsetVolumeCount) return;
  forEachPart(
      [value](PartObject& part) { part.velocityCurve = acc_pbtVelocityOffsetTable[value]; });
  sendPart5Volume();
}

// Velocity and volume functions are swapped together so that notes and channel volume follow the
// same touch mode.
void acc_VPartObjAllPartSetAcmpTouchOn() {
  forEachPart([](PartObject& part) {
    part.velocity = acc_BDynamicsAcmpTouchOn;
    part.volume = acc_BChVolumeAcmpTouchOn;
  });
}

void acc_VPartObjAllPartSetAcmpTouchOff() {
  forEachPart([](PartObject& part) {
    part.velocity = acc_BDynamicsAcmpTouchOff;
    part.volume = acc_BChVolumeAcmpTouchOff;
  });
  sendPart5Volume();
}

void acc_VPartObjEnableSendSetupData(u32 part) {
  PartObject* p = acc_partAt(part);
  if (p == nullptr) return;
  p->setupSender = acc_VPartObjSendAllData_Stop;
  p->revoiceCheck = acc_VChkOutputRevoice;
}

// Both slots become no-ops together, so the part is skipped in set-ups and in the revoice check.
// The single-parameter senders don't use these slots and go on working.
void acc_VPartObjDisableSendSetupData(u32 part) {
  PartObject* p = acc_partAt(part);
  if (p == nullptr) return;
  p->setupSender = acc_VPartObjSendAllData_Dummy;
  p->revoiceCheck = acc_VChkOutputRevoice_Dummy;
}

void acc_VPartObjAllPartSetSendExp() {
  forEachPart([](PartObject& part) { part.expSender = acc_VPartObjSendExpData_Stop; });
}

// Removes the All Sound Off and early expression step from acc_VPartObjSendAllData_Stop. The
// set-up that follows still sends expression for a track that is on.
void acc_VPartObjAllPartClrSendExp() {
  forEachPart([](PartObject& part) { part.expSender = acc_VPartObjSendExpData_Dummy; });
}

// Sends 0 on controller 94 but leaves `sent` as it is, because acc_VPartObjAllPartDspSendRestore
// reads the old level from there. Parts already at 0 are skipped, and the loop runs from part 7
// down to 0.
void acc_VPartObjAllPartDspSendOff() {
  for (u32 i = kPartObjectCount; i-- > 0;) {
    const PartObject& part = objectState.parts[i];
    if (part.sent[chrec::kVariation] != 0) sendControl(part, 94, 0);
  }
}

void acc_VPartObjAllPartDspSendRestore() {
  for (u32 i = kPartObjectCount; i-- > 0;) {
    const PartObject& part = objectState.parts[i];
    if (part.sent[chrec::kVariation] != 0) sendControl(part, 94, part.sent[chrec::kVariation]);
  }
}

}  // namespace fw

/*
 * Binds accompaniment tracks to the CTAB records of a section and carries sequence events from the
 * tracks to the parts. For a section, the style's own track records are taken first, and channels
 * without one are filled from the section block or from a built-in default block. The tracks form
 * two banks over the same channels: the normal one, and a second one that takes over the rhythm
 * parts when only those change. Controller values go into the track's state record first and reach
 * a part only when the output conditions hold. The set-up recorder bypasses the tracks and writes
 * into the playing style's set-up block. Set initData before calling the functions that copy state
 * from it, and bind before sending initial data, which needs a part.
 */
#include "engine/acc/accTrackBind.h"

#include <algorithm>
#include <cstring>

#include "engine/acc/accControl.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/accPartObject.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/accTrackObject.h"
#include "engine/acc/appHook.h"
#include "engine/acc/mixFunnel.h"

namespace fw {

namespace {

// Also ends the walk when the data holds no foreign id to stop it.
constexpr u32 kMaxBlockRecords = 16;
// Multiplier from a record's stored length to a gate value: a stored 24 becomes 1920.
constexpr u32 kGateUnit = 80;
// Smallest body that holds one two-byte generator entry after the base: (51 - 49) / 2 = 1.
constexpr u32 kMinGeneratorBody = 51;
constexpr u32 kGeneratorBodyBase = 49;
constexpr u32 kReadFields = 55;  // record bytes binding and playing read up to Ngen
constexpr u8 kPartEditOff = 0;
// Matches no row of kSelections, because an RPN needs MSB 0 and an NRPN needs MSB 1. A data entry
// after it therefore finds no parameter.
constexpr u8 kNoSelection = 127;

struct DefaultRecord {
  const char* name;
  u8 typeSwitch;  // first byte of TrkSwByChordType
  // Copied unchanged into the three zones of the record. The top bit of the second byte marks a
  // bass zone, as in the Bass row's 0x81.
  u8 zone[6];
};

// Row i becomes the record for channel 8 + i, so the order of the rows is the channel assignment.
constexpr DefaultRecord kDefaults[8] = {
    {"Rhythm1", 0x07, {1, 0, 6, 0, 127, 1}},  {"Rhythm2", 0x07, {1, 0, 6, 0, 127, 1}},
    {"Bass", 0x03, {0, 0x81, 3, 28, 127, 4}}, {"Chord1", 0x03, {0, 2, 7, 0, 127, 3}},
    {"Chord2", 0x03, {1, 2, 7, 0, 127, 1}},   {"Pad", 0x03, {0, 2, 7, 0, 127, 1}},
    {"Phrase1", 0x03, {0, 1, 7, 0, 127, 1}},  {"Phrase2", 0x03, {1, 1, 7, 0, 127, 1}},
};

// Builds the block at compile time from zeroed bytes, so fields not written below stay 0, among
// them the generator switch and the upper length bytes. Record 2, for example, starts at byte 110
// and serves channel 10.
constexpr std::array<u8, 8 * kCtabDefaultRecordSize + 1> makeCtabDefault() {
  std::array<u8, 8 * kCtabDefaultRecordSize + 1> table{};
  for (u32 i = 0; i < 8; ++i) {
    const u32 base = i * kCtabDefaultRecordSize;
    const DefaultRecord& d = kDefaults[i];
    // walkBlock stops at the first id other than "Ctb2", so the last record is never handed to a
    // track.
    const char* id = i < 7 ? "Ctb2" : "Ctab";
    for (u32 k = 0; k < 4; ++k) table[base + k] = static_cast<u8>(id[k]);
    // The length field leaves out the head, and 47 fits in its lowest byte.
    // acc_LTrkObjGetChunkLength adds the head back and gets 55, the step to the next record.
    table[base + 7] = kCtabDefaultRecordSize - ctab::kHeadSize;
    const u8 channel = static_cast<u8>(8 + i);
    table[base + ctab::kTrkNo] = channel;
    // Pads the eight-character name with blanks before the shorter text overwrites its start.
    for (u32 k = 0; k < 8; ++k) table[base + ctab::kTrkNo + 1 + k] = ' ';
    for (u32 k = 0; d.name[k] != '\0'; ++k)
      table[base + ctab::kTrkNo + 1 + k] = static_cast<u8>(d.name[k]);
    table[base + ctab::kPart] = channel;
    table[base + ctab::kPartEdit] = kPartEditOff;
    table[base + ctab::kSwByRoot] = 0x0F;
    table[base + ctab::kSwByRoot + 1] = 0xFF;
    table[base + ctab::kSwByType] = d.typeSwitch;
    for (u32 k = 1; k < 5; ++k) table[base + ctab::kSwByType + k] = 0xFF;
    table[base + ctab::kSourceRoot] = 0;
    table[base + ctab::kSourceType] = 2;
    table[base + ctab::kLowSplit] = 0;
    table[base + ctab::kHighSplit] = 127;
    for (u32 z = 0; z < 3; ++z) {
      for (u32 k = 0; k < ctab::kZoneSize; ++k) {
        table[base + ctab::kZones + z * ctab::kZoneSize + k] = d.zone[k];
      }
    }
  }
  table[8 * kCtabDefaultRecordSize] = 0xFF;
  return table;
}

// Reads a big-endian word: bytes 0x01 and 0x02 give 0x0102.
u16 ctabWord(const u8* c, u32 field) {
  return static_cast<u16>(c[field] << 8 | c[field + 1]);
}

bool isCtb2(const u8* c) {
  return std::memcmp(c, "Ctb2", 4) == 0;
}

// A record of a style's data, checked to lie wholly inside the style; null otherwise.
const u8* styleRecord(const StyleRef& style, u32 ofs) {
  // The head is checked first because the length used for the second check lies inside it.
  const u8* head = styleAt(style, ofs, ctab::kHeadSize);
  if (head == nullptr) return nullptr;
  // A record may declare less than binding and playing read, so at least 55 bytes must be
  // available whatever its length says.
  const u32 size = std::max<u32>(acc_LTrkObjGetChunkLength(head), kReadFields);
  return styleAt(style, ofs, size);
}

// Leaves play, initData and state alone, so the channel values survive until the track is bound
// again.
void unbind(TrackObject& track) {
  track.ctab = nullptr;
  track.part = nullptr;
  track.off = kTrackOff;
  track.chordMute = 3;
  track.bassZones = 0;
  track.setupPending = 0;
  track.retrigPending = 0;
  track.ngenCount = 0;
  track.ngenGate = 0;
  track.ccOn = 0;
  track.ccGate = 0;
}

// The caller must have made sure that the fields up to the generator can be read. Bits are only
// added to partFlags, so the caller clears it when a fresh set is wanted. The track comes out
// switched off with chordMute 3, and a chord has to be applied afterwards.
void bind(TrackObject& track, const u8* c, u16& partFlags) {
  track.ctab = c;
  // The low three bits pick the part, so channels 8..15 map to parts 0..7 and channel 10 uses part
  // 2.
  track.part = &objectState.parts[c[ctab::kPart] & 7];
  partFlags = static_cast<u16>(partFlags | ht_Bit[c[ctab::kPart] & 0x0F]);
  track.off = kTrackOff;
  track.chordMute = 3;
  track.bassZones = 0;
  // Bit z stands for zone z. The default Bass record has the flag in all three zones and gives 7.
  for (u32 z = 0; z < 3; ++z) {
    if ((c[ctab::kZones + z * ctab::kZoneSize + 1] & 0x80) != 0) {
      track.bassZones = static_cast<u8>(track.bassZones | 1u << z);
    }
  }
  track.setupPending = 0;
  track.retrigPending = 0;
  const u32 bodyLow = c[ctab::kLength + 3];
  if (c[ctab::kNgen] != 0 && bodyLow >= kMinGeneratorBody) {
    // Two bytes per note after the base, capped at the size of the note table: a body of 59 gives
    // (59 - 49) / 2 = 5 notes.
    track.ngenCount =
        static_cast<u8>(std::min<u32>((bodyLow - kGeneratorBodyBase) / 2, kNgenNoteCount));
    track.ngenGate = static_cast<s32>(ctabWord(c, ctab::kNgenLength) * kGateUnit);
  } else {
    track.ngenCount = 0;
    track.ngenGate = 0;
  }
  track.ccOn = c[ctab::kNgenCC] != 0 ? 1 : 0;
  track.ccGate =
      track.ccOn != 0 ? static_cast<s32>(ctabWord(c, ctab::kNgenCCLength) * kGateUnit) : 0;
}

// Walks a section block of at most 16 records; `take` binds a record to a track.
template <typename Take>
void walkBlock(const StyleRef& style, u32 section, Take take) {
  const u32 ofs = hdrWord(style, hdr::lSectCtabOfs + 4 * section);
  const u8* record = nullptr;
  const u8* end = nullptr;
  // Offset 0 means that the section has no block of its own. A bad offset is different: styleAt
  // returns null and the loop below does not run.
  if (ofs == 0) {
    record = acc_btCtabDefault.data();
    end = record + acc_btCtabDefault.size();
  } else {
    record = styleAt(style, ofs, ctab::kHeadSize);
    end = style.header + style.size;
  }
  for (u32 n = 0; n < kMaxBlockRecords && record != nullptr; ++n) {
    if (static_cast<u32>(end - record) < ctab::kHeadSize || !isCtb2(record)) return;
    // Widened to 64 bits so that a huge declared length is compared as it stands with the bytes
    // left.
    const u64 size = std::max<u64>(acc_LTrkObjGetChunkLength(record), kReadFields);
    if (size > static_cast<u64>(end - record)) return;
    take(record);
    // Steps by the declared length, not by the 55-byte minimum used for the check. Since that
    // length was found to fit, record never passes end and the subtraction at the top of the loop
    // stays non-negative.
    record += acc_LTrkObjGetChunkLength(record);
  }
}

// The table runs through all tracks of section 0, then of section 1, and so on, with four bytes
// per entry.
u32 trackCtabOfs(const StyleRef& style, u32 section, u32 t) {
  return hdrWord(style, hdr::lTrkCtabOfs + 4 * (kStyleTrackCount * section + t));
}

// Binds the tracks from `first` to the section's own track records that `wanted` accepts,
// and unbinds those whose record is not usable; returns the channels left free.
template <typename Wanted>
u16 bindTrackRecords(const StyleRef& style, u32 section, u32 first, u16& partFlags, Wanted wanted) {
  u16 freeTracks = 0xFFFF;
  for (u32 t = kStyleTrackCount; t-- > 0;) {
    const u32 ofs = trackCtabOfs(style, section, t);
    if (ofs == 0) continue;
    // Cleared before the record is checked: a track with a bad or unwanted record is unbound and
    // stays silent instead of being filled from the section block.
    freeTracks = static_cast<u16>(freeTracks & ht_InvBit[t]);
    const u8* c = styleRecord(style, ofs);
    TrackObject& track = objectState.tracks[first + t];
    // The record must also name the slot it was found in.
    if (c != nullptr && isCtb2(c) && c[ctab::kTrkNo] == t && wanted(c)) {
      bind(track, c, partFlags);
    } else {
      unbind(track);
    }
  }
  return freeTracks;
}

// The forwarding rule of the controller senders.
template <typename Send>
void forward(u32 index, Send send) {
  TrackObject* track = acc_trackAt(index);
  // The part is used without a null test, so kReady has to imply a bound part.
  if (track != nullptr && acc_trkObjPrepareOutput(*track) == TrackOutput::kReady) {
    send(*track->part, *track);
  }
}

// A controller whose value is stored and passed to one part sender.
void storeAndForward(u32 index, u32 byte, u8 value, void (*send)(PartObject&, u8)) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr) return;
  // Stored before the output test, so the state record stays current while the track is silent and
  // a later set-up send can use the value.
  track->state[byte] = value;
  forward(index, [send, value](PartObject& part, TrackObject&) { send(part, value); });
}

void storeOnly(u32 index, u32 byte, u8 value) {
  if (TrackObject* track = acc_trackAt(index)) track->state[byte] = value;
}

// Multi-part parameters go to the part of the track's channel, whatever the track's state.
void storeAndSendPartParam(u32 index, u32 byte, u8 value, void (*send)(PartObject&, u8)) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr) return;
  track->state[byte] = value;
  // Taken from the track's channel and not from track->part, so an unbound track still reaches a
  // part: channel 10 gives part 2.
  PartObject& part = objectState.parts[track->channel & 7];
  if (partIsOn(&part)) {
    send(part, value);
  } else {
    AppHook_OnEventOutput();
  }
}

// byte is the place in the channel record where the value is kept, and target is the number given
// to the part's data entry sender.
struct Selection {
  bool rpn;
  u8 lsb;
  u32 byte;
  u8 target;
};
constexpr Selection kSelections[] = {
    {true, 0, chrec::kBendRange, 13},     {true, 1, chrec::kFineTune, 21},
    {true, 2, chrec::kCoarseTune, 14},    {false, 8, chrec::kVibRate, 110},
    {false, 9, chrec::kVibDepth, 111},    {false, 10, chrec::kVibDelay, 112},
    {false, 32, chrec::kBrightness, 113}, {false, 33, chrec::kHarmonic, 114},
    {false, 99, chrec::kAttack, 115},     {false, 100, chrec::kDecay, 116},
    {false, 102, chrec::kRelease, 117},
};

// The parameter a data entry reaches under the track's RPN/NRPN selection.
const Selection* selectionOf(const ChannelRecord& state) {
  const bool rpn = state[chrec::kRpnMsb] == 0;
  const bool nrpn = state[chrec::kNrpnMsb] == 1;
  for (const Selection& s : kSelections) {
    if (s.rpn && rpn && state[chrec::kRpnLsb] == s.lsb) return &s;
  }
  for (const Selection& s : kSelections) {
    if (!s.rpn && nrpn && state[chrec::kNrpnLsb] == s.lsb) return &s;
  }
  return nullptr;
}

// A parameter selection byte; selecting one kind clears the other's MSB and LSB.
void select(u32 index, u32 byte, u8 value, u32 otherMsb) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr) return;
  track->state[byte] = value;
  // Relies on the LSB directly following its MSB in the channel record, for RPN and NRPN alike.
  track->state[otherMsb] = track->state[otherMsb + 1] = kNoSelection;
}

bool onRhythmChannel(const TrackObject& track) {
  return isRhythmPart(track.part);
}

// Returns a writable pointer into the loaded style, or null without a valid one. The records are
// stored from channel 15 down, so channel 15 is at index 0 and channel 9 at index 6.
u8* playingChannelRecord(u32 channel) {
  const StyleRef style = acc_playingStyle();
  if (!style.valid()) return nullptr;
  const u32 setup = hdrWord(style, hdr::lISetupOfs);
  return styleAt(style,
                 setup + kSetupChannelRecordOfs + kSetupChannelRecordSize * (15 - (channel & 15)),
                 kSetupChannelRecordSize);
}

u8* playingSetupBlock() {
  const StyleRef style = acc_playingStyle();
  if (!style.valid()) return nullptr;
  return styleAt(style, hdrWord(style, hdr::lISetupOfs), kSetupBlockSize);
}

}  // namespace

const std::array<u8, 8 * kCtabDefaultRecordSize + 1> acc_btCtabDefault = makeCtabDefault();

// The stored length does not count the head, so the head size is added. Null gives 0.
u32 acc_LTrkObjGetChunkLength(const u8* c) {
  return c == nullptr ? 0 : rdBe32(c + ctab::kLength) + ctab::kHeadSize;
}

// Unlike the section walks, this does not check the record's size or id, so the caller must pass a
// complete one.
void acc_VTrkObjSetCtabDataPtrSub(u32 index, const u8* c, u16& partFlags) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || c == nullptr) return;
  bind(*track, c, partFlags);
}

void acc_VTrkObjClrCtabDataPtrSub(u32 index) {
  if (TrackObject* track = acc_trackAt(index)) unbind(*track);
}

void acc_VTrkObjAllTrkSetCtabDataPtr(const StyleRef& style, u32 section, u16& partFlags) {
  if (section >= kSectionCount) return;
  partFlags = 0;
  // A full section change gives the rhythm back to the normal bank, so the second bank is always
  // released, even when the style turns out to be invalid.
  for (u32 t = kNormalTrackCount; t < kTrackObjectCount; ++t) unbind(objectState.tracks[t]);
  if (!style.valid()) return;
  const u16 freeTracks =
      bindTrackRecords(style, section, 0, partFlags, [](const u8*) { return true; });
  walkBlock(style, section, [&](const u8* c) {
    const u8 trkNo = c[ctab::kTrkNo];
    const u8 part = c[ctab::kPart];
    // trkNo is range-checked before it indexes the bit table. A track that has its own record is
    // no longer free, so that record wins over the block.
    if (part < kFirstStylePart || part > 15 || trkNo > 15 || (freeTracks & ht_Bit[trkNo]) == 0) {
      return;
    }
    bind(objectState.tracks[trkNo], c, partFlags);
  });
}

// Changes only the rhythm parts 8 and 9, binding them in the second bank while the other tracks of
// the normal bank keep their records. An unusable section or style returns before anything is
// touched.
void acc_VTrkObjRhmTrkSetCtabDataPtr(const StyleRef& style, u32 section, u16& partFlags) {
  if (section >= kSectionCount || !style.valid()) return;
  // Only the two rhythm bits are cleared, because the other parts stay bound and must remain
  // marked as present.
  partFlags = static_cast<u16>(partFlags & ht_InvBit[8] & ht_InvBit[9]);
  const auto rhythmRecord = [](const u8* c) { return c[ctab::kPart] == 8 || c[ctab::kPart] == 9; };
  const u16 freeTracks =
      bindTrackRecords(style, section, kNormalTrackCount, partFlags, rhythmRecord);
  // Releases the normal tracks that held these parts, otherwise both banks would play the rhythm.
  // unbind does not touch partFlags, so the bits just set remain.
  for (u32 t = 0; t < kNormalTrackCount; ++t) {
    TrackObject& track = objectState.tracks[t];
    if (track.ctab != nullptr && rhythmRecord(track.ctab)) unbind(track);
  }
  walkBlock(style, section, [&](const u8* c) {
    const u8 trkNo = c[ctab::kTrkNo];
    if (!rhythmRecord(c) || trkNo > 15 || (freeTracks & ht_Bit[trkNo]) == 0) return;
    bind(objectState.tracks[kNormalTrackCount + trkNo], c, partFlags);
  });
}

void acc_VTrkObjAllTrkSetInitDataPtr(const u8* records) {
  for (u32 c = 0; c < kNormalTrackCount; ++c) {
    // Reverse channel order again: channel 9 reads the record at index 6.
    const u8* record = records != nullptr ? records + kSetupChannelRecordSize * (15 - c)
                       : c == 9           ? acc_stDefaultRhythmTrkData.data()
                                          : acc_stDefaultNormalTrkData.data();
    for (TrackObject* track :
         {&objectState.tracks[c], &objectState.tracks[kNormalTrackCount + c]}) {
      // The pointer is kept and read again by later resets, so the records must stay in memory as
      // long as the tracks refer to them.
      track->initData = record;
      std::copy_n(record, kSetupChannelRecordSize, track->state.begin());
      track->keyCount = 0;
    }
  }
}

// Returns the tracks to their initial channel values. initData must already be set, since it is
// copied without a test.
void acc_VTrkObjAllTrkInitTrkDatKonBuf() {
  for (TrackObject& track : objectState.tracks) {
    track.keyCount = 0;
    std::copy_n(track.initData, kSetupChannelRecordSize, track.state.begin());
  }
}

void acc_VTrkObjRhmTrkInitTrkDatKonBuf() {
  for (TrackObject& track : objectState.tracks) {
    if (!onRhythmChannel(track)) continue;
    track.keyCount = 0;
    std::copy_n(track.initData, kSetupChannelRecordSize, track.state.begin());
  }
}

// Sends set-up data at most once for each output channel 8..15. The walk goes downwards, so when
// several active tracks share a channel the highest-numbered one supplies the data.
void acc_VTrkObjAllTrkSendInitData() {
  u16 served = 0;
  for (u32 t = kNormalTrackCount; t-- > 0;) {
    TrackObject& track = objectState.tracks[t];
    if (track.part == nullptr || track.off != 0) continue;
    const u8 channel = track.part->channel;
    if (channel < 8 || channel > 15 || (served & ht_Bit[channel]) != 0) continue;
    served = static_cast<u16>(served | ht_Bit[channel]);
    if (AppHook_IsSendInitDataEnabled() == 1) track.part->setupSender(*track.part, track);
    // Bits 8 to 15 are all set, so no channel is left to serve.
    if (served == 0xFF00) return;
  }
}

// Bank bytes send nothing by themselves. They wait in the state until acc_VTrkObjSetPrgChg passes
// them on with the program, so they must arrive before it.
void acc_VTrkObjSetBankMSB(u32 track, u8 value) {
  storeOnly(track, chrec::kBankMsb, value);
}
void acc_VTrkObjSetBankLSB(u32 track, u8 value) {
  storeOnly(track, chrec::kBankLsb, value);
}
void acc_VTrkObjSetMod(u32 track, u8 value) {
  storeAndForward(track, chrec::kModulation, value, acc_VPartObjSendMod);
}
void acc_VTrkObjSetPan(u32 track, u8 value) {
  storeAndForward(track, chrec::kPan, value, acc_VPartObjSendPan);
}
void acc_VTrkObjSetExp(u32 track, u8 value) {
  storeAndForward(track, chrec::kExpression, value, acc_VPartObjSendExp);
}
void my_acc_VTrkObjSetCC16(u32 track, u8 value) {
  storeAndForward(track, chrec::kCc16, value, my_acc_VPartObjSendCC16);
}
void acc_VTrkObjSetHrmContent(u32 track, u8 value) {
  storeAndForward(track, chrec::kHarmonic, value, acc_VPartObjSendHrmContent);
}
void acc_VTrkObjSetReleaseTime(u32 track, u8 value) {
  storeAndForward(track, chrec::kRelease, value, acc_VPartObjSendReleaseTime);
}
void acc_VTrkObjSetAttackTime(u32 track, u8 value) {
  storeAndForward(track, chrec::kAttack, value, acc_VPartObjSendAttackTime);
}
void acc_VTrkObjSetBrightness(u32 track, u8 value) {
  storeAndForward(track, chrec::kBrightness, value, acc_VPartObjSendBrightness);
}
void acc_VTrkObjSetCC80(u32 track, u8 value) {
  storeAndForward(track, chrec::kCc80, value, acc_VPartObjSendCC80);
}
void acc_VTrkObjSetCC81(u32 track, u8 value) {
  storeAndForward(track, chrec::kCc81, value, acc_VPartObjSendCC81);
}
void acc_VTrkObjSetCC82(u32 track, u8 value) {
  storeAndForward(track, chrec::kCc82, value, acc_VPartObjSendCC82);
}
void acc_VTrkObjSetRev(u32 track, u8 value) {
  storeAndForward(track, chrec::kReverb, value, acc_VPartObjSendRev);
}
void acc_VTrkObjSetCho(u32 track, u8 value) {
  storeAndForward(track, chrec::kChorus, value, acc_VPartObjSendCho);
}
void acc_VTrkObjSetDsp(u32 track, u8 value) {
  storeAndForward(track, chrec::kVariation, value, acc_VPartObjSendDsp);
}
void acc_VTrkObjSetPrtmCtrl(u32 track, u8 value) {
  acc_VTrkObjSendPrtmCtrl(track, value);
}

void acc_VTrkObjSetVol(u32 index, u8 value) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr) return;
  track->state[chrec::kVolume] = value;
  // The sender needs the section number from the play object. Without one the value is only
  // stored.
  if (track->play == nullptr) return;
  forward(index, [value](PartObject& part, TrackObject& t) {
    my_acc_VPartObjSendVol(part, value, t.play->bSectNum);
  });
}

void acc_VTrkObjSetPrgChg(u32 index, u8 program) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr) return;
  track->state[chrec::kProgram] = program;
  if (track->play == nullptr) return;
  forward(index, [program](PartObject& part, TrackObject& t) {
    my_acc_VPartObjSendPrgChg(part, t.state[chrec::kBankMsb], t.state[chrec::kBankLsb], program,
                              t.play->bSectNum);
  });
}

void acc_VTrkObjSetPitchBend(u32 index, u8 lsb, u8 msb) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr) return;
  track->state[chrec::kBendLsb] = lsb;
  track->state[chrec::kBendMsb] = msb;
  forward(index, [lsb, msb](PartObject& part, TrackObject&) {
    acc_VPartObjSendPitchBend(part, lsb, msb);
  });
}

void acc_VTrkObjSetDataEntryMsb(u32 index, u8 value) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr) return;
  const Selection* s = selectionOf(track->state);
  // With no known parameter selected, the value is dropped and not even stored. With RPN 0/0
  // selected, a value of 12 goes to the bend range byte and is sent with target 13.
  if (s == nullptr) return;
  track->state[s->byte] = value;
  const u8 target = s->target;
  forward(index, [value, target](PartObject& part, TrackObject&) {
    acc_VPartObjSendDataEntryMsb(part, value, target);
  });
}

void acc_VTrkObjSetNrpnLsb(u32 index, u8 value) {
  select(index, chrec::kNrpnLsb, value, chrec::kRpnMsb);
}
void acc_VTrkObjSetNrpnMsb(u32 index, u8 value) {
  select(index, chrec::kNrpnMsb, value, chrec::kRpnMsb);
}
void acc_VTrkObjSetRpnLsb(u32 index, u8 value) {
  select(index, chrec::kRpnLsb, value, chrec::kNrpnMsb);
}
void acc_VTrkObjSetRpnMsb(u32 index, u8 value) {
  select(index, chrec::kRpnMsb, value, chrec::kNrpnMsb);
}

void acc_VTrkObjSetDryLevel(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kDryLevel, value, acc_VPartObjSendDryLevel);
}
void acc_VTrkObjSetEqBassGain(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kEqBassGain, value, acc_VPartObjSendEqBassGain);
}
void acc_VTrkObjSetEqTrebGain(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kEqTrebleGain, value, acc_VPartObjSendEqTrebGain);
}
void acc_VTrkObjSetEqBassFreq(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kEqBassFreq, value, acc_VPartObjSendEqBassFreq);
}
void acc_VTrkObjSetEqTrebFreq(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kEqTrebleFreq, value, acc_VPartObjSendEqTrebFreq);
}
void acc_VTrkObjSetMWPMOD(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kMwPitch, value, acc_VPartObjSendMWPMOD);
}
void acc_VTrkObjSetMWFMOD(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kMwFilter, value, acc_VPartObjSendMWFMOD);
}
void acc_VTrkObjSetMWAMOD(u32 track, u8 value) {
  storeAndSendPartParam(track, chrec::kMwAmplitude, value, acc_VPartObjSendMWAMOD);
}

void acc_VTrkObjAllTrkUpdateDeltaTime(u32 ticks) {
  for (TrackObject& track : objectState.tracks) {
    if (track.ctab == nullptr || track.play == nullptr) continue;
    // The lag is zero or negative and moves up towards zero: -100 plus 30 ticks gives -70, while
    // -20 plus 30 stops at 0. The 64-bit sum cannot overflow before it is clamped.
    const s64 lag = static_cast<s64>(track.play->lLagTime) + ticks;
    track.play->lLagTime = static_cast<s32>(std::min<s64>(lag, 0));
  }
}

// For a record whose zones were edited in place. Tracks are found by pointer, in both banks, and
// only the bass flags derived from the zones are computed again.
void acc_VTrkObjResetCtabDataPtr(const u8* c) {
  if (c == nullptr) return;
  for (TrackObject& track : objectState.tracks) {
    if (track.ctab != c) continue;
    track.bassZones = 0;
    for (u32 z = 0; z < 3; ++z) {
      if ((c[ctab::kZones + z * ctab::kZoneSize + 1] & 0x80) != 0) {
        track.bassZones = static_cast<u8>(track.bassZones | 1u << z);
      }
    }
  }
}

void acc_VTrkObjResetCtabOutCh(const u8* c, u8 channel) {
  if (c == nullptr || c[ctab::kTrkNo] > 15 || channel > 15) return;
  const u8 part = c[ctab::kPart];
  objectState.parts[part & 7].channel = channel;
  // Updated here directly, because the bind below reports into a local variable that is then
  // discarded.
  accState.acc_hExistPartFlg = static_cast<u16>(accState.acc_hExistPartFlg | ht_Bit[part & 15]);
  u16 flags = 0;
  TrackObject& track = objectState.tracks[c[ctab::kTrkNo]];
  bind(track, c, flags);
  if (track.play == nullptr) return;
  acc_VPlayObjSendAllDspPrm(acc_setupBlock(acc_playingStyle()), *track.play);
  // bind left the track off with its chord mute set, so the current chord is applied again to
  // bring it back in line.
  const auto& chord = accState.acc_uChord;
  acc_VTrkObjAllTrkSetChord(makeChordWord(chord[0], chord[1], chord[2], chord[3]));
}

void acc_VTrkObjResetCtabNgen(const u8* c) {
  if (c == nullptr || c[ctab::kTrkNo] > 15) return;
  TrackObject& track = objectState.tracks[c[ctab::kTrkNo]];
  bool anyNote = false;
  // Notes sit in every second byte, and values from kRestNote upwards do not count as notes.
  for (u32 i = 0; i < kNgenNoteCount; ++i) anyNote |= c[ctab::kNgenNotes + 2 * i] < kRestNote;
  // One real note is enough to open the full table. If it holds only rests, the count stays as it
  // was.
  if (track.ngenCount != kNgenNoteCount && anyNote) track.ngenCount = kNgenNoteCount;
  track.ngenGate = static_cast<s32>(ctabWord(c, ctab::kNgenLength) * kGateUnit);
}

void acc_VTrkObjResetCtabNgenForCC(const u8* c) {
  if (c == nullptr || c[ctab::kTrkNo] > 15) return;
  TrackObject& track = objectState.tracks[c[ctab::kTrkNo]];
  track.ccOn = c[ctab::kNgenCC] != 0 ? 1 : 0;
  track.ccGate = static_cast<s32>(ctabWord(c, ctab::kNgenCCLength) * kGateUnit);
}

// Compares the part's output channel, not the track number, so tracks of both banks that play on
// this channel are released.
void acc_VTrkObjNoteOffOutCh(u8 channel) {
  for (u32 k = 0; k < kTrackObjectCount; ++k) {
    TrackObject& track = objectState.tracks[k];
    if (track.part == nullptr || track.part->channel != channel || track.off != 0) continue;
    acc_VTrkObjSendTrkNoteOff(k);
    track.keyCount = 0;
  }
}

void my_acc_VTrkObjResetRpnNrpn() {
  objectState.bRpn.fill(kNoSelection);
  objectState.bNrpn.fill(kNoSelection);
}

// Puts effects and channel records back to defaults. The tracks' state is not copied here, so it
// keeps its old values until one of the init functions reloads it from initData.
void my_acc_VTrkObjResetSetupData() {
  my_acc_VPlayObjResetRevEffectData();
  my_acc_VPlayObjResetChoEffectData();
  my_acc_VPlayObjResetDspEffectData();
  my_acc_VPlayObjResetInsEffectData();
  const StyleRef style = acc_playingStyle();
  u8* records = acc_setupBlock(style) != nullptr
                    ? styleAt(style, hdrWord(style, hdr::lISetupOfs) + kSetupChannelRecordOfs,
                              kSetupChannelRecordSize * kNormalTrackCount)
                    : nullptr;
  for (u32 t = 0; t < kTrackObjectCount; ++t) {
    TrackObject& track = objectState.tracks[t];
    const ChannelRecord& defaults =
        track.channel == 9 ? acc_stDefaultRhythmTrkData : acc_stDefaultNormalTrkData;
    // The defaults go into the loaded style's own record, so that a later save keeps
    // them; a track reading no record of that style only points at the defaults.
    u8* record = records != nullptr
                     ? records + kSetupChannelRecordSize * (15 - t % kNormalTrackCount)
                     : nullptr;
    if (record != nullptr && track.initData == record) {
      std::copy(defaults.begin(), defaults.end(), record);
    } else {
      track.initData = defaults.data();
    }
    if (track.part != nullptr) track.part->sent = defaults;
    track.setupPending = 0;
  }
}

// Marks every track's set-up as pending and replaces the listed values in each part's sent record
// with kNone, so that the record no longer holds the values last sent.
void my_acc_VTrkObjSetSetupInitFlg() {
  for (TrackObject& track : objectState.tracks) track.setupPending = kOn;
  for (PartObject& part : objectState.parts) {
    for (u32 byte : {chrec::kVolume, chrec::kPan, chrec::kReverb, chrec::kChorus, chrec::kVariation,
                     chrec::kProgram}) {
      part.sent[byte] = kNone;
    }
  }
}

void my_acc_VTrkObjSetOtherCC(u32 index, u8 controller, u8 value) {
  TrackObject* track = acc_trackAt(index);
  // Needs a bound part and the hook's consent only; the output test of the other controllers is
  // not applied.
  if (track == nullptr || track->part == nullptr || AppHook_SetOtherCc() == 0) return;
  acc_VSendData(static_cast<u8>(0xB0 | (track->part->channel & 0x0F)), controller, value,
                kCodeWordTag);
}

// The status and first data byte are already taken out of the stream, so cursor points at the
// second data byte. Only normal track numbers are accepted, because the records are per channel.
void my_acc_VTrkObjRcvSetupData(const ReadObject& reader, u32 track) {
  if (track >= kNormalTrackCount || reader.cursor == nullptr) return;
  u8* record = playingChannelRecord(track);
  if (record == nullptr) return;
  const u8 kind = reader.status & 0xF0;
  const u8 first = reader.firstData;
  // A program change has a single data byte, so it is handled before the test that a second one
  // exists.
  if (kind == 0xC0) {
    record[chrec::kProgram] = first;
    return;
  }
  if (reader.cursor >= reader.end) return;
  const u8 second = reader.cursor[0];
  if (kind == 0xE0) {
    record[chrec::kBendLsb] = first;
    record[chrec::kBendMsb] = second;
    return;
  }
  if (kind != 0xB0) return;
  // Each array keeps the MSBs in entries 0..15 and the LSBs in 16..31. This selection is separate
  // from the one in the tracks' state.
  u8& rpnMsb = objectState.bRpn[track];
  u8& rpnLsb = objectState.bRpn[16 + track];
  u8& nrpnMsb = objectState.bNrpn[track];
  u8& nrpnLsb = objectState.bNrpn[16 + track];
  switch (first) {
    case 98:
      nrpnLsb = second;
      rpnMsb = rpnLsb = kNoSelection;
      return;
    case 99:
      nrpnMsb = second;
      rpnMsb = rpnLsb = kNoSelection;
      return;
    case 100:
      rpnLsb = second;
      nrpnMsb = nrpnLsb = kNoSelection;
      return;
    case 101:
      rpnMsb = second;
      nrpnMsb = nrpnLsb = kNoSelection;
      return;
    case 6: {
      u32 byte = 0;
      // The offset from kBendRange is the RPN's LSB, so the bend range, fine tune and coarse tune
      // bytes must stay next to each other in this order. The vibrato bytes below follow the same
      // rule: NRPN 1/9 lands one after kVibRate.
      if (rpnMsb == 0 && rpnLsb <= 2) {
        byte = chrec::kBendRange + rpnLsb;
      } else if (nrpnMsb == 1 && nrpnLsb >= 8 && nrpnLsb <= 10) {
        byte = chrec::kVibRate + (nrpnLsb - 8);
      } else if (nrpnMsb == 1 && nrpnLsb == 100) {
        byte = chrec::kDecay;
      } else {
        return;
      }
      record[byte] = second;
      return;
    }
    default:
      break;
  }
  constexpr std::pair<u8, u32> kBytes[] = {
      {0, chrec::kBankMsb},  {1, chrec::kModulation},  {7, chrec::kVolume},
      {10, chrec::kPan},     {11, chrec::kExpression}, {16, chrec::kCc16},
      {32, chrec::kBankLsb}, {71, chrec::kHarmonic},   {72, chrec::kRelease},
      {73, chrec::kAttack},  {74, chrec::kBrightness}, {80, chrec::kCc80},
      {81, chrec::kCc81},    {82, chrec::kCc82},       {91, chrec::kReverb},
      {93, chrec::kChorus},  {94, chrec::kVariation}};
  // Controllers that are not in the table leave the record unchanged.
  for (const auto& [controller, byte] : kBytes) {
    if (controller == first) record[byte] = second;
  }
}

void acc_VTrkObjRcvSetupDataSysEx(const ReadObject& reader) {
  // Data: 43 10 4C, address high, mid, low, then the values; firstData is the length.
  if (reader.cursor == nullptr) return;
  // The declared length is cut to what is left in the stream, so a truncated event is not read
  // past its end.
  const u32 length = std::min<u32>(reader.firstData, static_cast<u32>(reader.end - reader.cursor));
  const u8* d = reader.cursor;
  // Seven bytes are three of header, three of address and at least one more.
  if (length < 7 || d[0] != 0x43 || d[1] != 0x10 || d[2] != 0x4C) return;
  const u8 high = d[3];
  const u8 mid = d[4];
  const u8 low = d[5];
  const u8* values = d + 6;
  // A closing F7 is not a value: eight bytes ending in F7 carry one value, seven carry none and
  // are ignored below.
  const u32 valueCount = length - 6 - (d[length - 1] == 0xF7 ? 1 : 0);
  u8* setup = playingSetupBlock();
  if (setup == nullptr || valueCount == 0) return;
  auto put = [&](u32 at, u32 count) {
    // Stops at the shorter of the two counts, so a message with one value changes only the first
    // byte of a two-byte parameter.
    for (u32 i = 0; i < count && i < valueCount; ++i) setup[at + i] = values[i];
  };
  // The low address is used directly as the offset in the set-up block. The first list holds
  // two-byte parameters, the second one-byte parameters, and other addresses are ignored.
  if (high == 2) {
    if (low == 0 || low == 32 || (low >= 64 && low <= 85)) {
      put(low, 2);
    } else if ((low >= 2 && low <= 21) || (low >= 34 && low <= 53) || (low >= 86 && low <= 117)) {
      put(low, 1);
    }
    return;
  }
  if (high == 3 && mid <= 7) {
    // Eight blocks of 72 bytes start at byte 128. With mid 2 and low 48 the values go to bytes 320
    // and 321; the highest byte reachable is 700, which the set-up block has to cover.
    const u32 base = 128 + 72 * mid;
    if (low == 0 || low == 1 || (low >= 48 && low <= 67)) {
      put(base + low, 2);
    } else if ((low >= 2 && low <= 12) || (low >= 32 && low <= 37)) {
      put(base + low, 1);
    }
    return;
  }
  if (high != 8) return;
  constexpr std::pair<u8, u32> kPartBytes[] = {
      {1, chrec::kBankMsb},       {2, chrec::kBankLsb},        {3, chrec::kProgram},
      {11, chrec::kVolume},       {14, chrec::kPan},           {17, chrec::kDryLevel},
      {18, chrec::kChorus},       {19, chrec::kReverb},        {20, chrec::kVariation},
      {21, chrec::kVibRate},      {22, chrec::kVibDepth},      {23, chrec::kVibDelay},
      {24, chrec::kBrightness},   {25, chrec::kHarmonic},      {26, chrec::kAttack},
      {27, chrec::kDecay},        {28, chrec::kRelease},       {32, chrec::kMwPitch},
      {33, chrec::kMwFilter},     {34, chrec::kMwAmplitude},   {35, chrec::kBendRange},
      {114, chrec::kEqBassGain},  {115, chrec::kEqTrebleGain}, {118, chrec::kEqBassFreq},
      {119, chrec::kEqTrebleFreq}};
  // Here mid is the channel, and only its low four bits are used.
  u8* record = playingChannelRecord(mid);
  if (record == nullptr) return;
  for (const auto& [address, byte] : kPartBytes) {
    // Each address holds one byte, so further values in the message are ignored.
    if (address == low) record[byte] = values[0];
  }
}

}  // namespace fw

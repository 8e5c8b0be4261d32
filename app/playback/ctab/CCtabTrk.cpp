/*
 * Reads and edits one track's record by parameter code. The record lies in the attached block,
 * beside a copy the track owns; writesRecord and writesCopy decide which of the two an edit
 * reaches, while parameter reads come from the record. An edit is clamped to its range and written
 * under the wrapper's mutex. setValue stops there, whereas setParam and setRecord also silence the
 * old output channel where it may change and afterwards tell the wrapper what to take up again.
 */
#include "app/playback/ctab/CCtabTrk.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>

#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/ctab/ctabRecord.h"

using namespace ctabRecord;

namespace {

// The position is the parameter code, in both directions: a row moved or inserted shifts the codes
// behind it. Row 0 is empty and stands for "no such name".
constexpr std::array<const char*, 39> kParamNames = {"",
                                                     "TrkName",
                                                     "PartEdit",
                                                     "SourceRoot",
                                                     "SourceType",
                                                     "TrkSwByRoot",
                                                     "TrkSwByType",
                                                     "LowerSplit",
                                                     "UpperSplit",
                                                     "Ntr",
                                                     "Ntt",
                                                     "OnBass",
                                                     "HighKey",
                                                     "LoLimit",
                                                     "LoOctaveShiftCut",
                                                     "HiLimit",
                                                     "HiOctaveShiftCut",
                                                     "Rtr",
                                                     "AppendRoot",
                                                     "Ngen",
                                                     "NgenNote",
                                                     "NgenVelo",
                                                     "NgenLength",
                                                     "NgenCC",
                                                     "NgenCCNote",
                                                     "NgenCCVelo",
                                                     "NgenCCLength",
                                                     "OutCh",
                                                     "RootTrkSw",
                                                     "ChordTrkSw",
                                                     "RtgSetUp",
                                                     "LowZone",
                                                     "MidZone",
                                                     "HiZone",
                                                     "HiLowZone",
                                                     "AllZone",
                                                     "Track",
                                                     "NttBass",
                                                     "Preset"};

bool zoned(int code) {
  // Relies on the codes from Ntr to Rtr being consecutive; NttBass lies apart from them. These
  // codes take a zone 0-2 as index.
  return (code >= CCtabTrk::Ntr && code <= CCtabTrk::Rtr) || code == CCtabTrk::NttBass;
}
bool entryIndexed(int code) {
  // The index picks one of four note and velocity pairs, 0-3.
  return code == CCtabTrk::NgenNote || code == CCtabTrk::NgenVelo;
}
bool handled(int code) {
  // The remaining names, RootTrkSw to Track and Preset, have no place in the record.
  return (code >= CCtabTrk::TrkName && code <= CCtabTrk::OutCh) || code == CCtabTrk::NttBass;
}

// Offset of a one-byte parameter.
int offsetOf(int code, int index) {
  switch (code) {
    case CCtabTrk::PartEdit:
      return kPartEdit;
    case CCtabTrk::SourceRoot:
      return kSourceRoot;
    case CCtabTrk::SourceType:
      return kSourceType;
    case CCtabTrk::LowerSplit:
      return kLowerSplit;
    case CCtabTrk::UpperSplit:
      return kUpperSplit;
    case CCtabTrk::Ntr:
      return zoneByte(index, kNtr);
    // Three codes share this byte: Ntt is the low seven bits, OnBass the top bit and NttBass the
    // whole. 0x85 reads as 5, 1 and 0x85. The limits and their octave shift cuts share bytes in
    // the same way.
    case CCtabTrk::Ntt:
    case CCtabTrk::OnBass:
    case CCtabTrk::NttBass:
      return zoneByte(index, kNttBass);
    case CCtabTrk::HighKey:
      return zoneByte(index, kHighKey);
    case CCtabTrk::LoLimit:
    case CCtabTrk::LoOctaveShiftCut:
      return zoneByte(index, kLoLimit);
    case CCtabTrk::HiLimit:
    case CCtabTrk::HiOctaveShiftCut:
      return zoneByte(index, kHiLimit);
    case CCtabTrk::Rtr:
      return zoneByte(index, kRtr);
    case CCtabTrk::AppendRoot:
      return kAppendRoot;
    case CCtabTrk::Ngen:
      return kNgen;
    case CCtabTrk::NgenNote:
      // Notes and velocities alternate: index 2 has its note at kNgenNotes + 4 and its velocity at
      // + 5.
      return kNgenNotes + 2 * index;
    case CCtabTrk::NgenVelo:
      return kNgenNotes + 2 * index + 1;
    case CCtabTrk::NgenCC:
      return kNgenCC;
    case CCtabTrk::NgenCCNote:
      return kNgenCCNote;
    case CCtabTrk::NgenCCVelo:
      return kNgenCCVelo;
    case CCtabTrk::OutCh:
      return kOutCh;
    default:
      // The name, the switch bits and the two-byte lengths have no single byte of their own; their
      // codes are handled without using this offset.
      return -1;
  }
}

u16 readValue(const u8* r, int code, int index) {
  switch (code) {
    case CCtabTrk::TrkSwByRoot:
      // One bit per root, lowest first within a byte: root 10 is bit 2 of its byte. A root outside
      // 0-11 reads as switched off, and so does a type outside 0-34 below.
      return index >= 0 && index <= 11 ? (r[rootSwitchByte(index)] >> (index % 8)) & 1 : 0;
    case CCtabTrk::TrkSwByType:
      return index >= 0 && index <= 34 ? (r[typeSwitchByte(index)] >> (index % 8)) & 1 : 0;
    case CCtabTrk::Ntt:
    case CCtabTrk::LoLimit:
    case CCtabTrk::HiLimit:
      return r[offsetOf(code, index)] & 0x7F;
    case CCtabTrk::OnBass:
    case CCtabTrk::LoOctaveShiftCut:
    case CCtabTrk::HiOctaveShiftCut:
      return r[offsetOf(code, index)] >> 7;
    case CCtabTrk::NgenLength:
      return getWord(r, kNgenLength);
    case CCtabTrk::NgenCCLength:
      return getWord(r, kNgenCCLength);
    default:
      return r[offsetOf(code, index)];
  }
}

// Index check of a code: 0 or the failure to answer.
Result checkIndex(int code, int index) {
  // Codes that are neither zoned nor entry-indexed pass with any index.
  if (zoned(code) && (index < 0 || index > 2)) return failStep(CCtabTrk::kBadIndex);
  if (entryIndexed(code) && (index < 0 || index > 3)) return failStep(CCtabTrk::kBadIndex);
  return kOk;
}

}  // namespace

CCtabTrk::CCtabTrk(u8 level) : level_(level) {}

CCtabTrk::~CCtabTrk() {
  // The record belongs to the block, so it is let go and not freed.
  record_ = nullptr;
  copy_.fill(0);
}

std::string CCtabTrk::getParamName(int code) {
  return code >= 0 && code < static_cast<int>(kParamNames.size()) ? kParamNames[code] : "";
}

int CCtabTrk::getParamCode(const std::string& name) {
  // Starts at 1, so an empty name gives 0 just as an unknown one does.
  for (int code = 1; code < static_cast<int>(kParamNames.size()); ++code) {
    if (name == kParamNames[code]) return code;
  }
  return 0;
}

Result CCtabTrk::attach(u8* record, bool keep) {
  // The pointer is kept, not the bytes, so the record must outlive the attachment. Null also
  // clears the copy, whatever keep says; with keep and a new record, the copy holds what it had.
  record_ = record;
  if (record == nullptr) {
    copy_.fill(0);
  } else if (!keep) {
    std::memcpy(copy_.data(), record, kSize);
  }
  return kOk;
}

void CCtabTrk::setCopy(const u8* bytes) {
  // Replaces the copy alone; the record does not change until something writes it. Null is
  // ignored.
  if (bytes != nullptr) std::memcpy(copy_.data(), bytes, kSize);
}

Result CCtabTrk::getParam(int code, int index, std::vector<u8>& bytes,
                          std::vector<u16>& words) const {
  // Emptied first, so a caller can tell "no value" from a value: codes without one return kOk with
  // both vectors empty.
  bytes.clear();
  words.clear();
  // The whole NTT-bass byte is read through its typed getter only.
  if (code < TrkName || code > OutCh) return kOk;
  // Without a record the two switch codes still succeed, with nothing in the vectors; other codes
  // fail.
  if (record_ == nullptr)
    return code == TrkSwByRoot || code == TrkSwByType ? kOk : failStep(kNoRecord);
  // A bad zone for HighKey is reported as a bad argument, for the other zoned codes as a bad
  // index. It has to be tested before checkIndex, which knows no such exception.
  if (zoned(code) && (index < 0 || index > 2))
    return code == HighKey ? failStep(kBadArgument) : failStep(kBadIndex);
  if (const Result r = checkIndex(code, index); r != kOk) return r;
  if (code == TrkName) {
    // The full fixed-width name, trailing spaces included.
    bytes.assign(record_ + kName, record_ + kName + kNameLength);
  } else if (code == NgenLength || code == NgenCCLength) {
    // The two lengths are wider than a byte and come back as words; the other codes give one byte.
    words.push_back(readValue(record_, code, index));
  } else {
    bytes.push_back(static_cast<u8>(readValue(record_, code, index)));
  }
  return kOk;
}

Result CCtabTrk::getValue(int code, int index, u16* out) const {
  if (record_ == nullptr) return failStep(kNoRecord);
  if (out == nullptr) return failStep(kBadArgument);
  if (const Result r = checkIndex(code, index); r != kOk)
    return code == HighKey ? failStep(kBadArgument) : r;
  // The name is text and has no single value, so it is refused along with codes outside the
  // record.
  if (!handled(code) || code == TrkName) return failStep(kBadIndex);
  *out = readValue(record_, code, index);
  return kOk;
}

Result CCtabTrk::getByte(int code, int zone, u8* out) const {
  u16 value = 0;
  const Result r = getValue(code, zone, &value);
  // Written on success alone; after a failure the caller's byte is what it was.
  if (r == kOk) *out = static_cast<u8>(value);
  return r;
}

Result CCtabTrk::getNttBass(int zone, u8* out) const {
  // Cleared up front, so a failed read leaves 0 here, unlike a plain getByte.
  if (out != nullptr) *out = 0;
  return getByte(NttBass, zone, out);
}

bool CCtabTrk::getTrkSwByRoot(int root) const {
  // False has three causes: no record, a root outside 0-11, or a switch that is off.
  return record_ != nullptr && readValue(record_, TrkSwByRoot, root) != 0;
}

bool CCtabTrk::getTrkSwByType(int type) const {
  return record_ != nullptr && readValue(record_, TrkSwByType, type) != 0;
}

Result CCtabTrk::getTrkName(char* name, int* length, bool trim) const {
  if (record_ == nullptr) return failStep(kNoRecord);
  if (name == nullptr || length == nullptr) return failStep(kBadArgument);
  // The buffer needs room for kNameLength bytes and gets no terminating zero; the length alone
  // marks the end. Trimming lowers that length and leaves the spaces in the buffer: "Bass" with
  // padding gives 4, a blank name 0.
  std::memcpy(name, record_ + kName, kNameLength);
  int n = kNameLength;
  while (trim && n > 0 && name[n - 1] == ' ') --n;
  *length = n;
  return kOk;
}

void CCtabTrk::writeSide(u8* side, int code, int index, u16 v) const {
  // Works on one side at a time. Where a limit depends on a neighbouring byte, that side's own
  // neighbour is used, so the same value can end up different in record and copy.
  const int at = offsetOf(code, index);
  switch (code) {
    case TrkName:
      break;
    case SourceRoot:
      // Values too large are lowered, not refused: 200 becomes 11. The same holds for most cases
      // below.
      side[at] = static_cast<u8>(std::min<u16>(v, 11));
      break;
    case SourceType:
      side[at] = static_cast<u8>(std::min<u16>(v, 34));
      break;
    case TrkSwByRoot:
      setRootSwitch(side, index, v != 0);
      break;
    case TrkSwByType:
      setTypeSwitch(side, index, v != 0);
      break;
    case LowerSplit:
      // 116 leaves twelve keys up to 127. The helper then fits the value to this side's upper
      // split.
      side[at] = lowerSplitFor(std::min<u16>(v, 116), side[kUpperSplit]);
      break;
    case UpperSplit:
      // Brought into 11-127 first, so 5 becomes 11 and 200 becomes 127, before it is fitted to the
      // lower split.
      side[at] = upperSplitFor(v < 12 ? 11 : std::min<u16>(v, 127), side[kLowerSplit]);
      break;
    case Ntr:
      side[at] = static_cast<u8>(std::min<u16>(v, 2));
      break;
    case Ntt: {
      // The range of NTT depends on NTR: with NTR 2 a value of 7 is lowered to 2, otherwise it
      // stays 7. The top bit is the bass flag and is carried over, so 0x83 becomes 0x87.
      const u8 limit = side[zoneByte(index, kNtr)] == 2 ? 2 : 10;
      side[at] = static_cast<u8>((side[at] & 0x80) | std::min<u16>(v, limit));
      break;
    }
    case OnBass:
    case LoOctaveShiftCut:
    case HiOctaveShiftCut:
      // Changes the top bit alone; the NTT or limit in the low seven bits stays.
      side[at] = static_cast<u8>((side[at] & 0x7F) | (v != 0 ? 0x80 : 0));
      break;
    case NttBass: {
      u8 x = static_cast<u8>(v);
      // Here the value brings its own bass flag. A low part of 11 or more falls back to 0 with the
      // flag kept, so 0x8C becomes 0x80; checkNtt then fits it to this side's NTR and the level.
      if ((x & 0x7F) >= 11) x &= 0x80;
      side[at] = checkNtt(x, side[zoneByte(index, kNtr)], level_);
      break;
    }
    case HighKey:
      side[at] = static_cast<u8>(std::min<u16>(v, 11));
      break;
    case LoLimit:
      side[at] = static_cast<u8>((side[at] & 0x80) | std::min<u16>(v, 116));
      break;
    case HiLimit:
      // Same range as the upper split, 11-127, with the octave shift cut in the top bit preserved.
      side[at] = static_cast<u8>((side[at] & 0x80) | (v < 12 ? 11 : std::min<u16>(v, 127)));
      break;
    case Rtr:
      side[at] = static_cast<u8>(std::min<u16>(v, 4));
      break;
    case Ngen:
      side[at] = static_cast<u8>(std::min<u16>(v, 2));
      break;
    case NgenNote:
    case NgenCCNote:
      // One more than the highest MIDI note number is let through.
      side[at] = static_cast<u8>(std::min<u16>(v, 128));
      break;
    case NgenVelo:
    case NgenCCVelo:
      side[at] = static_cast<u8>(std::min<u16>(v, 127));
      break;
    case NgenCC:
      side[at] = v != 0 ? 1 : 0;
      break;
    case NgenLength:
      setWord(side, kNgenLength, std::min<u16>(v, 2376));
      break;
    case NgenCCLength:
      setWord(side, kNgenCCLength, std::min<u16>(v, 2376));
      break;
    case OutCh:
      // Folds any number into channels 8-15: 3 and 11 both give 11, 16 gives 8.
      side[at] = static_cast<u8>((v & 7) | 8);
      break;
    default:
      side[at] = static_cast<u8>(v);
      break;  // PartEdit, AppendRoot
  }
}

// After an NTR or bass change the two sides may disagree: both follow the record's NTT.
void CCtabTrk::recheckNtt(int zone) {
  const int at = zoneByte(zone, kNttBass);
  if (record_[at] == copy_[at]) return;
  const u8 checked = checkNtt(record_[at], record_[zoneByte(zone, kNtr)], level_);
  if (writesRecord()) record_[at] = checked;
  // Starts from the record's byte as the line above may have left it and fits it to the copy's own
  // NTR.
  if (writesCopy()) copy_[at] = checkNtt(record_[at], copy_[zoneByte(zone, kNtr)], level_);
}

void CCtabTrk::followNtr(int zone) {
  const int at = zoneByte(zone, kNtr);
  // NTR is carried from record to copy, not the other way.
  if (copy_[at] != record_[at] && writesCopy()) copy_[at] = record_[at];
}

Result CCtabTrk::setValue(int code, int index, u16 value) {
  // Presets are kept in the object, so this comes before the test for a record and works without
  // one.
  if (code == Preset) return setPreset(index, value);
  // Codes without a place in the record are accepted and ignored; the name goes through
  // setTrkName.
  if (!handled(code) || code == TrkName) return kOk;
  if (record_ == nullptr) return failStep(kNoRecord);
  if (const Result r = checkIndex(code, index); r != kOk) return r;
  // Held over both sides and the follow-up below, so a holder of this mutex does not see one
  // without the other. It is released on return, before setParam calls the wrapper again.
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  if (writesRecord()) writeSide(record_, code, index, value);
  if (writesCopy()) writeSide(copy_.data(), code, index, value);
  // Needs both sides written, as it compares them. A new NTR can make the stored NTT invalid, and
  // a new NTT can call for the same NTR on both sides, hence the two directions.
  if (code == Ntr || code == OnBass) recheckNtt(index);
  if (code == Ntt || code == OnBass || code == NttBass) followNtr(index);
  return kOk;
}

Result CCtabTrk::setTrkName(const char* name, int length) {
  if (record_ == nullptr) return failStep(kNoRecord);
  // Shorter names are allowed, longer ones refused and not cut.
  if (name == nullptr || length < 0 || length > kNameLength) return failStep(kBadArgument);
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  if (writesRecord()) ctabRecord::setName(record_, name, length);
  if (writesCopy()) ctabRecord::setName(copy_.data(), name, length);
  return kOk;
}

Result CCtabTrk::setParam(int code, int index, const std::vector<u8>& bytes,
                          const std::vector<u16>& words) {
  const bool wordCode = code == NgenLength || code == NgenCCLength || code == Preset;
  if (code == TrkName) {
    if (record_ == nullptr) return failStep(kNoRecord);
    return setTrkName(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  }
  // Exactly one value, in the vector that fits the code: words for the lengths and Preset, bytes
  // for the rest. This is tested before the code itself, so an ignored code with the wrong count
  // still fails.
  if (wordCode ? words.size() != 1 : bytes.size() != 1) return failStep(kValueCount);
  if (!handled(code) && code != Preset) return kOk;
  const u8 oldChannel = record_ != nullptr ? record_[kOutCh] : 0;
  // Silenced while the record still names the old channel, since notes may be sounding there.
  if (code == OutCh && record_ != nullptr) gQuenta4AcmpWrapper.noteOffOutCh(oldChannel);
  const Result r = setValue(code, index, wordCode ? words[0] : bytes[0]);
  // Follows a successful write alone, because the wrapper is handed the record with its new bytes.
  if (r == kOk && record_ != nullptr) refreshAfter(code, index, oldChannel);
  return r;
}

void CCtabTrk::refreshAfter(int code, int index, u8) {
  u8 root = 0;
  u8 type = 0;
  switch (code) {
    case PartEdit:
      gQuenta4AcmpWrapper.trackOn2(record_);
      break;
    case TrkSwByRoot:
    case TrkSwByType:
      gQuenta4AcmpWrapper.getChord(&root, &type);
      // A switch matters at once just for the chord now playing: with root 0 sounding, changing
      // the switch of root 5 calls for nothing.
      if (index == (code == TrkSwByRoot ? root : type)) gQuenta4AcmpWrapper.trackOn2(record_);
      break;
    case Ntt:
      gQuenta4AcmpWrapper.resetCtabDataPtr(record_);
      break;
    case OnBass:
    case NttBass:
      // The bass flag also affects the chord in force, so it is applied again after the pointer
      // reset; a plain NTT change does without.
      gQuenta4AcmpWrapper.resetCtabDataPtr(record_);
      gQuenta4AcmpWrapper.reapplyChord();
      break;
    case NgenNote:
    case NgenLength:
      gQuenta4AcmpWrapper.resetCtabNgen(record_);
      break;
    case NgenCC:
    case NgenCCLength:
      gQuenta4AcmpWrapper.resetCtabNgenForCC(record_);
      break;
    case OutCh:
      // Read back from the record, where the number has already been folded into 8-15.
      gQuenta4AcmpWrapper.resetCtabOutCh(record_, record_[kOutCh]);
      break;
    // The remaining codes, among them the splits, the limits, Rtr and NgenVelo, ask nothing of the
    // wrapper.
    default:
      break;
  }
}

Result CCtabTrk::getSourceTrk(u8* out) const {
  if (record_ == nullptr) return failStep(kNoRecord);
  if (out == nullptr) return failStep(kBadArgument);
  *out = record_[kSourceTrack];
  return kOk;
}

Result CCtabTrk::setSourceTrk(u8 track) {
  if (record_ == nullptr) return failStep(kNoRecord);
  if (track > 15) return failStep(kBadArgument);
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  // This is the number CCtab's walk sorts by. The object stays attached to the record for now; the
  // next walk hands the record to the track with the new number.
  if (writesRecord()) record_[kSourceTrack] = track;
  if (writesCopy()) copy_[kSourceTrack] = track;
  return kOk;
}

Result CCtabTrk::getPreset(int index, s32* out) const {
  if (index < 0 || index > 2) return failStep(kBadIndex);
  if (out == nullptr) return failStep(kBadArgument);
  *out = presets_[index];
  return kOk;
}

Result CCtabTrk::setPreset(int index, s32 value) {
  if (index < 0 || index > 2) return failStep(kBadIndex);
  // Stored as given, without a range check, and not part of the record: getRecord does not return
  // it and setRecord does not touch it.
  presets_[index] = value;
  return kOk;
}

bool CCtabTrk::isPartEdit() const {
  // The top bit of the part-edit byte; the lower bits play no part here.
  return record_ != nullptr && (record_[kPartEdit] & 0x80) != 0;
}

Result CCtabTrk::getRecord(u8* out) const {
  // A null target is reported as a missing record too.
  if (record_ == nullptr || out == nullptr) return failStep(kNoRecord);
  std::memcpy(out, record_, kSize);
  return kOk;
}

void CCtabTrk::fullRefresh() {
  // Any byte may have changed, so each step that refreshAfter picks singly is run here. The data
  // pointer is reset before the chord is applied again, as there. Needs an attached record.
  gQuenta4AcmpWrapper.resetCtabDataPtr(record_);
  gQuenta4AcmpWrapper.trackOn2(record_);
  gQuenta4AcmpWrapper.reapplyChord();
  gQuenta4AcmpWrapper.resetCtabNgen(record_);
  gQuenta4AcmpWrapper.resetCtabNgenForCC(record_);
  gQuenta4AcmpWrapper.resetCtabOutCh(record_, record_[kOutCh]);
}

Result CCtabTrk::setRecord(const u8* data) {
  enum Step : unsigned { kNoData = 1, kDetached = 2 };
  if (record_ == nullptr) return failStep(kDetached);
  // Has to precede the copy, which may overwrite the channel number. Null data is refused after
  // this step, with the notes already off.
  gQuenta4AcmpWrapper.noteOffOutCh(record_[kOutCh]);
  if (data == nullptr) return failStep(kNoData);
  {
    // The inner block ends the lock before fullRefresh goes back to the wrapper.
    QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
    // Taken over byte for byte, without the clamping writeSide does, and including the source
    // track number.
    if (writesRecord()) std::memcpy(record_, data, kSize);
    if (writesCopy()) std::memcpy(copy_.data(), data, kSize);
  }
  fullRefresh();
  return kOk;
}

Result CCtabTrk::resetBassFlags() {
  if (record_ == nullptr) return failStep(kNoRecord);
  // Writes no record byte itself; the wrapper is asked to set up its data pointer for this record
  // again.
  gQuenta4AcmpWrapper.resetCtabDataPtr(record_);
  return kOk;
}

Result CCtabTrk::switchOn() {
  if (record_ == nullptr) return failStep(kNoRecord);
  gQuenta4AcmpWrapper.trackOn2(record_);
  return kOk;
}

Result CCtabTrk::reapplyChord() {
  // Concerns the wrapper's current chord and not this record, so it works while detached.
  gQuenta4AcmpWrapper.reapplyChord();
  return kOk;
}

Result CCtabTrk::trkOn(u8 first, u8 second) {
  if (record_ == nullptr) return failStep(kNoRecord);
  // Packs the two bytes into one word with second on top: first 3 and second 1 give 0x0103.
  gQuenta4AcmpWrapper.trackOn(record_, static_cast<u16>((second << 8) | first));
  return kOk;
}

/*
 * Builds meta and system-exclusive events, puts them into a track and records them in a set-up
 * state, and renumbers parts and insertion effects in existing TQ messages. The small builders
 * only lay out bytes and end in insertMetaEvent or insertSysEx, which fill in an event, give it to
 * the track and then run updateChaseEvnt on it. The two renumbering functions share TqData for
 * reading, checking and writing back, and take the new numbers from a chConv whose assignments and
 * matches must already be set.
 */
#include <array>
#include <bit>
#include <memory>
#include <new>
#include <utility>

#include "core/mixer/CSetupData.h"
#include "core/mixer/chConv.h"
#include "core/model/CEvnt.h"
#include "core/model/CTrk.h"
#include "core/model/inRange.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

// Event builders of the utility class that record what they insert into a set-up
// state (meta and system-exclusive events, TQ messages), and the renumbering of TQ
// parts after channel conversion. They live beside the set-up state they update.

namespace {

// Sharps (positive) or flats (negative) of each tonic pitch class, C to B.
constexpr std::array<s8, 12> kMajorSharpsFlats = {0, -5, 2, -3, 4, -1, -6, 1, -4, 3, -2, 5};
// Each entry equals the major one three semitones higher, its relative major: A (9) takes the 0 of
// C, and C (0) takes the -3 of E flat.
constexpr std::array<s8, 12> kMinorSharpsFlats = {-3, 4, -1, -6, 1, -4, 3, -2, 5, 0, -5, 2};

// TQ parameter-change header and the addresses renumbered after conversion.
constexpr u8 kTqMaker = 0x43;
constexpr u8 kTqDevice = 0x10;
constexpr u8 kTqModel = 0x4C;
constexpr u8 kTqHighVariation = 0x02;
constexpr u8 kTqHighInsertion = 0x03;
constexpr u8 kTqHighMultiPart = 0x08;
// Start value for the part lookup; being no channel number, it fails the range test unless a real
// part replaces it.
constexpr u8 kNoAssignment = 16;
constexpr u8 kNone = 255;

// A track text of a meta event.
Result insertTextMeta(u8 metaType, const std::string& text, u64 tick, CTrk* trk,
                      CSetupData& state) {
  // The length comes from the string, so no closing zero is written. Text leaves the state
  // unchanged, because the chase only follows tempo, time signature, key signature and
  // sequencer-specific metas.
  const Result r = infoCommonDecorator::insertMetaEvent(
      metaType, reinterpret_cast<const u8*>(text.data()), text.size(), tick, trk, state);
  return failed(r) ? failStep(infoCommonDecorator::WrapStep::kMetaEvent, r) : kOk;
}

using Renumber = infoCommonDecorator::RenumberStep;

// System-exclusive data of a TQ parameter change, for in-place renumbering.
class TqData {
 public:
  // False in `ok` for anything that is no system-exclusive event or shorter than
  // a TQ parameter change.
  Result read(const CEvnt& event, bool& ok) {
    // Cleared first, so every early return leaves it false. An event of another kind gives kOk
    // with ok false, which callers pass over without an error.
    ok = false;
    u8 status = 0;
    if (failed(event.getStatus(status))) return failStep(Renumber::kReadStatus);
    if (status != midi::kSysEx) return kOk;
    if (failed(event.getSize(size_))) return failStep(Renumber::kReadSize);
    // Three header bytes, three address bytes, one data byte and the closing F7H make 8. This
    // minimum lets callers index the address bytes 3 to 5 without a size check of their own.
    if (size_ < 8) return kOk;
    bytes_.reset(new (std::nothrow) u8[size_]);
    u64 copied = 0;
    if (bytes_ == nullptr || failed(event.getData(bytes_.get(), size_, copied)) ||
        copied != size_) {
      return failStep(Renumber::kReadData);
    }
    // The low four bits of the second byte are masked off, so 0x10 to 0x1F all match.
    ok = bytes_[0] == kTqMaker && (bytes_[1] & 0xF0) == kTqDevice && bytes_[2] == kTqModel;
    return kOk;
  }
  // The index is not checked, and the buffer exists only after a read that got past the size test;
  // use it only when ok came back true.
  u8& operator[](u64 i) { return bytes_[i]; }
  Result writeBack(CEvnt& event) const {
    return failed(event.setData(bytes_.get(), size_)) ? failStep(Renumber::kWriteBack) : kOk;
  }

 private:
  u64 size_ = 0;
  std::unique_ptr<u8[]> bytes_;
};

// The common start of both renumbering operations.
Result readForRenumber(CEvnt* event, bool& converted, TqData& data, bool& isTq) {
  // Cleared before the null check, so a caller sees false on failure too.
  converted = false;
  if (event == nullptr) return failStep(Renumber::kNoEvent);
  return data.read(*event, isTq);
}

bool isRenumberedMultiPartAddress(u8 low) {
  return low == 0x11 || low == 0x72 || low == 0x73 || low == 0x76 || low == 0x77;
}
}  // namespace

// --- Meta events ---

Result infoCommonDecorator::insertMetaEvent(u8 metaType, const u8* data, u64 length, u64 tick,
                                            CTrk* trk, CSetupData& state) {
  if (trk == nullptr) return failStep(MetaEventStep::kNoTrack);
  auto event = std::unique_ptr<CEvnt>(new (std::nothrow) CEvnt);
  if (event == nullptr || failed(event->setStatus(midi::kMeta))) {
    return failStep(MetaEventStep::kStatus);
  }
  if (failed(event->setMetaType(metaType))) return failStep(MetaEventStep::kMetaType);
  if (Result r = event->setData(data, length); failed(r)) return failStep(MetaEventStep::kData, r);
  if (failed(event->setTime(tick))) return failStep(MetaEventStep::kTime);
  // Taken before the move empties the pointer. The chase below reads through it, so the track must
  // keep the inserted event alive at the same address.
  CEvnt& inserted = *event;
  if (Result r = trk->insertOwned(std::move(event)); failed(r))
    return failStep(MetaEventStep::kInsert, r);
  // The chase reads the finished event rather than the arguments, so the state follows what the
  // track holds. A failure here does not take the event out again.
  if (Result r = updateChaseEvnt(inserted, state); failed(r))
    return failStep(MetaEventStep::kChase, r);
  return kOk;
}

Result infoCommonDecorator::insertTimeSignature(const tTS& ts, u64 tick, CTrk* trk,
                                                CSetupData& state) {
  // A denominator of 0 has no exponent to write.
  if (ts.denominator == 0) return failStep(TimeSignatureStep::kNoDenominator);
  // The denominator is written as a power of two: 8 has bit width 4 and gives 3. Other values
  // round down, so 6 gives 2 and is read back as 4.
  const u8 data[4] = {ts.numerator, static_cast<u8>(std::bit_width(ts.denominator) - 1), 0x18,
                      0x08};
  const Result r = insertMetaEvent(midi::kMetaTimeSignature, data, sizeof(data), tick, trk, state);
  return failed(r) ? failStep(TimeSignatureStep::kMetaEvent, r) : kOk;
}

Result infoCommonDecorator::insertKeySignature(const tKS& ks, u64 tick, CTrk* trk,
                                               CSetupData& state) {
  if (ks.mode > 1) return failStep(KeySignatureStep::kMode);
  const bool minor = ks.mode == 1;
  // Both tables have twelve entries, so one bound serves either mode; the mode only selects the
  // step reported.
  if (ks.key >= kMajorSharpsFlats.size())
    return failStep(minor ? KeySignatureStep::kMinorKey : KeySignatureStep::kMajorKey);
  const s8 sharpsFlats = minor ? kMinorSharpsFlats[ks.key] : kMajorSharpsFlats[ks.key];
  // Flats are stored in two's complement: C minor's -3 becomes 0xFD, which the chase casts back to
  // a signed value.
  const u8 data[2] = {static_cast<u8>(sharpsFlats), ks.mode};
  const Result r = insertMetaEvent(midi::kMetaKeySignature, data, sizeof(data), tick, trk, state);
  return failed(r) ? failStep(KeySignatureStep::kMetaEvent, r) : kOk;
}

Result infoCommonDecorator::insertTempo(const tTempo& tempo, u64 tick, double /*scale*/, CTrk* trk,
                                        CSetupData& state) {
  // High byte first: 500000 is 0x07A120 and becomes 07 A1 20. Bits above the lowest 24 are
  // dropped.
  const u8 data[3] = {static_cast<u8>(tempo.tempo >> 16), static_cast<u8>(tempo.tempo >> 8),
                      static_cast<u8>(tempo.tempo)};
  const Result r = insertMetaEvent(midi::kMetaTempo, data, sizeof(data), tick, trk, state);
  return failed(r) ? failStep(WrapStep::kMetaEvent, r) : kOk;
}

Result infoCommonDecorator::insertChord(const tChord& chord, u64 tick, CTrk* trk,
                                        CSetupData& state) {
  // The chase calls updateChord only for exactly seven bytes with these first three, so length,
  // prefix and field order must stay in step with chaseMeta.
  const u8 data[7] = {0x43, 0x7B, 0x01, chord.root, chord.type, chord.bassRoot, chord.bassType};
  const Result r =
      insertMetaEvent(midi::kMetaSequencerSpecific, data, sizeof(data), tick, trk, state);
  return failed(r) ? failStep(WrapStep::kMetaEvent, r) : kOk;
}

Result infoCommonDecorator::insertCopyRight(const std::string& text, u64 tick, CTrk* trk,
                                            CSetupData& state) {
  return insertTextMeta(midi::kMetaCopyright, text, tick, trk, state);
}

Result infoCommonDecorator::insertSeqName(const std::string& text, u64 tick, CTrk* trk,
                                          CSetupData& state) {
  return insertTextMeta(midi::kMetaSequenceName, text, tick, trk, state);
}

Result infoCommonDecorator::insertMarker(const std::string& text, u64 tick, CTrk* trk,
                                         CSetupData& state) {
  return insertTextMeta(midi::kMetaMarker, text, tick, trk, state);
}

Result infoCommonDecorator::insertEOT(u64 tick, CTrk* trk, CSetupData& state) {
  const Result r = insertMetaEvent(midi::kMetaEndOfTrack, nullptr, 0, tick, trk, state);
  return failed(r) ? failStep(WrapStep::kMetaEvent, r) : kOk;
}

// --- System-exclusive events ---

Result infoCommonDecorator::insertSysEx(const u8* data, u64 length, u64 tick, CTrk* trk,
                                        CSetupData& state) {
  auto event = std::unique_ptr<CEvnt>(new (std::nothrow) CEvnt);
  if (event == nullptr || failed(event->setStatus(midi::kSysEx))) {
    return failStep(SysExStep::kStatus);
  }
  // Checked before the loop reads the data; null is accepted only with length 0.
  if (length > 0 && data == nullptr) return failStep(SysExStep::kData);
  // A status byte inside the message would end it on the wire; only the closing
  // F7H may be one.
  for (u64 i = 0; i < length; ++i) {
    // In an 8-byte message F7H passes at index 7 but fails at index 3. A message with no closing
    // F7H passes as well.
    const bool closing = i + 1 == length && data[i] == midi::kSysExEnd;
    if (data[i] > midi::kMaxDataByte && !closing) return failStep(SysExStep::kData);
  }
  if (Result r = event->setData(data, length); failed(r)) return failStep(SysExStep::kData, r);
  if (failed(event->setTime(tick))) return failStep(SysExStep::kTime);
  // The track is tested only now, so unusable data is reported ahead of a missing track.
  if (trk == nullptr) return failStep(SysExStep::kInsert);
  CEvnt& inserted = *event;
  if (Result r = trk->insertOwned(std::move(event)); failed(r))
    return failStep(SysExStep::kInsert, r);
  if (Result r = updateChaseEvnt(inserted, state); failed(r)) return failStep(SysExStep::kChase, r);
  return kOk;
}

namespace {

// The array type carries the length, so a builder cannot pass a count that disagrees with its
// bytes.
template <std::size_t N>
Result insertFixedSysEx(const std::array<u8, N>& data, u64 tick, CTrk* trk, CSetupData& state) {
  const Result r = infoCommonDecorator::insertSysEx(data.data(), data.size(), tick, trk, state);
  return failed(r) ? failStep(infoCommonDecorator::WrapStep::kSysEx, r) : kOk;
}

}  // namespace

Result infoCommonDecorator::insertGMon(u64 tick, CTrk* trk, CSetupData& state) {
  return insertFixedSysEx(std::array<u8, 5>{0x7E, 0x7F, 0x09, 0x01, midi::kSysExEnd}, tick, trk,
                          state);
}

Result infoCommonDecorator::insertTQon(u64 tick, CTrk* trk, CSetupData& state) {
  // The chase answers a message it recognises as TQ on or GM on with resetByTQon, so insert this
  // ahead of the parameter changes meant to follow the reset.
  return insertFixedSysEx(
      std::array<u8, 8>{kTqMaker, kTqDevice, kTqModel, 0x00, 0x00, 0x7E, 0x00, midi::kSysExEnd},
      tick, trk, state);
}

Result infoCommonDecorator::insertTqParamChange1(u8 high, u8 mid, u8 low, u8 data, u64 tick,
                                                 CTrk* trk, CSetupData& state) {
  // Arguments above 7FH are refused by insertSysEx, before anything reaches the track.
  return insertFixedSysEx(
      std::array<u8, 8>{kTqMaker, kTqDevice, kTqModel, high, mid, low, data, midi::kSysExEnd}, tick,
      trk, state);
}

Result infoCommonDecorator::insertTqParamChange2(u8 high, u8 mid, u8 low, u8 data1, u8 data2,
                                                 u64 tick, CTrk* trk, CSetupData& state) {
  // One byte longer than the single-value form. The chase tells them apart by index 7, which holds
  // F7H there but data2 here; insertSysEx refuses F7H as data2, so the two cannot be confused.
  return insertFixedSysEx(std::array<u8, 9>{kTqMaker, kTqDevice, kTqModel, high, mid, low, data1,
                                            data2, midi::kSysExEnd},
                          tick, trk, state);
}

// --- Renumbering after channel conversion ---

Result infoCommonDecorator::convPartForMultiPartPrm(const chConv& conv, CEvnt* event,
                                                    bool& converted) {
  TqData data;
  bool isTq = false;
  if (Result r = readForRenumber(event, converted, data, isTq); failed(r)) return r;
  if (!isTq || data[3] != kTqHighMultiPart || !isRenumberedMultiPartAddress(data[5])) return kOk;
  // Folds the part byte into the channel range, so 0x12 is looked up as channel 2.
  const u8 part = data[4] % midi::kChannelCount;
  if (!conv.isAssigned(part)) return kOk;
  u8 target = kNoAssignment;
  // Only a channel that alone feeds exactly one part is renumbered. If channel 3 alone feeds part
  // 10, the byte becomes 10; if channel 4 feeds part 10 too, the event stays as it was, with kOk
  // and converted false.
  if (!conv.getValidAsgnForCh(part, target) || target >= midi::kChannelCount) return kOk;
  data[4] = target;
  if (Result r = data.writeBack(*event); failed(r)) return r;
  converted = true;
  return kOk;
}

Result infoCommonDecorator::convPartForInsEffect(const chConv& conv, CEvnt* event,
                                                 bool& converted) {
  TqData data;
  bool isTq = false;
  if (Result r = readForRenumber(event, converted, data, isTq); failed(r)) return r;
  if (!isTq) return kOk;
  const u8 low = data[5];
  if (data[3] == kTqHighInsertion && (inRange(low, 0x02, 0x0B) || inRange(low, 0x20, 0x43))) {
    // Looks up the song's effect number as a match source and gets the style's number: with a
    // match from 2 to 5, byte 4 changes from 2 to 5.
    const u8 block = conv.getMatchAsFrom(data[4]);
    // The bound matters because writeBack bypasses the data-byte check in insertSysEx.
    // isValidInsNo expects the style number, so it can only be asked after the lookup.
    if (block == kNone || block > midi::kMaxDataByte || !conv.isValidInsNo(block)) return kOk;
    data[4] = block;
    if (Result r = data.writeBack(*event); failed(r)) return r;
    converted = true;
    return kOk;
  }
  // These messages are reported as converted although no byte changes, so a true result does not
  // mean that the event was rewritten.
  if (data[3] == kTqHighVariation && data[4] == 0x01 &&
      (inRange(low, 0x42, 0x55) || inRange(low, 0x70, 0x75))) {
    converted = true;
  }
  return kOk;
}

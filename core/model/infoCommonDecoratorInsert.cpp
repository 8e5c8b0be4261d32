/*
 * Turns a caller's values into CEvnt objects and hands them to a CTrk, which owns them from then
 * on. The controller, note, program and pitch-bend helpers and the section code go through
 * insertShortMessage, so range checks and the building of the event sit in one place; RPN and NRPN
 * are three controllers in a row. Chords are written as meta events into the song's first track,
 * and the end-of-track event is moved instead of built. On failure each layer wraps the inner
 * Result in a step of its own, so the caller can tell how far the work got.
 */
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/cc03Section.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"

// Builds single events into tracks: channel messages, section codes and song-format
// chords. The builders that also record into a set-up state sit with the mixer.

namespace {

constexpr u8 kCcSectionCode = 3;
constexpr u8 kCcDataEntry = 6;
constexpr u8 kCcNrpnLsb = 98;
constexpr u8 kCcNrpnMsb = 99;
constexpr u8 kCcRpnLsb = 100;
constexpr u8 kCcRpnMsb = 101;

// Takes the bare status only: 0x90 passes, 0x93 does not, because the channel is handed over
// separately and set with setCh.
bool isChannelStatus(u8 status) {
  return status >= midi::kNoteOff && status <= midi::kPitchBend && (status & 0x0F) == 0;
}

}  // namespace

// --- Channel messages ---

Result infoCommonDecorator::insertShortMessage(u8 status, u8 ch, u8 data1, u8 data2, u64 tick,
                                               CTrk* trk) {
  // A status with a channel in its low nibble, a channel above 15 or a data byte
  // above 127 would be written as a different message.
  if (!isChannelStatus(status)) return failStep(ShortMessageStep::kStatus);
  if (ch >= midi::kChannelCount) return failStep(ShortMessageStep::kChannel);
  if (data1 > midi::kMaxDataByte || data2 > midi::kMaxDataByte) {
    return failStep(ShortMessageStep::kDataBytes);
  }
  // The unique_ptr frees the half-built event on each early return below. An allocation failure
  // returns no exception but the same step as a refused status.
  auto event = std::unique_ptr<CEvnt>(new (std::nothrow) CEvnt);
  if (event == nullptr || failed(event->setStatus(status)))
    return failStep(ShortMessageStep::kStatus);
  if (failed(event->setCh(ch))) return failStep(ShortMessageStep::kChannel);
  if (failed(event->setPost(data1, data2, 0, 0))) return failStep(ShortMessageStep::kDataBytes);
  if (failed(event->setTime(tick))) return failStep(ShortMessageStep::kTime);
  // The track is checked last, so with bad values and a null track the caller is told about the
  // values.
  if (trk == nullptr) return failStep(ShortMessageStep::kInsert);
  // Ownership leaves this function here; the event must not be touched after the move.
  const Result r = trk->insertOwned(std::move(event));
  return failed(r) ? failStep(ShortMessageStep::kInsert, r) : kOk;
}

Result infoCommonDecorator::insertCtrl(u8 controller, u8 value, u8 ch, u64 tick, CTrk* trk) {
  const Result r = insertShortMessage(midi::kControlChange, ch, controller, value, tick, trk);
  return failed(r) ? failStep(WrapStep::kShortMessage, r) : kOk;
}

Result infoCommonDecorator::insertNoteOn(u8 note, u8 velocity, u8 ch, u64 tick, CTrk* trk) {
  const Result r = insertShortMessage(midi::kNoteOn, ch, note, velocity, tick, trk);
  return failed(r) ? failStep(WrapStep::kShortMessage, r) : kOk;
}

Result infoCommonDecorator::insertNoteOff(u8 note, u8 velocity, u8 ch, u64 tick, CTrk* trk) {
  const Result r = insertShortMessage(midi::kNoteOff, ch, note, velocity, tick, trk);
  return failed(r) ? failStep(WrapStep::kShortMessage, r) : kOk;
}

Result infoCommonDecorator::insertPro(u8 program, u8 ch, u64 tick, CTrk* trk) {
  const Result r = insertShortMessage(midi::kProgramChange, ch, program, 0, tick, trk);
  return failed(r) ? failStep(WrapStep::kShortMessage, r) : kOk;
}

// Splits the 14-bit value into two 7-bit data bytes, low part first as MIDI sends it: 8192
// (0x2000) becomes 0x00 and 0x40. Bits above the 14th are masked off, so the data-byte check
// cannot refuse a value.
Result infoCommonDecorator::insertPb(u16 value, u8 ch, u64 tick, CTrk* trk) {
  const Result r = insertShortMessage(midi::kPitchBend, ch, static_cast<u8>(value & 0x7F),
                                      static_cast<u8>((value >> 7) & 0x7F), tick, trk);
  return failed(r) ? failStep(WrapStep::kShortMessage, r) : kOk;
}

namespace {

// Parameter select MSB, LSB and data entry at one tick; the step tells which failed.
Result insertParameter(u8 selectMsb, u8 selectLsb, u8 msb, u8 lsb, u8 data, u8 ch, u64 tick,
                       CTrk* trk) {
  // A data entry acts on the parameter selected at that moment, so both select controllers must go
  // in before it. If a later insert fails, the controllers already inserted stay in the track.
  if (Result r = infoCommonDecorator::insertCtrl(selectMsb, msb, ch, tick, trk); failed(r)) {
    return failStep(infoCommonDecorator::ParameterStep::kSelectMsb, r);
  }
  if (Result r = infoCommonDecorator::insertCtrl(selectLsb, lsb, ch, tick, trk); failed(r)) {
    return failStep(infoCommonDecorator::ParameterStep::kSelectLsb, r);
  }
  if (Result r = infoCommonDecorator::insertCtrl(kCcDataEntry, data, ch, tick, trk); failed(r)) {
    return failStep(infoCommonDecorator::ParameterStep::kDataEntry, r);
  }
  return kOk;
}

}  // namespace

Result infoCommonDecorator::insertRPN(u8 msb, u8 lsb, u8 data, u8 ch, u64 tick, CTrk* trk) {
  return insertParameter(kCcRpnMsb, kCcRpnLsb, msb, lsb, data, ch, tick, trk);
}

Result infoCommonDecorator::insertNRPN(u8 msb, u8 lsb, u8 data, u8 ch, u64 tick, CTrk* trk) {
  return insertParameter(kCcNrpnMsb, kCcNrpnLsb, msb, lsb, data, ch, tick, trk);
}

// --- Other operations ---

Result infoCommonDecorator::insertSectionCc3(u64 tick, CTrk* trk, std::string_view name) {
  // A name without a section is recognised by a number at or past the end of sectionName, so this
  // test must come before the number is converted to a controller value.
  const u8 section = convSectionNo(name);
  if (section >= sectionName.size()) return failStep(SectionCodeStep::kUnknownSection);
  // Section codes go out on channel 0 whatever channels the song uses. Failures are wrapped twice
  // below, which gives the same inner step as a call through insertCtrl would.
  const Result r = insertShortMessage(midi::kControlChange, 0, kCcSectionCode,
                                      convFromSectionToCc03(section), tick, trk);
  return failed(r)
             ? failStep(SectionCodeStep::kSectionControl, failStep(WrapStep::kShortMessage, r))
             : kOk;
}

// Searches from the back, so with several end-of-track events the last one is moved. It gets the
// new tick and the last place in the list; a track without one is left alone and still counts as
// success.
Result infoCommonDecorator::moveEOT(u64 tick, CTrk* trk) {
  if (trk == nullptr) return failStep(MoveEotStep::kNoTrack);
  CTrk::EvntList& list = trk->getEvntList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    CEvnt* event = *it;
    // Empty slots are passed over here, while an event whose status or meta type cannot be read
    // stops the search with an error.
    if (event == nullptr) continue;
    u8 status = 0;
    if (failed(event->getStatus(status))) return failStep(MoveEotStep::kStatus);
    if (status != midi::kMeta) continue;
    u8 metaType = 0;
    if (failed(event->getMetaType(metaType))) return failStep(MoveEotStep::kMetaType);
    if (metaType != midi::kMetaEndOfTrack) continue;
    if (failed(event->setTime(tick))) return failStep(MoveEotStep::kTime);
    // Splicing moves the node itself, so positions other code keeps into the list
    // (this event's included) stay valid; other slots holding it go.
    const auto node = std::prev(it.base());
    // erase returns the following position, so the loop goes on without using the removed one. The
    // slot at node is spared because it is the one spliced to the end.
    for (auto other = list.begin(); other != list.end();) {
      other = other != node && *other == event ? list.erase(other) : std::next(other);
    }
    list.splice(list.end(), list, node);
    return kOk;
  }
  return kOk;
}

// Adds one sequencer-specific meta event per chord, each at the chord's own tick. Chords inserted
// before a failure stay in the track.
Result infoCommonDecorator::makePvChord(const std::vector<tChord>& chords, CSmf& song) {
  if (song.getTrkList().empty()) return failStep(PvChordStep::kNoTracks);
  CTrk* first = song.getTrk(0);
  if (first == nullptr) return failStep(PvChordStep::kNoFirstTrack);
  for (const tChord& chord : chords) {
    // A bass equal to the root with no bass type of its own is written as "no bass": root 0x31
    // with bass root 0x31 and bass type 0x7F ends in 0x7F, 0x7F. A bass root of 0x35 is written
    // unchanged.
    const bool bassOnRoot = chord.bassRoot == chord.root && chord.bassType == 0x7F;
    const u8 data[7] = {0x43,          0x7B,       0x01,
                        chord.root,    chord.type, bassOnRoot ? u8{0x7F} : chord.bassRoot,
                        chord.bassType};
    auto event = std::unique_ptr<CEvnt>(new (std::nothrow) CEvnt);
    if (event == nullptr || failed(event->setStatus(midi::kMeta))) {
      return failStep(PvChordStep::kStatus);
    }
    if (failed(event->setMetaType(midi::kMetaSequencerSpecific))) {
      return failStep(PvChordStep::kMetaType);
    }
    if (Result r = event->setData(data, sizeof(data)); failed(r))
      return failStep(PvChordStep::kData, r);
    if (failed(event->setTime(chord.time))) return failStep(PvChordStep::kTime);
    if (Result r = first->insertOwned(std::move(event)); failed(r))
      return failStep(PvChordStep::kInsert, r);
  }
  return kOk;
}

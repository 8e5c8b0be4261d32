/*
 * Turns stored set-ups into parameter changes and channel messages, placed one after another on a
 * track. Each writer wraps the caller's tick in a SetupWriter, so calls that share one tick
 * variable queue up behind each other. The Initial writers read the mixer's set-up and move its
 * channels and insertion blocks to the style's through chPartConv; the Section writers compare the
 * source with a reference and skip what that holds. The channel writers may also take a value from
 * the mixer, but record the source's own in output. A failure ends the writer, with tick left
 * behind the messages already written.
 */
#include <array>
#include <initializer_list>
#include <limits>

#include "core/mixer/CSetupData.h"
#include "core/mixer/chConv.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/project/tAsgnInfo.h"

// Writers of a tone-generator set-up: TQ parameter changes of the effects, multi
// parts and drum set-ups, and per channel bank, program, controllers, RPN, NRPN
// and pitch bend. They write only what the receiver does not hold already.

namespace {

// Marks a channel without a pitch bend; it lies above 0x3FFF, the top of MIDI's 14-bit bend range,
// so no real bend equals it.
constexpr u16 kPbUnset = 0xFFFF;
// With this section number the mixer is asked by song channel instead of by section and part, and
// the channel is taken to start from a fresh CSetupData.
constexpr u8 kInitialSection = 20;

constexpr u8 kMidEffect = 0x01;
constexpr u8 kInsBlocks = 64;
constexpr u8 kDrumSetups = 4;

constexpr u8 kCcBankMsb = 0;
constexpr u8 kCcBankLsb = 32;
constexpr u8 kCcNrpnLsb = 98;
constexpr u8 kCcNrpnMsb = 99;
constexpr u8 kCcRpnLsb = 100;
constexpr u8 kCcRpnMsb = 101;

// Written in this order. Bank select (0 and 32) is absent because the program writer sends it with
// the program, and the RPN and NRPN selectors because they go out with their data.
constexpr std::array<u8, 15> kSetupControllers = {7,  1,  10, 11, 91, 93, 94, 71,
                                                  72, 73, 74, 80, 81, 82, 16};
constexpr std::array<u8, 3> kRpnLsbs = {0, 1, 2};
struct ParameterNumber {
  u8 msb;
  u8 lsb;
};
constexpr std::array<ParameterNumber, 4> kNrpns = {{{1, 8}, {1, 9}, {1, 10}, {1, 100}}};
// Address 0x07 belongs to the initial list alone, so the section writer leaves it untouched.
constexpr std::array<u8, 6> kMultiPartInitial = {0x07, 0x11, 0x72, 0x73, 0x76, 0x77};
constexpr std::array<u8, 5> kMultiPartSection = {0x11, 0x72, 0x73, 0x76, 0x77};

bool isSet(u8 value) {
  return value != CSetupData::kUnset;
}

// A mixer value as a byte; values no byte holds read as unset and are refused
// by the insertion.
u8 toByte(int value) {
  return value >= 0 && value <= std::numeric_limits<u8>::max() ? static_cast<u8>(value)
                                                               : CSetupData::kUnset;
}

// The converted part of a channel's multi-part or effect-part setting: true when
// the part is assigned and fed by that channel alone.
bool convertedPart(const chConv& conv, u8 part, u8& target) {
  // Cleared first, because the lookup is skipped for an unassigned part. After a false result the
  // target may still be out of range and must not be used.
  target = kPartNone;
  return conv.isAssigned(part) && conv.getValidAsgnForCh(part, target) &&
         target < midi::kChannelCount;
}

// The running position of one writer: each message goes at tick, which then grows
// by step. A failed write comes back wrapped as kMessage, then as its group's step.
class SetupWriter {
 public:
  SetupWriter(u64 step, CTrk* trk, CSetupData& output, u64& tick)
      : step_(step), trk_(trk), output_(output), tick_(tick) {}

  // Hands output to the insertion as well, unlike the channel messages below, whose callers update
  // output themselves.
  Result tq1(unsigned group, u8 high, u8 mid, u8 low, u8 data) {
    return wrapped(group, infoCommonDecorator::insertTqParamChange1(high, mid, low, data, tick_,
                                                                    trk_, output_));
  }
  Result tq2(unsigned group, u8 high, u8 mid, u8 low, u8 msb, u8 lsb) {
    return wrapped(group, infoCommonDecorator::insertTqParamChange2(high, mid, low, msb, lsb, tick_,
                                                                    trk_, output_));
  }
  // The one-byte parameter of source at the address, when set.
  Result tq1IfSet(unsigned group, const CSetupData& source, u8 high, u8 mid, u8 low) {
    const u8 value = source.getTqPrm(high, mid, low);
    return isSet(value) ? tq1(group, high, mid, low, value) : kOk;
  }
  // The two-byte parameter at low and low + 1, when both are set.
  Result tq2IfSet(unsigned group, const CSetupData& source, u8 high, u8 mid, u8 low) {
    const u8 msb = source.getTqPrm(high, mid, low);
    const u8 lsb = source.getTqPrm(high, mid, static_cast<u8>(low + 1));
    // With just one half set the pair is skipped, since the message needs both bytes.
    return isSet(msb) && isSet(lsb) ? tq2(group, high, mid, low, msb, lsb) : kOk;
  }
  // One-byte parameters first..last of source that the reference does not hold.
  Result tq1RangeIfChanged(unsigned group, const CSetupData& reference, const CSetupData& source,
                           u8 high, u8 mid, u8 first, u8 last) {
    // The counter is wider than u8 so that a last address of 0xFF would still end the loop.
    for (unsigned low = first; low <= last; ++low) {
      const u8 value = source.getTqPrm(high, mid, static_cast<u8>(low));
      if (!isSet(value) || !reference.isChangedTqPrm(high, mid, static_cast<u8>(low), value, 0)) {
        continue;
      }
      if (Result r = tq1(group, high, mid, static_cast<u8>(low), value); failed(r)) return r;
    }
    return kOk;
  }
  // Two-byte parameters at first, first + 2, ... last of source that the reference
  // does not hold.
  Result tq2RangeIfChanged(unsigned group, const CSetupData& reference, const CSetupData& source,
                           u8 high, u8 mid, u8 first, u8 last) {
    // Here last is the first byte of the final pair: 0x42 to 0x54 gives ten pairs, the last read
    // from 0x54 and 0x55.
    for (unsigned low = first; low <= last; low += 2) {
      const u8 msb = source.getTqPrm(high, mid, static_cast<u8>(low));
      const u8 lsb = source.getTqPrm(high, mid, static_cast<u8>(low + 1));
      if (!isSet(msb) || !isSet(lsb) ||
          !reference.isChangedTqPrm(high, mid, static_cast<u8>(low), msb, lsb)) {
        continue;
      }
      if (Result r = tq2(group, high, mid, static_cast<u8>(low), msb, lsb); failed(r)) return r;
    }
    return kOk;
  }
  // No reference is consulted, so a set value goes out whatever was sent before; an unset one uses
  // up no tick.
  Result tq1Range(unsigned group, const CSetupData& source, u8 high, u8 mid, u8 first, u8 last) {
    for (unsigned low = first; low <= last; ++low) {
      if (Result r = tq1IfSet(group, source, high, mid, static_cast<u8>(low)); failed(r)) return r;
    }
    return kOk;
  }
  Result tq2Range(unsigned group, const CSetupData& source, u8 high, u8 mid, u8 first, u8 last) {
    for (unsigned low = first; low <= last; low += 2) {
      if (Result r = tq2IfSet(group, source, high, mid, static_cast<u8>(low)); failed(r)) return r;
    }
    return kOk;
  }

  Result ctrl(unsigned group, u8 controller, u8 value, u8 ch) {
    return wrapped(group, infoCommonDecorator::insertCtrl(controller, value, ch, tick_, trk_));
  }
  Result program(unsigned group, u8 value, u8 ch) {
    return wrapped(group, infoCommonDecorator::insertPro(value, ch, tick_, trk_));
  }
  Result pitchBend(unsigned group, u16 value, u8 ch) {
    return wrapped(group, infoCommonDecorator::insertPb(value, ch, tick_, trk_));
  }
  // The three controls at one tick; their own codes tell which failed.
  Result rpn(unsigned group, u8 msb, u8 lsb, u8 data, u8 ch) {
    return advancedOr(group, infoCommonDecorator::insertRPN(msb, lsb, data, ch, tick_, trk_));
  }
  // Bypasses wrapped, so the insertion's own code sits directly under the group. The three
  // controls together cost one step.
  Result nrpn(unsigned group, u8 msb, u8 lsb, u8 data, u8 ch) {
    return advancedOr(group, infoCommonDecorator::insertNRPN(msb, lsb, data, ch, tick_, trk_));
  }

 private:
  Result wrapped(unsigned group, Result r) {
    enum Step : unsigned { kMessage = 1 };
    return advancedOr(group, failed(r) ? failStep(kMessage, r) : kOk);
  }
  // Tick moves only after success, so a failed message leaves it in place. The limit is tested by
  // subtraction, which cannot overflow: with tick 4 below the maximum, a step of 10 exceeds the 4
  // left and gives the maximum, while a step of 4 lands exactly on it.
  Result advancedOr(unsigned group, Result r) {
    if (failed(r)) return failStep(group, r);
    // Saturates rather than wrapping back to the song start.
    tick_ = step_ > std::numeric_limits<u64>::max() - tick_ ? std::numeric_limits<u64>::max()
                                                            : tick_ + step_;
    return kOk;
  }

  u64 step_;
  CTrk* trk_;
  CSetupData& output_;
  u64& tick_;
};

// A run of parameters of one address block written in one group: one-byte
// parameters first..last, or two-byte ones at first, first + 2, ... last.
struct TqRun {
  unsigned group;
  u8 first;
  u8 last;
  bool twoBytes;
};

// Keeps the order of the list, which matters to the callers: some of them put higher addresses
// before lower ones.
Result writeRuns(SetupWriter& w, const CSetupData& source, u8 high, u8 mid,
                 std::initializer_list<TqRun> runs) {
  for (const TqRun& run : runs) {
    const Result r = run.twoBytes ? w.tq2Range(run.group, source, high, mid, run.first, run.last)
                                  : w.tq1Range(run.group, source, high, mid, run.first, run.last);
    if (failed(r)) return r;
  }
  return kOk;
}

}  // namespace

// Sends at most 19 messages: one pair, then 2, 10 and 6 single bytes. Addresses 0x0C and 0x0D go
// out before 0x02 to 0x0B.
Result infoCommonDecorator::insertTqParamChangeRev(const CSetupData& source, u64 step, CTrk* trk,
                                                   CSetupData& output, u64& tick) {
  SetupWriter w(step, trk, output, tick);
  return writeRuns(w, source, tqHigh::kEffect, kMidEffect,
                   {{1, 0x00, 0x00, true},
                    {2, 0x0C, 0x0D, false},
                    {3, 0x02, 0x0B, false},
                    {4, 0x10, 0x15, false}});
}

// Same scheme as the Rev writer, with at most 20 messages (1 + 3 + 10 + 6). The last two runs
// share group 3, so the group does not tell which of them failed.
Result infoCommonDecorator::insertTqParamChangeCho(const CSetupData& source, u64 step, CTrk* trk,
                                                   CSetupData& output, u64& tick) {
  SetupWriter w(step, trk, output, tick);
  return writeRuns(w, source, tqHigh::kEffect, kMidEffect,
                   {{1, 0x20, 0x20, true},
                    {2, 0x2C, 0x2E, false},
                    {3, 0x22, 0x2B, false},
                    {3, 0x30, 0x35, false}});
}

// Works in three stages because the part number at 0x5B has to be converted between two lists of
// plain runs. Groups 1 to 6 follow the order of writing, and a full source gives 1 + 1 + 1 + 4 +
// 10 + 6 = 23 messages.
Result infoCommonDecorator::insertTqParamChangeDspForInitial(u64 step, const mixerMngr& mixer,
                                                             CTrk* trk, CSetupData& output,
                                                             u64& tick) {
  const CSetupData& source = mixer.initialSetup;
  SetupWriter w(step, trk, output, tick);
  if (Result r = writeRuns(w, source, tqHigh::kEffect, kMidEffect,
                           {{1, 0x40, 0x40, true}, {2, 0x5A, 0x5A, false}});
      failed(r)) {
    return r;
  }
  // The variation sits in a song channel; the style has it in that channel's part.
  const u8 part = source.getTqPrm(tqHigh::kEffect, kMidEffect, 0x5B);
  u8 target = kPartNone;
  // The unset test must come before the remainder, which would turn the marker into a channel
  // number. With 16 channels a stored 18 folds to 2. Without a converted part 0x5B is left out,
  // and the runs below still follow.
  if (isSet(part) && convertedPart(mixer.chPartConv, part % midi::kChannelCount, target)) {
    if (Result r = w.tq1(3, tqHigh::kEffect, kMidEffect, 0x5B, target); failed(r)) return r;
  }
  return writeRuns(w, source, tqHigh::kEffect, kMidEffect,
                   {{4, 0x56, 0x59, false}, {5, 0x42, 0x54, true}, {6, 0x70, 0x75, false}});
}

// Covers the pairs at 0x42 to 0x54 and the bytes at 0x70 to 0x75. Other addresses of the initial
// writer, such as 0x40 and the part at 0x5B, are not sent for a section.
Result infoCommonDecorator::insertTqParamChangeDspForSection(const CSetupData& reference,
                                                             const CSetupData& source, u64 step,
                                                             CTrk* trk, CSetupData& output,
                                                             u64& tick) {
  SetupWriter w(step, trk, output, tick);
  if (Result r = w.tq2RangeIfChanged(1, reference, source, tqHigh::kEffect, kMidEffect, 0x42, 0x54);
      failed(r)) {
    return r;
  }
  return w.tq1RangeIfChanged(2, reference, source, tqHigh::kEffect, kMidEffect, 0x70, 0x75);
}

// Reads from the song's block and writes to the matched style block. The loops are therefore
// spelled out, as the range helpers of SetupWriter use one block number for both. Within a block
// the pair at 0x00 goes first, then the part, then the other parameters.
Result infoCommonDecorator::insertTqParamChangeInsForInitial(u64 step, const mixerMngr& mixer,
                                                             CTrk* trk, CSetupData& output,
                                                             u64& tick) {
  const CSetupData& source = mixer.initialSetup;
  const chConv& conv = mixer.chPartConv;
  SetupWriter w(step, trk, output, tick);
  for (u8 block = 0; block < kInsBlocks; ++block) {
    // Song insertion effects are renumbered to the style's; an unmatched one goes.
    const u8 styleBlock = conv.getMatchAsFrom(block);
    const bool matched = styleBlock != chConv::kNone;
    const bool valid = matched && conv.isValidInsNo(styleBlock);
    const u8 msb = source.getTqPrm(tqHigh::kInsertion, block, 0x00);
    const u8 lsb = source.getTqPrm(tqHigh::kInsertion, block, 0x01);
    if (valid && isSet(msb) && isSet(lsb)) {
      if (Result r = w.tq2(1, tqHigh::kInsertion, styleBlock, 0x00, msb, lsb); failed(r)) return r;
    }
    const u8 part = source.getTqPrm(tqHigh::kInsertion, block, 0x0C);
    u8 target = kPartNone;
    // Needs a match but not a valid block, so the part assignment can go out where the block's
    // parameters are held back.
    if (matched && isSet(part) && convertedPart(conv, part % midi::kChannelCount, target)) {
      if (Result r = w.tq1(2, tqHigh::kInsertion, styleBlock, 0x0C, target); failed(r)) return r;
    }
    if (!valid) continue;
    for (u8 low = 0x02; low <= 0x0B; ++low) {
      const u8 value = source.getTqPrm(tqHigh::kInsertion, block, low);
      if (!isSet(value)) continue;
      if (Result r = w.tq1(3, tqHigh::kInsertion, styleBlock, low, value); failed(r)) return r;
    }
    for (u8 low = 0x20; low <= 0x25; ++low) {
      const u8 value = source.getTqPrm(tqHigh::kInsertion, block, low);
      if (!isSet(value)) continue;
      if (Result r = w.tq1(4, tqHigh::kInsertion, styleBlock, low, value); failed(r)) return r;
    }
    for (u8 low = 0x30; low <= 0x42; low += 2) {
      const u8 pairMsb = source.getTqPrm(tqHigh::kInsertion, block, low);
      const u8 pairLsb = source.getTqPrm(tqHigh::kInsertion, block, static_cast<u8>(low + 1));
      if (!isSet(pairMsb) || !isSet(pairLsb)) continue;
      if (Result r = w.tq2(5, tqHigh::kInsertion, styleBlock, low, pairMsb, pairLsb); failed(r)) {
        return r;
      }
    }
  }
  return kOk;
}

// Reads, compares and writes under the same block number, without the renumbering of the initial
// writer. The pair at 0x00 and the part at 0x0C are not sent, even if they differ from the
// reference.
Result infoCommonDecorator::insertTqParamChangeInsForSection(const CSetupData& reference,
                                                             const CSetupData& source, u64 step,
                                                             CTrk* trk, CSetupData& output,
                                                             u64& tick) {
  SetupWriter w(step, trk, output, tick);
  for (u8 block = 0; block < kInsBlocks; ++block) {
    if (Result r = w.tq1RangeIfChanged(1, reference, source, tqHigh::kInsertion, block, 0x02, 0x0B);
        failed(r)) {
      return r;
    }
    if (Result r = w.tq1RangeIfChanged(2, reference, source, tqHigh::kInsertion, block, 0x20, 0x25);
        failed(r)) {
      return r;
    }
    if (Result r = w.tq2RangeIfChanged(3, reference, source, tqHigh::kInsertion, block, 0x30, 0x42);
        failed(r)) {
      return r;
    }
  }
  return kOk;
}

Result infoCommonDecorator::insertTqParamChangeMultiForInitial(u64 step, const mixerMngr& mixer,
                                                               CTrk* trk, CSetupData& output,
                                                               u64& tick) {
  const CSetupData& source = mixer.initialSetup;
  SetupWriter w(step, trk, output, tick);
  for (u8 address : kMultiPartInitial) {
    for (u8 part = 0; part < midi::kChannelCount; ++part) {
      const u8 value = source.getTqPrm(tqHigh::kMultiPart, part, address);
      u8 target = kPartNone;
      // A song channel without a style part of its own is skipped; otherwise its value goes to the
      // part found in target.
      if (!isSet(value) || !convertedPart(mixer.chPartConv, part, target)) continue;
      if (Result r = w.tq1(1, tqHigh::kMultiPart, target, address, value); failed(r)) return r;
    }
  }
  return kOk;
}

// Goes part by part, with the part test outside the address loop, so a part that fails it skips
// its five addresses at once.
Result infoCommonDecorator::insertTqParamChangeMultiForSection(const CSetupData& reference,
                                                               const CSetupData& source, u64 step,
                                                               const chConv& conv, CTrk* trk,
                                                               CSetupData& output, u64& tick) {
  SetupWriter w(step, trk, output, tick);
  for (u8 part = 0; part < midi::kChannelCount; ++part) {
    u8 target = kPartNone;
    if (!convertedPart(conv, part, target)) continue;
    for (u8 address : kMultiPartSection) {
      const u8 value = source.getTqPrm(tqHigh::kMultiPart, part, address);
      if (!isSet(value) || !reference.isChangedTqPrm(tqHigh::kMultiPart, part, address, value, 0)) {
        continue;
      }
      if (Result r = w.tq1(1, tqHigh::kMultiPart, part, address, value); failed(r)) return r;
    }
  }
  return kOk;
}

// The note number is the middle address byte, the set-up number part of the high one. Nothing is
// compared, so a full source gives 21 messages a note (16 + 2 + 2 + 1), which over MIDI's 128
// notes and four set-ups makes 10752.
Result infoCommonDecorator::insertTqParamChangeDrumInst(const CSetupData& source, u64 step,
                                                        CTrk* trk, CSetupData& output, u64& tick) {
  SetupWriter w(step, trk, output, tick);
  for (u8 setup = 0; setup < kDrumSetups; ++setup) {
    const u8 high = static_cast<u8>(tqHigh::kDrumSetup + setup);
    for (u8 note = 0; note < midi::kNoteCount; ++note) {
      if (Result r = writeRuns(w, source, high, note,
                               {{1, 0x00, 0x0F, false},
                                {2, 0x20, 0x21, false},
                                {3, 0x24, 0x25, false},
                                {4, 0x50, 0x50, false}});
          failed(r)) {
        return r;
      }
    }
  }
  return kOk;
}

// Sends bank MSB, bank LSB and program as a unit. The mixer is asked first and may drop the voice
// or put another in its place; the result is then compared with the reference. Groups 1 to 3 are
// used here and 4 to 7 in insertInitialSetupShortMessage, so the numbers of the two do not
// overlap.
Result infoCommonDecorator::insertInitialSetupShortMessagePgOnly(
    bool useMixer, u8 section, const CSetupData& reference, const CSetupData& source, u8 ch,
    u64 step, u8 part, const mixerMngr& mixer, CTrk* trk, CSetupData& output, u64& tick) {
  int verdict = kExtractKeep;
  int value = 0;
  if (useMixer && part < kPartNone) {
    mixer.checkEventForExtractForStyle(section, part, midi::kProgramChange, 0, true, verdict,
                                       value);
    // A dropped voice leaves track, tick and output as they were.
    if (verdict == kExtractDrop) return kOk;
  }
  // The set-up packs the opposite way to the mixer value below, with the bank MSB in the low byte:
  // MSB 127, LSB 0 and program 25 are 0x19007F here and 0x7F0019 there.
  const u32 sourcePro = source.getEffectiveValuePro(ch);
  const u8 msb = static_cast<u8>(sourcePro);
  const u8 lsb = static_cast<u8>(sourcePro >> 8);
  const u8 program = static_cast<u8>(sourcePro >> 16);
  // The source must have a complete voice even if the mixer replaces it.
  if (!isSet(msb) || !isSet(lsb) || !isSet(program)) return kOk;
  const bool replaced = verdict == kExtractReplace;
  // The mixer packs bank MSB, bank LSB and program from bit 16 down.
  const u8 writeMsb = replaced ? static_cast<u8>(value >> 16) : msb;
  const u8 writeLsb = replaced ? static_cast<u8>(value >> 8) : lsb;
  const u8 writeProgram = replaced ? static_cast<u8>(value) : program;
  if (!isSet(writeMsb) || !isSet(writeLsb) || !isSet(writeProgram)) return kOk;
  const u32 referencePro = reference.getEffectiveValuePro(ch);
  const bool differs = writeMsb != static_cast<u8>(referencePro) ||
                       writeLsb != static_cast<u8>(referencePro >> 8) ||
                       writeProgram != static_cast<u8>(referencePro >> 16);
  // A voice from the mixer goes out even when it equals the reference.
  if (!differs && !replaced) return kOk;
  SetupWriter w(step, trk, output, tick);
  // Both bank bytes must precede the program, because a MIDI receiver applies a bank select at the
  // next program change.
  if (Result r = w.ctrl(1, kCcBankMsb, writeMsb, ch); failed(r)) return r;
  if (Result r = w.ctrl(2, kCcBankLsb, writeLsb, ch); failed(r)) return r;
  if (Result r = w.program(3, writeProgram, ch); failed(r)) return r;
  // Records the source's voice, not the mixer's. The next set-up passes output through
  // affectStyleMixer, which expects to apply the edits itself.
  output.updatePro3(tProNoEvnt{ch, msb, lsb, program});
  return kOk;
}

// Writes controllers, RPNs, NRPNs and pitch bend of one channel, in at most 15 + 3 + 4 + 1 = 23
// steps. Unless the mixer replaces it, a value is left out when both the reference and the
// expected state hold it. The expected state is an object of its own, built before the first
// write, so the updates of output further down do not change it during the call. The mixer is
// asked about the controllers alone.
Result infoCommonDecorator::insertInitialSetupShortMessage(bool useMixer, u8 section,
                                                           const CSetupData& reference,
                                                           const CSetupData& source, u8 ch,
                                                           u64 step, u8 part, u8 previousSection,
                                                           const mixerMngr& mixer, CTrk* trk,
                                                           CSetupData& output, u64& tick) {
  // What the channel holds after the set-up it received last, as the player will
  // have it: the mixer edits of that section applied.
  const CSetupData expected = section == kInitialSection ? CSetupData(true)
                              : previousSection == kInitialSection
                                  ? mixer.getInitialSetupAffectSmfMixer()
                                  : mixer.affectStyleMixer(output, previousSection);
  const bool withMixer = useMixer && part < kPartNone;
  SetupWriter w(step, trk, output, tick);

  for (u8 controller : kSetupControllers) {
    const u8 value = source.getEffectiveValueCtrl(ch, controller);
    if (!isSet(value)) continue;
    int verdict = kExtractKeep;
    int mixerValue = value;
    if (withMixer && section == kInitialSection) {
      mixer.checkEventForExtractForSmf(ch, midi::kControlChange, controller, true, verdict,
                                       mixerValue);
    } else if (withMixer) {
      mixer.checkEventForExtractForStyle(section, part, midi::kControlChange, controller, true,
                                         verdict, mixerValue);
    }
    if (verdict == kExtractDrop) continue;
    const bool replaced = verdict == kExtractReplace || verdict == kExtractReplaceLevel;
    // A mixer number outside 0 to 255, such as 300 or -1, becomes kUnset here.
    const u8 write = replaced ? toByte(mixerValue) : value;
    // A replaced value goes out without this test. For a kept value of 100, a reference of 100 is
    // not enough: if the expected state is 90, the 100 is written again.
    if (!replaced && write == reference.getEffectiveValueCtrl(ch, controller) &&
        value == expected.getEffectiveValueCtrl(ch, controller)) {
      continue;
    }
    if (Result r = w.ctrl(4, controller, write, ch); failed(r)) return r;
    // Stores the source value even when the mixer's was written, as the program writer does.
    output.updateCtrl(tCtrlEvnt{ch, controller, value});
  }

  for (u8 lsb : kRpnLsbs) {
    const u8 value = source.getEffectiveValueRpn(ch, 0, lsb);
    if (!isSet(value) || (value == reference.getEffectiveValueRpn(ch, 0, lsb) &&
                          value == expected.getEffectiveValueRpn(ch, 0, lsb))) {
      continue;
    }
    if (Result r = w.rpn(5, 0, lsb, value, ch); failed(r)) return r;
    // The data update names no parameter, so both selector updates have to come first for the
    // value to land on this RPN.
    output.updateCtrl(tCtrlEvnt{ch, kCcRpnMsb, 0});
    output.updateCtrl(tCtrlEvnt{ch, kCcRpnLsb, lsb});
    output.updateDataMsb(ch, value);
  }

  for (ParameterNumber nrpn : kNrpns) {
    const u8 value = source.getEffectiveValueNrpn(ch, nrpn.msb, nrpn.lsb);
    if (!isSet(value) || (value == reference.getEffectiveValueNrpn(ch, nrpn.msb, nrpn.lsb) &&
                          value == expected.getEffectiveValueNrpn(ch, nrpn.msb, nrpn.lsb))) {
      continue;
    }
    if (Result r = w.nrpn(6, nrpn.msb, nrpn.lsb, value, ch); failed(r)) return r;
    output.updateCtrl(tCtrlEvnt{ch, kCcNrpnMsb, nrpn.msb});
    output.updateCtrl(tCtrlEvnt{ch, kCcNrpnLsb, nrpn.lsb});
    output.updateDataMsb(ch, value);
  }

  const u16 bend = source.getEffectiveValuePb(ch);
  // The marker is tested first, so a source without a bend writes nothing even if the other states
  // hold one.
  if (bend != kPbUnset &&
      (bend != reference.getEffectiveValuePb(ch) || bend != expected.getEffectiveValuePb(ch))) {
    if (Result r = w.pitchBend(7, bend, ch); failed(r)) return r;
    output.updatePb(tPbEvnt{ch, bend});
  }
  return kOk;
}

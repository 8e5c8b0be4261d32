/*
 * Tracks the mixer values of one track in three parallel records: the set-up value, the maximum
 * and the minimum. setPro and setCc hand a value to record, which updates the matching field in
 * the three records together; ccField maps a controller number to that field. Call reset before
 * recording starts, because a new mixerCh holds volume 100 and reverb 40, and those would count as
 * values already seen. convToXml and parseXml carry the three records to and from project files.
 */
#include "core/project/mixerChMngr.h"

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/project/XmlNodes.h"

namespace {

constexpr u8 kBankMsb = 0;
constexpr u8 kPan = 10;
constexpr u8 kBankLsb = 32;
constexpr u8 kReverb = 91;
constexpr u8 kChorus = 93;
constexpr u8 kVariation = 94;

}  // namespace

const u8* mixerChMngr::ccField(const mixerCh& record, u8 controller) {
  switch (controller) {
    case kBankMsb:
      return &record.msb;
    case kBankLsb:
      return &record.lsb;
    case midi::kControlVolume:
      return &record.volume;
    case kPan:
      return &record.pan;
    case kReverb:
      return &record.reverb;
    case kChorus:
      return &record.chorus;
    case kVariation:
      return &record.variation;
    default:
      return nullptr;
  }
}

// The const overload does the lookup, so the switch exists once; the cast removes just the const
// added on this line.
u8* mixerChMngr::ccField(mixerCh& record, u8 controller) {
  return const_cast<u8*>(ccField(static_cast<const mixerCh&>(record), controller));
}

// An unset maximum marks the first value. After a reset, the unforced values 100, 80, 120 give
// set-up 100, maximum 120 and minimum 80; a forced 90 then puts 90 in all three and discards the
// earlier range.
void mixerChMngr::record(bool force, u8 value, u8& setup, u8& max, u8& min) {
  const bool first = max == mixerCh::kUnset;
  if (first || force) setup = value;
  if (first || force || max < value) max = value;
  if (min == mixerCh::kUnset || force || value < min) min = value;
}

void mixerChMngr::reset(bool /*unused*/) {
  setup_.setUnset();
  max_.setUnset();
  min_.setUnset();
}

void mixerChMngr::setPro(bool force, u8 msb, u8 lsb, u8 program) {
  record(force, msb, setup_.msb, max_.msb, min_.msb);
  record(force, lsb, setup_.lsb, max_.lsb, min_.lsb);
  record(force, program, setup_.pro, max_.pro, min_.pro);
}

void mixerChMngr::setCc(bool force, u8 controller, u8 value) {
  // Bank select is recorded with the program only.
  if (controller == kBankMsb || controller == kBankLsb) return;
  u8* setup = ccField(setup_, controller);
  if (setup == nullptr) return;
  // The three records share one mapping, so the null check on the set-up field covers the other
  // two.
  record(force, value, *setup, *ccField(max_, controller), *ccField(min_, controller));
}

u8 mixerChMngr::getCc(u8 controller) const {
  const bool fromSetup = controller == kBankMsb || controller == kBankLsb || controller == kPan;
  const u8* field = ccField(fromSetup ? setup_ : max_, controller);
  // A known controller with nothing recorded since the reset gives 255, an unknown one 0.
  return field == nullptr ? 0 : *field;
}

u8 mixerChMngr::getSetupCc(u8 controller) const {
  const u8* field = ccField(setup_, controller);
  return field == nullptr ? 0 : *field;
}

void mixerChMngr::getCcMaxMin(u8 controller, u8& max, u8& min) const {
  // Controllers let through here must be known to ccField, since its result is dereferenced
  // unchecked below.
  if (controller != kBankMsb && controller != kBankLsb && controller != midi::kControlVolume) {
    max = mixerCh::kUnset;
    min = mixerCh::kUnset;
    return;
  }
  max = *ccField(max_, controller);
  min = *ccField(min_, controller);
}

void mixerChMngr::getPro(u8& msb, u8& lsb, u8& program) const {
  msb = setup_.msb;
  lsb = setup_.lsb;
  program = setup_.pro;
}

void mixerChMngr::getProMaxMin(u8& max, u8& min) const {
  max = max_.pro;
  min = min_.pro;
}

namespace {

// The step of each block, in both directions.
enum ChannelBlockStep : unsigned { kSetup = 1, kMax = 2, kMin = 3 };

}  // namespace

Result mixerChMngr::convToXml(std::vector<std::string>& lines) const {
  lines.push_back("<mixChMngr>\n");
  const struct {
    const mixerCh& record;
    const char* name;
    ChannelBlockStep step;
  } blocks[] = {{setup_, "mixSetup", kSetup}, {max_, "mixMax", kMax}, {min_, "mixMin", kMin}};
  for (const auto& block : blocks) {
    std::vector<std::string> blockLines;
    // After a failure, lines still holds the opening tag and the blocks appended so far.
    if (const Result r = block.record.convToXml(block.name, -1, blockLines); failed(r)) {
      return failStep(block.step, r);
    }
    XmlFormatter::appendIndented(blockLines, lines);
  }
  lines.push_back("</mixChMngr>\n");
  return kOk;
}

// Nothing is reset first: a missing block leaves its record as it was.
Result mixerChMngr::parseXml(const tXmlElement& element) {
  for (const tXmlElement& child : element.children) {
    if (child.children.empty()) continue;
    if (child.name == "mixSetup") {
      if (const Result r = setup_.parseXml(child.children); failed(r)) return failStep(kSetup, r);
    } else if (child.name == "mixMax") {
      if (const Result r = max_.parseXml(child.children); failed(r)) return failStep(kMax, r);
    } else if (child.name == "mixMin") {
      if (const Result r = min_.parseXml(child.children); failed(r)) return failStep(kMin, r);
    }
  }
  return kOk;
}

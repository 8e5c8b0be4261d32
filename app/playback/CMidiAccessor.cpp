/*
 * Puts one process-wide object between callers and the MIDI implementation it creates. Calls that
 * answer a Result mostly go through forward(), which supplies the missing-implementation code and
 * nests refusals; the classifiers go through classify(), which also clears the output first. Calls
 * that answer a plain bool say false when there is no implementation. sendSystemOnAndReset() is
 * the one call that runs several implementation steps in order and marks its code with the step
 * that stopped it.
 */
#include "app/playback/CMidiAccessor.h"

#include <new>

#include "app/playback/CMioAccessor.h"

// Built during static initialisation, whose order across source files is not fixed, so
// constructors of other global objects must not use it.
CMidiAccessor gMidiAccessor;

namespace {

// Looks at bit 31 of the code. A nonzero code without that bit is not a refusal here.
bool negative(Result r) {
  return static_cast<s32>(static_cast<u32>(r)) < 0;
}

}  // namespace

// The nothrow form leaves impl_ null when memory runs out, which the methods below test for. An
// exception from the implementation's own constructor would still come through.
CMidiAccessor::CMidiAccessor() : impl_(new (std::nothrow) CMioAccessor) {}

CMidiAccessor::~CMidiAccessor() = default;

// The template body lives in this source file, so just the methods defined here can use it.
template <typename Call>
Result CMidiAccessor::forward(Call call) {
  if (!impl_) return failStep(kNoImpl);
  const Result r = call(*impl_);
  // A non-negative result goes back unchanged, even when it is not kOk; a negative one is wrapped
  // so the caller sees both kRefused and the inner code.
  return negative(r) ? failStep(kRefused, r) : r;
}

// Clears the output before the implementation is even looked for. A caller that ignores the result
// then reads false or 0 when there is no implementation or when the event is null, cases in which
// nothing else writes it.
template <typename Out, typename Call>
Result CMidiAccessor::classify(Out* out, Call call) {
  if (out != nullptr) *out = 0;
  return forward(call);
}

// The cast gives null both for a missing implementation and for one of another class, so callers
// must test the pointer.
CTrelvinMidiSequencer* CMidiAccessor::sequencer() {
  auto* mio = dynamic_cast<CMioAccessor*>(impl_.get());
  return mio != nullptr ? &mio->sequencer() : nullptr;
}

Result CMidiAccessor::getEventBytes(const MidiEvent* event, std::vector<u8>* bytes) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.getEventBytes(event, bytes); });
}
Result CMidiAccessor::sendEvent(int ignored, const MidiEvent* event) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.sendEvent(ignored, event); });
}
// A false answer can mean either another kind of event or no implementation; the bool calls do not
// tell these apart.
bool CMidiAccessor::isStopMessage(const MidiEvent* event, u64* out) {
  return impl_ && impl_->isStopMessage(event, out);
}
bool CMidiAccessor::isSectionControl(const MidiEvent* event) {
  return impl_ && impl_->isSectionControl(event);
}
bool CMidiAccessor::isNoteOn(const MidiEvent* event) {
  return impl_ && impl_->isNoteOn(event);
}
// The implementation answers a plain bool here, so forward() does not fit and the missing case is
// tested by hand. In that case out keeps its old value, unlike with the classifiers. With a null
// out the event is not examined and the answer is kOk.
Result CMidiAccessor::isChannelMessage(const MidiEvent* event, bool* out) {
  if (!impl_) return failStep(kNoImpl);
  if (out != nullptr) *out = impl_->isChannelMessage(event);
  return kOk;
}
// After a false answer the outputs may be untouched or partly filled, so read them only after
// true.
bool CMidiAccessor::parseInstrumentMessage(const MidiEvent* event, u8* kind, u8* subKind,
                                           u32* value, u64* wideValue) {
  return impl_ && impl_->parseInstrumentMessage(event, kind, subKind, value, wideValue);
}
bool CMidiAccessor::parseInstrumentValueMessage(const MidiEvent* event, u32* out) {
  return impl_ && impl_->parseInstrumentValueMessage(event, out);
}
Result CMidiAccessor::getSectionControlValue(const MidiEvent* event, u8* out) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.getSectionControlValue(event, out); });
}
Result CMidiAccessor::startSequencer(u64 startTick) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.startSequencer(startTick); });
}
Result CMidiAccessor::stopSequencer() {
  return forward([&](CMidiAccessorImpl& impl) { return impl.stopSequencer(); });
}
bool CMidiAccessor::isSequencerRunning() {
  return impl_ && impl_->isSequencerRunning();
}
Result CMidiAccessor::queueRecordTempo(u16 tempo) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.queueRecordTempo(tempo); });
}
Result CMidiAccessor::sendSysExBlock(int ignored, u64 time, const u8* bytes, u32 length) {
  return forward(
      [&](CMidiAccessorImpl& impl) { return impl.sendSysExBlock(ignored, time, bytes, length); });
}
Result CMidiAccessor::sendTqParameterChange(int ignored, u64 time, u8 high, u8 mid, u8 low,
                                            const u8* data, u32 length) {
  return forward([&](CMidiAccessorImpl& impl) {
    return impl.sendTqParameterChange(ignored, time, high, mid, low, data, length);
  });
}
Result CMidiAccessor::sendChannelMessage(u8 status, u8 channel, u64 time, u8 data1, u8 data2) {
  return forward([&](CMidiAccessorImpl& impl) {
    return impl.sendChannelMessage(status, channel, time, data1, data2);
  });
}
Result CMidiAccessor::sendGmSystemOn(u64 time) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.sendGmSystemOn(time); });
}
Result CMidiAccessor::sendTqSystemOn(u64 time) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.sendTqSystemOn(time); });
}
// An error here need not mean a broken device: the implementation also refuses when its
// sequencer's tempo update answers false.
Result CMidiAccessor::setTempo(int ignored, s16 bpm) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.setTempo(ignored, bpm); });
}
Result CMidiAccessor::sendInstrumentValue(u64 time, u16 value) {
  return forward([&](CMidiAccessorImpl& impl) { return impl.sendInstrumentValue(time, value); });
}
Result CMidiAccessor::sendChannelMessageDirect(u8 status, u8 channel, u64 time, u8 data1,
                                               u8 data2) {
  return forward([&](CMidiAccessorImpl& impl) {
    return impl.sendChannelMessageDirect(status, channel, time, data1, data2);
  });
}
Result CMidiAccessor::sendInstrumentCommand(int command, u32 value, u64 time) {
  return forward(
      [&](CMidiAccessorImpl& impl) { return impl.sendInstrumentCommand(command, value, time); });
}
Result CMidiAccessor::isGmSystemOn(const MidiEvent* event, bool* out) {
  return classify(out, [&](CMidiAccessorImpl& impl) { return impl.isGmSystemOn(event, out); });
}
Result CMidiAccessor::isTqSystemOn(const MidiEvent* event, bool* out) {
  return classify(out, [&](CMidiAccessorImpl& impl) { return impl.isTqSystemOn(event, out); });
}
Result CMidiAccessor::isTqParameterChange(const MidiEvent* event, bool* out) {
  return classify(out,
                  [&](CMidiAccessorImpl& impl) { return impl.isTqParameterChange(event, out); });
}
Result CMidiAccessor::isTqPartChange(const MidiEvent* event, bool* out, int mode) {
  return classify(out,
                  [&](CMidiAccessorImpl& impl) { return impl.isTqPartChange(event, out, mode); });
}
Result CMidiAccessor::isPartModeChange(const MidiEvent* event, bool* out, int mode) {
  return classify(out,
                  [&](CMidiAccessorImpl& impl) { return impl.isPartModeChange(event, out, mode); });
}
Result CMidiAccessor::isTqEffect1Change(const MidiEvent* event, bool* out, int mode) {
  return classify(
      out, [&](CMidiAccessorImpl& impl) { return impl.isTqEffect1Change(event, out, mode); });
}
Result CMidiAccessor::isTqEffect2Change(const MidiEvent* event, bool* out, int mode) {
  return classify(
      out, [&](CMidiAccessorImpl& impl) { return impl.isTqEffect2Change(event, out, mode); });
}
Result CMidiAccessor::isTqDrumChange(const MidiEvent* event, bool* out, int mode) {
  return classify(out,
                  [&](CMidiAccessorImpl& impl) { return impl.isTqDrumChange(event, out, mode); });
}
Result CMidiAccessor::isInstrumentModeMessage(const MidiEvent* event, bool* out, int mode) {
  return classify(
      out, [&](CMidiAccessorImpl& impl) { return impl.isInstrumentModeMessage(event, out, mode); });
}
// Uses classify() with a u16 instead of a bool, so the kind starts at 0 in the same way.
Result CMidiAccessor::getResetMessageKind(const MidiEvent* event, u16* kind, int mode) {
  return classify(
      kind, [&](CMidiAccessorImpl& impl) { return impl.getResetMessageKind(event, kind, mode); });
}
// Answers kOk with or without an implementation, and the inner result is not passed on.
Result CMidiAccessor::resetSetupByTqOn() {
  if (impl_) impl_->resetSetupByTqOn();
  return kOk;
}

// Stops at the first step that does not answer kOk, so TQ System On is not sent after a failed GM
// System On.
Result CMidiAccessor::sendSystemOnAndReset(u64 time) {
  enum Step : unsigned { kGmSystemOn = 1, kTqSystemOn = 2 };
  if (!impl_) return failStep(kGmSystemOn, failStep(kNoImpl));
  // Puts the step number in the low four bits and the code above them. If the second step answered
  // 3, the result would be (3 << 4) | 2, which is 0x32. A negative code is nested under kRefused
  // before the shift.
  const auto step = [](unsigned number, Result r) -> Result {
    if (r == kOk) return kOk;
    if (negative(r)) return (failStep(kRefused, r) << 4) | number;
    return (r << 4) | number;
  };
  if (const Result r = step(kGmSystemOn, impl_->sendGmSystemOn(time)); r != kOk) return r;
  if (const Result r = step(kTqSystemOn, impl_->sendTqSystemOn(time)); r != kOk) return r;
  // Reached only after both messages were accepted, so the stored set-up is not reset when one of
  // them failed.
  impl_->resetSetupByTqOn();
  return kOk;
}

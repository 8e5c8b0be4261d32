#pragma once

#include "app/playback/CMidiAccessorImpl.h"
#include "app/playback/CTrelvinMidiSequencer.h"

// The accessor's one implementation: routes each message to the preview queue or straight
// to the MIDI device, recognises system messages, and owns the preview sequencer.
class CMioAccessor : public CMidiAccessorImpl {
 public:
  // Steps of the results: the first and second check of a function's arguments and state,
  // and the kinds of event that carry no bytes for the engine.
  enum Step : unsigned {
    kFirstCheck = 1,
    kSecondCheck = 2,
    kSystemEvent = 3,
    kSectionEvent = 4,
    kPartModeEvent = 5,
    kInstrumentEvent = 6,
  };
  // Steps of sendInstrumentCommand: values its command cannot send.
  enum CommandStep : unsigned {
    kSwitchValue = 2,
    kFirstSectionValue = 5,
    kSecondSectionValue = 7,
    kShiftedSectionValue = 10,
  };

  CMioAccessor() = default;
  ~CMioAccessor() override = default;

  Result getEventBytes(const MidiEvent* event, std::vector<u8>* bytes) override;
  Result sendEvent(int ignored, const MidiEvent* event) override;
  bool isStopMessage(const MidiEvent* event, u64* out) override;
  bool isSectionControl(const MidiEvent* event) override;
  bool isNoteOn(const MidiEvent* event) override;
  bool isChannelMessage(const MidiEvent* event) override;
  bool parseInstrumentMessage(const MidiEvent* event, u8* kind, u8* subKind, u32* value,
                              u64* wideValue) override;
  bool parseInstrumentValueMessage(const MidiEvent* event, u32* out) override;
  Result getSectionControlValue(const MidiEvent* event, u8* out) override;
  Result startSequencer(u64 startTick) override;
  Result stopSequencer() override;
  bool isSequencerRunning() override;
  Result queueRecordTempo(u16 tempo) override;
  Result sendSysExBlock(int ignored, u64 time, const u8* bytes, u32 length) override;
  Result sendTqParameterChange(int ignored, u64 time, u8 high, u8 mid, u8 low, const u8* data,
                               u32 length) override;
  Result sendChannelMessage(u8 status, u8 channel, u64 time, u8 data1, u8 data2) override;
  Result sendGmSystemOn(u64 time) override;
  Result sendTqSystemOn(u64 time) override;
  Result setTempo(int ignored, s16 bpm) override;
  Result sendInstrumentValue(u64 time, u16 value) override;
  Result sendChannelMessageDirect(u8 status, u8 channel, u64 time, u8 data1, u8 data2) override;
  Result sendInstrumentCommand(int command, u32 value, u64 time) override;
  Result isGmSystemOn(const MidiEvent* event, bool* out) override;
  Result isTqSystemOn(const MidiEvent* event, bool* out) override;
  Result isTqParameterChange(const MidiEvent* event, bool* out) override;
  Result isTqPartChange(const MidiEvent* event, bool* out, int mode) override;
  Result isPartModeChange(const MidiEvent* event, bool* out, int mode) override;
  Result isTqEffect1Change(const MidiEvent* event, bool* out, int mode) override;
  Result isTqEffect2Change(const MidiEvent* event, bool* out, int mode) override;
  Result isTqDrumChange(const MidiEvent* event, bool* out, int mode) override;
  Result isInstrumentModeMessage(const MidiEvent* event, bool* out, int mode) override;
  Result getResetMessageKind(const MidiEvent* event, u16* kind, int mode) override;
  Result resetSetupByTqOn() override;

  CTrelvinMidiSequencer& sequencer() { return sequencer_; }

 private:
  // The queue while a preview plays outside external play mode, else the device at once.
  Result routeSystemMessage(const std::vector<u8>& bytes, u64 time);
  // A TQ parameter change is recognised; address and verdict of one classifier row.
  Result classifyTqAddress(const MidiEvent* event, bool* out, bool (*accept)(u8, u8, u8, int),
                           int mode);

  CTrelvinMidiSequencer sequencer_;
};

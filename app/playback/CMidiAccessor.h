#pragma once

#include <memory>

#include "app/playback/CMidiAccessorImpl.h"

class CTrelvinMidiSequencer;

// The process-wide front of the MIDI accessor. Each operation forwards to the
// implementation; a failure of it comes back nested under kRefused, and every operation
// answers kNoImpl when the implementation could not be made.
class CMidiAccessor {
 public:
  enum Step : unsigned { kNoImpl = 1, kRefused = 2 };

  CMidiAccessor();
  virtual ~CMidiAccessor();

  Result getEventBytes(const MidiEvent* event, std::vector<u8>* bytes);
  Result sendEvent(int ignored, const MidiEvent* event);
  bool isStopMessage(const MidiEvent* event, u64* out);
  bool isSectionControl(const MidiEvent* event);
  bool isNoteOn(const MidiEvent* event);
  Result isChannelMessage(const MidiEvent* event, bool* out);
  bool parseInstrumentMessage(const MidiEvent* event, u8* kind, u8* subKind, u32* value,
                              u64* wideValue);
  bool parseInstrumentValueMessage(const MidiEvent* event, u32* out);
  Result getSectionControlValue(const MidiEvent* event, u8* out);
  Result startSequencer(u64 startTick);
  Result stopSequencer();
  bool isSequencerRunning();
  Result queueRecordTempo(u16 tempo);
  Result sendSysExBlock(int ignored, u64 time, const u8* bytes, u32 length);
  Result sendTqParameterChange(int ignored, u64 time, u8 high, u8 mid, u8 low, const u8* data,
                               u32 length);
  Result sendChannelMessage(u8 status, u8 channel, u64 time, u8 data1, u8 data2);
  Result sendGmSystemOn(u64 time);
  Result sendTqSystemOn(u64 time);
  Result setTempo(int ignored, s16 bpm);
  Result sendInstrumentValue(u64 time, u16 value);
  Result sendChannelMessageDirect(u8 status, u8 channel, u64 time, u8 data1, u8 data2);
  Result sendInstrumentCommand(int command, u32 value, u64 time);
  Result isGmSystemOn(const MidiEvent* event, bool* out);
  Result isTqSystemOn(const MidiEvent* event, bool* out);
  Result isTqParameterChange(const MidiEvent* event, bool* out);
  Result isTqPartChange(const MidiEvent* event, bool* out, int mode);
  Result isPartModeChange(const MidiEvent* event, bool* out, int mode);
  Result isTqEffect1Change(const MidiEvent* event, bool* out, int mode);
  Result isTqEffect2Change(const MidiEvent* event, bool* out, int mode);
  Result isTqDrumChange(const MidiEvent* event, bool* out, int mode);
  Result isInstrumentModeMessage(const MidiEvent* event, bool* out, int mode);
  Result getResetMessageKind(const MidiEvent* event, u16* kind, int mode);
  Result resetSetupByTqOn();

  // GM System On, TQ System On, then the preview's set-up state back to TQ On values.
  Result sendSystemOnAndReset(u64 time);

  // The preview sequencer; null without an implementation. Tests set its clock here.
  CTrelvinMidiSequencer* sequencer();

 private:
  template <typename Call>
  Result forward(Call call);
  template <typename Out, typename Call>
  Result classify(Out* out, Call call);

  std::unique_ptr<CMidiAccessorImpl> impl_;
};

extern CMidiAccessor gMidiAccessor;

/*
 * Defines the operations that the front object calls without knowing which class carries them out.
 * They fall into groups: reading and classifying events, running the sequencer, and sending
 * messages. Classifiers answer a Result for whether the check could be made and put the verdict in
 * an output, so kOk alone does not mean a match.
 */
#pragma once

#include <vector>

#include "app/device/MidiEvent.h"
#include "core/model/result.h"

// What the MIDI accessor does, behind the process-wide front object. Codes follow the
// shared result convention; "pass-through" predicates answer a plain bool.
class CMidiAccessorImpl {
 public:
  // Must stay virtual: the front object deletes the implementation through a pointer to this
  // class.
  virtual ~CMidiAccessorImpl() = default;

  // The byte list is replaced, not appended to, and is left empty when the event is refused.
  virtual Result getEventBytes(const MidiEvent* event, std::vector<u8>* bytes) = 0;
  virtual Result sendEvent(int ignored, const MidiEvent* event) = 0;
  virtual bool isStopMessage(const MidiEvent* event, u64* out) = 0;
  virtual bool isSectionControl(const MidiEvent* event) = 0;
  virtual bool isNoteOn(const MidiEvent* event) = 0;
  // A plain bool here, while the front object's method of the same name answers a Result and an
  // output.
  virtual bool isChannelMessage(const MidiEvent* event) = 0;
  virtual bool parseInstrumentMessage(const MidiEvent* event, u8* kind, u8* subKind, u32* value,
                                      u64* wideValue) = 0;
  virtual bool parseInstrumentValueMessage(const MidiEvent* event, u32* out) = 0;
  virtual Result getSectionControlValue(const MidiEvent* event, u8* out) = 0;
  virtual Result startSequencer(u64 startTick) = 0;
  virtual Result stopSequencer() = 0;
  virtual bool isSequencerRunning() = 0;
  virtual Result queueRecordTempo(u16 tempo) = 0;
  virtual Result sendSysExBlock(int ignored, u64 time, const u8* bytes, u32 length) = 0;
  virtual Result sendTqParameterChange(int ignored, u64 time, u8 high, u8 mid, u8 low,
                                       const u8* data, u32 length) = 0;
  virtual Result sendChannelMessage(u8 status, u8 channel, u64 time, u8 data1, u8 data2) = 0;
  virtual Result sendGmSystemOn(u64 time) = 0;
  virtual Result sendTqSystemOn(u64 time) = 0;
  virtual Result setTempo(int ignored, s16 bpm) = 0;
  virtual Result sendInstrumentValue(u64 time, u16 value) = 0;
  virtual Result sendChannelMessageDirect(u8 status, u8 channel, u64 time, u8 data1, u8 data2) = 0;
  virtual Result sendInstrumentCommand(int command, u32 value, u64 time) = 0;
  // The verdict goes to out; a short event is no error and gives kOk with false.
  virtual Result isGmSystemOn(const MidiEvent* event, bool* out) = 0;
  virtual Result isTqSystemOn(const MidiEvent* event, bool* out) = 0;
  virtual Result isTqParameterChange(const MidiEvent* event, bool* out) = 0;
  // The mode chooses how wide the set of accepted addresses is, and its meaning differs between
  // the classifiers that take one.
  virtual Result isTqPartChange(const MidiEvent* event, bool* out, int mode) = 0;
  virtual Result isPartModeChange(const MidiEvent* event, bool* out, int mode) = 0;
  virtual Result isTqEffect1Change(const MidiEvent* event, bool* out, int mode) = 0;
  virtual Result isTqEffect2Change(const MidiEvent* event, bool* out, int mode) = 0;
  virtual Result isTqDrumChange(const MidiEvent* event, bool* out, int mode) = 0;
  virtual Result isInstrumentModeMessage(const MidiEvent* event, bool* out, int mode) = 0;
  // Fills a bit mask, not a running number, so test it bit by bit.
  virtual Result getResetMessageKind(const MidiEvent* event, u16* kind, int mode) = 0;
  virtual Result resetSetupByTqOn() = 0;
};

#pragma once

#include <array>
#include <memory>

#include "app/playback/ChordDetectMemory.h"
#include "app/playback/chordBridge.h"
#include "engine/chd/CchdCallbackIF.h"
#include "engine/chd/CchdFacade.h"

// Feeds keyboard notes to the left-hand chord detector and keeps what it reports. The
// report only stores the chord: the detector's thread never reaches the engine; the UI
// timer polls the memory instead.
class ChordDetectUpdater2 : public ChordDetectExport::CchdCallbackIF {
 public:
  ChordDetectUpdater2();
  ~ChordDetectUpdater2() override;

  void receiveChord(int root, int type, int bassRoot, int bassType) override;

  bool stopDetection();
  bool getChord(u8& root, u8& type, u8& bassRoot, u8& bassType);
  bool setChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
  void receiveNoteOn(long time, u8 note, u8 velocity);
  void receiveNoteOff(long time, u8 note);
  void receiveNoteOnQueue(long time, u8 note, u8 velocity);
  void receiveNoteOffQueue(long time, u8 note);

  // The chord the timer took last and the bridge's hooks; only the UI thread touches them.
  std::array<u8, 4>& lastPolled() { return lastPolled_; }
  ChordChangeCallback& changeCallback() { return changeCallback_; }
  SectionKeySource& sectionKeys() { return sectionKeys_; }
  // Detection stopped, no chord held or polled, no hooks.
  void reset();

 private:
  std::shared_ptr<ChordDetectExport::CchdFacade> detector_;
  ChordDetectMemory memory_;
  std::array<u8, 4> lastPolled_{};
  ChordChangeCallback changeCallback_ = nullptr;
  SectionKeySource sectionKeys_;
};

extern ChordDetectUpdater2 g_chordDetectUpdater;

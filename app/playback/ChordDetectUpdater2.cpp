/*
 * Passes key events to the chord detector and stores the chords it reports through receiveChord().
 * Readers fetch the chord from memory_ when they want it, so a report triggers nothing by itself.
 */
#include "app/playback/ChordDetectUpdater2.h"

#include "engine/chd/Cq4chdFacade.h"

ChordDetectUpdater2 g_chordDetectUpdater;

ChordDetectUpdater2::ChordDetectUpdater2()
    : detector_(std::make_shared<ChordDetectExport::Cq4chdFacade>(this)) {
  // Starts the polled copy equal to the stored chord, so the two do not differ before a first
  // report.
  memory_.getChord(lastPolled_[0], lastPolled_[1], lastPolled_[2], lastPolled_[3]);
}

ChordDetectUpdater2::~ChordDetectUpdater2() = default;

void ChordDetectUpdater2::receiveChord(int root, int type, int bassRoot, int bassType) {
  memory_.setChord(static_cast<u8>(root), static_cast<u8>(type), static_cast<u8>(bassRoot),
                   static_cast<u8>(bassType));
}

bool ChordDetectUpdater2::stopDetection() {
  // Only the polled copy is zeroed here; the chord in memory_ stays readable until reset() or a
  // new chord replaces it.
  lastPolled_.fill(0);
  detector_->stopAction(0);
  return true;
}

void ChordDetectUpdater2::reset() {
  // Comes before the memory is zeroed, since a chord reported afterwards would fill it again.
  stopDetection();
  memory_.setChord(0, 0, 0, 0);
  changeCallback_ = nullptr;
  sectionKeys_ = {};
}

bool ChordDetectUpdater2::getChord(u8& root, u8& type, u8& bassRoot, u8& bassType) {
  return memory_.getChord(root, type, bassRoot, bassType);
}

bool ChordDetectUpdater2::setChord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  return memory_.setChord(root, type, bassRoot, bassType);
}

void ChordDetectUpdater2::receiveNoteOn(long time, u8 note, u8 velocity) {
  detector_->receiveNoteOn(time, static_cast<char>(note), static_cast<char>(velocity));
}

void ChordDetectUpdater2::receiveNoteOff(long time, u8 note) {
  detector_->receiveNoteOff(time, static_cast<char>(note));
}

void ChordDetectUpdater2::receiveNoteOnQueue(long time, u8 note, u8 velocity) {
  detector_->receiveNoteOnQueue(time, static_cast<char>(note), static_cast<char>(velocity));
}

void ChordDetectUpdater2::receiveNoteOffQueue(long time, u8 note) {
  detector_->receiveNoteOffQueue(time, static_cast<char>(note));
}

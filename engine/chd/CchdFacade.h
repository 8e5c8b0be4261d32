#pragma once

// Object front of a chord detector: note entries, a queue of time-stamped notes that
// a player releases span by span, and the report of each chord to a callback. No
// locks: the owner runs one call at a time. The virtual order is kept as declared.

#include <cstdint>
#include <vector>

#include "engine/chd/CchdCallbackIF.h"

namespace ChordDetectExport {

struct ChdQueuedNote {
  std::int64_t time;
  std::int8_t note;
  std::int8_t velocity;  // 0 = note off
};

class CchdFacade {
 public:
  explicit CchdFacade(CchdCallbackIF* callback);
  virtual ~CchdFacade();
  CchdFacade(const CchdFacade&) = delete;
  CchdFacade& operator=(const CchdFacade&) = delete;

  // Plays the queued notes stamped inside the span; from > to wraps round a loop end.
  virtual void playAction(long from, long to);
  virtual void positAction(long time);
  virtual void swapAction(long from, long to);
  virtual void stopAction(long time);
  virtual void startAction(long time);
  // A note on always reports, even when the detector refused the keys.
  virtual void receiveNoteOn(long time, char note, char velocity);
  virtual void receiveNoteOnQueue(long time, char note, char velocity);
  virtual void receiveNoteOff(long time, char note);
  virtual void receiveNoteOffQueue(long time, char note);

  bool setNoteFromQueue(long from, long to);
  void update(bool report);
  void clear();
  bool setNoteOn(char note, char velocity);
  bool setNoteOff(char note);

 protected:
  virtual void clear_() = 0;
  virtual void setNoteOn_(char note, char velocity) = 0;
  virtual void setNoteOff_(char note) = 0;
  virtual int getChordRoot_() const = 0;
  virtual int getChordType_() const = 0;
  virtual int getBassRoot_() const = 0;
  virtual int getBassType_() const = 0;

 private:
  std::vector<ChdQueuedNote> queue_;
  CchdCallbackIF* callback_;
};

}  // namespace ChordDetectExport

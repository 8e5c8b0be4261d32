/*
 * Stores the four chord bytes as one unit: both calls copy them under the same mutex, so a reader
 * never gets a mix of two chords.
 */
#include "app/playback/ChordDetectMemory.h"

#include <QMutexLocker>

bool ChordDetectMemory::setChord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  QMutexLocker locker(&mutex_);
  chord_[0] = root;
  chord_[1] = type;
  chord_[2] = bassRoot;
  chord_[3] = bassType;
  return true;
}

bool ChordDetectMemory::getChord(u8& root, u8& type, u8& bassRoot, u8& bassType) {
  QMutexLocker locker(&mutex_);
  root = chord_[0];
  type = chord_[1];
  bassRoot = chord_[2];
  bassType = chord_[3];
  return true;
}

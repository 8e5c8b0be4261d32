/*
 * Passes each property write to notifyingAssign together with the field and the signal that belong
 * to it, so the comparison of old and new value sits in one helper; a position and its text are
 * set separately, and neither setter updates the other.
 */
#include "app/playback/TransportInfo.h"

#include "app/playback/notifyingAssign.h"

void TransportInfo::setFilename(const QString& value) {
  notifyingAssign(this, filename_, value, &TransportInfo::filenameChanged);
}

void TransportInfo::setPosition(int value) {
  notifyingAssign(this, position_, value, &TransportInfo::positonChanged);
}

void TransportInfo::setPositionString(const QString& value) {
  notifyingAssign(this, positionString_, value, &TransportInfo::positonStringChanged);
}

void TransportInfo::setMaxPosition(int value) {
  notifyingAssign(this, maxPosition_, value, &TransportInfo::maxPositonChanged);
}

void TransportInfo::setMaxPositionString(const QString& value) {
  notifyingAssign(this, maxPositionString_, value, &TransportInfo::maxPositonStringChanged);
}

void TransportInfo::setIsPlaying(bool value) {
  notifyingAssign(this, isPlaying_, value, &TransportInfo::isPlayingChanged);
}

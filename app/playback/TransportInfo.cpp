#include "app/playback/TransportInfo.h"

namespace {

template <class T, class Signal>
void assign(TransportInfo* info, T& field, const T& value, Signal changed) {
  if (field == value) return;
  field = value;
  emit(info->*changed)();
}

}  // namespace

void TransportInfo::setFilename(const QString& value) {
  assign(this, filename_, value, &TransportInfo::filenameChanged);
}

void TransportInfo::setPosition(int value) {
  assign(this, position_, value, &TransportInfo::positonChanged);
}

void TransportInfo::setPositionString(const QString& value) {
  assign(this, positionString_, value, &TransportInfo::positonStringChanged);
}

void TransportInfo::setMaxPosition(int value) {
  assign(this, maxPosition_, value, &TransportInfo::maxPositonChanged);
}

void TransportInfo::setMaxPositionString(const QString& value) {
  assign(this, maxPositionString_, value, &TransportInfo::maxPositonStringChanged);
}

void TransportInfo::setIsPlaying(bool value) {
  assign(this, isPlaying_, value, &TransportInfo::isPlayingChanged);
}

/*
 * Implements the property setters that QML writes through. They hand their field and signal to one
 * helper, so the rule about when a change is announced lives in one place.
 */
#include "app/qml/SectionPlayInfo.h"

namespace {

// The field is written before the signal, so a slot that calls the getter sees the new value. The
// equality test also ends a two-way binding that writes the same value back.
template <typename T, typename Signal>
void store(SectionPlayInfo* owner, T& field, T value, Signal changed) {
  if (field == value) return;
  field = value;
  emit(owner->*changed)();
}

}  // namespace

void SectionPlayInfo::setPlaySectionNo(int value) {
  store(this, playSectionNo_, value, &SectionPlayInfo::playSectionNoChanged);
}

void SectionPlayInfo::setNextSectionNo(int value) {
  store(this, nextSectionNo_, value, &SectionPlayInfo::nextSectionNoChanged);
}

void SectionPlayInfo::setIsPlaying(bool value) {
  store(this, isPlaying_, value, &SectionPlayInfo::isPlayingChanged);
}

void SectionPlayInfo::setLoopMode(bool value) {
  store(this, loopMode_, value, &SectionPlayInfo::loopModeChanged);
}

void SectionPlayInfo::setTempo(int value) {
  store(this, tempo_, value, &SectionPlayInfo::tempoChanged);
}

void SectionPlayInfo::setStyleOpacity(double value) {
  // NaN compares unequal to everything, itself included, so the store sees a change.
  store(this, styleOpacity_, value, &SectionPlayInfo::styleOpacityChanged);
}

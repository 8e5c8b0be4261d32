/*
 * Passes each call straight to the TavirelCore it was built with and keeps no state of its own.
 * The core must therefore outlive this object. The pointers handed out are addresses of objects
 * the core returns by reference, so they are not null and callers must not delete them.
 */
#include "app/playback/TavirelPlaybackCore.h"

#include "core/convert/TavirelCore.h"

const CSmf* TavirelPlaybackCore::getSmfForPlay() {
  return &core_.getSmfForPlay();
}

const mixerEditorForSmf* TavirelPlaybackCore::getMixerEditorForSmf() {
  return &core_.getMixerEditorForSmf();
}

const CInfoSmf* TavirelPlaybackCore::getInfoSmf() {
  return &core_.getInfoSmf();
}

mixerMngr* TavirelPlaybackCore::getMixerMngr() {
  return &core_.getMixerMngr();
}

void TavirelPlaybackCore::setOriginMode(u8 mode) {
  core_.setOriginMode(mode);
}

u8 TavirelPlaybackCore::originMode() const {
  return core_.getOriginMode();
}

void TavirelPlaybackCore::setStyleVolume(u8 part, u8 volume) {
  core_.setStyleVolume(part, volume);
}

u8 TavirelPlaybackCore::getStyleVolume(u8 part) {
  return core_.getStyleVolume(part);
}

u8 TavirelPlaybackCore::getSectionSetupVolume(u8 section, u8 part) {
  return core_.getSectionSetupVolume(section, part);
}

bool TavirelPlaybackCore::hasMultiValueOfStyleVolume(u8 part) {
  return core_.hasMultiValueOfStyleVolume(part);
}

bool TavirelPlaybackCore::isEditedStyleVolume(u8 part) {
  return core_.isEditedStyleVolume(part);
}

// unsigned long has 32 bits on Windows, so a limit must stay below 4294967296 to arrive unchanged
// there.
void TavirelPlaybackCore::setStySizeLimit(u64 bytes) {
  core_.setStySizeLimit(static_cast<unsigned long>(bytes));
}

void TavirelPlaybackCore::setSumDeltaTimeLimit(u64 limit) {
  core_.setSumDeltaTimeLimit(static_cast<unsigned long>(limit));
}

/*
 * Feeds facade notes into the process-wide detector, putting one event in its ring and draining it
 * straight away, so the getters can read the result from chdState right after the call. Releases
 * take the same path with velocity 0 and start no detection, which leaves the last chord readable.
 */
#include "engine/chd/Cq4chdFacade.h"

#include "engine/chd/internal/chdDetect.h"
#include "engine/chd/internal/chdState.h"

namespace ChordDetectExport {

namespace {

constexpr u8 kFacadeSource = 2;
constexpr u8 kFacadeMode = 6;  // fingered for left, lowest key as bass

// Bytes past 127 (a negative char) would index the detector's note tables.
bool isNote(char note) {
  return static_cast<unsigned char>(note) < fw::kChdNoteCount;
}

// Reads the byte as signed, so 0xFF comes back as -1 and not as 255.
int widen(u8 byte) {
  return static_cast<s8>(byte);
}

void putKey(char note, u8 velocity) {
  fw::chd_VDctKeyPut(kFacadeSource, static_cast<u8>(note), velocity);
  fw::chd_VDetect();
}

}  // namespace

Cq4chdFacade::Cq4chdFacade(CchdCallbackIF* callback) : CchdFacade(callback) {
  fw::chdState.chd_bDctMd = kFacadeMode;
  fw::chd_VDctNoteBufInit();
}

void Cq4chdFacade::clear_() {
  // putKey drains each release before the next one is put, so this long run does not fill the
  // ring.
  for (int note = 0; note < fw::kChdNoteCount; ++note) setNoteOff_(static_cast<char>(note));
}

void Cq4chdFacade::setNoteOn_(char note, char velocity) {
  if (isNote(note)) putKey(note, static_cast<u8>(velocity));
}

void Cq4chdFacade::setNoteOff_(char note) {
  if (isNote(note)) putKey(note, 0);
}

int Cq4chdFacade::getChordRoot_() const {
  return widen(fw::chdState.chd_bRootChdWk);
}

int Cq4chdFacade::getChordType_() const {
  return widen(fw::chdState.chd_bTypeChdWk);
}

int Cq4chdFacade::getBassRoot_() const {
  return widen(fw::chdState.chd_bRootBasWk);
}

int Cq4chdFacade::getBassType_() const {
  return widen(fw::chdState.chd_bTypeBasWk);
}

}  // namespace ChordDetectExport

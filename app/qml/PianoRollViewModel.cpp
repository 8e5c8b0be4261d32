#include "app/qml/PianoRollViewModel.h"

#include <array>
#include <cmath>
#include <optional>

#include "app/playback/notifyingAssign.h"
#include "app/qml/PositionConverter.h"
#include "core/model/CSmf.h"

namespace {

constexpr u8 kNoteOff = 0x80;
constexpr u8 kNoteOn = 0x90;
constexpr int kNoteCount = 128;
constexpr int kOneMeasureZoom = 8;

}  // namespace

PianoRollViewModel::PianoRollViewModel(PositionConverter& converter, QObject* parent)
    : QObject(parent), converter_(converter) {}

void PianoRollViewModel::setNoteCoordinateList(const QVariantList& value) {
  notifyingAssign(this, noteCoordinateList_, value, &PianoRollViewModel::noteCoordinateListChanged);
}

void PianoRollViewModel::update(const CSmf& song) {
  noteCoordinateList_.clear();
  for (int zoom = 0; zoom <= converter_.maxZoom(); ++zoom) {
    const double magnification =
        zoom == kOneMeasureZoom ? converter_.oneMeasureScale() : std::pow(2.0, zoom);
    noteCoordinateList_.append(
        QVariant(buildZoomLevel(song, static_cast<int>(std::trunc(magnification)))));
  }
  emit noteCoordinateListChanged();
}

QVariantList PianoRollViewModel::buildZoomLevel(const CSmf& song, int magnification) const {
  QVariantList tracks;
  for (int index = 0; index < kTrackCount; ++index) {
    const CTrk* track = static_cast<size_t>(index) < song.getTrkList().size()
                            ? song.getTrkList()[static_cast<size_t>(index)]
                            : nullptr;
    tracks.append(QVariant::fromValue(track != nullptr ? buildTrackNotes(*track, magnification)
                                                       : QList<int>()));
  }
  return tracks;
}

QList<int> PianoRollViewModel::buildTrackNotes(const CTrk& track, int magnification) const {
  const int ticksPerPixel = converter_.ticksPerPixel();
  auto toX = [&](u64 tick) {
    return static_cast<int>(std::trunc(static_cast<double>(tick) * magnification / ticksPerPixel));
  };
  std::array<std::optional<u64>, kNoteCount> pending{};
  QList<int> notes;
  for (const CEvnt* event : track.getEvntList()) {
    u8 status = 0;
    u8 note = 0, velocity = 0, unused2 = 0, unused3 = 0;
    u64 tick = 0;
    event->getStatus(status);
    if (status != kNoteOn && status != kNoteOff) continue;
    event->getPost(note, velocity, unused2, unused3);
    event->getTime(tick);
    note &= 0x7f;
    // Channels are not told apart: a later note-on of the same number replaces a pending one.
    if (status == kNoteOn && velocity > 0) {
      pending[note] = tick;
      continue;
    }
    if (!pending[note]) continue;
    const int xOn = toX(*pending[note]);
    const int xOff = toX(tick);
    const int top = (127 - note) * (kLaneHeight - 1) / 128;
    int bottom = (128 - note) * (kLaneHeight - 1) / 128;
    if (bottom == top) bottom = top + 1;
    notes << xOn << top << (xOff > xOn ? xOff - xOn : 1) << bottom - top;
    pending[note].reset();
  }
  return notes;
}

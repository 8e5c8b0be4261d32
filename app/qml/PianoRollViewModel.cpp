/*
 * Turns a song's note events into pixel rectangles for a piano roll. update pairs the events of
 * each track into notes, then fills one list per zoom level through noteRect; pageNotes works from
 * the same stored notes and magnifications instead of that list. update has to run after the
 * converter has taken in the song, because it copies the converter's scale values and does not
 * follow later changes.
 */
#include "app/qml/PianoRollViewModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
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

// Replaces only the published list; pageNotes keeps answering from tracks_ and magnifications_.
void PianoRollViewModel::setNoteCoordinateList(const QVariantList& value) {
  notifyingAssign(this, noteCoordinateList_, value, &PianoRollViewModel::noteCoordinateListChanged);
}

void PianoRollViewModel::update(const CSmf& song) {
  ticksPerPixel_ = converter_.ticksPerPixel();
  tracks_.clear();
  for (size_t index = 0; index < kTrackCount; ++index) {
    // Each of the 16 slots gets an entry, empty for an absent track, so a track number stays a
    // valid index.
    const CTrk* track = index < song.getTrkList().size() ? song.getTrkList()[index] : nullptr;
    tracks_.push_back(track != nullptr ? collectNotes(*track) : TrackNotes{});
  }
  // The top level keeps the one-measure magnification whole: rounding it down would draw the
  // notes of a long song's last bars a good part of a page away from their bar lines.
  magnifications_.clear();
  noteCoordinateList_.clear();
  for (int zoom = 0; zoom <= converter_.maxZoom(); ++zoom) {
    const double magnification =
        zoom == kOneMeasureZoom ? converter_.oneMeasureScale() : std::ldexp(1.0, zoom);
    magnifications_.push_back(magnification);
    QVariantList level;
    for (const TrackNotes& track : tracks_) {
      // Sized once and written through its data: appending four values a note priced every
      // value with a capacity check.
      QList<int> rects(static_cast<qsizetype>(track.notes.size() * 4));
      int* out = rects.data();
      for (const Note& note : track.notes) {
        const Rect rect = noteRect(note, magnification);
        *out++ = rect.x;
        *out++ = rect.y;
        *out++ = rect.width;
        *out++ = rect.height;
      }
      level.append(QVariant::fromValue(rects));
    }
    noteCoordinateList_.append(QVariant(level));
  }
  emit noteCoordinateListChanged();
}

QList<int> PianoRollViewModel::pageNotes(int zoom, int track, int fromX, int toX) const {
  if (zoom < 0 || static_cast<size_t>(zoom) >= magnifications_.size() || track < 0 ||
      static_cast<size_t>(track) >= tracks_.size()) {
    return {};
  }
  const double magnification = magnifications_[static_cast<size_t>(zoom)];
  const TrackNotes& notes = tracks_[static_cast<size_t>(track)];
  // Every note before this one in start order ends left of the page.
  const auto first = std::partition_point(notes.reach.begin(), notes.reach.end(), [&](u64 tick) {
    // The added 1 covers notes that noteRect widens to one pixel, whose right edge lies one past
    // the x of their end.
    return xAt(tick, magnification) + 1 <= fromX;
  });
  struct Span {
    int left, right, height;
  };
  // At most one unfinished rectangle per row. Since notes come in start order, a note can only
  // lengthen it or, after a gap, replace it: 10 to 20 followed by 20 to 25 gives 10 to 25.
  std::array<std::optional<Span>, kLaneHeight> open{};
  QList<int> page;
  auto close = [&](int y) {
    if (!open[y]) return;
    page << open[y]->left << y << open[y]->right - open[y]->left << open[y]->height;
    open[y].reset();
  };
  for (auto at = notes.byStart.begin() + (first - notes.reach.begin()); at != notes.byStart.end();
       ++at) {
    const Rect rect = noteRect(notes.notes[static_cast<size_t>(*at)], magnification);
    // Later notes start no further left, so none of them can reach the page.
    if (rect.x >= toX) break;
    if (rect.x + rect.width <= fromX) continue;
    std::optional<Span>& span = open[rect.y];
    if (span && rect.x <= span->right) {
      span->right = std::max(span->right, rect.x + rect.width);
      continue;
    }
    close(rect.y);
    span = Span{rect.x, rect.x + rect.width, rect.height};
  }
  // The last rectangle of each row is still open here. The result is therefore not sorted by x,
  // and its rectangles are not cut at the page edges.
  for (int y = 0; y < kLaneHeight; ++y) close(y);
  return page;
}

// A note-on with velocity 0 counts as a note-off. A note-off without a pending note is ignored,
// and a note still pending at the end of the track is dropped.
PianoRollViewModel::TrackNotes PianoRollViewModel::collectNotes(const CTrk& track) {
  std::array<std::optional<u64>, kNoteCount> pending{};
  TrackNotes result;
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
    result.notes.push_back({*pending[note], tick, note});
    pending[note].reset();
  }
  result.byStart.resize(result.notes.size());
  std::iota(result.byStart.begin(), result.byStart.end(), 0);
  std::stable_sort(result.byStart.begin(), result.byStart.end(), [&](int a, int b) {
    return result.notes[static_cast<size_t>(a)].on < result.notes[static_cast<size_t>(b)].on;
  });
  // Starts at 0 and 100 with ends at 960 and 200 give 960, 960: the values never fall, which the
  // binary search in pageNotes depends on.
  u64 reach = 0;
  for (int index : result.byStart) {
    reach = std::max(reach, result.notes[static_cast<size_t>(index)].off);
    result.reach.push_back(reach);
  }
  return result;
}

int PianoRollViewModel::xAt(u64 tick, double magnification) const {
  return static_cast<int>(std::trunc(static_cast<double>(tick) * magnification / ticksPerPixel_));
}

PianoRollViewModel::Rect PianoRollViewModel::noteRect(const Note& note,
                                                      double magnification) const {
  const int xOn = xAt(note.on, magnification);
  const int xOff = xAt(note.off, magnification);
  // The 128 pitches share rows 0 to 18, the highest on top. Pitch 60 gives 9 and 10; pitch 61
  // gives 9 and 9, which is widened to keep a height of 1.
  const int top = (127 - note.pitch) * (kLaneHeight - 1) / 128;
  int bottom = (128 - note.pitch) * (kLaneHeight - 1) / 128;
  if (bottom == top) bottom = top + 1;
  return {xOn, top, xOff > xOn ? xOff - xOn : 1, bottom - top};
}

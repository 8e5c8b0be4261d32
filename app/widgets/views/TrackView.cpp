/*
 * Paints the track lanes in layers: first each lane's notes and part labels, then the sections,
 * the selected area and the play position across all lanes. Later layers are partly transparent
 * fills or lines, so the notes stay visible beneath them. The x positions come from tickToX, and
 * the right edge of the exposed rectangle goes back through xToTick to limit how many events are
 * read.
 */
#include "app/widgets/views/TrackView.h"

#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <optional>

#include "app/widgets/views/timelinePartNames.h"
#include "core/convert/TavirelCore.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"

namespace {
constexpr u8 kNoteOff = 0x80;
constexpr u8 kNoteOn = 0x90;
constexpr int kNotes = 128;
constexpr double kOverlayOpacity = 0.6;
const QColor kPartFill(0, 255, 64);
const QColor kAreaFill(0, 255, 255);
constexpr int kLabelBaseline = 14;
}  // namespace

TrackView::TrackView() = default;

void TrackView::refresh() {
  if (facade() != nullptr) update();
}

void TrackView::paintEvent(QPaintEvent* event) {
  if (facade() == nullptr) return;
  QPainter painter(this);
  const CSmf& song = facade()->getSmfWrk();
  const int tracks = static_cast<int>(song.getTrkList().size());
  const int w = width() - 1;
  const s64 lastTick = xToTick(event->rect().right());
  for (int i = 0; i < tracks; ++i) {
    // A QRect built from two corners includes both, hence the - 1; the next lane starts on the row
    // after.
    const QRect lane(QPoint(0, laneHeight() * i), QPoint(w, laneHeight() * i + laneHeight() - 1));
    if (const CTrk* track = song.getTrk(static_cast<u64>(i))) {
      drawNotes(painter, lane, *track, lastTick);
    }
    drawPartLabels(painter, lane, i);
  }
  drawSections(painter);
  drawArea(painter);
  drawAreaStart(painter);
  drawLocation(painter);
}

void TrackView::drawNotes(QPainter& painter, const QRect& lane, const CTrk& track, s64 lastTick) {
  const int top = lane.top();
  const int span = lane.height() - 1;
  // Holds the start tick of each sounding note by number, while open counts the filled entries so
  // that the loop knows when it may stop.
  std::array<std::optional<u64>, kNotes> started{};
  int open = 0;
  for (const CEvnt* event : track.getEvntList()) {
    u64 tick = 0;
    event->getTime(tick);
    // Past the exposed part only the notes already sounding still need their ends.
    const bool beyond = lastTick < 0 || tick > static_cast<u64>(lastTick);
    // Stopping at the first such event relies on the list being in ascending tick order.
    if (beyond && open == 0) break;
    u8 status = 0, note = 0, velocity = 0, unused = 0;
    event->getStatus(status);
    if (status != kNoteOn && status != kNoteOff) continue;
    event->getPost(note, velocity, unused, unused);
    if (note >= kNotes) continue;
    std::optional<u64>& start = started[note];
    // A note-on with velocity 0 counts as a note-off, as MIDI defines it, and falls through to the
    // drawing below.
    if (status == kNoteOn && velocity > 0) {
      // A repeated note-on restarts a sounding note, also past the exposed part.
      if (beyond && !start) continue;
      if (!start) ++open;
      start = tick;
      continue;
    }
    if (!start) continue;
    // Higher notes lie further up. In a lane 65 pixels high span is 64: note 60 gets 33 and 34, so
    // row 33, while note 61 gets 33 twice and is still given one row.
    const int above = (127 - note) * span / 128;
    const int below = (128 - note) * span / 128;
    const int y1 = top + above;
    const int y2 = below == above ? y1 : top + below - 1;
    // The column of the end tick is left out, so a note that starts there does not overlap this
    // one.
    fillSpan(painter, tickToX(*start), tickToX(tick) - 1, y1, y2, Qt::black);
    start.reset();
    --open;
  }
  const int right = lane.right();
  const int bottom = lane.bottom();
  painter.drawLine(right, top, right, bottom);
  painter.drawLine(0, bottom, right, bottom);
}

void TrackView::drawPartLabels(QPainter& painter, const QRect& lane, int laneIndex) {
  for (const PartArea& area : partAreas()) {
    if (area.track != laneIndex) continue;
    // Parts outside the name table get neither fill nor label.
    const int index = area.part - kFirstStylePart;
    if (index < 0 || index >= static_cast<int>(kTimelinePartName.size())) continue;
    const int x1 = tickToX(area.start);
    const int x2 = tickToX(area.end);
    painter.setOpacity(kOverlayOpacity);
    fillSpan(painter, x1, x2 - 3, lane.top(), lane.bottom(), kPartFill);
    // Red is meant for the label alone; the lines drawn after it need the former pen.
    const QPen pen = painter.pen();
    painter.setPen(Qt::red);
    painter.drawText(QPoint(x1 + 2, lane.top() + kLabelBaseline),
                     kTimelinePartName[static_cast<size_t>(index)]);
    painter.setPen(pen);
  }
}

void TrackView::drawSections(QPainter& painter) {
  const int h = height() - 1;
  for (const SectionArea& area : sectionAreas()) {
    const int x1 = tickToX(area.start);
    painter.drawLine(x1, 0, x1, h);
    const int x2 = tickToX(area.end);
    painter.drawLine(x2, 0, x2, h);
    painter.setOpacity(kOverlayOpacity);
    fillSpan(painter, x1, x2 - 3, 0, h - 3, sectionFill(area));
  }
}

void TrackView::drawArea(QPainter& painter) {
  painter.setOpacity(kOverlayOpacity);
  // The end is exclusive, so an empty selection gives x2 < x1 and fillSpan paints nothing.
  fillSpan(painter, tickToX(areaStart_), tickToX(areaEnd_) - 1, 0, height() - 1, kAreaFill);
}

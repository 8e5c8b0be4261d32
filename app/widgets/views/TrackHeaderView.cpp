/*
 * Paints one row per track of the working song, with its number on the left and its name beside
 * it. Nothing is cached: every paint reads the track list again and searches each track's events
 * for the name, so a refresh is enough to show a changed song.
 */
#include "app/widgets/views/TrackHeaderView.h"

#include <QPainter>

#include <vector>

#include "core/convert/TavirelCore.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"

namespace {
constexpr u8 kMetaStatus = 0xFF;
constexpr u8 kTrackNameMeta = 0x03;
constexpr int kNumberWidth = 30;

// The text of the track's last name event, read as the system's 8-bit encoding.
QString trackName(const CTrk& track) {
  QString name;
  for (const CEvnt* event : track.getEvntList()) {
    u8 status = 0, meta = 0;
    event->getStatus(status);
    event->getMetaType(meta);
    if (status != kMetaStatus || meta != kTrackNameMeta) continue;
    u64 size = 0;
    event->getSize(size);
    std::vector<char> bytes(size);
    u64 copied = 0;
    if (size == 0 || event->getData(bytes.data(), size, copied) != kOk) {
      // A later name event that is empty or unreadable also drops the name found before it.
      name.clear();
      continue;
    }
    // The byte count is passed along because the buffer has no terminating zero.
    name = QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(copied));
  }
  return name;
}
}  // namespace

TrackHeaderView::TrackHeaderView() : SmfView(nullptr) {}

void TrackHeaderView::refresh() {
  if (facade() != nullptr) update();
}

void TrackHeaderView::paintEvent(QPaintEvent*) {
  if (facade() == nullptr) return;
  const CSmf& song = facade()->getSmfWrk();
  const int tracks = static_cast<int>(song.getTrkList().size());
  // Leaving here also keeps the row height below from dividing by zero.
  if (tracks == 0) return;
  QPainter painter(this);
  // The division rounds down: 3 tracks in 100 pixels get 33 each, and the last pixel stays empty.
  const int rowHeight = height() / tracks;
  const int right = width() - 1;
  for (int j = 0; j < tracks; ++j) {
    const CTrk* track = song.getTrk(static_cast<u64>(j));
    if (track == nullptr) continue;
    const int top = rowHeight * j;
    const int bottom = top + rowHeight - 1;
    painter.drawText(QRect(0, top, kNumberWidth, rowHeight), Qt::AlignCenter,
                     QString::number(j + 1));
    painter.drawText(QRect(kNumberWidth, top, right - kNumberWidth, rowHeight), Qt::AlignCenter,
                     trackName(*track));
    painter.drawLine(0, top, 0, bottom);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(kNumberWidth, top, kNumberWidth, bottom);
  }
}

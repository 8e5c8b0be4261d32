/*
 * Walks the song bar by bar from tick 0 and draws until the right edge of the exposed area is
 * passed. The walk cannot start at the left edge, because the bar number and meter depend on every
 * earlier bar.
 */
#include "app/widgets/views/RulerView.h"

#include <QPaintEvent>
#include <QPainter>

#include "core/convert/TavirelCore.h"
#include "core/model/meterGeometry.h"

RulerView::RulerView() : SmfView(nullptr) {}

void RulerView::refresh() {
  if (facade() != nullptr) update();
}

void RulerView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const int h = height() - 1;
  if (facade() != nullptr) {
    const tMasterInfo& master = facade()->getInfoSmf().master;
    const s64 endTick = xToTick(event->rect().right());
    // barGeometry counts a signature that measures no tick as 4/4, so every bar advances.
    BarGeometry meter = barGeometry(master.division, 4, 4);
    size_t next = 0;
    u64 tick = 0;
    int bar = 1;
    do {
      // Signatures are taken up only at a bar start, so one that falls inside a bar applies from
      // the next bar.
      if (next < master.ts.size() && master.ts[next].time <= tick) {
        meter = barGeometry(master.division, master.ts[next]);
        ++next;
      }
      for (int beat = 0; beat < meter.numerator; ++beat) {
        const int x = tickToX(tick);
        if (beat == 0) {
          painter.drawLine(x, 0, x, h);
          painter.drawText(QPoint(x + 2, h - 2), QString::number(bar));
        } else {
          painter.drawLine(x, 0, x, 5);
        }
        // With a beat of 480 ticks and four beats, bars start at 0, 1920 and 3840.
        tick += meter.beat;
      }
      ++bar;
    } while (endTick >= 0 && static_cast<u64>(endTick) >= tick);
  }
  drawOpenFrame(painter);
}

/*
 * Paints two small pictures in memory and returns them for the caller to save. The keyboard is
 * built by laying key rectangles over a gap-coloured ground, the stripes by filling, framing and
 * lettering one band after the other.
 */
#include "tools/imagegen/palettePictures.h"

#include <QFont>
#include <QPainter>

#include "app/widgets/views/keyboardGeometry.h"

namespace imagegen {

namespace {
namespace kb = keyboardGeometry;

const QColor kGap(40, 40, 48);
const QColor kWhite(246, 246, 240);
const QColor kBlack(24, 24, 28);

// The lit test comes first, so a lit black key loses its black. A lit value that matches no key
// lights nothing.
QColor keyColour(int key, int lit) {
  if (key == lit) return QColor::fromRgb(kLitKeyRgb);
  return kb::isBlackKey(key) ? kBlack : kWhite;
}
}  // namespace

// Every pixel that selects a key gets that key's colour, every pixel that keeps the key is
// the gap colour: the picture is the hit test drawn out.
QImage paintKeyboardPicture(int key) {
  QImage image(kb::kWidth, kb::kHeight, QImage::Format_RGB32);
  image.fill(kGap);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  // kUpperLastRow is an inclusive index, hence the + 1 for a height; span.last below is inclusive
  // too. Without a pen, drawRect covers exactly the width and height given.
  const int upperRows = kb::kUpperLastRow + 1;
  for (int upper = 0; upper < kb::kKeys; ++upper) {
    const kb::KeySpan span = kb::kUpperSpans[upper];
    painter.setBrush(keyColour(upper, key));
    painter.drawRect(span.first, 0, span.last - span.first + 1, upperRows);
  }
  for (int white = 0; white < kb::kWhiteKeys; ++white) {
    painter.setBrush(keyColour(kb::kWhiteSemitones[white], key));
    painter.drawRect(white * kb::kWhitePitch, upperRows, kb::kWhiteLastOffset + 1,
                     kb::kHeight - upperRows);
  }
  return image;
}

QImage paintChordTypeStripes(const QString& text, const QString& fontFamily) {
  constexpr int kWidth = 57;
  constexpr int kStripe = 15;
  // A new QImage has undefined pixels. No fill is needed here because the stripes cover rows 0-14
  // and 15-29.
  QImage image(kWidth, 2 * kStripe, QImage::Format_RGB32);
  QPainter painter(&image);
  QFont font(fontFamily);
  // Pixels, not points, keep the text size independent of the screen's resolution.
  font.setPixelSize(10);
  painter.setFont(font);
  const struct {
    QColor face;
    QColor ink;
  } looks[2] = {{QColor(58, 60, 70), QColor(220, 220, 220)},
                {QColor(0, 170, 220), QColor(255, 255, 255)}};
  for (int stripe = 0; stripe < 2; ++stripe) {
    const QRect area(0, stripe * kStripe, kWidth, kStripe);
    painter.fillRect(area, looks[stripe].face);
    painter.setPen(QColor(20, 20, 24));
    // A one-pixel pen draws one pixel past the width and height, so the rectangle shrinks by one
    // to stay inside its stripe.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(looks[stripe].ink);
    painter.drawText(area, Qt::AlignCenter, text);
  }
  painter.end();
  image.setText("Title", text);
  return image;
}

}  // namespace imagegen

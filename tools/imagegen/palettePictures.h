#pragma once

// Pictures of the widget chord palette that the tool paints rather than reads from SVG: the
// keyboard with one key lit, drawn from the keyboard's own hit-test numbers, and the two
// stripes (off above, on below) of a chord-type button with its name.

#include <QImage>
#include <QString>

namespace imagegen {

// The whole keyboard with key (0-11 from C) in the lit colour.
QImage paintKeyboardPicture(int key);

// 57 x 30: the off stripe on top, the on stripe below, each with the text centred in the
// font family given. The text is also kept as the PNG's "Title", so a test can read it back.
QImage paintChordTypeStripes(const QString& text, const QString& fontFamily);

// The lit key's colour, for tests that look for it.
inline constexpr unsigned kLitKeyRgb = 0xFF8C00;

}  // namespace imagegen

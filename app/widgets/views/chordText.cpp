/*
 * Builds a chord's display text: a rooted chord goes whole to the shared converter, a rootless one
 * is put together from root spelling, suffix and bass.
 */
#include "app/widgets/views/chordText.h"

#include <string>

#include "core/model/infoCommonDecorator.h"

QString chordText(const tChord& chord) {
  std::string text;
  if (chord.root != kChordRootNone) {
    infoCommonDecorator::convChordName(chord, text);
    return QString::fromStdString(text);
  }
  // 0x7F: letter index 15 spells no letter, accidental index 7 spells "x".
  text = "-x";
  // The suffix goes after the "-x" already in text.
  infoCommonDecorator::convChordTypeName(chord.type, text);
  if (chord.bassRoot != kChordRootNone) {
    std::string bass;
    infoCommonDecorator::convChordRootName(chord.bassRoot, bass);
    text += "/" + bass;
  }
  return QString::fromStdString(text);
}

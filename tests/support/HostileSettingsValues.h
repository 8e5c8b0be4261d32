#pragma once

// Values of a settings file, as its text holds them, that Qt's value decoder took at their word:
// each is a few bytes of Qt's data stream in Qt's INI escapes, "@Variant(...)".

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

// A list holding a list, depth times, around the int 7: Qt's decoder went one call deeper for
// each, and 22,000 levels (400 KB of text) ran the start out of stack.
inline QByteArray nestedListsVariant(int depth) {
  QByteArray text = "@Variant(";
  text.reserve(20 * depth + 32);
  for (int level = 0; level < depth; ++level) text += "\\0\\0\\0\\t\\0\\0\\0\\x1";
  return text + "\\0\\0\\0\\x2\\0\\0\\0\\a)";
}

// A list that claims 75,000,000 elements and holds none: Qt's decoder reserved 2.4 GB for it.
inline QByteArray claimedListVariant() {
  return "@Variant(\\0\\0\\0\\t\\x4xh\\xc0)";
}

}  // namespace testsupport

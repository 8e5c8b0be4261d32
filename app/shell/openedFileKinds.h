#pragma once

// The kinds of file the window opens, told by the suffix of their names: one table for every
// open road, the widget editor's file field and the project saves, which write a project only
// under a name its open reads as the form written.

#include <QString>
#include <QStringList>

enum class FileKind { kNone, kSong, kCompressedProject, kXmlProject };

// The kind the open reads the file at the path as, whatever the case of its suffix. Older
// binary projects share ".tvp" with the compressed one; they open through their own action.
FileKind fileKindOf(const QString& path);
// The suffixes, without their dot, of the kind, or of every kind for kNone, in the table's
// order.
QStringList suffixesOf(FileKind kind);

/*
 * Maps file suffixes to kinds through one constant table, scanned for a path's kind or filtered
 * for a kind's suffixes.
 */
#include "app/shell/openedFileKinds.h"

#include <QFileInfo>
#include <array>

namespace {

struct SuffixKind {
  const char* suffix;
  FileKind kind;
};

constexpr std::array<SuffixKind, 5> kSuffixKinds = {{
    {"mid", FileKind::kSong},
    {"midi", FileKind::kSong},
    {"tvp", FileKind::kCompressedProject},
    {"tvpl", FileKind::kCompressedProject},
    {"xml", FileKind::kXmlProject},
}};

}  // namespace

FileKind fileKindOf(const QString& path) {
  // Only what follows the last dot counts: "take.xml.MID" gives "MID", so kSong.
  const QString suffix = QFileInfo(path).suffix();
  for (const SuffixKind& entry : kSuffixKinds) {
    if (suffix.compare(QLatin1String(entry.suffix), Qt::CaseInsensitive) == 0) return entry.kind;
  }
  return FileKind::kNone;
}

QStringList suffixesOf(FileKind kind) {
  QStringList suffixes;
  for (const SuffixKind& entry : kSuffixKinds) {
    // No row has kNone, which leaves it free to mean every kind here.
    if (kind == FileKind::kNone || entry.kind == kind) suffixes.append(QLatin1String(entry.suffix));
  }
  return suffixes;
}

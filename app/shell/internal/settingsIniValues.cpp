#include "app/shell/internal/settingsIniValues.h"

#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <map>
#include <vector>

#include "app/shell/internal/hexDigit.h"

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// One line of the file: from its first byte that is no space to the line end or the ';' outside
// quotes that ends it. Quotes carry a line over its line ends, as a backslash does.
struct IniLine {
  QByteArrayView text;
  // Where the key ends: the first '=' outside quotes; -1 for none.
  qsizetype equals = -1;
};

bool isLineSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

// The next line from pos on, comment lines skipped; false once only spaces remain.
bool nextLine(QByteArrayView data, qsizetype& pos, IniLine* line) {
  const qsizetype size = data.size();
  qsizetype start = pos;
  while (start < size && isLineSpace(data[start])) ++start;
  qsizetype equals = -1;
  bool inQuotes = false;
  qsizetype i = start;
  while (i < size) {
    const char ch = data[i++];
    if (ch == '=') {
      if (!inQuotes && equals < 0) equals = i - 1;
    } else if (ch == '\n' || ch == '\r') {
      if (!inQuotes) {
        --i;
        break;
      }
    } else if (ch == '\\') {
      // The escaped byte belongs to the line, and a line end with the one after it.
      if (i < size) {
        const char escaped = data[i++];
        if (i < size &&
            ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n'))) {
          ++i;
        }
      }
    } else if (ch == '"') {
      inQuotes = !inQuotes;
    } else if (ch == ';') {
      if (i == start + 1) {
        // A comment line: on to the next line.
        while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < size && isLineSpace(data[i])) ++i;
        start = i;
      } else if (!inQuotes) {
        --i;
        break;
      }
    }
  }
  pos = i;
  line->text = data.sliced(start, i - start);
  line->equals = equals < 0 ? -1 : equals - start;
  return i > start;
}

// '\' stands for '/', %XX and %UXXXX for one UTF-16 unit; a '%' that starts no such code stays.
QString unescapedKey(QByteArrayView key) {
  const QString decoded = QString::fromUtf8(key);
  const qsizetype size = decoded.size();
  QString out;
  out.reserve(size);
  for (qsizetype i = 0; i < size;) {
    const QChar ch = decoded[i];
    if (ch == '\\') {
      out += '/';
      ++i;
      continue;
    }
    if (ch != '%' || i == size - 1) {
      out += ch;
      ++i;
      continue;
    }
    const bool wide = decoded[i + 1] == 'U';
    const qsizetype first = i + (wide ? 2 : 1);
    const qsizetype digits = wide ? 4 : 2;
    bool ok = false;
    const ushort unit =
        first + digits <= size ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
    if (!ok) {
      out += '%';
      ++i;
      continue;
    }
    out += QChar(unit);
    i = first + digits;
  }
  return out;
}

// The character a backslash and this byte stand for; 0 for none of the simple escapes.
char simpleEscape(char code) {
  switch (code) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
      return code;
    default:
      return 0;
  }
}

bool isOctalDigit(char ch) {
  return ch >= '0' && ch <= '7';
}

void chopTrailingBlanks(QString& text, qsizetype limit) {
  qsizetype end = text.size();
  while (end > limit && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  text.truncate(end);
}

qsizetype skipBlanks(QByteArrayView text, qsizetype i) {
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

// The text after a key's '='. Blanks at either end go unless quoted or escaped; quotes keep
// commas in; numeric escapes give one UTF-16 unit each, wrapping past 0xFFFF. A value that ends
// inside an escape keeps its trailing blanks, as Qt's reader does.
SettingsValue unescapedValue(QByteArrayView in) {
  // One decoder for the whole value: a UTF-8 sequence an escape cuts goes on after it.
  QStringDecoder fromUtf8(QStringDecoder::Utf8);
  const qsizetype size = in.size();
  QString text;
  QStringList list;
  bool isList = false;
  bool inQuotes = false;
  bool quoted = false;
  // Blanks before this position came from escapes or quotes and stay.
  qsizetype chopLimit = 0;
  bool chopAtEnd = true;
  qsizetype i = skipBlanks(in, 0);
  while (i < size) {
    const char ch = in[i];
    if (ch == '\\') {
      if (++i >= size) {
        chopAtEnd = false;
        break;
      }
      const char code = in[i++];
      if (const char escaped = simpleEscape(code); escaped != 0) {
        text += QLatin1Char(escaped);
      } else if ((code == 'x' && i < size && hexDigitValue(in[i]) >= 0) || isOctalDigit(code)) {
        const bool hex = code == 'x';
        char16_t unit = hex ? 0 : static_cast<char16_t>(code - '0');
        for (; i < size && (hex ? hexDigitValue(in[i]) >= 0 : isOctalDigit(in[i])); ++i) {
          unit = static_cast<char16_t>(hex ? unit * 16 + hexDigitValue(in[i])
                                           : unit * 8 + (in[i] - '0'));
        }
        text += QChar(unit);
        if (i >= size) {
          chopAtEnd = false;
          break;
        }
      } else if (code == 'x' && i >= size) {
        chopAtEnd = false;
        break;
      } else if (code == '\n' || code == '\r') {
        // A line carried over: the line end goes, with its other half.
        if (i < size && (in[i] == '\n' || in[i] == '\r') && in[i] != code) ++i;
      }
      // Any other escaped byte goes, with its backslash.
      chopLimit = text.size();
    } else if (ch == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        i = skipBlanks(in, i);
        chopLimit = text.size();
      }
    } else if (ch == ',' && !inQuotes) {
      if (!quoted) chopTrailingBlanks(text, chopLimit);
      isList = true;
      list.append(text);
      text.clear();
      quoted = false;
      i = skipBlanks(in, i + 1);
      chopLimit = 0;
    } else {
      qsizetype end = i + 1;
      while (end < size && in[end] != '\\' && in[end] != '"' && in[end] != ',') ++end;
      text += QString(fromUtf8(in.sliced(i, end - i)));
      i = end;
    }
  }
  if (chopAtEnd && !quoted) chopTrailingBlanks(text, chopLimit);
  if (!isList) return {.text = text};
  list.append(text);
  return {.list = list};
}

// The key prefix of a section line: none for "[General]", "General/" for "[%General]" (a group
// of that name), else the unescaped name and '/'.
QString sectionPrefix(QByteArrayView line) {
  qsizetype end = line.indexOf(']');
  if (end < 0) end = line.size();
  const QByteArrayView name = line.sliced(1, end - 1).trimmed();
  if (name.compare("general", Qt::CaseInsensitive) == 0) return {};
  if (name.compare("%general", Qt::CaseInsensitive) == 0) {
    return QString::fromLatin1(name.sliced(1)) + '/';
  }
  return unescapedKey(name) + '/';
}

// Qt's reader skips a byte-order mark as it splits the file into lines, but takes the first line's
// key from the file's first byte: the mark and the blanks after it belong to that key, whose
// decoding drops one mark. "\uFEFF a=1" holds the key " a"; a second mark stays in the key.
IniLine withTheMark(QByteArrayView marked, const IniLine& first) {
  const qsizetype start = first.text.data() - marked.data();
  const QByteArrayView before = marked.sliced(kByteOrderMark.size(), start - kByteOrderMark.size());
  if (!std::all_of(before.begin(), before.end(), isBlank)) return first;
  return {.text = marked.first(start + first.text.size()),
          .equals = first.equals < 0 ? -1 : first.equals + start};
}

bool isReachable(const QString& key) {
  return !key.isEmpty() && !key.startsWith('/') && !key.endsWith('/') &&
         !key.contains(QLatin1StringView("//"));
}

}  // namespace

namespace {

std::optional<SettingsValues> readValues(QByteArrayView text, qsizetype maxHeldUnits,
                                         bool reachableOnly) {
  const QByteArrayView file = text;
  const bool marked = text.startsWith(kByteOrderMark);
  if (marked) text = text.sliced(kByteOrderMark.size());
  // Sections of one name are one section, their lines in the file's order.
  std::map<QString, std::vector<IniLine>> sections;
  std::vector<IniLine>* section = &sections[QString()];
  qsizetype pos = 0;
  IniLine line;
  for (bool first = true; nextLine(text, pos, &line); first = false) {
    if (line.text.startsWith('[')) {
      section = &sections[sectionPrefix(line.text)];
    } else {
      section->push_back(first && marked ? withTheMark(file, line) : line);
    }
  }
  SettingsValues values;
  qsizetype held = 0;
  for (const auto& [prefix, lines] : sections) {
    for (const IniLine& entry : lines) {
      // A line without '=' holds no value.
      if (entry.equals < 0) continue;
      QString key = prefix + unescapedKey(entry.text.first(entry.equals).trimmed());
      // Made and dropped, a key costs its making all the same.
      held += key.size();
      if (held > maxHeldUnits) return std::nullopt;
      if (reachableOnly && !isReachable(key)) continue;
      SettingsValue value = unescapedValue(entry.text.sliced(entry.equals + 1));
      held += heldUnits({}, value);
      if (held > maxHeldUnits) return std::nullopt;
      values.insert(std::move(key), std::move(value));
    }
  }
  return values;
}

}  // namespace

std::optional<SettingsValues> settingsIniEntries(QByteArrayView text, qsizetype maxHeldUnits) {
  return readValues(text, maxHeldUnits, false);
}

std::optional<SettingsValues> settingsIniValues(QByteArrayView text, qsizetype maxHeldUnits) {
  return readValues(text, maxHeldUnits, true);
}

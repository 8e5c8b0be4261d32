#include "app/shell/internal/settingsIniText.h"

#include <QStringView>
#include <map>
#include <utility>
#include <vector>

// Each form below is the one Qt's INI writer gives, so that older releases read the file as they
// always did. Three things Qt's writer loses are kept, in forms its reader reads: a group named
// "general" in any case keeps its case, and a lone surrogate or a U+FEFF (which a UTF-8 reader
// takes for a byte-order mark) goes as an escape.

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kLowerHexDigits[] = "0123456789abcdef";

bool isHexDigit(char16_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

bool isLoneSurrogate(const QString& text, qsizetype i) {
  const QChar ch = text[i];
  if (ch.isHighSurrogate()) return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
  return ch.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
}

// Letters, digits, '_', '-' and '.' stand as they are, '/' becomes '\', anything else is
// percent-encoded: %XX up to U+00FF, %UXXXX above, one UTF-16 unit at a time.
void appendKey(QStringView key, QByteArray& out) {
  for (const QChar qch : key) {
    const char16_t ch = qch.unicode();
    if (ch == '/') {
      out += '\\';
    } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_' || ch == '-' || ch == '.') {
      out += static_cast<char>(ch);
    } else if (ch <= 0xFF) {
      out += '%';
      out += kHexDigits[ch / 16];
      out += kHexDigits[ch % 16];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(ch >> shift) & 0xF];
    }
  }
}

// "\x" and the unit's digits, as Qt's writer gives them: lower case, no leading zeros.
void appendHexEscape(char16_t unit, QByteArray& out) {
  out += "\\x";
  int shift = 12;
  while (shift > 0 && (unit >> shift) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out += kLowerHexDigits[(unit >> shift) & 0xF];
}

// Whether the character at i goes out as it is (as UTF-8), unless a numeric escape came right
// before it.
bool standsAsItIs(const QString& text, qsizetype i, bool binary) {
  const char16_t ch = text[i].unicode();
  return ch > 0x1F && ch != '"' && ch != '\\' && !(ch >= 0x7F && binary) && ch != 0xFEFF &&
         !isLoneSurrogate(text, i);
}

// Control characters, '"' and '\' are escaped; a hex digit right after a numeric escape is
// escaped too, or it would lengthen that escape. Text goes out as UTF-8, the bytes of the
// binary forms as escapes. Quotes keep ';', ',' and '=' and spaces at either end. What goes out
// as it is is encoded a run at a time: a character at a time, each made a byte array of its own,
// which took most of a start's look at a file of long texts.
void appendText(const QString& text, QByteArray& out) {
  const bool binary = text.startsWith(QLatin1StringView("@ByteArray(")) ||
                      text.startsWith(QLatin1StringView("@Variant(")) ||
                      text.startsWith(QLatin1StringView("@DateTime("));
  const qsizetype start = out.size();
  bool needsQuotes = false;
  bool escapeNextIfDigit = false;
  qsizetype runStart = 0;
  const auto endRun = [&](qsizetype end) {
    if (end > runStart) out += QStringView(text).sliced(runStart, end - runStart).toUtf8();
    runStart = end + 1;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i].unicode();
    if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
    const bool digitAfterEscape = escapeNextIfDigit && isHexDigit(ch);
    if (!digitAfterEscape) escapeNextIfDigit = false;
    if (!digitAfterEscape && standsAsItIs(text, i, binary)) continue;
    endRun(i);
    switch (ch) {
      case '\0':
        out += "\\0";
        escapeNextIfDigit = true;
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '"':
      case '\\':
        out += '\\';
        out += static_cast<char>(ch);
        break;
      default:
        appendHexEscape(ch, out);
        escapeNextIfDigit = true;
    }
  }
  endRun(text.size());
  if (needsQuotes ||
      (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

void appendValue(const SettingsValue& value, QByteArray& out) {
  if (value.list.isEmpty()) {
    appendText(value.text, out);
    return;
  }
  for (qsizetype i = 0; i < value.list.size(); ++i) {
    if (i != 0) out += ", ";
    appendText(value.list[i], out);
  }
}

}  // namespace

std::optional<QByteArray> settingsIniText(const SettingsValues& values, qsizetype maxBytes) {
  // Group, then key within it: the order of the sections and of their lines. Within a group the
  // keys come in order already.
  using Entry = std::pair<QStringView, const SettingsValue*>;
  std::map<QStringView, std::vector<Entry>> sections;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const QStringView key = it.key();
    const qsizetype slash = key.indexOf('/');
    sections[slash < 0 ? QStringView() : key.first(slash)].emplace_back(
        slash < 0 ? key : key.sliced(slash + 1), &it.value());
  }
  QByteArray out;
  for (const auto& [group, entries] : sections) {
    QByteArray name;
    appendKey(group, name);
    if (!out.isEmpty()) out += '\n';
    if (name.isEmpty()) {
      out += "[General]";
    } else if (name.compare("general", Qt::CaseInsensitive) == 0) {
      // Unmarked, a group named so would read back as the keys without a group.
      out += "[%" + name + ']';
    } else {
      out += '[' + name + ']';
    }
    out += '\n';
    for (const auto& [key, value] : entries) {
      appendKey(key, out);
      out += '=';
      appendValue(*value, out);
      out += '\n';
      if (out.size() > maxBytes) return std::nullopt;
    }
  }
  return out;
}

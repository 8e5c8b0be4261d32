#include "app/shell/internal/settingsIniText.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringEncoder>
#include <QStringList>

// Each form below is the one Qt's INI writer gives: a file written here reads back as one written
// by QSettings, and older readers of the file find what they always found.

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isHexDigit(char16_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Letters, digits, '_', '-' and '.' stand as they are, '/' becomes '\', anything else is
// percent-encoded: %XX up to U+00FF, %UXXXX above, one UTF-16 unit at a time.
void appendKey(const QString& key, QByteArray& out) {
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

// A value's text before escaping: the '@' forms mark what is no plain text.
QString valueText(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::UnknownType:
      return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
      return "@ByteArray(" + QLatin1StringView(value.toByteArray()) + ')';
    case QMetaType::QKeySequence:
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
      const QString text = value.toString();
      if (text.contains(QChar::Null)) return "@String(" + text + ')';
      return text.startsWith('@') ? '@' + text : text;
    }
    case QMetaType::QRect: {
      const QRect r = value.toRect();
      return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
      const QSize s = value.toSize();
      return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
      const QPoint p = value.toPoint();
      return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
      const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
      QByteArray bytes;
      {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        stream << value;
      }
      return (dateTime ? QStringLiteral("@DateTime(") : QStringLiteral("@Variant(")) +
             QLatin1StringView(bytes) + ')';
    }
  }
}

// Control characters, '"' and '\' are escaped; a hex digit right after a numeric escape is
// escaped too, or it would lengthen that escape. Text goes out as UTF-8, the bytes of the
// binary forms as escapes. Quotes keep ';', ',' and '=' and spaces at either end.
void appendText(const QString& text, QByteArray& out) {
  const bool binary = text.startsWith(QLatin1StringView("@ByteArray(")) ||
                      text.startsWith(QLatin1StringView("@Variant(")) ||
                      text.startsWith(QLatin1StringView("@DateTime("));
  const qsizetype start = out.size();
  bool needsQuotes = false;
  bool escapeNextIfDigit = false;
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  for (const QChar qch : text) {
    const char16_t ch = qch.unicode();
    if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
    if (escapeNextIfDigit && isHexDigit(ch)) {
      out += "\\x" + QByteArray::number(ch, 16);
      continue;
    }
    escapeNextIfDigit = false;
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
        if (ch <= 0x1F || (ch >= 0x7F && binary)) {
          out += "\\x" + QByteArray::number(ch, 16);
          escapeNextIfDigit = true;
        } else if (!binary) {
          out += toUtf8(QStringView(&qch, 1));
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  if (needsQuotes ||
      (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

void appendValue(const QVariant& value, QByteArray& out) {
  const int type = value.metaType().id();
  // A list of one would read back as its element alone: it keeps the variant form.
  if (type != QMetaType::QStringList &&
      (type != QMetaType::QVariantList || value.toList().size() == 1)) {
    appendText(valueText(value), out);
    return;
  }
  const QVariantList elements = value.toList();
  // An empty list has no text of its own; read back, the invalid value gives one.
  if (elements.isEmpty()) out += "@Invalid()";
  for (qsizetype i = 0; i < elements.size(); ++i) {
    if (i != 0) out += ", ";
    appendText(valueText(elements.at(i)), out);
  }
}

}  // namespace

QByteArray settingsIniText(const QVariantMap& values) {
  // Group, then key within it: the order of the sections and of their lines.
  QMap<QString, QVariantMap> sections;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const qsizetype slash = it.key().indexOf('/');
    const QString group = slash < 0 ? QString() : it.key().left(slash);
    sections[group].insert(slash < 0 ? it.key() : it.key().mid(slash + 1), it.value());
  }
  QByteArray out;
  for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
    QByteArray name;
    appendKey(section.key(), name);
    if (section != sections.cbegin()) out += '\n';
    if (name.isEmpty()) {
      out += "[General]";
    } else if (name.compare("general", Qt::CaseInsensitive) == 0) {
      // A group named so would read back as the keys without a group.
      out += "[%General]";
    } else {
      out += '[' + name + ']';
    }
    out += '\n';
    for (auto entry = section->cbegin(); entry != section->cend(); ++entry) {
      appendKey(entry.key(), out);
      out += '=';
      appendValue(entry.value(), out);
      out += '\n';
    }
  }
  return out;
}

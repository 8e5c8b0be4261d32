#include "app/shell/internal/settingsValue.h"

#include <QLatin1StringView>

namespace {

// The forms that stand for what no accessor reads. Only their marks are looked at: a nested
// variant 22,000 levels deep is as cheap as any other text.
constexpr QLatin1StringView kOtherKinds[] = {
    QLatin1StringView("@ByteArray("), QLatin1StringView("@Variant("),
    QLatin1StringView("@DateTime("),  QLatin1StringView("@Rect("),
    QLatin1StringView("@Size("),      QLatin1StringView("@Point(")};

}  // namespace

SettingsValue storedText(const QString& text) {
  if (text.contains(QChar::Null)) return {.text = "@String(" + text + ')'};
  if (text.startsWith('@')) return {.text = '@' + text};
  return {.text = text};
}

std::optional<QString> readableText(const SettingsValue& value) {
  if (!value.list.isEmpty()) return std::nullopt;
  const QString& text = value.text;
  if (!text.startsWith('@')) return text;
  if (text.endsWith(')')) {
    if (text == QLatin1StringView("@Invalid()")) return std::nullopt;
    if (text.startsWith(QLatin1StringView("@String("))) return text.sliced(8).chopped(1);
    for (const QLatin1StringView kind : kOtherKinds) {
      if (text.startsWith(kind)) return std::nullopt;
    }
  }
  // "@@..." is a text that starts with '@'; any other '@' text is read as it stands.
  return text.startsWith(QLatin1StringView("@@")) ? text.sliced(1) : text;
}

qsizetype heldUnits(const QString& key, const SettingsValue& value) {
  qsizetype units = key.size() + value.text.size();
  for (const QString& element : value.list) units += element.size();
  return units;
}

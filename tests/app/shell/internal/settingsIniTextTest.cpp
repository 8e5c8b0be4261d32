#include "app/shell/internal/settingsIniText.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QStringList>
#include <string>

#include "app/shell/internal/settingsIniValues.h"
#include "tests/app/shell/SettingsAsQtReads.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtSettingsFiles.h"

namespace {

// The values as Qt's writer takes them, and as the session stores them: a text or a number as
// its text with Qt's marks, a list of two or more texts as a list.
SettingsValues asStored(const QVariantMap& values) {
  SettingsValues stored;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    if (it->metaType().id() != QMetaType::QStringList) {
      stored.insert(it.key(), storedText(it->toString()));
      continue;
    }
    SettingsValue list;
    for (const QString& element : it->toStringList()) list.list.append(storedText(element).text);
    stored.insert(it.key(), list);
  }
  return stored;
}

// The values the setters store must give the text Qt's own writer gives, so that every reader of
// the file, the older releases among them, finds what it always found.
struct IniTextCase {
  std::string name;
  QVariantMap values;
};

class SettingsIniTextTest : public testing::TestWithParam<IniTextCase> {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_P(SettingsIniTextTest, IsWhatQtWritesForTheSameValues) {
  EXPECT_EQ(settingsIniText(asStored(GetParam().values), CalventoSettings::kMaxWrittenBytes)
                .value_or("")
                .toStdString(),
            testsupport::writtenByQt(GetParam().values).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsIniTextTest,
    testing::Values(IniTextCase{.name = "nothing", .values = {}},
                    IniTextCase{.name = "window_place_and_preferences",
                                .values = {{"sMainWindowX", 12},
                                           {"sMainWindowY", -40},
                                           {"styleFileMaxSize", 128},
                                           {"model_mode", "TRA"},
                                           {"userID", "2024_01_02_03_04_05_006"},
                                           {"font", QFont("Sans Serif", 13).toString()}}},
                    IniTextCase{.name = "arrays",
                                .values = {{"recent_filepath_array/1/value", "/songs/a, b.mid"},
                                           {"recent_filepath_array/2/value", "/Lieder/Ärger €.mid"},
                                           {"recent_filepath_array/size", 2},
                                           {"inputPortArray/1/value", ""},
                                           {"inputPortArray/size", 1}}},
                    // The marks Qt gives a text that holds a NUL or starts with '@'; the
                    // other escapes are those of the files the reader's cases write back.
                    IniTextCase{
                        .name = "texts_the_setters_mark",
                        .values = {{"nul", QStringLiteral("before") + QChar(u'\0') + "7f after"},
                                   {"at", "@Variant(not one)"},
                                   {"atAt", "@@"},
                                   {"plain", "a;b, c"}}},
                    IniTextCase{.name = "lists",
                                .values = {{"list", QStringList{"a", "b,c", "@d", " e "}},
                                           {"empties", QStringList{"", ""}}}}),
    [](const auto& info) { return info.param.name; });

// What Qt's writer loses, the session's keeps: read back, by Qt's reader too, every value is
// what was written, and a second write gives the same bytes.
struct KeptValuesCase {
  std::string name;
  SettingsValues values;
};

class KeptValuesTest : public testing::TestWithParam<KeptValuesCase> {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_P(KeptValuesTest, ReadBackAsWrittenByQtAndBySession) {
  const QByteArray text =
      settingsIniText(GetParam().values, CalventoSettings::kMaxWrittenBytes).value_or("");
  const SettingsValues read =
      settingsIniValues(text, CalventoSettings::kMaxWrittenBytes).value_or(SettingsValues());
  EXPECT_TRUE(read == GetParam().values) << text.toStdString();
  EXPECT_EQ(settingsIniText(read, CalventoSettings::kMaxWrittenBytes).value_or("").toStdString(),
            text.toStdString());
  EXPECT_EQ(testsupport::differencesFromQt(text, GetParam().values), "");
}

INSTANTIATE_TEST_SUITE_P(
    Values, KeptValuesTest,
    testing::Values(
        // Qt wrote each as "[%General]", which reads back as "General" alone.
        KeptValuesCase{.name = "groups_named_general_in_any_case",
                       .values = {{"general/x", {.text = "1"}},
                                  {"GENERAL/y", {.text = "2"}},
                                  {"General/z", {.text = "3"}}}},
        // Qt wrote a replacement character for a lone surrogate and dropped one at the end.
        KeptValuesCase{.name = "lone_surrogates",
                       .values = {{"high", {.text = QString(QChar(0xD83D)) + "x"}},
                                  {"low", {.text = QString(QChar(0xDE00)) + "7"}},
                                  {"end", {.text = "x" + QString(QChar(0xD83D))}},
                                  {"pair", {.text = QString::fromUtf8("😀")}}}},
        // Written as UTF-8 at the start of a value, it was taken for a byte-order mark and
        // dropped.
        KeptValuesCase{.name = "zero_width_no_break_space",
                       .values = {{"first", {.text = QString(QChar(0xFEFF)) + "x"}},
                                  {"list", {.list = {"\\", QString(QChar(0xFEFF))}}}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace

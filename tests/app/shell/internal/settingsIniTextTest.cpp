#include "app/shell/internal/settingsIniText.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>

#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtSettingsFiles.h"

namespace {

// Values as the settings session holds them: those its setters store and those Qt reads from a
// file written by hand. Their text must be the one Qt's own writer gives, so that every reader
// of the file, the older releases among them, finds what it always found.
struct IniTextCase {
  std::string name;
  QVariantMap values;
};

class SettingsIniTextTest : public testing::TestWithParam<IniTextCase> {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_P(SettingsIniTextTest, IsWhatQtWritesForTheSameValues) {
  EXPECT_EQ(settingsIniText(GetParam().values).toStdString(),
            testsupport::writtenByQt(GetParam().values).toStdString());
}

QString withNul(const char* before, const char* after) {
  return QString::fromLatin1(before) + QChar(u'\0') + QString::fromLatin1(after);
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
                    IniTextCase{.name = "texts_with_marks_the_format_uses",
                                .values = {{"quote", "say \"hi\" \\ there"},
                                           {"separators", "a;b,c=d"},
                                           {"spaces", " padded "},
                                           {"controls",
                                            "tab\tline\nfeed\r\x01"
                                            "7\x1f\x7f"},
                                           {"nul", withNul("before", "7f after")},
                                           {"at", "@Variant(not one)"},
                                           {"atAt", "@@"},
                                           {"unicode", QString::fromUtf8("😀 ß ")},
                                           {"loneSurrogate", QString(QChar(0xD83D)) + "x"}}},
                    IniTextCase{.name = "keys_and_groups",
                                .values = {{"a b;c=d%", 1},
                                           {QString::fromUtf8("üÄ€"), 2},
                                           {"group/key/with/slashes", 3},
                                           {"General/x", 4},
                                           {"%General/y", 5},
                                           {"GENERAL/z", 6},
                                           {"B", 7},
                                           {"a", 8},
                                           {"_-.~", 9}}},
                    IniTextCase{.name = "values_of_a_hand_written_file",
                                .values = {{"list", QStringList{"a", "b,c", "@d"}},
                                           {"emptyList", QStringList{}},
                                           {"mixedList", QVariantList{1, "x"}},
                                           {"oneElementList", QVariantList{"x"}},
                                           {"bytes", QByteArray("\x01\n2\xff", 4)},
                                           {"rect", QRect(-1, 2, 3, 4)},
                                           {"size", QSize(5, 6)},
                                           {"point", QPoint(7, -8)},
                                           {"invalid", QVariant()},
                                           {"dateTime",
                                            QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)},
                                           {"color", QColor(1, 2, 3)},
                                           {"double", 1.5},
                                           {"bool", true},
                                           {"keys", QKeySequence("Ctrl+S")}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace

/*
 * Runs settings files through settingsIniValues and compares the values with what Qt's own reader
 * finds in the same bytes; differencesFromQt returns a text, and an empty one is a pass. One suite
 * lets Qt write the file from typed values, then passes what was read to settingsIniText and
 * expects the identical bytes. The other takes raw bytes with comments, odd line ends, broken
 * escapes or repeated keys, and checks the reading alone. Both readings and the write get the same
 * limit, CalventoSettings::kMaxWrittenBytes. A result without a value becomes an empty set of
 * values, so it shows up as a failed comparison.
 */
#include "app/shell/internal/settingsIniValues.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <string>

#include "app/shell/internal/settingsIniText.h"
#include "tests/app/shell/SettingsAsQtReads.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtSettingsFiles.h"

namespace {

// Files that Qt's writer made, as the releases before this one wrote the settings: the session
// reads what Qt reads from them, and writes each back byte for byte, the values in forms it never
// decodes included.
struct QtFileCase {
  // Becomes the last part of the test's name through the lambda at the end of the suite, so it
  // must be unique there and use only letters, digits and underscores.
  std::string name;
  // The type of each value matters as well as its text, since Qt chooses the written form by type:
  // the number 12 goes out as plain text, a QRect in an "@Rect(...)" form.
  QVariantMap values;
};

class QtWrittenFileTest : public testing::TestWithParam<QtFileCase> {
 protected:
  // Runs before each case, so the call has to stand being repeated within one process.
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_P(QtWrittenFileTest, ReadsAsQtReadsItAndWritesItBackByteForByte) {
  // The expected bytes are made at run time by the Qt the test is linked with, so no stored copy
  // has to be kept in step with it.
  const QByteArray file = testsupport::writtenByQt(GetParam().values);
  const SettingsValues read =
      settingsIniValues(file, CalventoSettings::kMaxWrittenBytes).value_or(SettingsValues());
  // Both checks are needed. The first pins the reading by itself; the second alone would also pass
  // if a misread value were written back by a matching mistake.
  EXPECT_EQ(testsupport::differencesFromQt(file, read), "");
  EXPECT_EQ(settingsIniText(read, CalventoSettings::kMaxWrittenBytes).value_or("").toStdString(),
            file.toStdString());
}

// Some rows depend on how their literals are built. In "controls" the literal is split after \x01,
// or the compiler would take the 7 into the escape; in the file the same digit is a trap too,
// since \x1 followed by a plain 7 reads as 0x17. "nul" is joined from pieces because a plain C
// string would end at the NUL, and "bytes" gives its length of 6 for its raw bytes. "General/x"
// tests a group whose name collides with the [General] section that holds keys without a group.
INSTANTIATE_TEST_SUITE_P(
    Files, QtWrittenFileTest,
    testing::Values(
        QtFileCase{.name = "an_earlier_releases_settings",
                   .values = {{"userID", "2023_05_06_07_08_09_010"},
                              {"model_mode", "TRA"},
                              {"file_path", "/home/someone/Songs, old"},
                              {"sMainWindowX", 12},
                              {"sMainWindowY", -40},
                              {"styleFileMaxSize", 256},
                              {"allowDataToBeSent", 0},
                              {"midi_out_dev_name", "Port \"1\" ; left"},
                              {"recent_filepath_array/1/value", "/songs/a, b.mid"},
                              {"recent_filepath_array/2/value", "/Lieder/Ärger €.mid"},
                              {"recent_filepath_array/size", 2},
                              {"inputPortArray/1/value", ""},
                              {"inputPortArray/2/value", "Keyboard"},
                              {"inputPortArray/size", 2}}},
        QtFileCase{.name = "texts_with_marks_the_format_uses",
                   .values = {{"quote", "say \"hi\" \\ there"},
                              {"separators", "a;b,c=d"},
                              {"spaces", " padded\t "},
                              {"controls",
                               "tab\tline\nfeed\r\x01"
                               "7\x1f\x7f\a\b\f\v"},
                              {"nul", QStringLiteral("before") + QChar(u'\0') + "7f after"},
                              {"at", "@Variant(not one)"},
                              {"atAt", "@@"},
                              {"empty", ""},
                              {"unicode", QString::fromUtf8("😀 ß € ")}}},
        QtFileCase{.name = "keys_and_groups",
                   .values = {{"a b;c=d%[]", 1},
                              {QString::fromUtf8("üÄ€😀"), 2},
                              {"group/key/with/slashes", 3},
                              {"General/x", 4},
                              {"%General/y", 5},
                              {"B", 7},
                              {"a", 8},
                              {"_-.~", 9}}},
        QtFileCase{.name = "lists",
                   .values = {{"list", QStringList{"a", "b,c", "@d", " e ", ""}},
                              {"empty", QStringList{}},
                              {"mixed", QVariantList{1, "x", QRect(1, 2, 3, 4)}},
                              {"oneElement", QVariantList{"x"}}}},
        // Qt's other kinds, which no release stored: carried as they stand.
        QtFileCase{.name = "values_of_other_kinds",
                   .values = {{"bytes", QByteArray("\x01\n2\xff\x80z", 6)},
                              {"rect", QRect(-1, 2, 3, 4)},
                              {"size", QSize(5, 6)},
                              {"point", QPoint(7, -8)},
                              {"invalid", QVariant()},
                              {"dateTime", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)},
                              {"color", QColor(1, 2, 3)},
                              {"nested", QVariantList{QVariantList{1, QVariantMap{{"k", 2.5}}}}},
                              {"double", 1.5},
                              {"bool", true},
                              {"keys", QKeySequence("Ctrl+S")}}}),
    [](const auto& info) { return info.param.name; });

// Files written by hand, which Qt's reader took in its own way: the session takes them alike.
struct HandWrittenCase {
  std::string name;
  // The raw content, handed to both readers unchanged. A literal converts up to its first NUL, so
  // a row with NUL bytes must pass its length, as "nul_bytes" does with 12.
  QByteArray file;
};

// There is no write-back check here: comments, blank lines and the choice of line ends are not
// part of the values read, so these files cannot be expected to return byte for byte.
class HandWrittenFileTest : public testing::TestWithParam<HandWrittenCase> {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_P(HandWrittenFileTest, ReadsAsQtReadsIt) {
  const SettingsValues read = settingsIniValues(GetParam().file, CalventoSettings::kMaxWrittenBytes)
                                  .value_or(SettingsValues());
  // Guards the comparison below: a refused file turns into an empty set of values, which would
  // agree with Qt wherever Qt finds nothing either. Each row must therefore hold at least one key
  // that reads.
  EXPECT_FALSE(read.isEmpty());
  EXPECT_EQ(testsupport::differencesFromQt(GetParam().file, read), "");
}

// In "repeated_sections_and_keys" the keys of [General] are taken before those of g and h,
// wherever they stand in the file. So g/a goes 3, 1, 2 and ends as 2, while h/b goes 4, 1 and ends
// as 1, although h\b=4 is the later line. In "two_byte_order_marks" the literal is split before
// "first" because its f is a hex digit and would join the \xBF escape. Several rows leave out the
// final newline on purpose, to end the file inside a value or an escape.
INSTANTIATE_TEST_SUITE_P(
    Files, HandWrittenFileTest,
    testing::Values(
        HandWrittenCase{.name = "comments_and_blank_lines",
                        .file = "; first\n\n[General]\n  ; indented\na=1 ; after\n;\nb = 2\n"},
        HandWrittenCase{.name = "line_ends", .file = "[General]\r\na=1\r\nb=2\rc=3\n\rd=4"},
        HandWrittenCase{.name = "byte_order_mark", .file = "\xEF\xBB\xBF[General]\na=1\n"},
        // Qt's reader keeps the blanks after the mark, and a second mark, in the first key.
        HandWrittenCase{.name = "byte_order_mark_then_blanks",
                        .file = "\xEF\xBB\xBF \tfirst=1\nsecond=2\n"},
        HandWrittenCase{.name = "two_byte_order_marks",
                        .file = "\xEF\xBB\xBF\xEF\xBB\xBF"
                                "first=1\nsecond=2\n"},
        HandWrittenCase{.name = "keys_before_any_section", .file = "a=1\n[g]\nb=2\n"},
        // The last in section-name order wins, sections of one name taken as one.
        HandWrittenCase{.name = "repeated_sections_and_keys",
                        .file = "[h]\nb=1\n[g]\na=1\n[General]\ng\\a=3\nh\\b=4\n[g]\na=2\n"},
        HandWrittenCase{.name = "section_names",
                        .file = "[ spaced ]\na=1\n[%general]\nb=1\n[GENERAL]\nc=1\n"
                                "[a%20b%U00e9]\nf=1\n[x]y]\ng=1\n[%25General]\nh=1\n[no end\n"
                                "d=1\n"},
        HandWrittenCase{.name = "keys",
                        .file = "%41%U0042%zz%=1\n a b =2\nslash\\in\\key=3\n%U12=4\n%4=5\n%=6\n"
                                "%U00=7\n%+1=8\n\xC3\xA9=9\nq\"=\"=10\n"},
        HandWrittenCase{.name = "quotes",
                        .file = "a=\"  padded  \"\nb=\"x;y\"\nc=\"one\ntwo\"\nd=\"a\"b\"c\"\n"
                                "e=  plain  \nf=\"quoted\"  trailing  \ng=\"\"\nh=\"open\n"},
        HandWrittenCase{.name = "escapes",
                        .file = "a=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\n"
                                "b=\\x41\\x4142\\101\\0\\777\\q\\x\\xg\n"
                                "c=\\x1F600z\\x110000\\7777777\nd=x \\t \ne=tab\\\t\t\n"},
        HandWrittenCase{.name = "value_ending_inside_an_escape", .file = "a=x  \\x\nb=y  \\"},
        HandWrittenCase{.name = "hex_escape_at_the_end", .file = "a=x  \\x41"},
        HandWrittenCase{.name = "line_carried_over",
                        .file = "a=one\\\ntwo\nb=three\\\r\nfour\nc=five\\\n\rsix\nd=x\\\r\r"},
        HandWrittenCase{.name = "lists",
                        .file = "a=x, y\nb=\"x,y\"\nc=x,\nd=,\ne= x , \"y\" ,z \nf=@@a, b\n"
                                "g=@Invalid(), x\nh=@String(s), t\ni=\"a\" \"b\", c\nj=x\\, y\n"},
        HandWrittenCase{.name = "at_forms",
                        .file = "a=@Invalid()\nb=@String(x\\0y)\nc=@@at\nd=@at\ne=@Rect(1 2 3 4)\n"
                                "f=@Size(1 2)\ng=@Point(1 2)\nh=@Rect(1 2)\ni=@ByteArray(bytes)\n"
                                "j=@Unknown(x)\nk=@String(\nl=@Invalid(x)\nm=@@Rect(1 2 3 4)\n"},
        // The reader goes on with a UTF-8 sequence that an escape cuts in two.
        HandWrittenCase{.name = "utf8",
                        .file = "a=\xC3\xA9t\xC3\xA9\nb=\xC3\\n\xA9\nc=\xFF\xFE\n%C3%A9=1\n"
                                "d=x\xE2\x82\nf=\xEF\xBB\xBFx\ng=\\x41\xEF\xBB\xBFx\n"},
        HandWrittenCase{.name = "lines_without_a_value", .file = "[General]\njunk\n=1\na=1\n"},
        HandWrittenCase{.name = "nul_bytes", .file = QByteArray("a=x\0y\nb\0c=1\n", 12)}),
    [](const auto& info) { return info.param.name; });

}  // namespace

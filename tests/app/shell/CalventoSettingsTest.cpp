#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLockFile>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/internal/settingsIniText.h"
#include "app/shell/internal/settingsIniValues.h"
#include "tests/support/DeadlineRescue.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FileReadCounter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FolderThatTakesNoFile.h"
#include "tests/support/HostileSettingsValues.h"
#include "tests/support/OpenFileLimit.h"
#include "tests/support/QtSettingsFiles.h"

namespace {

using testsupport::FolderThatTakesNoFile;

class CalventoSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(CalventoSettings::settingsFilePath());
  }
  void TearDown() override { QFile::remove(CalventoSettings::settingsFilePath()); }

  static QByteArray fileBytes() {
    QFile file(CalventoSettings::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

struct EmptyKeyCase {
  const char* name;
  std::function<bool(CalventoSettings&)> write;
};

class EmptyKeyTest : public CalventoSettingsTest,
                     public testing::WithParamInterface<EmptyKeyCase> {};

TEST_P(EmptyKeyTest, LeavesTheFileAsItWasAndAnswersFalse) {
  CalventoSettings().setInt("kept", 7);
  const QByteArray before = fileBytes();
  {
    CalventoSettings settings;
    EXPECT_FALSE(GetParam().write(settings));
  }
  EXPECT_EQ(fileBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, EmptyKeyTest,
    testing::Values(
        EmptyKeyCase{.name = "int", .write = [](CalventoSettings& s) { return s.setInt("", 1); }},
        EmptyKeyCase{.name = "string",
                     .write = [](CalventoSettings& s) { return s.setString("", "x"); }},
        EmptyKeyCase{.name = "font",
                     .write = [](CalventoSettings& s) { return s.setFont("", QFont("Sans")); }},
        EmptyKeyCase{.name = "intArray",
                     .write =
                         [](CalventoSettings& s) {
                           return s.setIntArray("", {1, 2});
                         }},
        EmptyKeyCase{.name = "stringArray",
                     .write = [](CalventoSettings& s) { return s.setStringArray("", {"a"}); }},
        EmptyKeyCase{.name = "ints",
                     .write =
                         [](CalventoSettings& s) {
                           return s.setInts({{"", 1}});
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalventoSettingsTest, MissingValuesKeepTheCallersValue) {
  CalventoSettings settings;
  int number = 42;
  QString text = "initial";
  QFont font("Serif", 17);
  EXPECT_FALSE(settings.getInt("absent", &number));
  EXPECT_FALSE(settings.getString("absent", &text));
  EXPECT_FALSE(settings.getFont("absent", &font));
  EXPECT_EQ(number, 42);
  EXPECT_EQ(text, "initial");
  EXPECT_EQ(font.pointSize(), 17);
  EXPECT_FALSE(settings.getInt("", &number));
}

// Values live in the file, or, when the start found the path unusable (a FIFO here), in
// memory: either way every later object reads what an earlier one wrote.
struct StorageCase {
  const char* name;
  bool fifoAtThePath;
};

class StorageTest : public CalventoSettingsTest, public testing::WithParamInterface<StorageCase> {
 protected:
  void SetUp() override {
    CalventoSettingsTest::SetUp();
    const QString path = CalventoSettings::settingsFilePath();
    if (GetParam().fifoAtThePath) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    ASSERT_EQ(CalventoSettings::chooseStorage().isEmpty(), !GetParam().fifoAtThePath);
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before_),
              GetParam().fifoAtThePath ? 0 : -1);
  }
  void TearDown() override {
    // Nothing was written through the FIFO: its time is that of its making.
    struct stat after {};
    if (GetParam().fifoAtThePath &&
        ::lstat(QFile::encodeName(CalventoSettings::settingsFilePath()).constData(), &after) == 0) {
      EXPECT_TRUE(S_ISFIFO(after.st_mode));
      EXPECT_EQ(after.st_mtim.tv_sec, before_.st_mtim.tv_sec);
      EXPECT_EQ(after.st_mtim.tv_nsec, before_.st_mtim.tv_nsec);
    }
    CalventoSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }

  struct stat before_ {};
};

INSTANTIATE_TEST_SUITE_P(Storages, StorageTest,
                         testing::Values(StorageCase{"file", false}, StorageCase{"memory", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StorageTest, ValuesReadBackInANewObject) {
  {
    CalventoSettings settings;
    EXPECT_TRUE(settings.setInt("number", -5));
    EXPECT_TRUE(settings.setString("text", "Ärger / ü"));
    EXPECT_TRUE(settings.setFont("font", QFont("Sans", 13)));
    EXPECT_TRUE(settings.setIntArray("ints", {3, 0, -1}));
    EXPECT_TRUE(settings.setStringArray("names", {"in 1", "", "in 3"}));
    EXPECT_TRUE(settings.setInts({{"placeX", 12}, {"placeY", -40}}));
  }
  CalventoSettings settings;
  int placeX = 0;
  int placeY = 0;
  EXPECT_TRUE(settings.getInt("placeX", &placeX));
  EXPECT_TRUE(settings.getInt("placeY", &placeY));
  EXPECT_EQ(placeX, 12);
  EXPECT_EQ(placeY, -40);
  int number = 0;
  QString text;
  QFont font;
  std::vector<int> ints;
  std::vector<QString> names;
  EXPECT_TRUE(settings.getInt("number", &number));
  EXPECT_TRUE(settings.getString("text", &text));
  EXPECT_TRUE(settings.getFont("font", &font));
  EXPECT_TRUE(settings.getIntArray("ints", &ints, 8));
  EXPECT_TRUE(settings.getStringArray("names", &names, 8));
  EXPECT_EQ(number, -5);
  EXPECT_EQ(text, "Ärger / ü");
  EXPECT_EQ(font.pointSize(), 13);
  EXPECT_EQ(ints, (std::vector<int>{3, 0, -1}));
  EXPECT_EQ(names, (std::vector<QString>{"in 1", "", "in 3"}));
}

TEST_P(StorageTest, MissingOrEmptyArraysReadBackEmptyAndFalse) {
  CalventoSettings settings;
  EXPECT_TRUE(settings.setIntArray("emptyInts", {}));
  EXPECT_TRUE(settings.setStringArray("emptyNames", {}));
  std::vector<int> ints{9};
  std::vector<QString> names{"stale"};
  EXPECT_FALSE(settings.getIntArray("emptyInts", &ints, 8));
  EXPECT_FALSE(settings.getStringArray("emptyNames", &names, 8));
  EXPECT_TRUE(ints.empty());
  EXPECT_TRUE(names.empty());
  ints = {9};
  names = {"stale"};
  EXPECT_FALSE(settings.getIntArray("absent", &ints, 8));
  EXPECT_FALSE(settings.getStringArray("", &names, 8));
  EXPECT_TRUE(ints.empty());
  EXPECT_TRUE(names.empty());
}

// Each start chooses anew: memory values are not carried into a start that finds a file.
TEST_F(CalventoSettingsTest, AChoiceOverAUsablePathGoesBackToTheFileAndForgetsMemory) {
  const QString path = CalventoSettings::settingsFilePath();
  ASSERT_TRUE(QDir().mkpath(path));
  EXPECT_FALSE(CalventoSettings::chooseStorage().isEmpty());
  CalventoSettings().setInt("number", 5);
  ASSERT_TRUE(QDir(path).removeRecursively());
  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  int number = 1;
  EXPECT_FALSE(CalventoSettings().getInt("number", &number));
  EXPECT_TRUE(CalventoSettings().setInt("number", 6));
  EXPECT_TRUE(QFileInfo(path).isFile());
}

// The file is the user's: what it claims is not what a reader takes.
class HandWrittenSettingsTest : public CalventoSettingsTest {
 protected:
  static void writeFile(const QByteArray& text) {
    QDir().mkpath(QFileInfo(CalventoSettings::settingsFilePath()).path());
    QFile file(CalventoSettings::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
};

TEST_F(HandWrittenSettingsTest, AnArrayGivesAtMostTheCountAskedForWhateverSizeItClaims) {
  writeFile(
      "[names]\n1\\value=a\n2\\value=b\n3\\value=c\nsize=2147483647\n"
      "[negative]\n1\\value=a\nsize=-4\n");
  std::vector<QString> names;
  EXPECT_TRUE(CalventoSettings().getStringArray("names", &names, 2));
  EXPECT_EQ(names, (std::vector<QString>{"a", "b"}));
  // Entries the size promises but the file lacks are no elements.
  EXPECT_TRUE(CalventoSettings().getStringArray("names", &names, 5));
  EXPECT_EQ(names, (std::vector<QString>{"a", "b", "c"}));
  EXPECT_FALSE(CalventoSettings().getStringArray("negative", &names, 5));
  EXPECT_TRUE(names.empty());
}

TEST_F(HandWrittenSettingsTest, IntsOutsideTheirRangeOrNotIntsKeepTheCallersValue) {
  writeFile(
      "[General]\nlow=-2\nhigh=2147483647\nedge=4\ntext=abc\nhuge=99999999999\n"
      "empty=\n");
  CalventoSettings settings;
  for (const char* key : {"low", "high", "text", "huge", "empty"}) {
    int value = 1;
    EXPECT_FALSE(settings.getIntInRange(key, 0, 4, &value)) << key;
    EXPECT_EQ(value, 1) << key;
  }
  int value = 1;
  EXPECT_TRUE(settings.getIntInRange("edge", 0, 4, &value));
  EXPECT_EQ(value, 4);
  value = 1;
  EXPECT_FALSE(settings.getInt("text", &value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(settings.getInt("low", &value));
  EXPECT_EQ(value, -2);
}

// A settings file with junk keys beside the one kept, as a fault leaves it: too many keys
// for Qt to keep a parse of the file between two of its readers, so each reader that opens
// the file reads all of it.
QByteArray withJunkKeys(int kept, qsizetype bytes) {
  QByteArray text = "[General]\nkept=" + QByteArray::number(kept) + "\n";
  for (int key = 0; text.size() < bytes; ++key) text += "k" + QByteArray::number(key) + "=1\n";
  return text;
}

// The start reads the file once, however many settings objects the session makes, and each
// change is in the file when its setter returns, so a process killed later loses none of it.
// A 10 MB file used to be read 29 times and rewritten 10 times in one start.
TEST_F(HandWrittenSettingsTest, AFileAtTheBoundIsReadOnceAndEveryChangeReachesIt) {
  constexpr auto kBound = static_cast<qsizetype>(CalventoSettings::kMaxBytes);
  QByteArray text = withJunkKeys(7, kBound - 200);
  text += ";" + QByteArray(kBound - text.size() - 2, 'x') + "\n";
  ASSERT_EQ(text.size(), kBound);
  writeFile(text);
  testsupport::FileReadCounter counter(CalventoSettings::settingsFilePath());
  ASSERT_TRUE(counter.isWatching());

  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  int testReads = 0;
  for (int round = 1; round <= 2; ++round) {
    int kept = 0;
    EXPECT_TRUE(CalventoSettings().getInt("kept", &kept));
    EXPECT_EQ(kept, 7);
    EXPECT_TRUE(CalventoSettings().setInt("round", round));
    EXPECT_TRUE(CalventoSettings().setStringArray("names", {"a", QString::number(round)}));
    const int readsBefore = counter.reads();
    const QByteArray stored = fileBytes();
    testReads += counter.reads() - readsBefore;
    EXPECT_TRUE(stored.contains("round=" + QByteArray::number(round))) << round;
    EXPECT_TRUE(stored.contains("2\\value=" + QByteArray::number(round))) << round;
  }
  EXPECT_EQ(counter.reads() - testReads, 1);
}

// A change made by someone else while the session runs is read, once.
TEST_F(HandWrittenSettingsTest, AFileChangedBySomeoneElseIsReadOnceMore) {
  writeFile(withJunkKeys(7, 100000));
  testsupport::FileReadCounter counter(CalventoSettings::settingsFilePath());
  ASSERT_TRUE(counter.isWatching());
  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  int kept = 0;
  for (int use = 0; use < 3; ++use) EXPECT_TRUE(CalventoSettings().getInt("kept", &kept));
  EXPECT_EQ(kept, 7);
  EXPECT_EQ(counter.reads(), 1);
  writeFile(withJunkKeys(8, 100000));
  for (int use = 0; use < 3; ++use) EXPECT_TRUE(CalventoSettings().getInt("kept", &kept));
  EXPECT_EQ(kept, 8);
  EXPECT_EQ(counter.reads(), 2);
}

// What a start may not change at the path: the entry, its size and its time.
QString entryState(const QString& path) {
  struct stat entry {};
  if (::lstat(QFile::encodeName(path).constData(), &entry) != 0) return QStringLiteral("none");
  return QStringLiteral("inode %1 size %2 time %3.%4")
      .arg(entry.st_ino)
      .arg(entry.st_size)
      .arg(entry.st_mtim.tv_sec)
      .arg(entry.st_mtim.tv_nsec);
}

// Settings text that a reader of the file would find, stretched to a size by a hole.
bool writeStretchedFile(const QString& path, qint64 size) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("[General]\nkept=9\n") > 0 &&
         file.resize(size);
}

// Past the most the session writes, a file is set aside before a byte of it is read: parsing
// holds many times a file's size in memory, and a 100 MB file took a minute and a gigabyte
// before any window.
constexpr qint64 kPastTheWrittenBound = static_cast<qint64>(CalventoSettings::kMaxWrittenBytes) + 1;

class OversizedFileSession : public HandWrittenSettingsTest {
 protected:
  void TearDown() override {
    HandWrittenSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }
};

struct OversizedCase {
  const char* name;
  qint64 size;
};

class OversizedFileTest : public OversizedFileSession,
                          public testing::WithParamInterface<OversizedCase> {};

TEST_P(OversizedFileTest, GivesAMemorySessionAndLeavesTheFileUnopened) {
  const QString path = CalventoSettings::settingsFilePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  ASSERT_TRUE(writeStretchedFile(path, GetParam().size));
  const QString before = entryState(path);
  testsupport::FileReadCounter counter(path);
  ASSERT_TRUE(counter.isWatching());

  EXPECT_EQ(CalventoSettings::chooseStorage().toStdString(),
            ('"' + path + "\" is a file larger than 1 MB").toStdString());
  int kept = 1;
  EXPECT_FALSE(CalventoSettings().getInt("kept", &kept)) << "the first-start value stands";
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(CalventoSettings().setInt("number", 5));
  int number = 0;
  EXPECT_TRUE(CalventoSettings().getInt("number", &number));
  EXPECT_EQ(number, 5);
  EXPECT_EQ(counter.opens(), 0);
  EXPECT_EQ(entryState(path).toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Sizes, OversizedFileTest,
                         testing::Values(OversizedCase{"one_byte_past_the_most_the_session_writes",
                                                       kPastTheWrittenBound},
                                         OversizedCase{"sparse_two_gigabytes", qint64{2} << 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file someone else stretches past the bound while the session runs is not read again: the
// session keeps its values in memory and leaves the file as it is.
TEST_F(OversizedFileSession, AFileGrownPastTheBoundWhileRunningIsNotReadAgain) {
  const QString path = CalventoSettings::settingsFilePath();
  writeFile("[General]\nkept=7\n");
  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  EXPECT_TRUE(CalventoSettings().setInt("number", 5));
  ASSERT_TRUE(writeStretchedFile(path, kPastTheWrittenBound));
  const QString before = entryState(path);
  testsupport::FileReadCounter counter(path);
  ASSERT_TRUE(counter.isWatching());

  int kept = 0;
  int number = 0;
  EXPECT_TRUE(CalventoSettings().getInt("kept", &kept));
  EXPECT_EQ(kept, 7);
  EXPECT_TRUE(CalventoSettings().setInt("more", 1));
  EXPECT_TRUE(CalventoSettings().getInt("number", &number));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(CalventoSettings().getInt("more", &number));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(counter.opens(), 0);
  EXPECT_EQ(entryState(path).toStdString(), before.toStdString());
}

// Each time the session tells of a failed write, the reason it gives: when it leaves its file
// for memory, and when it leaves the changes to a later write.
class KeptInMemoryReasons {
 public:
  KeptInMemoryReasons() {
    CalventoSettings::setFailedWriteHandler(
        [this](const QString& reason, CalventoSettings::FailedWrite how) {
          (how == CalventoSettings::FailedWrite::kKeptInMemory ? reasons_ : laterReasons_)
              .push_back(reason.toStdString());
        });
  }
  ~KeptInMemoryReasons() { CalventoSettings::setFailedWriteHandler({}); }
  const std::vector<std::string>& reasons() const { return reasons_; }
  const std::vector<std::string>& laterReasons() const { return laterReasons_; }

 private:
  std::vector<std::string> reasons_;
  std::vector<std::string> laterReasons_;
};

std::string quotedSettingsPath() {
  return '"' + CalventoSettings::settingsFilePath().toStdString() + '"';
}

// Someone else stretches the file past the bound between a settings object's making and its
// setter: the setter had Qt read the whole file again before it wrote it back.
TEST_F(OversizedFileSession, AFileGrownPastTheBoundBeforeAWriteIsNotReadAgain) {
  const QString path = CalventoSettings::settingsFilePath();
  writeFile("[General]\nkept=7\n");
  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  KeptInMemoryReasons told;
  CalventoSettings settings;
  ASSERT_TRUE(writeStretchedFile(path, kPastTheWrittenBound));
  const QString before = entryState(path);
  testsupport::FileReadCounter counter(path);
  ASSERT_TRUE(counter.isWatching());

  EXPECT_TRUE(settings.setInt("number", 5));
  EXPECT_EQ(counter.opens(), 0);
  EXPECT_EQ(entryState(path).toStdString(), before.toStdString());
  EXPECT_EQ(told.reasons(),
            (std::vector<std::string>{quotedSettingsPath() + " is a file larger than 1 MB"}));
  int kept = 0;
  int number = 0;
  EXPECT_TRUE(settings.getInt("kept", &kept));
  EXPECT_TRUE(settings.getInt("number", &number));
  EXPECT_EQ(kept, 7);
  EXPECT_EQ(number, 5);
}

// A file in the session's own form, of the given size: what a session wrote, grown past 1 MB by
// its escapes.
QByteArray sessionFormFile(qsizetype size) {
  constexpr auto kBound = static_cast<qsizetype>(CalventoSettings::kMaxWrittenBytes);
  // Each "k00000=" line of a thousand letters takes 1008 bytes, and 1006 units held.
  SettingsValues values = {{"kept", {.text = "7"}}, {"last", {}}};
  for (qsizetype key = 0; key < (size - 64) / 1008; ++key) {
    values.insert(QStringLiteral("k%1").arg(key, 5, 10, QChar('0')), {.text = QString(1000, 'x')});
  }
  values["last"].text = QString(size - settingsIniText(values, kBound).value_or("").size(), 'x');
  return settingsIniText(values, kBound).value_or("");
}

// A change that would take the file past the most the session writes used to be written, and
// the next start set the whole file aside unread.
TEST_F(OversizedFileSession, AChangeThatWouldTakeTheFilePastTheBoundLeavesItWhole) {
  const QByteArray file =
      sessionFormFile(static_cast<qsizetype>(CalventoSettings::kMaxWrittenBytes) - 100);
  ASSERT_EQ(file.size(), static_cast<qsizetype>(CalventoSettings::kMaxWrittenBytes) - 100);
  writeFile(file);
  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  KeptInMemoryReasons told;

  EXPECT_TRUE(CalventoSettings().setString("long", QString(200, 'x')));
  EXPECT_TRUE(fileBytes() == file) << "the file was written";
  EXPECT_EQ(told.reasons(), (std::vector<std::string>{quotedSettingsPath() +
                                                      " would become a file larger than 7 MB"}));
  QString text;
  EXPECT_TRUE(CalventoSettings().getString("long", &text));
  EXPECT_EQ(text.size(), 200);
  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  int kept = 0;
  EXPECT_TRUE(CalventoSettings().getInt("kept", &kept));
  EXPECT_EQ(kept, 7);
}

// A file within 1 MB that the session's own form makes longer, in each way it can: the file is
// read, the session's changes reach it, and the next start reads what was written.
struct GrowingFileCase {
  const char* name;
  std::function<QByteArray()> file;
};

void PrintTo(const GrowingFileCase& shape, std::ostream* out) {
  *out << shape.name;
}

class GrowingFileTest : public HandWrittenSettingsTest,
                        public testing::WithParamInterface<GrowingFileCase> {
 protected:
  void TearDown() override {
    HandWrittenSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }
};

// The first write was refused as a file past 1 MB, the file kept, and every change of the
// session lost at its end.
TEST_P(GrowingFileTest, TheChangesReachTheFileAndTheNextStartReadsItBack) {
  const QByteArray file = GetParam().file();
  ASSERT_LE(file.size(), static_cast<qsizetype>(CalventoSettings::kMaxBytes));
  writeFile(file);
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  std::optional<SettingsValues> held = settingsIniValues(file, CalventoSettings::kMaxWrittenBytes);
  ASSERT_TRUE(held);
  held->insert("sMainWindowX", {.text = "13"});
  KeptInMemoryReasons told;

  EXPECT_TRUE(CalventoSettings().setInt("sMainWindowX", 13));
  EXPECT_EQ(told.reasons(), std::vector<std::string>());
  const QByteArray written = fileBytes();
  EXPECT_GT(written.size(), static_cast<qsizetype>(CalventoSettings::kMaxBytes));
  ASSERT_EQ(CalventoSettings::chooseStorage().toStdString(), "");
  EXPECT_TRUE(settingsIniValues(written, CalventoSettings::kMaxWrittenBytes) == held);
  int x = 0;
  int kept = 0;
  EXPECT_TRUE(CalventoSettings().getInt("sMainWindowX", &x));
  EXPECT_TRUE(CalventoSettings().getInt("kept", &kept));
  EXPECT_EQ(x, 13);
  EXPECT_EQ(kept, 7);
}

constexpr auto kFileBound = static_cast<qsizetype>(CalventoSettings::kMaxBytes);
const QByteArray kKeptHead = "[General]\nkept=7\n";

// The head and the numbered lines after it, as many as the bound takes.
QByteArray filled(const QByteArray& head, const std::function<QByteArray(int)>& line) {
  QByteArray text = head;
  for (int index = 0;; ++index) {
    const QByteArray more = line(index);
    if (text.size() + more.size() > kFileBound) return text;
    text += more;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GrowingFileTest,
    testing::Values(
        // ", " for each comma.
        GrowingFileCase{
            .name = "list_of_600000_commas",
            .file = [] { return kKeptHead + "list=" + QByteArray(600000, ',') + "\n"; }},
        // "\x1" and the like for each.
        GrowingFileCase{.name = "400_KB_of_control_bytes",
                        .file =
                            [] {
                              QByteArray bytes;
                              for (int i = 0; bytes.size() < 400000; ++i) {
                                const char code = static_cast<char>(1 + i % 31);
                                if (code != '\n' && code != '\r') bytes += code;
                              }
                              return kKeptHead + "bytes=" + bytes + "\n";
                            }},
        // "%UFFFD" for each byte.
        GrowingFileCase{
            .name = "175_KB_section_name_that_is_no_UTF_8",
            .file = [] { return kKeptHead + "[" + QByteArray(175000, '\xff') + "]\nk=1\n"; }},
        // "\x61" for each letter that would lengthen the escape before it.
        GrowingFileCase{
            .name = "nul_escape_and_330000_letters",
            .file = [] { return kKeptHead + "text=\\0" + QByteArray(330000, 'a') + "\n"; }},
        // A blank line before each.
        GrowingFileCase{.name = "sections_up_to_the_bound",
                        .file =
                            [] {
                              return filled(kKeptHead, [](int i) {
                                return "[s" + QByteArray::number(i) + "]\nk=1\n";
                              });
                            }},
        // The worst: six bytes for each, to the bound.
        GrowingFileCase{.name = "key_that_is_no_UTF_8_to_the_bound",
                        .file =
                            [] {
                              return kKeptHead +
                                     QByteArray(kFileBound - kKeptHead.size() - 3, '\xff') + "=1\n";
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the session could not write back, or not read again once written, is set aside at the
// start with the reason, and left as it is.
struct OutOfBoundsCase {
  const char* name;
  std::function<QByteArray()> file;
  // After the quoted settings path.
  const char* reason;
};

void PrintTo(const OutOfBoundsCase& shape, std::ostream* out) {
  *out << shape.name;
}

class OutOfBoundsFileTest : public OversizedFileSession,
                            public testing::WithParamInterface<OutOfBoundsCase> {};

TEST_P(OutOfBoundsFileTest, IsSetAsideWithItsReasonAndLeftAsItIs) {
  writeFile(GetParam().file());
  const QString before = entryState(CalventoSettings::settingsFilePath());
  EXPECT_EQ(CalventoSettings::chooseStorage().toStdString(),
            quotedSettingsPath() + GetParam().reason);
  EXPECT_TRUE(CalventoSettings().setInt("number", 5));
  int number = 0;
  EXPECT_TRUE(CalventoSettings().getInt("number", &number));
  EXPECT_EQ(number, 5);
  EXPECT_EQ(entryState(CalventoSettings::settingsFilePath()).toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OutOfBoundsFileTest,
    testing::Values(
        // Each key takes the section's name again: 100 GB for a file within 1 MB, read.
        OutOfBoundsCase{.name = "long_section_name_over_many_keys",
                        .file =
                            [] {
                              return filled("[" + QByteArray(50000, 'n') + "]\n", [](int i) {
                                return "k" + QByteArray::number(i) + "=\n";
                              });
                            },
                        .reason = " holds more than 7 MB of keys and values"},
        // Each line takes what follows the group's name again, six bytes for each byte that is
        // no UTF-8: gigabytes once written.
        OutOfBoundsCase{.name = "slashed_section_name_over_many_keys",
                        .file =
                            [] {
                              QByteArray text = "[g\\" + QByteArray(1000, '\xff') + "]\n";
                              for (int i = 0; i < 1300; ++i) {
                                text += "k" + QByteArray::number(i) + "=\n";
                              }
                              return text;
                            },
                        .reason = " would become a file larger than 7 MB"},
        // Past 1 MB, only the session's own form is read.
        OutOfBoundsCase{.name = "not_the_sessions_form_past_1_MB",
                        .file = [] { return withJunkKeys(7, kFileBound + 1); },
                        .reason = " is a file larger than 1 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ten recent files that take a settings file past 1 KB.
std::vector<QString> tenRecentPaths() {
  std::vector<QString> paths;
  for (int i = 0; i < 10; ++i) {
    paths.push_back(QStringLiteral("/home/someone/Music/Songs of the year %1/%2 a song with a "
                                   "name as long as a line of this file.mid")
                        .arg(2010 + i)
                        .arg(i));
  }
  return paths;
}

// A session over a settings file larger than 1 KB, so that a write under a 1 KB file-size
// limit cannot replace it whole.
class FailedWriteTest : public CalventoSettingsTest {
 protected:
  void SetUp() override {
    CalventoSettingsTest::SetUp();
    placeSettings();
    ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
    CalventoSettings settings;
    settings.setInts({{"sMainWindowX", 150}, {"sMainWindowY", 120}});
    settings.setStringArray("recent_filepath_array", tenRecentPaths());
    before_ = fileBytes();
    ASSERT_GT(before_.size(), kLimit);
  }
  void TearDown() override {
    CalventoSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }

  // The next start finds the file as it was: every key, the last ones too.
  static void expectTheNextStartToFindTheWholeFile() {
    ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
    CalventoSettings settings;
    std::vector<QString> recent;
    int x = 0;
    int y = 0;
    EXPECT_TRUE(settings.getStringArray("recent_filepath_array", &recent, 10));
    EXPECT_TRUE(settings.getInt("sMainWindowX", &x));
    EXPECT_TRUE(settings.getInt("sMainWindowY", &y));
    EXPECT_EQ(recent, tenRecentPaths());
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 120);
  }

  // Where the case keeps its settings, before the session is chosen.
  virtual void placeSettings() {}

  static constexpr qsizetype kLimit = 1024;
  QByteArray before_;
};

// Every road that changes a setting, each with what the session must then hold.
struct WriteRoad {
  const char* name;
  std::function<bool(CalventoSettings&)> write;
  std::function<bool(CalventoSettings&)> holds;
};

void PrintTo(const WriteRoad& road, std::ostream* out) {
  *out << road.name;
}

class FailedWriteRoadTest : public FailedWriteTest,
                            public testing::WithParamInterface<WriteRoad> {};

// Under a file-size limit Qt's writer renamed the cut file over the whole one and reported no
// error: the keys past the cut were gone at the next start, without a word.
TEST_P(FailedWriteRoadTest, LeavesTheFileWholeAndTheChangeInMemoryAndSaysWhyOnce) {
  KeptInMemoryReasons told;
  {
    testsupport::FileSizeLimit limit(kLimit);
    CalventoSettings settings;
    EXPECT_TRUE(GetParam().write(settings));
  }
  // Whatever would write later, a queued write or the next setter, leaves the file alone too.
  QCoreApplication::processEvents();
  EXPECT_TRUE(CalventoSettings().setInt("later", 1));
  EXPECT_EQ(fileBytes().toStdString(), before_.toStdString());
  EXPECT_EQ(told.reasons(), (std::vector<std::string>{quotedSettingsPath() +
                                                      " cannot be written (File too large)"}));
  CalventoSettings settings;
  EXPECT_TRUE(GetParam().holds(settings));
  EXPECT_TRUE(settings.contains("later"));
  expectTheNextStartToFindTheWholeFile();
}

INSTANTIATE_TEST_SUITE_P(
    Setters, FailedWriteRoadTest,
    testing::Values(
        WriteRoad{.name = "int",
                  .write = [](CalventoSettings& s) { return s.setInt("sMainWindowX", 151); },
                  .holds =
                      [](CalventoSettings& s) {
                        int x = 0;
                        return s.getInt("sMainWindowX", &x) && x == 151;
                      }},
        WriteRoad{.name = "ints",
                  .write =
                      [](CalventoSettings& s) {
                        return s.setInts({{"sMainWindowX", 151}, {"sMainWindowY", 121}});
                      },
                  .holds =
                      [](CalventoSettings& s) {
                        int x = 0;
                        int y = 0;
                        return s.getInt("sMainWindowX", &x) && s.getInt("sMainWindowY", &y) &&
                               x == 151 && y == 121;
                      }},
        WriteRoad{.name = "string",
                  .write = [](CalventoSettings& s) { return s.setString("model_mode", "TRA"); },
                  .holds =
                      [](CalventoSettings& s) {
                        QString mode;
                        return s.getString("model_mode", &mode) && mode == "TRA";
                      }},
        WriteRoad{.name = "font",
                  .write = [](CalventoSettings& s) { return s.setFont("font", QFont("Sans", 17)); },
                  .holds =
                      [](CalventoSettings& s) {
                        QFont font;
                        return s.getFont("font", &font) && font.pointSize() == 17;
                      }},
        WriteRoad{
            .name = "intArray",
            .write =
                [](CalventoSettings& s) {
                  return s.setIntArray("numbers", {4, 5});
                },
            .holds =
                [](CalventoSettings& s) {
                  std::vector<int> numbers;
                  return s.getIntArray("numbers", &numbers, 8) && numbers == std::vector<int>{4, 5};
                }},
        WriteRoad{.name = "stringArray",
                  .write =
                      [](CalventoSettings& s) {
                        return s.setStringArray("recent_filepath_array", {"/new.mid"});
                      },
                  .holds =
                      [](CalventoSettings& s) {
                        std::vector<QString> recent;
                        return s.getStringArray("recent_filepath_array", &recent, 10) &&
                               recent == std::vector<QString>{"/new.mid"};
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder's flags must not outlive a crashed case in the shared test home, so this case
// keeps its settings in a data folder of its own.
class FolderThatTakesNoFileTest : public FailedWriteTest {
 protected:
  void placeSettings() override {
    ASSERT_TRUE(home_.isValid());
    keptDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path()));
    QStandardPaths::setTestModeEnabled(false);
  }
  void TearDown() override {
    FailedWriteTest::TearDown();
    QStandardPaths::setTestModeEnabled(true);
    if (keptDataHome_.isEmpty()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", keptDataHome_);
    }
    CalventoSettings::chooseStorage();
  }

  QTemporaryDir home_;
  QByteArray keptDataHome_;
};

// The reason told for a settings folder that takes no new file.
std::string folderCannotBeWritten(int error) {
  return "the folder \"" + QFileInfo(CalventoSettings::settingsFilePath()).path().toStdString() +
         "\" cannot be written (" + std::strerror(error) + ")";
}

// A read-only folder, or one on a read-only or full disk, dropped every change without a word.
TEST_F(FolderThatTakesNoFileTest, KeepsTheChangeInMemoryAndSaysWhy) {
  KeptInMemoryReasons told;
  {
    FolderThatTakesNoFile folder(QFileInfo(CalventoSettings::settingsFilePath()).path());
    if (folder.error() == 0) GTEST_SKIP() << "nothing keeps this process from writing a folder";
    EXPECT_TRUE(CalventoSettings().setInt("sMainWindowX", 151));
    EXPECT_EQ(told.reasons(), (std::vector<std::string>{folderCannotBeWritten(folder.error())}));
  }
  EXPECT_TRUE(CalventoSettings().setInt("later", 1));
  EXPECT_EQ(fileBytes().toStdString(), before_.toStdString());
  EXPECT_EQ(told.reasons().size(), 1u);
  int x = 0;
  EXPECT_TRUE(CalventoSettings().getInt("sMainWindowX", &x));
  EXPECT_EQ(x, 151);
  expectTheNextStartToFindTheWholeFile();
}

// The lock of a process that no longer runs, on this host.
bool writeLockOfAGoneProcess(const QString& path) {
  QFile lock(path);
  return lock.open(QIODevice::WriteOnly) && lock.write(testsupport::goneProcessLockLines()) > 0;
}

// A process out of file handles for a moment, at the first file a write or a read opens: the
// lock, the file beside it, the file a peer changed, read again by a settings object or under
// the lock, or a stale lock read to learn whether its owner is gone.
struct ShortOfHandlesCase {
  const char* name;
  // The files that still open.
  int spare;
  bool peerWroteBefore;
  // Made before the peer wrote, the settings object does not read the file again: its write
  // does, under the lock.
  bool objectMadeBefore;
  // What the reason says cannot be done to the file.
  const char* cannotBe;
  bool staleLockLeft = false;
};

void PrintTo(const ShortOfHandlesCase& c, std::ostream* out) {
  *out << c.name;
}

class ShortOfFileHandlesTest : public CalventoSettingsTest,
                               public testing::WithParamInterface<ShortOfHandlesCase> {};

// No file handle to spare was told as a folder that cannot be written, or a file that cannot
// be read, for good: no later change reached the file once handles were free again.
TEST_P(ShortOfFileHandlesTest, TheWriteIsTriedAgainOnceThereAreHandles) {
  const ShortOfHandlesCase& c = GetParam();
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  ASSERT_TRUE(CalventoSettings().setInt("kept", 7));
  std::optional<CalventoSettings> settings;
  if (c.objectMadeBefore) settings.emplace();
  if (c.peerWroteBefore) {
    QSettings peersWrite(CalventoSettings::settingsFilePath(), QSettings::IniFormat);
    peersWrite.setValue("peer", 5);
  }
  if (c.staleLockLeft) {
    ASSERT_TRUE(writeLockOfAGoneProcess(CalventoSettings::settingsFilePath() + ".lock"));
  }
  const QByteArray before = fileBytes();
  KeptInMemoryReasons told;
  {
    testsupport::OpenFileLimit limit(c.spare);
    if (!settings) settings.emplace();
    EXPECT_TRUE(settings->setInt("sMainWindowX", 151));
  }
  EXPECT_EQ(fileBytes().toStdString(), before.toStdString());
  EXPECT_EQ(told.laterReasons(), (std::vector<std::string>{quotedSettingsPath() + " cannot be " +
                                                           c.cannotBe + " (Too many open files)"}));
  EXPECT_TRUE(CalventoSettings().setInt("later", 1));
  EXPECT_EQ(told.reasons(), std::vector<std::string>());
  const QVariantMap stored = testsupport::readByQt(fileBytes());
  EXPECT_EQ(stored.value("sMainWindowX").toInt(), 151);
  EXPECT_EQ(stored.value("later").toInt(), 1);
  EXPECT_EQ(stored.value("kept").toInt(), 7);
  EXPECT_EQ(stored.value("peer").toInt(), c.peerWroteBefore ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Opens, ShortOfFileHandlesTest,
    testing::Values(ShortOfHandlesCase{"the_locks", 0, false, false, "written"},
                    ShortOfHandlesCase{"the_staged_files", 1, false, false, "written"},
                    ShortOfHandlesCase{"a_changed_file_read_by_a_new_settings_object", 0, true,
                                       false, "written"},
                    ShortOfHandlesCase{"a_changed_file_read_under_the_lock", 1, true, true, "read"},
                    // Its removal lock takes the one handle: the stale lock was told as one
                    // that stayed taken, after a second's wait.
                    ShortOfHandlesCase{"a_stale_lock_a_gone_process_left", 1, false, false,
                                       "written", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalventoSettingsTest, ADataLocationEndingInSlashesGivesOneSlashBeforeTheMakersFolder) {
  QStandardPaths::setTestModeEnabled(false);
  const QByteArray kept = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/tavirel-data//");
  const QString folder = CalventoSettings::settingsFolderPath();
  const QString file = CalventoSettings::settingsFilePath();
  const QString voices = CalventoSettings::voiceListFilePath();
  if (kept.isEmpty()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", kept);
  }
  QStandardPaths::setTestModeEnabled(true);
  EXPECT_EQ(folder, "/tmp/tavirel-data/Corvane/Tavirel/");
  EXPECT_EQ(file, "/tmp/tavirel-data/Corvane/Tavirel/Tavirel.ini");
  EXPECT_EQ(voices, "/tmp/tavirel-data/Corvane/Tavirel/voicelist.txt");
}

// Where two files part, for a message that does not print a file of 400 KB.
std::string firstDifference(const QByteArray& actual, const QByteArray& expected) {
  qsizetype at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  if (at == actual.size() && at == expected.size()) return {};
  return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
         ", parting at " + std::to_string(at) + ": \"" + actual.mid(at, 40).toStdString() +
         "\" against \"" + expected.mid(at, 40).toStdString() + "\"";
}

// A value in one of Qt's other forms is no value for any getter, costs the start no more than
// its text and is written back as it stands. Qt's decoder ran out of stack at every start on
// the nested lists, reserved gigabytes for a claimed count, and encoded an image again at every
// write.
struct CarriedValueCase {
  const char* name;
  // The file, made when the case runs, and the file once sMainWindowX was set from 12 to 13.
  std::function<QByteArray()> file;
  std::function<QByteArray()> written;
  const char* carriedKey;
};

void PrintTo(const CarriedValueCase& road, std::ostream* out) {
  *out << road.name;
}

class CarriedValueTest : public HandWrittenSettingsTest,
                         public testing::WithParamInterface<CarriedValueCase> {
 protected:
  void TearDown() override {
    HandWrittenSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }
};

TEST_P(CarriedValueTest, TheRestIsReadAndAWriteCarriesTheValueAsItStands) {
  writeFile(GetParam().file());
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  CalventoSettings settings;
  int kept = 0;
  EXPECT_TRUE(settings.getInt("kept", &kept));
  EXPECT_EQ(kept, 7);
  QString text = "untouched";
  int number = 1;
  EXPECT_FALSE(settings.getString(GetParam().carriedKey, &text));
  EXPECT_FALSE(settings.getInt(GetParam().carriedKey, &number));
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(number, 1);
  EXPECT_TRUE(settings.setInt("sMainWindowX", 13));
  EXPECT_EQ(firstDifference(fileBytes(), GetParam().written()), "");
}

// The settings around one value in its file's own text; the key comes before "kept".
QByteArray aroundValue(const QByteArray& key, const QByteArray& text, int x) {
  return "[General]\n" + key + "=" + text + "\nkept=7\nsMainWindowX=" + QByteArray::number(x) +
         "\n";
}

// An image someone stored by hand: Qt's data stream of the image, a PNG of its own making.
QByteArray handWrittenImage(int x) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setQuality(0);
  QImage image(2000, 2000, QImage::Format_RGB32);
  image.fill(Qt::gray);
  writer.write(image);
  const QByteArray stream = QByteArray("\0\0\x10\x06\0\0\0\x01", 8) + png;
  return settingsIniText({{"image", {.text = "@Variant(" + QString::fromLatin1(stream) + ')'}},
                          {"kept", {.text = "7"}},
                          {"sMainWindowX", {.text = QString::number(x)}}},
                         CalventoSettings::kMaxWrittenBytes)
      .value_or(QByteArray());
}

// A file an earlier release left, written by Qt's own writer, with values of Qt's other kinds
// beside the application's.
QByteArray earlierReleasesFile(int x) {
  return testsupport::writtenByQt({{"kept", 7},
                                   {"sMainWindowX", x},
                                   {"rect", QRect(1, 2, 3, 4)},
                                   {"bytes", QByteArray("\x01\xff", 2)},
                                   {"names", QStringList{"a", "b, c"}},
                                   {"recent_filepath_array/1/value", "/songs/a, b.mid"},
                                   {"recent_filepath_array/size", 1}});
}

INSTANTIATE_TEST_SUITE_P(
    Values, CarriedValueTest,
    testing::Values(
        CarriedValueCase{
            .name = "lists_nested_22000_levels",
            .file = [] { return aroundValue("deep", testsupport::nestedListsVariant(22000), 12); },
            .written =
                [] { return aroundValue("deep", testsupport::nestedListsVariant(22000), 13); },
            .carriedKey = "deep"},
        CarriedValueCase{
            .name = "list_claiming_75000000_elements",
            .file = [] { return aroundValue("claims", testsupport::claimedListVariant(), 12); },
            .written = [] { return aroundValue("claims", testsupport::claimedListVariant(), 13); },
            .carriedKey = "claims"},
        CarriedValueCase{.name = "hand_written_image",
                         .file = [] { return handWrittenImage(12); },
                         .written = [] { return handWrittenImage(13); },
                         .carriedKey = "image"},
        CarriedValueCase{.name = "earlier_releases_file_with_values_of_other_kinds",
                         .file = [] { return earlierReleasesFile(12); },
                         .written = [] { return earlierReleasesFile(13); },
                         .carriedKey = "rect"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same values come back from memory and from a file written meanwhile by someone else: the
// session reads that file again on the road of its next write.
TEST_F(CarriedValueTest, AFileChangedBySomeoneElseIsReadAlikeOnTheWriteRoad) {
  writeFile("[General]\nkept=7\n");
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  CalventoSettings settings;
  writeFile(aroundValue("deep", testsupport::nestedListsVariant(22000), 12));
  EXPECT_TRUE(settings.setInt("sMainWindowX", 13));
  EXPECT_EQ(
      firstDifference(fileBytes(), aroundValue("deep", testsupport::nestedListsVariant(22000), 13)),
      "");
  QString text;
  EXPECT_FALSE(settings.getString("deep", &text));
}

// What stands at the lock's path, made in the case's own folders, and what a rescue at the
// deadline takes away.
struct LockObstacle {
  QString lockPath;
  QString spare;
};

struct LockObstacleCase {
  const char* name;
  std::function<bool(LockObstacle&)> make;
  // The reason told, with %1 for the settings path, %2 for the lock path and %3 for the spare
  // folder.
  const char* reason;
};

void PrintTo(const LockObstacleCase& obstacle, std::ostream* out) {
  *out << obstacle.name;
}

// Lets a writer held by the obstacle go on: a reader waiting in the open of a FIFO goes on once
// a writer opens it, a writer waiting for the lock once the folder is gone. The lock's removal
// locks go too, the removal lock's own among them.
void takeAway(LockObstacle& obstacle) {
  const QString& lock = obstacle.lockPath;
  for (const QString& path : {lock, lock + ".rmlock", lock + ".rmlock.rmlock"}) {
    const QByteArray local = QFile::encodeName(path);
    testsupport::freeFifoReaders(local.toStdString());
    ::unlink(local.constData());
    ::rmdir(local.constData());
  }
}

class LockObstacleTest : public CalventoSettingsTest,
                         public testing::WithParamInterface<LockObstacleCase> {
 protected:
  void SetUp() override {
    CalventoSettingsTest::SetUp();
    ASSERT_TRUE(spare_.isValid());
    ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
    ASSERT_TRUE(CalventoSettings().setInt("kept", 7));
    obstacle_.lockPath = CalventoSettings::settingsFilePath() + ".lock";
    obstacle_.spare = spare_.path();
    ASSERT_TRUE(GetParam().make(obstacle_));
  }
  void TearDown() override {
    takeAway(obstacle_);
    CalventoSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }

  QTemporaryDir spare_;
  LockObstacle obstacle_;
};

// A FIFO there held the window for ever, a folder kept it in the lock's wait for ever: each
// stays until someone takes it away, so no later write can have the lock. The write fails, told
// once, and the session goes on in memory without waiting at every write.
TEST_P(LockObstacleTest, AWriteEndsInTimeKeepsTheChangeInMemoryAndSaysWhyOnce) {
  const QByteArray before = fileBytes();
  const QString lockBefore = entryState(obstacle_.lockPath);
  KeptInMemoryReasons told;
  {
    testsupport::DeadlineRescue rescue(std::chrono::seconds(30), [this] { takeAway(obstacle_); });
    EXPECT_TRUE(CalventoSettings().setInt("sMainWindowX", 151));
    EXPECT_FALSE(rescue.rescued()) << "the write waited until the case took the obstacle away";
  }
  EXPECT_TRUE(CalventoSettings().setInt("later", 1));
  const QString reason = QString(GetParam().reason)
                             .replace("%1", CalventoSettings::settingsFilePath())
                             .replace("%2", obstacle_.lockPath)
                             .replace("%3", obstacle_.spare);
  EXPECT_EQ(told.reasons(), (std::vector<std::string>{reason.toStdString()}));
  EXPECT_EQ(told.laterReasons(), std::vector<std::string>());
  EXPECT_EQ(fileBytes().toStdString(), before.toStdString());
  EXPECT_EQ(entryState(obstacle_.lockPath).toStdString(), lockBefore.toStdString());
  int x = 0;
  EXPECT_TRUE(CalventoSettings().getInt("sMainWindowX", &x));
  EXPECT_EQ(x, 151);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, LockObstacleTest,
    testing::Values(
        LockObstacleCase{.name = "fifo",
                         .make =
                             [](LockObstacle& o) {
                               return ::mkfifo(QFile::encodeName(o.lockPath).constData(), 0600) ==
                                      0;
                             },
                         .reason = "\"%2\" is a named pipe (FIFO)"},
        LockObstacleCase{.name = "folder",
                         .make = [](LockObstacle& o) { return QDir().mkpath(o.lockPath); },
                         .reason = "\"%2\" is a folder"},
        LockObstacleCase{.name = "link_to_fifo",
                         .make =
                             [](LockObstacle& o) {
                               const QString pipe = o.spare + "/pipe";
                               return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 &&
                                      QFile::link(pipe, o.lockPath);
                             },
                         .reason = "\"%2\" is a link to \"%3/pipe\", a named pipe (FIFO)"},
        LockObstacleCase{
            .name = "link_to_dev_null",
            .make = [](LockObstacle& o) { return QFile::link("/dev/null", o.lockPath); },
            .reason = "\"%2\" is a link to \"/dev/null\", a character device"},
        // A stale lock goes only under its removal lock, which Qt's lock opened to read its
        // owner: a FIFO there held the window for ever, also behind a stale removal lock.
        LockObstacleCase{
            .name = "stale_lock_whose_removal_lock_is_a_fifo",
            .make =
                [](LockObstacle& o) {
                  return writeLockOfAGoneProcess(o.lockPath) &&
                         ::mkfifo(QFile::encodeName(o.lockPath + ".rmlock").constData(), 0600) == 0;
                },
            .reason = "\"%2.rmlock\" is a named pipe (FIFO)"},
        LockObstacleCase{.name = "stale_lock_whose_removal_lock_links_to_a_fifo",
                         .make =
                             [](LockObstacle& o) {
                               const QString pipe = o.spare + "/pipe";
                               return writeLockOfAGoneProcess(o.lockPath) &&
                                      ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 &&
                                      QFile::link(pipe, o.lockPath + ".rmlock");
                             },
                         .reason = "\"%2.rmlock\" is a link to \"%3/pipe\", a named pipe (FIFO)"},
        LockObstacleCase{
            .name = "stale_removal_lock_whose_own_is_a_fifo",
            .make =
                [](LockObstacle& o) {
                  return writeLockOfAGoneProcess(o.lockPath) &&
                         writeLockOfAGoneProcess(o.lockPath + ".rmlock") &&
                         ::mkfifo(QFile::encodeName(o.lockPath + ".rmlock.rmlock").constData(),
                                  0600) == 0;
                },
            .reason = "\"%2.rmlock.rmlock\" is a named pipe (FIFO)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A peer that holds the lock past the wait, as a writer stopped in its write or on a slow
// network folder does, and then lets it go. Qt's lock is the peer, as the releases before take
// it.
class LockTakenByAPeerTest : public CalventoSettingsTest {
 protected:
  void SetUp() override {
    CalventoSettingsTest::SetUp();
    // Named once the case's data location stands: the fixture's making came first, and a case
    // run alone named a folder that did not exist, so its lock was never taken.
    peer_.emplace(CalventoSettings::settingsFilePath() + ".lock");
    ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
    ASSERT_TRUE(CalventoSettings().setInt("kept", 7));
  }
  void TearDown() override {
    peer_->unlock();
    CalventoSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }

  // Each setter finding the lock taken ends within the wait; one that waited on is let go at
  // the deadline, and the case fails.
  void setWhileTaken(const std::function<bool(CalventoSettings&)>& set) {
    testsupport::DeadlineRescue rescue(std::chrono::seconds(30), [this] { peer_->unlock(); });
    CalventoSettings settings;
    EXPECT_TRUE(set(settings));
    EXPECT_FALSE(rescue.rescued()) << "the write waited until the case let the lock go";
  }

  // The quit's write while the peer holds the lock past a brief look: a brief look opens the lock
  // once a millisecond, 51 times at most, its pauses never shorter than asked, and the peer lets
  // go at the 60th.
  static void quitWhileThePeerHoldsPastABriefLook(QLockFile& peer) {
    testsupport::FileReadCounter looks(CalventoSettings::settingsFilePath() + ".lock");
    ASSERT_TRUE(looks.isWatching());
    constexpr int kMoreThanABriefLook = 60;
    std::atomic<bool> quitEnded{false};
    std::thread letsGo([&] {
      while (!quitEnded && looks.opens() < kMoreThanABriefLook) std::this_thread::yield();
      peer.unlock();
    });
    CalventoSettings::writeUnwrittenChanges();
    quitEnded = true;
    letsGo.join();
  }

  static std::string lockStayedTaken() {
    return quotedSettingsPath() + " cannot be written (its lock \"" +
           CalventoSettings::settingsFilePath().toStdString() + ".lock\" stayed taken for 1000 ms)";
  }

  std::optional<QLockFile> peer_;
};

// One busy second of the lock ended the file for the session: every later change, the quit's
// too, stayed in memory and the file kept the first place for good. A write that finds the lock
// taken now leaves its changes to the next one, which merges them with what the peer wrote
// meanwhile; a run of such writes is told once.
TEST_F(LockTakenByAPeerTest, TheNextWriteCarriesTheChangesAndKeepsThePeersKeys) {
  KeptInMemoryReasons told;
  const QByteArray before = fileBytes();
  ASSERT_TRUE(peer_->lock());
  setWhileTaken([](CalventoSettings& s) { return s.setInts({{"sMainWindowX", 151}}); });
  setWhileTaken([](CalventoSettings& s) { return s.setString("model_mode", "TRA"); });
  EXPECT_EQ(fileBytes().toStdString(), before.toStdString());
  EXPECT_EQ(told.laterReasons(), std::vector<std::string>{lockStayedTaken()});
  peer_->unlock();
  {
    // A peer of a release before writes a key of its own, under the lock, before the session's
    // next write.
    QSettings peersWrite(CalventoSettings::settingsFilePath(), QSettings::IniFormat);
    peersWrite.setValue("peer", 5);
  }
  int x = 0;
  EXPECT_TRUE(CalventoSettings().getInt("sMainWindowX", &x)) << "the session lost the change";
  EXPECT_EQ(x, 151);

  EXPECT_TRUE(CalventoSettings().setInt("later", 1));
  EXPECT_EQ(told.reasons(), std::vector<std::string>());
  EXPECT_EQ(told.laterReasons().size(), 1u);
  const QVariantMap stored = testsupport::readByQt(fileBytes());
  EXPECT_EQ(stored.value("sMainWindowX").toInt(), 151);
  EXPECT_EQ(stored.value("model_mode").toString(), "TRA");
  EXPECT_EQ(stored.value("later").toInt(), 1);
  EXPECT_EQ(stored.value("kept").toInt(), 7);
  EXPECT_EQ(stored.value("peer").toInt(), 5);

  // A write that got the lock ends the run: the next one that finds it taken is told again.
  ASSERT_TRUE(peer_->lock());
  setWhileTaken([](CalventoSettings& s) { return s.setInt("sMainWindowX", 152); });
  EXPECT_EQ(told.laterReasons().size(), 2u);
}

// The quit's write carries what the writes that found the lock taken left, when nothing else
// changes at the quit.
TEST_F(LockTakenByAPeerTest, TheQuitsWriteCarriesTheChangesLeft) {
  KeptInMemoryReasons told;
  ASSERT_TRUE(peer_->lock());
  setWhileTaken([](CalventoSettings& s) {
    return s.setStringArray("recent_filepath_array", {"/songs/a.mid", "/songs/b.mid"});
  });
  CalventoSettings::writeUnwrittenChanges();
  EXPECT_EQ(told.laterReasons().size(), 1u) << "a run of failed writes is told once";
  peer_->unlock();
  CalventoSettings::writeUnwrittenChanges();
  EXPECT_EQ(told.reasons(), std::vector<std::string>());
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  std::vector<QString> recent;
  EXPECT_TRUE(CalventoSettings().getStringArray("recent_filepath_array", &recent, 10));
  EXPECT_EQ(recent, (std::vector<QString>{"/songs/a.mid", "/songs/b.mid"}));
}

// A write refused at once, for want of a file handle, waited for nothing, yet the quit's last
// try after it looked only briefly, as after a write that waited the whole second: a peer that
// held the lock a little longer at the quit kept the change out of the file.
TEST_F(LockTakenByAPeerTest, AWriteRefusedAtOnceLeavesTheQuitItsWholeWait) {
  KeptInMemoryReasons told;
  {
    testsupport::OpenFileLimit limit(0);
    EXPECT_TRUE(CalventoSettings().setInt("sMainWindowX", 151));
  }
  ASSERT_EQ(told.laterReasons().size(), 1u);
  ASSERT_TRUE(peer_->lock());
  quitWhileThePeerHoldsPastABriefLook(*peer_);
  EXPECT_EQ(testsupport::readByQt(fileBytes()).value("sMainWindowX").toInt(), 151);
}

// Of three sessions writing at once on a loaded machine, one kept none of its keys: its first
// write waited the whole second, every later one looked briefly while the others wrote, and its
// quit, within a second of that wait, looked briefly too while the others' last writes held the
// lock. A brief look after the whole wait leaves the quit its whole wait.
TEST_F(LockTakenByAPeerTest, BriefLooksAfterAWholeWaitLeaveTheQuitItsWholeWait) {
  KeptInMemoryReasons told;
  ASSERT_TRUE(peer_->lock());
  setWhileTaken([](CalventoSettings& s) { return s.setInt("sMainWindowX", 151); });
  setWhileTaken([](CalventoSettings& s) { return s.setInt("sMainWindowY", 152); });
  quitWhileThePeerHoldsPastABriefLook(*peer_);
  const QVariantMap stored = testsupport::readByQt(fileBytes());
  EXPECT_EQ(stored.value("sMainWindowX").toInt(), 151);
  EXPECT_EQ(stored.value("sMainWindowY").toInt(), 152);
}

// One setter's values against a peer's write of the same ones, made while the session's change
// waited: for a write that found the lock taken, or in a settings object made before the peer
// wrote. The session's write lands last and must land whole.
struct WholeChangeCase {
  const char* name;
  // The session's values before, the peer's, and the session's change.
  std::function<void(CalventoSettings&)> before;
  std::function<void(QSettings&)> peers;
  std::function<void(CalventoSettings&)> change;
  bool lockTaken;
  // What the next start reads.
  std::function<std::string(CalventoSettings&)> read;
  std::string expected;
};

void PrintTo(const WholeChangeCase& c, std::ostream* out) {
  *out << c.name;
}

class WholeChangeTest : public LockTakenByAPeerTest,
                        public testing::WithParamInterface<WholeChangeCase> {};

// Only the values that differed from the session's went, and merged with the peer's: the recent
// list read back holding the peer's names around the session's one, a window at one session's x
// and the other's y.
TEST_P(WholeChangeTest, TheSessionsValuesLandTogether) {
  const WholeChangeCase& c = GetParam();
  {
    CalventoSettings settings;
    c.before(settings);
  }
  std::optional<CalventoSettings> madeBefore;
  if (c.lockTaken) {
    ASSERT_TRUE(peer_->lock());
    setWhileTaken([&c](CalventoSettings& s) {
      c.change(s);
      return true;
    });
    peer_->unlock();
  } else {
    madeBefore.emplace();
  }
  {
    QSettings peersWrite(CalventoSettings::settingsFilePath(), QSettings::IniFormat);
    c.peers(peersWrite);
  }
  if (madeBefore) c.change(*madeBefore);
  CalventoSettings::writeUnwrittenChanges();
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  CalventoSettings next;
  EXPECT_EQ(c.read(next), c.expected);
}

void writeQtArray(QSettings& file, const QString& key, const QStringList& elements) {
  file.beginWriteArray(key);
  for (qsizetype i = 0; i < elements.size(); ++i) {
    file.setArrayIndex(static_cast<int>(i));
    file.setValue("value", elements[i]);
  }
  file.endArray();
}

std::string recentList(CalventoSettings& settings) {
  std::vector<QString> recent;
  settings.getStringArray("recent_filepath_array", &recent, 10);
  return QStringList(recent.begin(), recent.end()).join(',').toStdString();
}

const WholeChangeCase kRecentList{.name = "recent_list_left_by_a_taken_lock",
                                  .before =
                                      [](CalventoSettings& s) {
                                        s.setStringArray("recent_filepath_array", {"a", "b"});
                                      },
                                  .peers =
                                      [](QSettings& f) {
                                        writeQtArray(f, "recent_filepath_array", {"x", "y", "z"});
                                      },
                                  .change =
                                      [](CalventoSettings& s) {
                                        s.setStringArray("recent_filepath_array", {"a", "c"});
                                      },
                                  .lockTaken = true,
                                  .read = recentList,
                                  .expected = "a,c"};

INSTANTIATE_TEST_SUITE_P(Setters, WholeChangeTest,
                         testing::Values(
                             kRecentList,
                             [] {
                               WholeChangeCase c = kRecentList;
                               c.name = "recent_list_of_an_object_made_before_the_peers_write";
                               c.lockTaken = false;
                               return c;
                             }(),
                             WholeChangeCase{
                                 .name = "window_place_left_by_a_taken_lock",
                                 .before =
                                     [](CalventoSettings& s) {
                                       s.setInts({{"sMainWindowX", 10}, {"sMainWindowY", 20}});
                                     },
                                 .peers =
                                     [](QSettings& f) {
                                       f.setValue("sMainWindowX", 500);
                                       f.setValue("sMainWindowY", 600);
                                     },
                                 .change =
                                     [](CalventoSettings& s) {
                                       s.setInts({{"sMainWindowX", 11}, {"sMainWindowY", 20}});
                                     },
                                 .lockTaken = true,
                                 .read =
                                     [](CalventoSettings& s) {
                                       int x = 0;
                                       int y = 0;
                                       s.getInt("sMainWindowX", &x);
                                       s.getInt("sMainWindowY", &y);
                                       return std::to_string(x) + "," + std::to_string(y);
                                     },
                                 .expected = "11,20"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock left by a process that is gone is taken over, unless the folder keeps it: on a
// read-only folder the wait for it never ended, and then it was told as a lock that stayed
// taken.
TEST_F(FolderThatTakesNoFileTest, AStaleLockItKeepsIsAWriteThatFailed) {
  const QString lockPath = CalventoSettings::settingsFilePath() + ".lock";
  ASSERT_TRUE(writeLockOfAGoneProcess(lockPath));
  KeptInMemoryReasons told;
  int refusal = 0;
  {
    FolderThatTakesNoFile folder(QFileInfo(CalventoSettings::settingsFilePath()).path());
    if (folder.error() == 0) GTEST_SKIP() << "nothing keeps this process from writing a folder";
    refusal = folder.error();
    testsupport::DeadlineRescue rescue(std::chrono::seconds(30), [lockPath] {
      FolderThatTakesNoFile::release(QFile::encodeName(QFileInfo(lockPath).path()).toStdString());
      QFile::remove(lockPath);
    });
    EXPECT_TRUE(CalventoSettings().setInt("sMainWindowX", 151));
    EXPECT_FALSE(rescue.rescued()) << "the write waited until the case took the lock away";
  }
  QFile::remove(lockPath);
  EXPECT_EQ(told.reasons(), (std::vector<std::string>{folderCannotBeWritten(refusal)}));
  EXPECT_EQ(told.laterReasons(), std::vector<std::string>());
  EXPECT_EQ(fileBytes().toStdString(), before_.toStdString());
  int x = 0;
  EXPECT_TRUE(CalventoSettings().getInt("sMainWindowX", &x));
  EXPECT_EQ(x, 151);
}

// Where a write's staged files lie, and the files of a killed writer among them.
struct LeftoverCase {
  const char* name;
  // Whether the settings path is a link to a file in another folder, beside which they lie.
  bool linked;
};

void PrintTo(const LeftoverCase& place, std::ostream* out) {
  *out << place.name;
}

class StagedLeftoverTest : public CalventoSettingsTest,
                           public testing::WithParamInterface<LeftoverCase> {
 protected:
  void TearDown() override {
    QFile::remove(CalventoSettings::settingsFilePath());
    QDir folder(QFileInfo(CalventoSettings::settingsFilePath()).path());
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
      if (name.startsWith("Tavirel.ini.tmp") || name.startsWith("Tavirel.inix") ||
          name.startsWith("Other.ini")) {
        QFile::remove(folder.filePath(name));
        QDir(folder.filePath(name)).removeRecursively();
      }
    }
    CalventoSettingsTest::TearDown();
    CalventoSettings::chooseStorage();
  }

  QTemporaryDir elsewhere_;
};

// A process number no process can have: the kernel hands out only numbers below its maximum.
// A row that must stay then stays by its own check, not because its process runs.
QString numberOfNoProcess() {
  QFile maximum(QStringLiteral("/proc/sys/kernel/pid_max"));
  bool isNumber = false;
  const qint64 number =
      maximum.open(QIODevice::ReadOnly) ? maximum.readAll().trimmed().toLongLong(&isNumber) : 0;
  return QString::number(isNumber ? number : qint64{4194304});
}

// A process killed during a write left its staged file for good. Only names a staged file of
// the settings is given are taken, and only regular files: a similar name stays.
TEST_P(StagedLeftoverTest, TheFirstWriteRemovesAKilledWritersStagedFilesAndNothingElse) {
  const QString path = CalventoSettings::settingsFilePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  ASSERT_TRUE(elsewhere_.isValid());
  QString target = path;
  if (GetParam().linked) {
    target = elsewhere_.filePath("real.ini");
    QFile real(target);
    ASSERT_TRUE(real.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(target, path));
  }
  const QFileInfo targetInfo(target);
  const QDir folder = targetInfo.dir();
  const QString name = targetInfo.fileName();
  // Of processes gone (no process number reaches 4194304), and of this one, which writes none
  // while it looks.
  const QStringList leftovers = {name + ".tmp4194304_0", name + ".tmp2147483646_99",
                                 name + ".tmp" + QString::number(::getpid()) + "_0"};
  const QString gone = numberOfNoProcess();
  const QString staged = name + ".tmp" + gone;
  QStringList kept = {name + ".tmp",
                      staged,
                      staged + "_",
                      staged + "_0.bak",
                      name + ".tmpx_0",
                      name + ".tmp0" + gone + "_0",
                      staged + "_100",
                      name + ".tmp0_0",
                      name + ".tmp-1_0",
                      staged + "_01",
                      "Other.ini.tmp" + gone + "_0",
                      name + "x.tmp" + gone + "_0"};
  for (const QString& file : leftovers + kept) {
    QFile made(folder.filePath(file));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << file.toStdString();
  }
  // Not files of the settings' own: a folder, a link and a FIFO by a staged file's name, and
  // where the settings path is a link, a staged file's name beside the link.
  ASSERT_TRUE(folder.mkdir(staged + "_1"));
  ASSERT_TRUE(
      QFile::link(folder.filePath("Other.ini.tmp" + gone + "_0"), folder.filePath(staged + "_2")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(staged + "_3")).constData(), 0600), 0);
  kept << staged + "_1" << staged + "_2" << staged + "_3";
  // A writer that still runs, reaching the target by a path of its own, under another lock: its
  // staged file was taken from under it. The test's parent stands in for it, as a child would
  // mean a fork, which a ThreadSanitizer build refuses once threads run.
  const QString written = name + ".tmp" + QString::number(::getppid()) + "_0";
  QFile running(folder.filePath(written));
  ASSERT_TRUE(running.open(QIODevice::WriteOnly));
  running.close();
  kept << written;
  const QString beside = path + ".tmp" + gone + "_4";
  if (GetParam().linked) {
    QFile besideTheLink(beside);
    ASSERT_TRUE(besideTheLink.open(QIODevice::WriteOnly));
  }

  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  EXPECT_TRUE(CalventoSettings().setInt("sMainWindowX", 151));
  for (const QString& file : leftovers) {
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(file))) << file.toStdString();
  }
  for (const QString& file : kept) {
    EXPECT_TRUE(QFileInfo(folder.filePath(file)).isSymLink() ||
                QFileInfo::exists(folder.filePath(file)))
        << file.toStdString();
  }
  EXPECT_TRUE(QFileInfo(folder.filePath(staged + "_1")).isDir());
  if (GetParam().linked) {
    EXPECT_TRUE(QFileInfo::exists(beside));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
  }
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("sMainWindowX=151"));
}

INSTANTIATE_TEST_SUITE_P(Places, StagedLeftoverTest,
                         testing::Values(LeftoverCase{.name = "beside_the_file", .linked = false},
                                         LeftoverCase{.name = "beside_the_files_link_target",
                                                      .linked = true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A first write that had the lock but no file handle left to look through the folder took the
// killed writer's staged files for looked for, and they stayed for the session.
TEST_F(CalventoSettingsTest, StagedLeftoversAreLookedForByAWriteThatCanLook) {
  const QString path = CalventoSettings::settingsFilePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  const QString leftover = path + ".tmp" + numberOfNoProcess() + "_0";
  {
    QFile made(leftover);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  // The sanitizers' type check of the first call on a settings object takes a file handle of
  // its own, so that call comes before the handles run short.
  EXPECT_FALSE(CalventoSettings().contains("sMainWindowX"));
  {
    testsupport::OpenFileLimit limit(1);
    EXPECT_TRUE(CalventoSettings().setInt("sMainWindowX", 151));
  }
  EXPECT_TRUE(CalventoSettings().setInt("later", 1));
  EXPECT_FALSE(QFileInfo::exists(leftover));
  QFile::remove(leftover);
  CalventoSettings::chooseStorage();
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStandardPaths>
#include <functional>
#include <string>

#include "app/shell/CalventoSettings.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FileReadCounter.h"

namespace {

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

// A file past the bound is set aside before a byte of it is read: parsing holds many times a
// file's size in memory, and a 100 MB file took a minute and a gigabyte before any window.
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

INSTANTIATE_TEST_SUITE_P(
    Sizes, OversizedFileTest,
    testing::Values(OversizedCase{"one_byte_past_the_bound",
                                  static_cast<qint64>(CalventoSettings::kMaxBytes) + 1},
                    OversizedCase{"sparse_two_gigabytes", qint64{2} << 30}),
    [](const auto& info) { return std::string(info.param.name); });

// A file someone else stretches past the bound while the session runs is not read again: the
// session keeps its values in memory and leaves the file as it is.
TEST_F(OversizedFileSession, AFileGrownPastTheBoundWhileRunningIsNotReadAgain) {
  const QString path = CalventoSettings::settingsFilePath();
  writeFile("[General]\nkept=7\n");
  EXPECT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  EXPECT_TRUE(CalventoSettings().setInt("number", 5));
  ASSERT_TRUE(writeStretchedFile(path, static_cast<qint64>(CalventoSettings::kMaxBytes) + 1));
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

}  // namespace

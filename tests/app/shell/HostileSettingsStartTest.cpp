#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/qml/MessageDialog.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/AppPreference.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "app/shell/usageEvents.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/DeadlineRescue.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FileReadCounter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HostileSettingsValues.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

// A settings file written by hand, by a fault or by someone else, against a sound one: the
// start from it reaches its first frame and ends as the start from the sound file does (no
// file at all, a first start, unless the case names one).
struct HostileSettingsCase {
  std::string name;
  QByteArray file;
  QByteArray reference = {};
};

class HostileSettingsStart : public MainWindowHarness,
                             public testing::WithParamInterface<HostileSettingsCase> {
 protected:
  void SetUp() override {
    MainWindowHarness::SetUp();
    app_ResetModules();
    testsupport::fakeDeviceSystems().midi->addSource("Keyboard");
  }
  void TearDown() override {
    MainWindowHarness::TearDown();
    app_ResetModules();
  }

  // What a start leaves for every key the table touches, once the first frame is drawn.
  QString startFrom(const QByteArray& file) {
    window_.reset();
    gTavirelCore.getConfig().sys = tConfigSys{};
    const QString path = CalventoSettings::settingsFilePath();
    QFile::remove(path);
    if (!file.isEmpty()) {
      QDir().mkpath(QFileInfo(path).path());
      QFile out(path);
      if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return "unwritten";
    }
    start();
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) return "never exposed";
    QQuickWidget* view = window_->quickWidget();
    const QImage frame = view->grabFramebuffer();
    if (frame.isNull() || frame.size() != view->size() * frame.devicePixelRatio()) {
      return "no first frame";
    }
    const ScreenArrangement& screen = window_->screenArrangement();
    const AppPreference& preference = window_->appPreference();
    std::array<int, 5> inputs{};
    LF_Midi_GetInDevices(static_cast<int>(inputs.size()), inputs.data());
    QStringList state;
    state << QStringLiteral("page %1 screen %2").arg(screen.easyPageNo()).arg(screen.ftMode())
          << QStringLiteral("window %1,%2 %3x%4")
                 .arg(window_->x())
                 .arg(window_->y())
                 .arg(view->width())
                 .arg(view->height())
          << QStringLiteral("palette %1,%2 %3")
                 .arg(screen.chordPaletteWindowX())
                 .arg(screen.chordPaletteWindowY())
                 .arg(screen.chordPaletteWindowWidth())
          << QStringLiteral("detail %1,%2 %3")
                 .arg(screen.detailEditWindowX())
                 .arg(screen.detailEditWindowY())
                 .arg(screen.detailEditWindowWidth())
          << QStringLiteral("style %1 KB, core %2")
                 .arg(preference.styleFileMaxSize())
                 .arg(gTavirelCore.getStySizeLimit())
          << QStringLiteral("delta times %1, core %2")
                 .arg(preference.maxSumDeltaTime())
                 .arg(gTavirelCore.getSumDeltaTimeLimit())
          << QStringLiteral("markers %1").arg(preference.displayMarkerIndex())
          << QStringLiteral("inputs %1 %2 %3 %4 %5")
                 .arg(inputs[0])
                 .arg(inputs[1])
                 .arg(inputs[2])
                 .arg(inputs[3])
                 .arg(inputs[4]);
    for (const QString& recent : window_->recentFilePaths()) state << "recent " + recent;
    return state.join('\n');
  }
};

TEST_P(HostileSettingsStart, ReachesTheFirstFrameAsASoundFileWould) {
  const QString expected = startFrom(GetParam().reference);
  EXPECT_EQ(startFrom(GetParam().file).toStdString(), expected.toStdString());
}

// Recent-file entries 1 to count, as the array stores them.
QByteArray recentEntries(int count) {
  QByteArray entries;
  for (int i = 1; i <= count; ++i) {
    entries += QByteArray::number(i) + "\\value=/songs/song" + QByteArray::number(i) + ".mid\n";
  }
  return entries;
}

// A settings file of count values that each claim 75,000,000 elements, as its first lines.
QByteArray claimingLines(int count) {
  QByteArray lines = "[General]\n";
  for (int i = 0; i < count; ++i) {
    lines += "claim" + QByteArray::number(i) + "=" + testsupport::claimedListVariant() + "\n";
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettingsStart,
    testing::Values(
        // Below the first page the scene's page stack took a negative index and crashed.
        HostileSettingsCase{.name = "easy_page_minus_two",
                            .file = "[General]\ndbg_qml_easy_page_no=-2\n"},
        HostileSettingsCase{.name = "easy_page_past_the_last",
                            .file = "[General]\ndbg_qml_easy_page_no=4\n"},
        HostileSettingsCase{.name = "easy_page_not_a_number",
                            .file = "[General]\ndbg_qml_easy_page_no=two\n"},
        HostileSettingsCase{.name = "screen_mode_seven", .file = "[General]\ndbg_qml_ft_mode=7\n"},
        // A claimed size used to be read element by element, billions of them.
        HostileSettingsCase{.name = "recent_files_claiming_int_max",
                            .file = "[recent_filepath_array]\nsize=2147483647\n"},
        HostileSettingsCase{
            .name = "recent_files_beyond_the_ten_kept",
            .file = "[recent_filepath_array]\n" + recentEntries(12) + "size=2147483647\n",
            .reference = "[recent_filepath_array]\n" + recentEntries(10) + "size=10\n"},
        HostileSettingsCase{.name = "input_ports_claiming_int_max",
                            .file = "[inputPortArray]\n1\\value=Keyboard\nsize=2147483647\n",
                            .reference = "[inputPortArray]\n1\\value=Keyboard\nsize=1\n"},
        // Places and widths no display has used to overflow the fit's sums.
        HostileSettingsCase{.name = "window_at_int_max",
                            .file = "[General]\nsMainWindowX=2147483647\nsMainWindowY=2147483647\n"
                                    "sWidthEasy=2147483647\nsWidthEdit=2147483647\n"},
        HostileSettingsCase{.name = "window_at_int_min",
                            .file = "[General]\nsMainWindowX=-2147483648\n"
                                    "sMainWindowY=-2147483648\nsWidthEasy=-2147483648\n"
                                    "sWidthEdit=-2147483648\n"},
        HostileSettingsCase{.name = "separate_windows_at_the_int_limits",
                            .file = "[General]\nchordPaletteWindowX=2147483647\n"
                                    "chordPaletteWindowY=-2147483648\n"
                                    "chordPaletteWindowWidth=-2147483648\n"
                                    "detailEditWindowX=-2147483648\n"
                                    "detailEditWindowY=2147483647\n"
                                    "detailEditWindowWidth=2147483647\n"},
        // Brought into the sizes the settings page offers, as the nearest of them.
        HostileSettingsCase{.name = "style_size_limit_negative",
                            .file = "[General]\nstyleFileMaxSize=-5\n",
                            .reference = "[General]\nstyleFileMaxSize=32\n"},
        HostileSettingsCase{.name = "style_size_limit_beyond_the_settings_page",
                            .file = "[General]\nstyleFileMaxSize=2147483647\n",
                            .reference = "[General]\nstyleFileMaxSize=1024\n"},
        HostileSettingsCase{.name = "delta_time_limit_negative",
                            .file = "[General]\nMaxSumDeltaTime=-1\n"},
        HostileSettingsCase{.name = "marker_display_nine",
                            .file = "[General]\ndisplayMarkerIndex=9\n"},
        // Qt's value decoder ran out of stack on these before any window, at every start.
        HostileSettingsCase{.name = "lists_nested_22000_levels",
                            .file = "[General]\ndeep=" + testsupport::nestedListsVariant(22000) +
                                    "\ndisplayMarkerIndex=2\n",
                            .reference = "[General]\ndisplayMarkerIndex=2\n"},
        // Each reserved 2.4 GB: a file of them took more memory than the machine had.
        HostileSettingsCase{.name = "lists_claiming_75000000_elements",
                            .file = claimingLines(20000) + "displayMarkerIndex=2\n",
                            .reference = "[General]\ndisplayMarkerIndex=2\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// What a start may not change at a path: its entry, a link's text and what the link leads
// to. A write to a FIFO or a folder changes its time; a device's time is the system's.
QString pathState(const QString& path) {
  struct stat entry {};
  if (::lstat(QFile::encodeName(path).constData(), &entry) != 0) return QStringLiteral("none");
  QString state = QStringLiteral("inode %1 mode %2 size %3")
                      .arg(entry.st_ino)
                      .arg(entry.st_mode, 0, 8)
                      .arg(entry.st_size);
  if (!S_ISCHR(entry.st_mode) && !S_ISBLK(entry.st_mode)) {
    state += QStringLiteral(" time %1.%2").arg(entry.st_mtim.tv_sec).arg(entry.st_mtim.tv_nsec);
  }
  if (S_ISDIR(entry.st_mode)) state += " holding " + QDir(path).entryList().join(',');
  if (S_ISLNK(entry.st_mode)) {
    const QString target = QFile::symLinkTarget(path);
    state += " to " + target;
    if (target != path) state += " (" + pathState(target) + ")";
  }
  return state;
}

// Something other than a settings file where the start looks for one, made in the case's
// own folders: the start warns once with why (the text after "Settings cannot be kept: "),
// keeps the session's settings in memory and leaves the path as it found it.
struct SpecialPathCase {
  std::string name;
  // Makes the thing at the settings path; spare is a folder of the case's own.
  std::function<bool(const QString& settingsPath, const QString& spare)> make;
  // The reason told, with %1 for the settings path, %2 for the spare folder and %3 for the
  // settings folder.
  QString reason;
};

bool makeFifo(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeLink(const QString& target, const QString& path) {
  return QFile::link(target, path);
}

// A settings file that a reader would take, stretched past the bound by a hole.
bool makeLargeFile(const QString& path, qint64 size) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("[General]\ndisplayMarkerIndex=2\n") > 0 &&
         file.resize(size);
}

constexpr qint64 kPastTheBound = static_cast<qint64>(CalventoSettings::kMaxBytes) + 1;

// Counts every message on its way to the scene's popup, while it lives; it goes before the
// window whose popup it feeds.
class ShownMessages {
 public:
  struct Shown {
    int level;
    QString title;
    QString text;
  };

  ShownMessages() : scene_(setMessageDialogHandler(nullptr)) {
    setMessageDialogHandler([this](int level, const QString& title, const QString& text,
                                   const QString& first, const QString& second) {
      shown_.push_back({level, title, text});
      return scene_(level, title, text, first, second);
    });
  }
  ~ShownMessages() { setMessageDialogHandler(scene_); }
  ShownMessages(const ShownMessages&) = delete;
  ShownMessages& operator=(const ShownMessages&) = delete;

  const std::vector<Shown>& shown() const { return shown_; }

 private:
  MessageDialogHandler scene_;
  std::vector<Shown> shown_;
};

class SpecialSettingsPathStart : public MainWindowHarness,
                                 public testing::WithParamInterface<SpecialPathCase> {
 protected:
  void SetUp() override {
    MainWindowHarness::SetUp();
    app_ResetModules();
    QDir().mkpath(CalventoSettings::settingsFolderPath());
  }
  void TearDown() override {
    MainWindowHarness::TearDown();
    app_ResetModules();
    // Whatever the case made goes, and the next start of this process finds a file again.
    const QString path = CalventoSettings::settingsFilePath();
    QFile::remove(path);  // a link goes before a folder could be emptied through it
    QDir(path).removeRecursively();
    QFile::remove(QFileInfo(path).path());
    CalventoSettings::chooseStorage();
  }

  // The first message shown is the warning, in the scene's popup.
  void expectWarnedInThePopup(const std::vector<ShownMessages::Shown>& shown,
                              const std::string& text) {
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].level, AlertLevelWarning);
    EXPECT_EQ(shown[0].title, "Tavirel");
    EXPECT_EQ(shown[0].text.toStdString(), text);
    auto* popup = qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), "alertDialog"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->property("message").toString().toStdString(), text);
  }

  // Starts a window and shows it, its messages counted from before it shows.
  const std::vector<ShownMessages::Shown>& startShown(std::optional<ShownMessages>& messages) {
    start();
    messages.emplace();
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QCoreApplication::processEvents();
    return messages->shown();
  }

  // The window's place, written at a move and at the close, goes where the settings now live
  // without another message.
  void expectNoOtherWordToTheClose(std::optional<ShownMessages>& messages) {
    window_->move(window_->x() + 7, window_->y());
    QCoreApplication::processEvents();
    EXPECT_EQ(messages->shown().size(), 1u);
    messages.reset();
    window_->close();
    window_.reset();
  }

  QTemporaryDir spare_;
};

TEST_P(SpecialSettingsPathStart, WarnsOnceKeepsTheSessionInMemoryAndLeavesThePath) {
  const QString path = CalventoSettings::settingsFilePath();
  ASSERT_TRUE(spare_.isValid());
  ASSERT_TRUE(GetParam().make(path, spare_.path()));
  const QString before = pathState(path) + " / " + pathState(QFileInfo(path).path());

  start();
  std::optional<ShownMessages> messages(std::in_place);
  const std::vector<ShownMessages::Shown>& shown = messages->shown();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  const QImage frame = window_->quickWidget()->grabFramebuffer();
  EXPECT_FALSE(frame.isNull());
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return !shown.empty(); }));

  const QString reason = QString(GetParam().reason)
                             .replace("%1", path)
                             .replace("%2", spare_.path())
                             .replace("%3", QFileInfo(path).path());
  expectWarnedInThePopup(shown, ("Settings cannot be kept: " + reason +
                                 ".\nTavirel starts with its first-start settings and keeps any "
                                 "change only until it quits.")
                                    .toStdString());

  // The session's settings are read back as they were saved.
  AppPreference& preference = window_->appPreference();
  EXPECT_EQ(preference.displayMarkerIndex(), 0) << "the first start's value";
  preference.setDisplayMarkerIndex(3);
  preference.save();
  preference.setDisplayMarkerIndex(0);
  preference.load();
  EXPECT_EQ(preference.displayMarkerIndex(), 3);
  bool firstStart = true;
  const QString userId = usageUserId(&firstStart);
  EXPECT_FALSE(firstStart) << "the id made at the start is gone";
  EXPECT_EQ(usageUserId(&firstStart), userId);

  window_->hide();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.size(), 1u);
  messages.reset();
  // Closing stores the window's place, in memory too.
  window_->close();
  window_.reset();
  EXPECT_TRUE(CalventoSettings().contains("sMainWindowX"));
  EXPECT_EQ((pathState(path) + " / " + pathState(QFileInfo(path).path())).toStdString(),
            before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SpecialSettingsPathStart,
    testing::Values(
        // Reading it held the start for ever: no window came.
        SpecialPathCase{.name = "fifo",
                        .make = [](const QString& path, const QString&) { return makeFifo(path); },
                        .reason = "\"%1\" is a named pipe (FIFO)"},
        // Settings went nowhere without a word.
        SpecialPathCase{.name = "folder",
                        .make = [](const QString& path,
                                   const QString&) { return QDir().mkpath(path + "/kept"); },
                        .reason = "\"%1\" is a folder"},
        // A save replaced the device by the settings text where the folder let it.
        SpecialPathCase{
            .name = "link_to_dev_null",
            .make = [](const QString& path, const QString&) { return makeLink("/dev/null", path); },
            .reason = "\"%1\" is a link to \"/dev/null\", a character device"},
        SpecialPathCase{.name = "link_to_fifo",
                        .make =
                            [](const QString& path, const QString& spare) {
                              return makeFifo(spare + "/pipe") && makeLink(spare + "/pipe", path);
                            },
                        .reason = "\"%1\" is a link to \"%2/pipe\", a named pipe (FIFO)"},
        SpecialPathCase{
            .name = "link_to_folder",
            .make = [](const QString& path, const QString& spare) { return makeLink(spare, path); },
            .reason = "\"%1\" is a link to \"%2\", a folder"},
        // A save would make a file wherever the link points.
        SpecialPathCase{
            .name = "dangling_link",
            .make = [](const QString& path,
                       const QString& spare) { return makeLink(spare + "/gone.ini", path); },
            .reason = "\"%1\" is a link to \"%2/gone.ini\", which does not exist"},
        SpecialPathCase{
            .name = "link_to_itself",
            .make = [](const QString& path, const QString&) { return makeLink(path, path); },
            .reason = "\"%1\" is a link in a loop of links"},
        // Read, a 100 MB file held the start for a minute and took a gigabyte.
        SpecialPathCase{.name = "file_past_the_bound",
                        .make = [](const QString& path,
                                   const QString&) { return makeLargeFile(path, kPastTheBound); },
                        .reason = "\"%1\" is a file larger than 1 MB"},
        SpecialPathCase{.name = "sparse_two_gigabytes",
                        .make = [](const QString& path,
                                   const QString&) { return makeLargeFile(path, qint64{2} << 30); },
                        .reason = "\"%1\" is a file larger than 1 MB"},
        SpecialPathCase{.name = "link_to_a_file_past_the_bound",
                        .make =
                            [](const QString& path, const QString& spare) {
                              return makeLargeFile(spare + "/large.ini", kPastTheBound) &&
                                     makeLink(spare + "/large.ini", path);
                            },
                        .reason = "\"%1\" is a link to \"%2/large.ini\", a file larger than 1 MB"},
        // The folder that should hold the file is a FIFO itself.
        SpecialPathCase{.name = "folder_is_a_fifo",
                        .make =
                            [](const QString& path, const QString&) {
                              return QDir(QFileInfo(path).path()).removeRecursively() &&
                                     makeFifo(QFileInfo(path).path());
                            },
                        .reason = "\"%1\" cannot exist: \"%3\" is a named pipe (FIFO), "
                                  "not a folder"}),
    [](const auto& info) { return info.param.name; });

// A start reads its settings file once, whatever the window, its views and the usage log
// look up on the way to the first frame, and what it changes is in the file at its close. A
// 10 MB file used to be read 29 times in one start.
TEST_F(SpecialSettingsPathStart, AStartReadsItsSettingsFileOnce) {
  const QString path = CalventoSettings::settingsFilePath();
  start();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  window_->close();
  window_.reset();
  // Junk keys, as a fault leaves them: too many for Qt to keep a parse of the file between two
  // of its readers, so each reader that opens the file reads all of it.
  QFile junk(path);
  ASSERT_TRUE(junk.open(QIODevice::Append)) << "the first start stores the window's place";
  junk.write("[junk]\n");
  for (int key = 0; key < 20000; ++key) junk.write("k" + QByteArray::number(key) + "=1\n");
  junk.close();

  testsupport::FileReadCounter counter(path);
  ASSERT_TRUE(counter.isWatching());
  start();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  EXPECT_FALSE(window_->quickWidget()->grabFramebuffer().isNull());
  QCoreApplication::processEvents();
  window_->move(window_->x() + 7, window_->y());
  window_->close();
  const int movedTo = window_->x();
  window_.reset();
  EXPECT_EQ(counter.reads(), 1);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("sMainWindowX=" + QByteArray::number(movedTo)));
}

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A write that the system cut short, here at a file-size limit, replaced the settings file with
// the cut one, without a word: the recent files past the cut were gone at the next start.
TEST_F(SpecialSettingsPathStart, AWriteCutShortIsToldOnceAndLeavesTheFileWhole) {
  const QString path = CalventoSettings::settingsFilePath();
  std::vector<QString> recent;
  for (int i = 1; i <= 10; ++i) {
    recent.push_back(QStringLiteral("/home/someone/Music/The songs of a long year/%1 a song "
                                    "with a name as long as a line.mid")
                         .arg(i));
  }
  std::optional<ShownMessages> messages;
  const std::vector<ShownMessages::Shown>& shown = startShown(messages);
  CalventoSettings().setStringArray("recent_filepath_array", recent);
  const QByteArray before = bytesOf(path);
  ASSERT_GT(before.size(), 1024);
  ASSERT_TRUE(shown.empty());

  AppPreference& preference = window_->appPreference();
  preference.setDisplayMarkerIndex(3);
  {
    testsupport::FileSizeLimit limit(1024);
    preference.save();
  }
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return !shown.empty(); }));
  const std::string told = "Settings cannot be kept: \"" + path.toStdString() +
                           "\" cannot be written (File too large).\nTavirel keeps any change "
                           "only until it quits.";
  expectWarnedInThePopup(shown, told);

  // The session goes on in memory, the change that failed kept, without another word.
  preference.setDisplayMarkerIndex(0);
  preference.load();
  EXPECT_EQ(preference.displayMarkerIndex(), 3);
  preference.setDisplayMarkerIndex(2);
  preference.save();
  expectNoOtherWordToTheClose(messages);
  EXPECT_EQ(bytesOf(path).toStdString(), before.toStdString());

  start();
  EXPECT_EQ(window_->recentFilePaths(), recent);
  EXPECT_EQ(window_->appPreference().displayMarkerIndex(), 0) << "the file's value";
}

// At a first start the first write is the usage identity's: a FIFO at the lock's path held the
// start in the lock's open for ever, and no window came.
TEST_F(SpecialSettingsPathStart, AFifoAtTheLocksPathIsAFailedWriteToldOnce) {
  const QString path = CalventoSettings::settingsFilePath();
  const QString lock = path + ".lock";
  ASSERT_TRUE(makeFifo(lock));
  const QString before = pathState(lock);
  std::optional<testsupport::DeadlineRescue> rescue(
      std::in_place, std::chrono::seconds(30), [lock] {
        testsupport::freeFifoReaders(QFile::encodeName(lock).toStdString());
        QFile::remove(lock);
      });
  start();
  std::optional<ShownMessages> messages(std::in_place);
  const std::vector<ShownMessages::Shown>& shown = messages->shown();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  EXPECT_FALSE(window_->quickWidget()->grabFramebuffer().isNull());
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return !shown.empty(); }));
  EXPECT_FALSE(rescue->rescued()) << "the start waited until the case took the FIFO away";
  rescue.reset();

  const std::string told = "Settings cannot be kept: \"" + lock.toStdString() +
                           "\" is a named pipe (FIFO).\nTavirel keeps any change only until it "
                           "quits.";
  expectWarnedInThePopup(shown, told);

  // The session goes on in memory, the identity made at the start kept, without another word.
  bool firstStart = true;
  const QString userId = usageUserId(&firstStart);
  EXPECT_FALSE(firstStart);
  AppPreference& preference = window_->appPreference();
  preference.setDisplayMarkerIndex(3);
  preference.save();
  preference.setDisplayMarkerIndex(0);
  preference.load();
  EXPECT_EQ(preference.displayMarkerIndex(), 3);
  expectNoOtherWordToTheClose(messages);
  EXPECT_EQ(usageUserId(&firstStart), userId);
  EXPECT_EQ(pathState(lock).toStdString(), before.toStdString());
  EXPECT_FALSE(QFileInfo::exists(path));
  QFile::remove(lock);
}

// One busy second of the lock ended the file for the session: the changes after it, and the
// quit's, never reached the file. The window now says once that the write waits for the next
// one, and the quit writes what waited.
TEST_F(SpecialSettingsPathStart, ALockTakenPastTheWaitIsToldOnceAndTheQuitWritesTheChanges) {
  const QString path = CalventoSettings::settingsFilePath();
  std::optional<ShownMessages> messages;
  const std::vector<ShownMessages::Shown>& shown = startShown(messages);
  ASSERT_TRUE(shown.empty());

  QLockFile peer(path + ".lock");
  ASSERT_TRUE(peer.lock());
  std::optional<testsupport::DeadlineRescue> rescue(std::in_place, std::chrono::seconds(30),
                                                    [&peer] { peer.unlock(); });
  AppPreference& preference = window_->appPreference();
  preference.setDisplayMarkerIndex(3);
  preference.save();
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return !shown.empty(); }));
  expectWarnedInThePopup(shown, "Settings were not written: \"" + path.toStdString() +
                                    "\" cannot be written (its lock \"" + path.toStdString() +
                                    ".lock\" stayed taken for 1000 ms).\nTavirel keeps the "
                                    "changes and writes them with the next one or when it quits.");
  preference.setDisplayMarkerIndex(2);
  preference.save();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_FALSE(rescue->rescued()) << "a write waited until the case let the lock go";
  rescue.reset();
  peer.unlock();
  messages.reset();
  window_->close();
  window_.reset();

  start();
  EXPECT_EQ(window_->appPreference().displayMarkerIndex(), 2);
}

// No folder and no file is how every installation starts: no word about it, and the first
// save makes the file.
TEST_F(SpecialSettingsPathStart, AMissingFolderIsAQuietFirstStart) {
  ASSERT_TRUE(QDir(CalventoSettings::settingsFolderPath()).removeRecursively());
  start();
  testsupport::RecordingMessageDialog messages;
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.messages().empty());
  window_->appPreference().save();
  EXPECT_TRUE(QFileInfo(CalventoSettings::settingsFilePath()).isFile());
}

}  // namespace

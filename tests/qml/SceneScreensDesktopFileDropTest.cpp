#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <ostream>
#include <string>

#include "app/playback/SmfPlayer.h"
#include "app/qml/ProgressInfo.h"
#include "app/qml/ScreenArrangement.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/qml/QuestionAnswerer.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace desktopfiledrop {
namespace {

const QString kLoaded = QStringLiteral("/usr/share/planetblupi/music/music009.mid");
const QString kDropped = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
// The core names a song by its file's name without the extension.
const std::wstring kDroppedName = L"Dropped Song";
constexpr int kDeadlineMs = 60000;

// Where the drop lands: with nothing loaded on the Easy import page, or over a loaded song.
enum class Screen { kEasyImport, kEasyStylePlay, kEdit };

struct FileDropCase {
  const char* name;
  Screen screen;
  const char* target;  // the drop area's object name
  const char* offered;
  const char* proposed;
  // The answer to every point over the target ("copy", "link"), or "refused".
  const char* answer;
  // The caption that answers the question whether to drop the loaded work; empty: none asked.
  const char* reply;
  bool opens;            // the dropped song is the one loaded afterwards
  bool leaves = false;   // the drag goes back to the side menu and is let go there
  bool playing = false;  // the loaded song plays while the drag comes
  // The beat editor stands open over the piano roll, where the drag is let go.
  bool overTheBeatEditor = false;
};

void PrintTo(const FileDropCase& row, std::ostream* out) {
  *out << row.name;
}

// Another program drags a song file onto the window over the display's drag protocol, offering
// a move as its default (as a file manager does with Shift held): a drop area that told it
// "move" in any answer made it remove the file the open was about to read. Every drop area
// answers copy from its first answer to the drop, the file stays where it was, and the drop
// takes the road of every open (the question first, where work is loaded). A source that
// offers nothing but a move is refused: nothing it could remove is taken. The grabs of the
// drag over the area and of the conversion it starts go to screenshots/file-drop-*.png.
class SceneScreensDesktopFileDropTest : public qmltest::EditScreenWindowTest,
                                        public testing::WithParamInterface<FileDropCase> {
 protected:
  void SetUp() override {
    const Screen screen = GetParam().screen;
    // Loaded and ready to play, or bare on the import page.
    if (screen == Screen::kEasyImport) {
      SceneWindowTest::SetUp();
    } else {
      setUpPlaying(kLoaded);
    }
    if (!windowIsUp()) return;
    if (!QFile::exists(kDropped)) GTEST_SKIP() << "package planetblupi-music-midi missing";
    ASSERT_TRUE(folder_.isValid());
    file_ = folder_.filePath(QStringLiteral("Dropped Song.mid"));
    ASSERT_TRUE(QFile::copy(kDropped, file_));
    if (screen == Screen::kEdit) window_->screenArrangement().setFtMode(1);
    if (GetParam().playing) {
      window_->toggleSongPlay();
      ASSERT_TRUE(QTest::qWaitFor([] { return SmfPlayer_isRunning(); }, kDeadlineMs));
    }
  }
  void TearDown() override { tearDownPlaying(); }

  // The point of the item at the fraction of its size, on the display.
  QPoint onDisplay(const QQuickItem* at, double across, double down) const {
    const QPointF local(at->width() * across, at->height() * down);
    return window_->quickWidget()->mapToGlobal(at->mapToScene(local).toPoint());
  }
  // The drag source's lines, once its drag has ended; the scene handles the drag meanwhile.
  QStringList dragThrough(const QList<QPoint>& points) {
    QStringList arguments = {file_, QString::fromLatin1(GetParam().offered),
                             QString::fromLatin1(GetParam().proposed)};
    for (const QPoint& at : points)
      arguments.append(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()));
    QProcess source;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The display this case's window is on, whatever else runs beside it.
    environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    source.setProcessEnvironment(environment);
    source.start(QStringLiteral(SF_FILE_DRAG_SOURCE), arguments);
    EXPECT_TRUE(source.waitForStarted(kDeadlineMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return source.state() == QProcess::NotRunning; }, kDeadlineMs))
        << "the drag never ended";
    EXPECT_EQ(source.exitCode(), 0) << source.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(source.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir folder_;
  QString file_;
};

TEST_P(SceneScreensDesktopFileDropTest, ADropFromAnotherProgramIsTakenAsACopy) {
  const FileDropCase& row = GetParam();
  const bool refused = QString::fromLatin1(row.answer) == "refused";
  QQuickItem* target = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        target = item(QString::fromLatin1(row.target));
        return target != nullptr && target->isVisible() && target->width() > 0;
      },
      kDeadlineMs))
      << "no drop area " << row.target;
  const std::wstring loaded = gTavirelCore.getFileName();
  if (row.overTheBeatEditor) {
    QQuickItem* beat = item(QStringLiteral("sectionBeatText"));
    ASSERT_NE(beat, nullptr);
    QTest::mouseClick(handle(), Qt::LeftButton, {},
                      inWindow(beat, {beat->width() / 2, beat->height() / 2}).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("styleBeatEditor")) != nullptr; },
                                kDeadlineMs));
  }
  QSignalSpy handedOn(item(QStringLiteral("mainview")), SIGNAL(acceptFiles(QVariant)));

  // What the user sees: the area lit while the drag is over it, the question once it is let go
  // (answered with the row's caption), the conversion's progress.
  QImage lit;
  QImage converting;
  bool hintOverProgress = false;
  const qmltest::QuestionAnswerer question(*window_->quickWidget(), QStringLiteral("alertDialog"),
                                           QString::fromLatin1(row.reply));
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (lit.isNull() && target->property("containsDrag").toBool()) {
      lit = window_->quickWidget()->grabFramebuffer();
    }
  });
  watch.start(10);
  QObject::connect(&window_->progressInfo(), &ProgressInfo::curProgresssChanged, [&] {
    if (!converting.isNull() || window_->progressInfo().curProgress() < 5) return;
    converting = window_->quickWidget()->grabFramebuffer();
    QQuickItem* hint = item(QStringLiteral("pianoRollDropHint"));
    hintOverProgress = hint != nullptr && hint->isVisible();
  });

  // From the side menu, where nothing takes a drop, into the area, over it and to its middle.
  QQuickItem* menu = item(QStringLiteral("sideMenu"));
  ASSERT_NE(menu, nullptr);
  QList<QPoint> points = {onDisplay(menu, 0.5, 0.5), onDisplay(target, 0.2, 0.3),
                          onDisplay(target, 0.3, 0.4), onDisplay(target, 0.4, 0.5),
                          onDisplay(target, 0.5, 0.5)};
  if (row.leaves) points.append(onDisplay(menu, 0.5, 0.6));
  const QStringList lines = dragThrough(points);
  const std::string said = lines.join(" | ").toStdString();
  if (!lit.isNull()) {
    EXPECT_TRUE(testsupport::saveScreenshot(lit, QStringLiteral("file-drop-") + row.name));
  }

  // The side menu's refusal first (and last, for a drag that leaves), an answer for each point
  // over the area between.
  QStringList statuses = lines.filter(QStringLiteral("status"));
  ASSERT_EQ(statuses.size(), points.size()) << said;
  EXPECT_EQ(statuses.takeFirst(), QStringLiteral("status refused")) << said;
  if (row.leaves) {
    EXPECT_EQ(statuses.takeLast(), QStringLiteral("status refused")) << said;
  }
  const QString answer =
      refused ? QStringLiteral("status refused") : QStringLiteral("status accepted ") + row.answer;
  for (const QString& status : statuses) EXPECT_EQ(status, answer) << said;
  const bool dropped = !refused && !row.leaves;
  EXPECT_TRUE(lines.contains(QStringLiteral("result ") + (dropped ? QString::fromLatin1(row.answer)
                                                                  : QStringLiteral("ignore"))))
      << said;
  EXPECT_TRUE(QFile::exists(file_)) << "the source removed the dropped file";

  if (*row.reply != '\0') {
    EXPECT_TRUE(QTest::qWaitFor([&] { return question.answered(); }, kDeadlineMs))
        << "no question was asked";
  }
  if (row.opens) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return gTavirelCore.getFileName() == kDroppedName; }, kDeadlineMs))
        << "the dropped song was not opened: "
        << QString::fromStdWString(gTavirelCore.getFileName()).toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window_->screenArrangement().uiStatus() == 0; }, kDeadlineMs));
    EXPECT_FALSE(SmfPlayer_isRunning()) << "the replaced song plays on";
    ASSERT_FALSE(converting.isNull()) << "no progress was shown";
    EXPECT_TRUE(
        testsupport::saveScreenshot(converting, QStringLiteral("file-drop-progress-") + row.name));
    EXPECT_FALSE(hintOverProgress) << "the drop hint stands over the progress";
    // It showed the sections of the song that went.
    EXPECT_EQ(item(QStringLiteral("styleBeatEditor")), nullptr) << "the beat editor stays open";
  } else {
    EXPECT_EQ(gTavirelCore.getFileName(), loaded);
    // Neither a refusal nor a NO stops the song the user listens to.
    EXPECT_EQ(SmfPlayer_isRunning(), row.playing);
  }
  EXPECT_EQ(handedOn.count(), dropped ? 1 : 0);
  EXPECT_FALSE(window_->screenArrangement().showEditViewProgress());
  QQuickItem* hint = item(QStringLiteral("pianoRollDropHint"));
  EXPECT_TRUE(hint == nullptr || !hint->isVisible()) << "the drop hint stays after the drag";
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopFileDrop, SceneScreensDesktopFileDropTest,
                         testing::Values(FileDropCase{.name = "EasyImportPage",
                                                      .screen = Screen::kEasyImport,
                                                      .target = "importDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "",
                                                      .opens = true},
                                         FileDropCase{.name = "EasyStylePlayPage",
                                                      .screen = Screen::kEasyStylePlay,
                                                      .target = "stylePlayDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "NO",
                                                      .opens = false},
                                         FileDropCase{.name = "EasyHeaderTab",
                                                      .screen = Screen::kEasyStylePlay,
                                                      .target = "headerDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "NO",
                                                      .opens = false},
                                         FileDropCase{.name = "EditHeaderTab",
                                                      .screen = Screen::kEdit,
                                                      .target = "headerDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "NO",
                                                      .opens = false},
                                         FileDropCase{.name = "EditPianoRoll",
                                                      .screen = Screen::kEdit,
                                                      .target = "pianoRollDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "YES",
                                                      .opens = true},
                                         FileDropCase{.name = "EditPianoRollWhileTheSongPlays",
                                                      .screen = Screen::kEdit,
                                                      .target = "pianoRollDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "YES",
                                                      .opens = true,
                                                      .playing = true},
                                         FileDropCase{
                                             .name = "EditPianoRollDeclinedWhileTheSongPlays",
                                             .screen = Screen::kEdit,
                                             .target = "pianoRollDropArea",
                                             .offered = "copy,move",
                                             .proposed = "move",
                                             .answer = "copy",
                                             .reply = "NO",
                                             .opens = false,
                                             .playing = true},
                                         FileDropCase{.name = "EditPianoRollUnderTheBeatEditor",
                                                      .screen = Screen::kEdit,
                                                      .target = "pianoRollDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "YES",
                                                      .opens = true,
                                                      .overTheBeatEditor = true},
                                         FileDropCase{.name = "EditPianoRollEnteredAndLeft",
                                                      .screen = Screen::kEdit,
                                                      .target = "pianoRollDropArea",
                                                      .offered = "copy,move",
                                                      .proposed = "move",
                                                      .answer = "copy",
                                                      .reply = "",
                                                      .opens = false,
                                                      .leaves = true},
                                         FileDropCase{.name = "EditPianoRollFromAMoveOnlySource",
                                                      .screen = Screen::kEdit,
                                                      .target = "pianoRollDropArea",
                                                      .offered = "move",
                                                      .proposed = "move",
                                                      .answer = "refused",
                                                      .reply = "",
                                                      .opens = false},
                                         FileDropCase{.name = "EasyImportPageFromAMoveOnlySource",
                                                      .screen = Screen::kEasyImport,
                                                      .target = "importDropArea",
                                                      .offered = "move",
                                                      .proposed = "move",
                                                      .answer = "refused",
                                                      .reply = "",
                                                      .opens = false},
                                         FileDropCase{.name = "EditPianoRollFromALinkSource",
                                                      .screen = Screen::kEdit,
                                                      .target = "pianoRollDropArea",
                                                      .offered = "link",
                                                      .proposed = "link",
                                                      .answer = "link",
                                                      .reply = "YES",
                                                      .opens = true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktopfiledrop

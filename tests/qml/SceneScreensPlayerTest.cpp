#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/playback/SmfPlayer.h"
#include "app/shell/MainWindow.h"
#include "app/shell/appReset.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

namespace {

constexpr u16 kDivision = 480;
constexpr u64 kBars = 16;
constexpr u64 kBar = 4 * kDivision;
constexpr int kDeadlineMs = 10000;
const QRgb kBarFill = qRgb(0x4a, 0xa3, 0xff);

// Sixteen bars of 4/4 at the default 120 beats a minute, 32 seconds: long enough to follow,
// short enough that a second of play moves the bar by several pixels.
QByteArray shortSong() {
  smfbytes::Track track;
  track.timeSignature(0, 4, 2);
  for (u64 beat = 0; beat < 4 * kBars; ++beat) {
    const u64 at = beat * kDivision;
    track.note(at, at + kDivision / 2, 36, 9);
    track.note(at, at + kDivision - 10, static_cast<u8>(40 + beat % 5), 1);
    track.note(at, at + kDivision - 10, static_cast<u8>(60 + beat % 7), 0);
  }
  track.endTick = kBars * kBar;
  const smfbytes::Bytes image = smfbytes::build(0, kDivision, {track});
  return QByteArray(reinterpret_cast<const char*>(image.data()),
                    static_cast<qsizetype>(image.size()));
}

// "bar.beat / bar.beat" of a position text, as one number that grows with the position.
int shownBeats(const QString& text) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+) / ")).match(text);
  return match.hasMatch() ? match.captured(1).toInt() * 4 + match.captured(2).toInt() : -1;
}

// The song player of the window's header on an X display under OpenGL: started from the
// header's button, it is grabbed twice a second apart and stopped again; the grabs are kept
// as screenshots/player-*.png. The output is a fake MIDI port.
class SceneScreensPlayerTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const QString song = folder_.filePath(QStringLiteral("short song.mid"));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shortSong());
    file.close();
    setUpPlaying(song);
    if (!windowIsUp()) return;
    probe_ = std::make_unique<qmltest::SceneProbe>(*window_->quickWidget());
    ASSERT_EQ(window_->screenArrangement().easyPageNo(), 3);
  }
  void TearDown() override {
    if (window_ != nullptr && SmfPlayer_isRunning()) {
      window_->slotForQmlTransportEvent(QStringLiteral("play_stop"));
      EXPECT_TRUE(QTest::qWaitFor([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));
    }
    probe_.reset();
    SceneWindowTest::TearDown();
    app_ResetModules();
  }

  TransportInfo& transport() { return *window_->playerController().transportInfo(); }
  QImage grab(const QString& caseName) {
    QImage image = window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(testsupport::saveScreenshot(image, caseName)) << caseName.toStdString();
    return image;
  }
  QRect rectOf(const char* objectName) {
    auto* item = qobject_cast<QQuickItem*>(probe_->find(objectName));
    if (item == nullptr) return {};
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }
  QString textOf(const char* objectName) {
    return probe_->find(objectName)->property("text").toString();
  }

  // Starts the song from the player's button, grabs it playing twice about a second apart
  // and stops it again from the same button.
  void playFollowAndStop(const QString& mode, const char* button, const char* position,
                         const char* bar, const char* track) {
    const QRect barArea = rectOf(track);
    const QRect buttonArea = rectOf(button);
    ASSERT_FALSE(barArea.isEmpty());
    const QImage before = grab("player-" + mode + "-ready");
    probe_->click(button);
    ASSERT_TRUE(SmfPlayer_isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBeats(textOf(position)) > 5; }, kDeadlineMs));
    const QImage first = grab("player-" + mode + "-playing-1");
    const QString firstText = textOf(position);
    const int firstFill = rectOf(bar).width();
    // A second on, and the views have taken a later position (a loaded machine may lag).
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return clock.elapsed() >= 1000 && shownBeats(textOf(position)) > shownBeats(firstText) &&
                 rectOf(bar).width() > firstFill;
        },
        kDeadlineMs));
    const QImage second = grab("player-" + mode + "-playing-2");
    const QString secondText = textOf(position);

    EXPECT_GT(shownBeats(secondText), shownBeats(firstText))
        << firstText.toStdString() << " then " << secondText.toStdString();
    EXPECT_NE(first.copy(rectOf(position)), second.copy(rectOf(position)));
    EXPECT_GT(pixelsOf(second, barArea, kBarFill), pixelsOf(first, barArea, kBarFill));
    // Playing, the button shows stop instead of play.
    EXPECT_NE(first.copy(buttonArea), before.copy(buttonArea));

    probe_->click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SmfPlayer_isRunning() && !transport().isPlaying(); },
                                kDeadlineMs));
    const QImage stopped = grab("player-" + mode + "-stopped");
    EXPECT_EQ(stopped.copy(buttonArea), before.copy(buttonArea));
  }

  std::unique_ptr<qmltest::SceneProbe> probe_;
  QTemporaryDir folder_;
};

TEST_F(SceneScreensPlayerTest, TheEasyHeaderPlaysTheSongAndShowsItMoving) {
  playFollowAndStop("easy", "easyPlayButton", "easySongPosition", "easySongBarFill", "easySongBar");
}

TEST_F(SceneScreensPlayerTest, TheEditHeaderPlaysTheSongAndShowsItMoving) {
  probe_->click("menuEdit");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* header = qobject_cast<QQuickItem*>(probe_->find("headerEdit"));
        return header != nullptr && header->isVisible();
      },
      kDeadlineMs));
  playFollowAndStop("edit", "editPlayButton", "editSongPosition", "editSongBarFill", "editSongBar");
}

// Played to its end, the player shows the song's length at both places and the button is the
// play button again.
TEST_F(SceneScreensPlayerTest, TheSongsEndShowsItsLength) {
  const int length = transport().maxPosition();
  ASSERT_GT(length, 0);
  // About a second before the end.
  window_->playerController().seekToNormalizedPosition(0.97);
  const QImage ready = grab("player-end-ready");
  probe_->click("easyPlayButton");
  ASSERT_TRUE(SmfPlayer_isRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !SmfPlayer_isRunning() && !transport().isPlaying(); },
                              kDeadlineMs));
  const QImage end = grab("player-end");
  const QString text = textOf("easySongPosition");
  const QString lengthText = transport().maxPositionString();
  EXPECT_EQ(text, lengthText + " / " + lengthText);
  EXPECT_EQ(transport().position(), length);
  const QRect bar = rectOf("easySongBar");
  EXPECT_EQ(rectOf("easySongBarFill").width(), bar.width());
  EXPECT_GT(pixelsOf(end, bar, kBarFill), pixelsOf(ready, bar, kBarFill));
  const QRect button = rectOf("easyPlayButton");
  EXPECT_EQ(end.copy(button), ready.copy(button));
}

}  // namespace

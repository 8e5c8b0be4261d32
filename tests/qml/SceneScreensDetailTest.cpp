/*
 * Checks two screens of the main window over a real MIDI song, the detail-edit window and the
 * re-analysis popup, by acting on them and reading pixels from grabs. The fixture opens the song,
 * and its helpers find items by object name and turn them into scene rectangles, which the tests
 * then look up in a grabbed image. Expected colours come from the models or from constants, and
 * where the scene needs time to follow a change, the test polls or pauses before it compares. Both
 * tests end by cancelling their screen.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "app/detail/AssignPartModel.h"
#include "app/detail/DetailEditWindow.h"
#include "app/detail/MelodyPartModel.h"
#include "app/detail/PartAssignTableModel.h"
#include "app/detail/PartChSettingModel.h"
#include "app/detail/ReanalyzeSettingWindow.h"
#include "app/detail/SMFMixerModel.h"
#include "app/detail/SectionPlayerModel.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

namespace {

constexpr int kChannels = 16;
constexpr int kColumns = 15;
// Position of the bass in a part drop-down. Part numbers start at 8, so picking index 2 gives part
// 10.
constexpr int kBassIndex = 2;
// Maps a table column to its section number: column 3 is section 0 and column 11 is section 17.
// Validity and play state go by section, cells and heads by column.
constexpr int kColumnSection[kColumns] = {8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7, 17, 12, 13, 14};
// These are columns, not section numbers, that stay on offer with two variations.
constexpr int kTwoVariationColumns[] = {1, 3, 4, 7, 8, 13};
const QRgb kWhite = qRgb(0xff, 0xff, 0xff);
const QRgb kGrey = qRgb(0x80, 0x80, 0x80);

// The detail-edit window and the re-analysis popup over a real song, drawn by OpenGL on a
// virtual display and read by pixels. The grabs go to screenshots/detail-*.png.
class SceneScreensDetailTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    // A skip or failure in the base SetUp returns only from that function, so this one has to stop
    // for itself.
    if (!windowIsUp()) return;
    if (!QFile::exists(kSong)) GTEST_SKIP() << "package planetblupi-music-midi missing";
    ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(kSong)}), 1);
  }

  QQuickWindow* detailWindow() {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("detailEditWindow");
  }
  static QQuickItem* itemIn(QQuickItem* root, const QString& name) {
    return qobject_cast<QQuickItem*>(findQuickItemByObjectName(root, name));
  }
  static QRect sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }
  // A channel that carries no bass anywhere, so choosing it moves the part from the others.
  int channelWithoutBass() {
    const QStringList cells = window_->detailEditWindow()->partAssignTableModel().partAssignTable();
    for (int ch = kChannels - 1; ch >= 0; --ch) {
      bool carries = false;
      for (int column = 0; column < kColumns; ++column) {
        // The table is flat, with 15 columns for each channel: channel 2, column 3 is entry 33.
        carries = carries || cells[ch * kColumns + column] == "Bs";
      }
      if (!carries) return ch;
    }
    // Bass on every channel leaves nothing to choose; the caller asserts against this value.
    return -1;
  }

  static constexpr const char* kSong = "/usr/share/planetblupi/music/music003.mid";
};

TEST_F(SceneScreensDetailTest, ChosenPartGreysItsCellsAndHeadsShowTheirFamilies) {
  QQuickWindow* view = detailWindow();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());
  // Set before the window opens, so that the width check below shows the stored width in use.
  window_->screenArrangement().setDetailEditWindowWidth(1180);
  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(window_->detailEditWindow()->isOpen());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  ASSERT_EQ(view->width(), 1180);
  QQuickItem* content = view->contentItem();

  const int ch = channelWithoutBass();
  ASSERT_GE(ch, 0);
  // The drop-down's own choice signal, as a pick from its list sends it.
  QObject* choice = itemIn(content, QStringLiteral("partChoice%1").arg(ch));
  ASSERT_NE(choice, nullptr);
  QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, kBassIndex));
  EXPECT_EQ(window_->detailEditWindow()->partChSettingModel().getChPartNumbers()[ch], 10);

  const QStringList cells = window_->detailEditWindow()->partAssignTableModel().partAssignTable();
  QImage image;
  int bassCells = 0;
  int otherCells = 0;
  // A cell shows its text in full-colour pixels: grey for the part about to move, else white.
  auto cellsMatch = [&] {
    // RGB32 gives each pixel an alpha of 0xff, as qRgb() does, so whole values can be compared.
    // The last grab stays in image, where the screenshot and the first head check use it again.
    image = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    // Starts over on each poll, or the counts would add up across tries.
    bassCells = 0;
    otherCells = 0;
    for (int index = 0; index < kChannels * kColumns; ++index) {
      if (index / kColumns == ch) continue;  // covered by the choice
      QQuickItem* cell = itemIn(content, QStringLiteral("partCell%1").arg(index));
      if (cell == nullptr) return false;
      const QRect area = sceneRect(cell);
      const int grey = pixelsOf(image, area, kGrey);
      const int white = pixelsOf(image, area, kWhite);
      if (cells[index] == "Bs") {
        ++bassCells;
        if (grey == 0 || white != 0) return false;
      } else if (!cells[index].isEmpty()) {
        ++otherCells;
        if (grey != 0 || white == 0) return false;
      } else if (grey != 0 || white != 0) {
        return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(cellsMatch, 3000));
  EXPECT_TRUE(testsupport::saveScreenshot(image, "detail-bass-chosen"));
  // Without a cell of each kind, the comparison above could succeed with that case never tested.
  EXPECT_GT(bassCells, 0);
  EXPECT_GT(otherCells, 0);
  QQuickItem* cover = itemIn(content, QStringLiteral("partChoiceCover%1").arg(ch));
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->isVisible());

  // The top row of a head is its family's start colour while the section exists; with two
  // variations the columns that mode lacks are plain grey.
  const DetailEdit::SectionPlayerModel colours;
  // Reading this list with value() gives false past its end, so a section number beyond it counts
  // as missing.
  const QList<bool> validity = window_->sectionViewModel().sectionValidity();
  // Returns how many heads belong to existing sections, or -1 if a head item is missing, so the
  // callers' test for more than 0 rejects both a missing item and a song without sections.
  auto checkHeads = [&](const QImage& grab, bool twoVariations) {
    int existing = 0;
    for (const char* row : {"sectionHeadTop", "sectionHeadBottom"}) {
      for (int column = 0; column < kColumns; ++column) {
        QQuickItem* head = itemIn(content, QStringLiteral("%1%2").arg(row).arg(column));
        if (head == nullptr) return -1;
        const QRect area = sceneRect(head);
        const QColor top(grab.pixel(area.center().x(), area.top()));
        const bool offered = !twoVariations || std::find(std::begin(kTwoVariationColumns),
                                                         std::end(kTwoVariationColumns),
                                                         column) != std::end(kTwoVariationColumns);
        const bool exists = offered && validity.value(kColumnSection[column]);
        existing += exists;
        // The mode is tested first: with two variations, column 2 is #3a3d42 even if its section
        // exists. An offered column takes its start colour when the section exists and #2b2b2b
        // when it does not.
        const QColor expected(!offered ? "#3a3d42"
                              : exists ? colours.getSectionColorStart(column)
                                       : "#2b2b2b");
        EXPECT_EQ(top, expected) << row << " column " << column << (twoVariations ? " of 2" : "");
      }
    }
    return existing;
  };
  const int variMode = window_->screenArrangement().variMode();
  // Mode 0 is the one with two variations, so the song must start in another for the first check
  // to cover the full set of columns.
  ASSERT_NE(variMode, 0);
  EXPECT_GT(checkHeads(image, false), 0);
  window_->screenArrangement().setVariMode(0);
  // Gives the scene time to follow the mode before the grab.
  QTest::qWait(50);
  const QImage twoVariations = view->grabWindow().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(testsupport::saveScreenshot(twoVariations, "detail-two-variations"));
  EXPECT_GT(checkHeads(twoVariations, true), 0);
  window_->screenArrangement().setVariMode(variMode);

  // The playing section's head is turned over inside a frame of its start colour.
  int playingColumn = 0;
  // Stops at kColumns if no section exists, which the assertion then catches before the index is
  // used.
  while (playingColumn < kColumns && !validity.value(kColumnSection[playingColumn]))
    ++playingColumn;
  ASSERT_LT(playingColumn, kColumns);
  // Takes a section number, not a column: if column 0 is the first to exist, section 8 plays.
  window_->sectionPlayInfo().setPlaySectionNo(kColumnSection[playingColumn]);
  window_->sectionPlayInfo().setIsPlaying(true);
  QQuickItem* playingHead = itemIn(content, QStringLiteral("sectionHeadTop%1").arg(playingColumn));
  ASSERT_NE(playingHead, nullptr);
  const QRect playingArea = sceneRect(playingHead);
  // Beside the text, below the frame: the end colour, give or take the gradient's rounding.
  const QPoint inside(playingArea.left() + 4, playingArea.top() + 2);
  const QColor end(colours.getSectionColorEnd(playingColumn));
  auto nearEnd = [&](const QColor& seen) {
    return std::abs(seen.red() - end.red()) <= 3 && std::abs(seen.green() - end.green()) <= 3 &&
           std::abs(seen.blue() - end.blue()) <= 3;
  };
  QImage playing;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        playing = view->grabWindow().convertToFormat(QImage::Format_RGB32);
        return nearEnd(QColor(playing.pixel(inside)));
      },
      3000))
      << QColor(playing.pixel(inside)).name().toStdString();
  EXPECT_EQ(QColor(playing.pixel(playingArea.center().x(), playingArea.top())),
            QColor(colours.getSectionColorStart(playingColumn)));
  window_->sectionPlayInfo().setIsPlaying(false);

  // By name, with one volume edited: only that channel's state icon turns orange.
  QQuickItem* names = itemIn(content, QStringLiteral("showVoiceNames"));
  ASSERT_NE(names, nullptr);
  QMetaObject::invokeMethod(names, "clicked");
  window_->detailEditWindow()->smfMixerModel().updateVolume(1, 50);
  const QRgb orange = qRgb(0xff, 0x62, 0x00);
  QImage edited;
  // Reads whatever edited holds, so a grab must come first. A missing icon gives -1, which keeps
  // the wait going and also fails the comparison with 0 for channel 2.
  auto iconPixels = [&](int ch) {
    QQuickItem* icon = itemIn(content, QStringLiteral("volumeState%1").arg(ch));
    return icon != nullptr ? pixelsOf(edited, sceneRect(icon), orange) : -1;
  };
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        edited = view->grabWindow().convertToFormat(QImage::Format_RGB32);
        return iconPixels(1) > 0;
      },
      3000));
  EXPECT_TRUE(testsupport::saveScreenshot(edited, "detail-voice-names"));
  EXPECT_EQ(iconPixels(2), 0);
  QQuickItem* voiceNames = itemIn(content, QStringLiteral("voiceNames"));
  ASSERT_NE(voiceNames, nullptr);
  EXPECT_TRUE(voiceNames->isVisible());

  window_->detailEditWindow()->onTapCancelButton();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 3000));
}

TEST_F(SceneScreensDetailTest, ReanalysisPopupHoldsTheSceneAndAMelodyTickTakesTheAssignFlag) {
  constexpr double kScale = 0.8;
  window_->screenArrangement().setEditScale(kScale);
  window_->screenArrangement().setFtMode(1);
  // 1600 by 900 at scale 0.8, plus a margin, makes 1320 by 780.
  window_->resize(1600 * kScale + 40, 900 * kScale + 60);
  qmltest::SceneProbe probe(*window_->quickWidget());
  auto* button = qobject_cast<QQuickItem*>(probe.find("reanalyzeSettingButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return button != nullptr && button->isVisible(); }, 3000));
  probe.click("reanalyzeSettingButton");
  auto* popup = qobject_cast<QQuickItem*>(probe.find("reanalyzePopup"));
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  // Status 2 stands while the popup is open; cancelling below brings it back to 0.
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 2);

  DetailEdit::ReanalyzeSettingWindow& settings = *window_->reanalyzeSettingWindow();
  const QList<bool> assign = settings.assignPartModel().validities();
  const QList<bool> melody = settings.melodyPartModel().validities();
  int ch = -1;
  // Takes the first channel that is assigned but not melody, so the tick has to change both flags.
  for (int i = 0; i < kChannels && ch < 0; ++i) {
    if (assign.value(i) && !melody.value(i)) ch = i;
  }
  ASSERT_GE(ch, 0);
  // The channel's label is lit in the assign colour until its melody box is ticked.
  auto* box = qobject_cast<QQuickItem*>(probe.find("reanalyzeBox"));
  ASSERT_NE(box, nullptr);
  auto labelColour = [&](const QImage& image) {
    // The label offset of 22 is in unscaled units, so it is multiplied by the scale: 22 * 0.8 is
    // 17.6, cut to 17 pixels from the box's left edge. The row comes from the middle of the
    // channel's tick box.
    const QRect boxArea = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toRect();
    // Repeater delegates are children of the scene's items, not of their objects.
    QQuickItem* tick = itemIn(box, QStringLiteral("reanalyzeMelody%1").arg(ch));
    const QRect tickArea =
        tick->mapRectToScene(QRectF(0, 0, tick->width(), tick->height())).toRect();
    // Left of the box, on the label's ground beside its text.
    return QColor(
        image.pixel(boxArea.left() + static_cast<int>(22 * kScale), tickArea.center().y()));
  };
  QTest::qWait(50);
  const QImage before =
      window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(testsupport::saveScreenshot(before, "detail-reanalyze-open"));
  EXPECT_EQ(labelColour(before), QColor("#3b82d9"));

  QQuickItem* tick = itemIn(box, QStringLiteral("reanalyzeMelody%1").arg(ch));
  ASSERT_NE(tick, nullptr);
  // The click goes by scene coordinates, so the tick's centre is mapped out of its own.
  probe.clickAt(tick->mapToScene(QPointF(tick->width() / 2, tick->height() / 2)).toPoint());
  // One click moves both flags: melody is set and assign is cleared, and the label loses the
  // assign colour with it.
  EXPECT_TRUE(settings.melodyPartModel().validities()[ch]);
  EXPECT_FALSE(settings.assignPartModel().validities()[ch]);
  QTest::qWait(50);
  const QImage ticked =
      window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(testsupport::saveScreenshot(ticked, "detail-reanalyze-melody-ticked"));
  EXPECT_EQ(labelColour(ticked), QColor("#26282c"));
  // Nothing reached the core before the user confirms.
  EXPECT_FALSE(gTavirelCore.isSmfTrkMelo(ch));

  // Cancel has to leave no undo entry, although the popup's own models were changed by the tick.
  probe.click("reanalyzeCancel");
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 0);
  EXPECT_EQ(window_->undoStack().count(), 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "app/qml/PositionConverter.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace editlanes {
namespace {

const QString kSongFolder = QStringLiteral("/usr/share/planetblupi/music/");
constexpr int kDeadlineMs = 10000;
constexpr int kNoPart = 16;

// The main window on the edit screen over a real song, its lanes worked by the pointer through
// the window under a window manager.
class EditLanesTest : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override { SceneWindowTest::SetUp(); }
  void open(const char* song) {
    openOnEditScreen(kSongFolder + song);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("pianoRollTrack15") != nullptr; }, kDeadlineMs));
  }

  PositionConverter& converter() const { return window_->positionConverter(); }
  SectionLabelViewModel& labels() const { return window_->sectionLabelViewModel(); }
  static std::pair<int, int> area(int section) {
    unsigned long start = 0;
    unsigned long end = 0;
    gTavirelCore.getSecArea(section, start, end);
    return {static_cast<int>(start), static_cast<int>(end)};
  }
  void showTick(int tick) {
    const int range = converter().pianoRollWidth() - PositionConverter::kViewWidth;
    if (range <= 0) return;
    const int left = std::clamp(converter().timeToX(tick) - 100, 0, range);
    window_->screenArrangement().setScrollPosition(left / static_cast<double>(range));
  }
};

// Which section is selected, and whose part rows then show.
struct OverlapCase {
  const char* name;
  int selected;
  int shown;
  int hidden;
};

constexpr OverlapCase kOverlapCases[] = {
    {.name = "FillSelected", .selected = kFillAA, .shown = kFillAA, .hidden = kMainA},
    {.name = "MainSelected", .selected = kMainA, .shown = kMainA, .hidden = kFillAA},
    {.name = "NeitherSelected", .selected = kMainB, .shown = kMainA, .hidden = kFillAA},
};

class SceneScreensDesktopOverlappedPartsTest : public EditLanesTest {
 protected:
  // The rows shown and hidden at the selection, each shown part's tile drawn in its family's
  // colour with its "-" where it may be changed; the first channel whose part may be taken
  // off, -1 for none.
  int expectRowsOf(const OverlapCase& row) {
    window_->sectionEditor().selectSection(row.selected);
    showTick(area(row.shown).first);
    QQuickItem* shown = item(QStringLiteral("partLabels%1").arg(row.shown));
    QQuickItem* hidden = item(QStringLiteral("partLabels%1").arg(row.hidden));
    if (shown == nullptr || hidden == nullptr) {
      ADD_FAILURE() << "no rows";
      return -1;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }, kDeadlineMs));
    EXPECT_FALSE(hidden->isVisible());

    const QVariantList parts = labels().sectionPartList()[row.shown].toList();
    const QVariantList usable = labels().sectionValidTrackList()[row.shown].toList();
    const QImage image = grab();
    EXPECT_TRUE(testsupport::saveScreenshot(image, QStringLiteral("overlap-%1").arg(row.name)));
    int tiles = 0;
    int removable = -1;
    for (int channel = 0; channel < 16; ++channel) {
      if (parts.value(channel, kNoPart).toInt() == kNoPart) continue;
      QQuickItem* tile = item(QStringLiteral("partLabel%1_%2").arg(row.shown).arg(channel));
      if (tile == nullptr) {
        ADD_FAILURE() << "no tile on channel " << channel + 1;
        continue;
      }
      const QColor face = tile->property("color").value<QColor>();
      const QRect rect = onGrab(image, tile).adjusted(2, 2, -2, -2);
      int matching = 0;
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
          const QColor drawn = image.pixelColor(x, y);
          matching += drawn.hsvSaturation() > 100 && std::abs(drawn.hsvHue() - face.hsvHue()) <= 8;
        }
      }
      EXPECT_GT(matching, rect.width() * rect.height() / 4) << "channel " << channel + 1;
      ++tiles;
      const bool editable = row.selected == row.shown && usable.value(channel).toInt() == 1;
      EXPECT_EQ(item(QStringLiteral("partMinus%1_%2").arg(row.shown).arg(channel))->isVisible(),
                editable)
          << "channel " << channel + 1;
      if (editable && removable < 0) removable = channel;
    }
    EXPECT_GT(tiles, 0);
    return removable;
  }
};

// music005 with its Main A made longer and Fill A assigned to bar 36 inside it: the Fill was
// selected with its frame and handles but showed no part tile, "+" or "-", as only the
// earliest section of an overlapping group showed its rows. The selected section shows its
// rows with their controls whatever it overlaps; the rows of the section it lies over give way
// to them, and with neither selected the earliest one's show.
TEST_F(SceneScreensDesktopOverlappedPartsTest, TheSelectedSectionShowsItsPartRows) {
  open("music005.mid");
  if (IsSkipped() || HasFatalFailure()) return;
  const auto [mainStart, mainEnd] = area(kMainA);
  ASSERT_LT(mainStart, barStart(36));
  window_->sectionEditor().beginEdit(0, 0);
  window_->sectionEditor().updateSectionArea(kMainA, mainStart, std::max(mainEnd, barStart(41)));
  window_->sectionEditor().beginEdit(0, 0);
  window_->sectionEditor().assignSection(kFillAA, kMainA, barStart(36), barStart(37));
  ASSERT_EQ(area(kFillAA), std::make_pair(barStart(36), barStart(37)));
  ASSERT_GT(area(kMainA).second, barStart(37));
  while (converter().timeToX(barStart(37)) - converter().timeToX(barStart(36)) < 64) {
    zoomTo(converter().zoom() + 1);
    if (HasFatalFailure()) return;
  }

  int removable = -1;
  for (const OverlapCase& row : kOverlapCases) {
    SCOPED_TRACE(row.name);
    const int found = expectRowsOf(row);
    if (row.selected == kFillAA) removable = found;
  }
  // The Fill's parts can be changed here: its "-" takes a part off its channel.
  window_->sectionEditor().selectSection(kFillAA);
  showTick(area(kFillAA).first);
  ASSERT_GE(removable, 0);
  QQuickItem* minus = item(QStringLiteral("partMinus%1_%2").arg(kFillAA).arg(removable));
  ASSERT_TRUE(QTest::qWaitFor([&] { return minus->isVisible(); }, kDeadlineMs));
  clickOn(minus);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return labels().sectionPartList()[kFillAA].toList().value(removable).toInt() == kNoPart;
      },
      kDeadlineMs));
}

class SceneScreensDesktopSectionLabelLaneTest : public EditLanesTest {};

// At the overview zoom the label of a section in the song's last bars reached past the
// timeline's end and was cut off: it is drawn whole inside it.
TEST_F(SceneScreensDesktopSectionLabelLaneTest, ALabelOfTheSongsEndIsDrawnWhole) {
  open("music004.mid");
  if (IsSkipped() || HasFatalFailure()) return;
  QQuickItem* view = item("pianoRollScrollView");
  int last = -1;
  int lastX = -1;
  for (const QVariant& entry : labels().sectionInfoList()) {
    const QVariantList record = entry.toList();
    if (record[SectionLabelViewModel::kBegxID].toInt() > lastX) {
      lastX = record[SectionLabelViewModel::kBegxID].toInt();
      last = record[SectionLabelViewModel::kSectionID].toInt();
    }
  }
  QQuickItem* label = item(QStringLiteral("sectionLabel%1").arg(last));
  ASSERT_NE(label, nullptr);
  ASSERT_GT(lastX + label->width(), converter().pianoRollWidth()) << "no label reaches the end";
  const QRectF onScreen = label->mapRectToItem(view, QRectF(0, 0, label->width(), label->height()));
  EXPECT_GE(onScreen.left(), 0);
  EXPECT_LE(onScreen.right(), view->width());
  // Its right end is drawn in its colour, inside the page.
  const QImage image = grab();
  EXPECT_TRUE(testsupport::saveScreenshot(image, "labels-song-end"));
  const QRect drawn = onGrab(image, label);
  const QRgb colour = label->property("color").value<QColor>().rgb();
  EXPECT_EQ(image.pixel(drawn.right() - 2, drawn.center().y()), colour);
}

// At the overview zoom a crowd of labels is drawn a few pixels apart, so that the labels of
// its middle rows, which open the crowd's stack, are slivers the pointer hardly finds: the
// crowd stayed unreadable. Its top label, which a middle one lies over, opens the stack as
// well.
TEST_F(SceneScreensDesktopSectionLabelLaneTest, ALabelUnderACrowdOpensItsStack) {
  open("music000.mid");
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_FALSE(labels().hoverOn());
  // The crowd's first label, on top at the lane's first row.
  int top = -1;
  int topX = 1 << 30;
  for (const QVariant& entry : labels().sectionInfoList()) {
    const QVariantList record = entry.toList();
    const int x = record[SectionLabelViewModel::kBegxID].toInt();
    if (record[SectionLabelViewModel::kYPosID].toInt() == 0 && x < topX) {
      topX = x;
      top = record[SectionLabelViewModel::kSectionID].toInt();
    }
  }
  QQuickItem* label = item(QStringLiteral("sectionLabel%1").arg(top));
  ASSERT_NE(label, nullptr);
  const QPoint over = inWindow(label, {6, label->height() / 2}).toPoint();
  QTest::mouseMove(handle(), over + QPoint(0, 200));
  QTest::mouseMove(handle(), over);
  EXPECT_TRUE(QTest::qWaitFor([&] { return labels().hoverOn(); }, kDeadlineMs));
  QQuickItem* stack = item("hoveredSectionLabels");
  EXPECT_TRUE(QTest::qWaitFor([&] { return stack->isVisible(); }, kDeadlineMs));
  EXPECT_TRUE(labels().isHovered(top));
  EXPECT_GE(labels().sectionHoverList().size(), 3);
  EXPECT_TRUE(testsupport::saveScreenshot(grab(), "labels-crowd-stack"));
}

}  // namespace
}  // namespace editlanes

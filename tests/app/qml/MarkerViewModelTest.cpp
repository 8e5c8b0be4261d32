/*
 * Checks the lists behind the marker row: texts, positions, widths and visibility flags derived
 * from the song's master data. A test fills the fake core, picks a display type and calls
 * update(), which rebuilds the lists using the position converter. Chord names come from a static
 * function and are tested without a model.
 */
#include "app/qml/MarkerViewModel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>
#include <vector>

#include "app/qml/LabelFont.h"
#include "app/qml/PositionConverter.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakePlayerHost.h"

namespace {

// A song shorter than the view: one tick per pixel, so an item's x is its tick.
class MarkerViewModelTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
  void SetUp() override {
    g_playbackCore = &core_;
    core_.info.master.songLength = 1200;
    // The song length must be set before this call, since the converter takes its scale from it.
    converter_.update();
  }
  void TearDown() override { g_playbackCore = nullptr; }

  void showMarkers(const std::vector<std::pair<u64, std::string>>& markers) {
    for (const auto& [tick, text] : markers) core_.info.master.allMarker.push_back({tick, text});
    model_.setMarkerDisplayType(MarkerViewModel::kMarkers);
    model_.update();
  }
  // Font metrics differ between machines, so the expected width is computed from the label font
  // instead of being a fixed number.
  static int tagWidth(const QString& text) {
    return QFontMetrics(labelFont(12)).horizontalAdvance(text) + MarkerViewModel::kTagPadding;
  }

  // Declaration order matters: the converter and the model are constructed with references to the
  // members above them.
  testsupport::FakePlaybackCore core_;
  PositionConverter converter_{core_};
  MarkerViewModel model_{core_, converter_};
};

TEST_F(MarkerViewModelTest, RunsAtOneXShowOnlyTheirLastTagAndOverlapsAreMarked) {
  const int widthD = tagWidth("D");
  const int widthE = tagWidth("E");
  const u64 d = 100;
  const u64 e = d + static_cast<u64>(widthD);      // D ends exactly where E starts
  const u64 f = e + static_cast<u64>(widthE) - 1;  // E reaches past F
  showMarkers({{0, "A"}, {0, "B"}, {0, "C"}, {d, "D"}, {e, "E"}, {f, "F"}});
  EXPECT_EQ(model_.markerTextList(), (QStringList{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(model_.markerPositionList(),
            (QList<int>{0, 0, 0, static_cast<int>(d), static_cast<int>(e), static_cast<int>(f)}));
  EXPECT_EQ(model_.markerLengthList()[3], widthD);
  EXPECT_EQ(model_.markerVisibleList(), (QList<bool>{false, false, true, true, true, true}));
  EXPECT_EQ(model_.markerSameVisibleList(), (QList<bool>{false, false, true, false, false, false}));
  // The flag goes to the earlier tag of an overlapping pair: E, which reaches one pixel into F, is
  // marked, while D, which merely touches E, is not.
  EXPECT_EQ(model_.markerCoveredList(), (QList<bool>{true, true, false, false, true, false}));
}

TEST_F(MarkerViewModelTest, EachKindGivesItsText) {
  // Tempos are microseconds per quarter note: 60000000 / 500000 = 120 and 60000000 / 600000 = 100.
  // A zero gives the text 0 instead of a division by zero.
  core_.info.master.tempo = {{0, 500000}, {480, 600000}, {960, 0}};
  core_.info.master.ts = {{0, 3, 4}, {960, 6, 8}};
  model_.setMarkerDisplayType(MarkerViewModel::kTempos);
  model_.update();
  EXPECT_EQ(model_.markerTextList(), (QStringList{"120", "100", "0"}));
  model_.setMarkerDisplayType(MarkerViewModel::kTimeSignatures);
  model_.update();
  EXPECT_EQ(model_.markerTextList(), (QStringList{"3/4", "6/8"}));

  int emitted = 0;
  QObject::connect(&model_, &MarkerViewModel::markerSameVisibleListChanged, [&] { ++emitted; });
  model_.setMarkerDisplayType(MarkerViewModel::kNone);
  model_.update();
  EXPECT_TRUE(model_.markerTextList().isEmpty());
  EXPECT_TRUE(model_.markerVisibleList().isEmpty());
  EXPECT_EQ(emitted, 1);
}

// Code 0x41 is letter 1 with accidental 4, C sharp; 0x35 is letter 5, natural, so G; 0x23 is
// letter 3 with accidental 2, E flat.
TEST(MarkerChordTextTest, RootTypeAndADifferentBass) {
  struct Case {
    u8 root, type, bass;
    const char* text;
  };
  // Root codes: letter in bits 0-2, accidental in bits 4-7 (3 natural).
  const Case cases[] = {
      {.root = 0x31, .type = 0, .bass = 0x31, .text = "CMaj"},  // equal bass: none
      {.root = 0x41, .type = 10, .bass = 0x35, .text = "C#min7/G"},
      {.root = 0x23, .type = 8, .bass = 0x7F, .text = "Ebmin"},  // no bass name
      {.root = 0x39, .type = 0, .bass = 0x32, .text = "Maj/D"},  // bit 3: no root name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkerViewModel::chordText(c.root, c.type, c.bass), QString::fromLatin1(c.text))
        << c.text;
  }
}

}  // namespace

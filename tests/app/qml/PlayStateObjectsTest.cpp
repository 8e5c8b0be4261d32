/*
 * Counts the change signals of two Qt property objects while their values are written, so a
 * repeated write can be told from a real change. Each counting lambda is connected before the
 * first write.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QVariant>

#include "app/qml/ProgressInfo.h"
#include "app/qml/SectionPlayInfo.h"

namespace {

TEST(PlayStateObjects, WritesSignalOnlyChanges) {
  ProgressInfo progress;
  int progressSignals = 0;
  QObject::connect(&progress, &ProgressInfo::curProgresssChanged, [&] { ++progressSignals; });
  progress.setProperty("curProgress", QVariant(0));
  progress.setProperty("curProgress", QVariant(3));
  // The property already starts at 0, so only the write of 3 signals.
  EXPECT_EQ(progressSignals, 1);

  SectionPlayInfo play;
  int sectionSignals = 0;
  QObject::connect(&play, &SectionPlayInfo::playSectionNoChanged, [&] { ++sectionSignals; });
  play.setPlaySectionNo(-1);
  play.setPlaySectionNo(9);
  play.setPlaySectionNo(9);
  EXPECT_EQ(sectionSignals, 1);
}

TEST(PlayStateObjects, ANotANumberOpacityAlwaysCountsAsAChange) {
  SectionPlayInfo play;
  int opacitySignals = 0;
  QObject::connect(&play, &SectionPlayInfo::styleOpacityChanged, [&] { ++opacitySignals; });
  const double nan = std::numeric_limits<double>::quiet_NaN();
  play.setStyleOpacity(nan);
  play.setStyleOpacity(nan);
  EXPECT_TRUE(std::isnan(play.styleOpacity()));
  play.setStyleOpacity(0.5);
  play.setStyleOpacity(0.5);
  // NaN compares unequal even to itself, so both NaN writes signal; 0.5 then signals once: 2 + 1 =
  // 3.
  EXPECT_EQ(opacitySignals, 3);
}

}  // namespace

/*
 * Checks that playback trace lines are formatted in printf style, reach the log once their
 * category is switched on, and are not limited by a fixed buffer size.
 */
#include "app/playback/debugPrint.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include "tests/support/CategoryLogRecorder.h"

namespace {

constexpr char kTrace[] = "tavirel.playback.trace";

TEST(DebugPrintTest, IsSilentUnlessItsCategoryIsSwitchedOn) {
  testsupport::CategoryLogRecorder trace(kTrace);
  // The rules as they stand when none names the category.
  QLoggingCategory::setFilterRules(QString());
  debugPrint("pushQueue(seek1) deltaTicks=%d", 480);
  EXPECT_TRUE(trace.lines().isEmpty());

  QLoggingCategory::setFilterRules(QStringLiteral("tavirel.playback.trace.debug=true"));
  debugPrint("pushQueue(seek1) deltaTicks=%d", 480);
  debugPrint("pushQueue [%02X %02X %02X] time=%d", 0x90, 0x3C, 0x64, 96);
  // Three calls were made but two lines arrive: the one from before the switch is dropped, not
  // held back.
  EXPECT_EQ(trace.lines(),
            (QStringList{"pushQueue(seek1) deltaTicks=480", "pushQueue [90 3C 64] time=96"}));
}

// Long system-exclusive dumps come out whole.
TEST(DebugPrintTest, ALongLineIsNotCut) {
  testsupport::CategoryLogRecorder trace(kTrace);
  const QByteArray bytes(3000, 'F');
  debugPrint("pushQueue(SysEx) %s", bytes.constData());
  ASSERT_EQ(trace.lines().size(), 1);
  // The fixed text "pushQueue(SysEx) " with its trailing space is 17 characters long.
  EXPECT_EQ(trace.lines()[0].size(), 17 + 3000);
}

}  // namespace

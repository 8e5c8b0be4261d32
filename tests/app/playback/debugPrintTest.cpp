#include "app/playback/debugPrint.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <mutex>

namespace {

// Every message of the player's trace category, whatever else prints.
struct TraceRecorder {
  static inline std::mutex lock;
  static inline QStringList lines;
  static inline QtMessageHandler previous = nullptr;

  static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg && QByteArray(context.category) == "tavirel.playback.trace") {
      std::lock_guard guard(lock);
      lines.append(text);
      return;
    }
    if (previous != nullptr) previous(type, context, text);
  }
};

class DebugPrintTest : public testing::Test {
 protected:
  void SetUp() override {
    TraceRecorder::lines.clear();
    TraceRecorder::previous = qInstallMessageHandler(TraceRecorder::record);
  }
  void TearDown() override {
    qInstallMessageHandler(TraceRecorder::previous);
    QLoggingCategory::setFilterRules(QString());
  }
};

TEST_F(DebugPrintTest, IsSilentUnlessItsCategoryIsSwitchedOn) {
  debugPrint("pushQueue(seek1) deltaTicks=%d", 480);
  EXPECT_TRUE(TraceRecorder::lines.isEmpty());

  QLoggingCategory::setFilterRules(QStringLiteral("tavirel.playback.trace.debug=true"));
  debugPrint("pushQueue(seek1) deltaTicks=%d", 480);
  debugPrint("pushQueue [%02X %02X %02X] time=%d", 0x90, 0x3C, 0x64, 96);
  EXPECT_EQ(TraceRecorder::lines,
            (QStringList{"pushQueue(seek1) deltaTicks=480", "pushQueue [90 3C 64] time=96"}));
}

// Long system-exclusive dumps come out whole.
TEST_F(DebugPrintTest, ALongLineIsNotCut) {
  QLoggingCategory::setFilterRules(QStringLiteral("tavirel.playback.trace.debug=true"));
  const QByteArray bytes(3000, 'F');
  debugPrint("pushQueue(SysEx) %s", bytes.constData());
  ASSERT_EQ(TraceRecorder::lines.size(), 1);
  EXPECT_EQ(TraceRecorder::lines[0].size(), 17 + 3000);
}

}  // namespace

// The transfer thread builds its style image through the core, whose steps go to the progress
// callback, while the window registers and removes that callback on its own thread as windows
// come and go. Under ThreadSanitizer an unguarded callback shows up here as a race.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/FileTransferCoreServices.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/progress.h"

namespace {

void ignoreStep(int, int) {}

TEST(ProgressCallbackAcrossThreads, TheWindowMayChangeItWhileTheTransferBuildsAnImage) {
  const QString song = QStringLiteral("/usr/share/planetblupi/music/music001.mid");
  if (!QFileInfo::exists(song)) GTEST_SKIP() << "package planetblupi-music-midi missing";
  TavirelCore core;
  ASSERT_EQ(core.openSmf(song.toStdWString()), kOk) << core.getStrErr();
  ASSERT_EQ(core.analyzeSmf(0, true), kOk) << core.getStrErr();
  const FileTransferServices services = makeFileTransferServices(core);

  std::atomic<bool> built{false};
  std::atomic<bool> done{false};
  std::thread transfer([&] {
    std::vector<uint8_t> image;
    std::string error;
    built = services.makeStyImage(&image, &error);
    done = true;
  });
  while (!done.load()) {
    setProgressCB(ignoreStep);
    setProgressCB(nullptr);
    std::this_thread::yield();
  }
  transfer.join();
  EXPECT_TRUE(built.load());
}

}  // namespace

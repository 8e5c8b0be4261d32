/*
 * Checks the services built over a core by makeFileTransferServices: without a song the style
 * image fails with the core's own error text, and an opened, analysed song yields an image.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/shell/FileTransferCoreServices.h"
#include "core/convert/TavirelCore.h"

namespace {

TEST(FileTransferCoreServices, ImageFailureCarriesTheCoreText) {
  TavirelCore core;
  const FileTransferServices services = makeFileTransferServices(core);
  std::vector<uint8_t> image;
  std::string error;
  // Nothing was opened or analysed in this core, so there is no song to build from.
  EXPECT_FALSE(services.makeStyImage(&image, &error));
  EXPECT_EQ(error, core.getStrErr());
  EXPECT_FALSE(services.isTransferDeviceSet());  // no ports are mapped in the tests
}

TEST(FileTransferCoreServices, AnalysedSongGivesAStyleImage) {
  TavirelCore core;
  ASSERT_EQ(core.openSmf(L"/usr/share/planetblupi/music/music001.mid"), kOk) << core.getStrErr();
  ASSERT_EQ(core.analyzeSmf(0, true), kOk) << core.getStrErr();
  const FileTransferServices services = makeFileTransferServices(core);
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(services.makeStyImage(&image, &error)) << error;
  // Stops the test on a shorter image, since memcmp below reads four bytes.
  ASSERT_GT(image.size(), 4u);
  // MThd is the header chunk tag that starts a Standard MIDI File.
  EXPECT_EQ(std::memcmp(image.data(), "MThd", 4), 0);
}

}  // namespace

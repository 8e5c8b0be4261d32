#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QSharedPointer>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/device/CdeviceFactory.h"
#include "app/device/CmidiOutDevice_SoftSynth.h"
#include "app/device/SoftSynthCallBack.h"
#include "app/device/SoftSynthHolder.h"
#include "app/device/iSTGProcessor_sys.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/iSTGProcessor_sine.h"

namespace {

QByteArray gmImage() {
  QFile file(QStringLiteral(SF_GM_IMAGE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Largest |sample| of both channels over blocks of the device's audio callback.
int peakOf(SoftSynthCallBack& callback, int blocks) {
  std::vector<int16_t> left(1024), right(1024);
  int peak = 0;
  for (int b = 0; b < blocks; ++b) {
    EXPECT_EQ(callback.render(left.data(), right.data(), 1024), 1024);
    for (size_t i = 0; i < left.size(); ++i)
      peak = std::max({peak, std::abs(int{left[i]}), std::abs(int{right[i]})});
  }
  return peak;
}

QSharedPointer<CmidiOutDevice_SoftSynth> deviceOver(QByteArray& image) {
  return QSharedPointer<CmidiOutDevice_SoftSynth>::create(
      QSharedPointer<iSTGProcessor_sys>::create(),
      reinterpret_cast<const uint8_t*>(image.constData()), static_cast<int>(image.size()));
}

TEST(SynthProcessor, NoteOnThroughTheDeviceSoundsWithTheGeneralMidiImage) {
  QByteArray image = gmImage();
  ASSERT_FALSE(image.isEmpty()) << SF_GM_IMAGE << " was not built: install timgm6mb-soundfont";
  auto device = deviceOver(image);
  ASSERT_TRUE(device->isLoaded());
  // The model refers into the processor's own copy, never into the caller's bytes.
  image.fill('\xFF');
  auto callback = device->getAudioCallback();
  EXPECT_EQ(peakOf(*callback, 4), 0);

  ASSERT_TRUE(device->sendShortMessage(0x90, 60, 110, 0));
  EXPECT_GT(peakOf(*callback, 8), 300);

  device->close();  // resets the model: the note stops
  peakOf(*callback, 8);
  EXPECT_EQ(peakOf(*callback, 4), 0);
}

struct BadImageCase {
  const char* name;
  int keep;  // leading bytes of the real image kept; -1 for the garbage image
};

class SynthProcessorBadImage : public testing::TestWithParam<BadImageCase> {};

TEST_P(SynthProcessorBadImage, LoadFailsAndTheModelIsNeverReached) {
  QByteArray image;
  if (GetParam().keep < 0) {
    image = QByteArray(4096, '\x5A');
  } else {
    image = gmImage().left(GetParam().keep);
    if (GetParam().keep > 0) {
      ASSERT_EQ(image.size(), GetParam().keep) << SF_GM_IMAGE;
    }
  }
  iSTGProcessor_sys processor;
  EXPECT_FALSE(processor.load(reinterpret_cast<const uint8_t*>(image.constData()),
                              static_cast<int>(image.size())));
  processor.sendShortMessage(0x90, 60, 110);
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  processor.sendLongMessage(gmOn, sizeof gmOn);
  processor.reset();
  std::vector<float> left(1024, 1.0f), right(1024, 1.0f);
  processor.render(left.data(), right.data(), 1024);
  EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), 1024);
  EXPECT_EQ(std::count(right.begin(), right.end(), 0.0f), 1024);
}

INSTANTIATE_TEST_SUITE_P(Images, SynthProcessorBadImage,
                         testing::Values(BadImageCase{"Empty", 0}, BadImageCase{"HeaderOnly", 32},
                                         BadImageCase{"Truncated", 200000},
                                         BadImageCase{"Garbage", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthProcessor, FactoryMakesTheSynthesizerUnlessATestReplacedIt) {
  testsupport::fakeDeviceSystems();
  auto factory = Meridel::CdeviceFactory::getInstance();
  EXPECT_FALSE(factory->createSTGProcessor().dynamicCast<iSTGProcessor_sine>().isNull());
  Meridel::CdeviceFactory::useSTGProcessors({});
  EXPECT_FALSE(factory->createSTGProcessor().dynamicCast<iSTGProcessor_sys>().isNull());
  Meridel::CdeviceFactory::useSTGProcessors(
      [] { return QSharedPointer<iSTGProcessorIF>(new iSTGProcessor_sine); });
}

TEST(SynthProcessor, MissingWaveDataResourceLeavesNoSynthesizer) {
  testsupport::fakeDeviceSystems();
  SoftSynthHolder& holder = SoftSynthHolder::getInstance();
  ASSERT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
  EXPECT_FALSE(holder.loadSoftSynthWaveDataResource(QStringLiteral("absent.tbl")));
  EXPECT_EQ(holder.waveDataPath(), QStringLiteral(":/voice/absent.tbl"));
  EXPECT_TRUE(holder.getSynthDevice().isNull());
}

}  // namespace

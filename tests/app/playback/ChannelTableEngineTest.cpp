// The channel-table layer over a style the engine has loaded: records edited in place
// reach the engine's playing tracks.

#include <mutex>

#include "app/playback/ctab/CCtabTrk.h"
#include "app/playback/ctab/ctabRecord.h"
#include "tests/app/playback/previewStyle.h"

namespace {

using previewtest::Bytes;

// Keeps the engine's channel output instead of sending it on.
class OutputRecorder : public testsupport::HookReceiverDouble {
 public:
  u64 sendSoundParameter(u8 status, u8 channel, u8 data1, u8 data2) override {
    sent.push_back({static_cast<u8>(status | channel), data1, data2});
    return 0;
  }
  std::vector<Bytes> sent;
};

class LoadedChannelTables : public previewtest::PreviewFixture {
 protected:
  void SetUp() override {
    PreviewFixture::SetUp();
    setAppHookReceiver(&recorder_);
    image_ = previewtest::oneBarImage(1900);
    ASSERT_EQ(
        gQuenta4AcmpWrapper.loadStyle(image_.data(), static_cast<u32>(image_.size()), 0, 1, 0), 0);
    gQuenta4AcmpWrapper.changeChord(0, 0, 0, 0);
  }
  // The loaded record of source track 10 in Main A's block.
  u8* mainARecord() {
    u8* record = const_cast<u8*>(gQuenta4AcmpWrapper.getSectionCtabPtr(0));
    for (int i = 0; record != nullptr && i < 16; ++i, record += ctabRecord::kSize) {
      if (record[ctabRecord::kSourceTrack] == 10) return record;
    }
    return nullptr;
  }
  bool sent(const Bytes& message) const {
    return std::find(recorder_.sent.begin(), recorder_.sent.end(), message) != recorder_.sent.end();
  }

  OutputRecorder recorder_;
  Bytes image_;
};

TEST_F(LoadedChannelTables, OutputChannelMovesAfterTheOldChannelsNotesEnd) {
  u8* record = mainARecord();
  ASSERT_NE(record, nullptr);
  gQuenta4AcmpWrapper.playStart();
  for (int step = 0; step < 4 && !sent({0x9A, 36, 100}); ++step) gQuenta4AcmpWrapper.playSequence();
  ASSERT_TRUE(sent({0x9A, 36, 100}));

  CCtabTrk trk(2);
  trk.attach(record, false);
  ASSERT_EQ(trk.setParam(CCtabTrk::OutCh, 0, {3}, {}), kOk);
  EXPECT_EQ(record[ctabRecord::kOutCh], 11);
  EXPECT_TRUE(sent({0x9A, 36, 0}));

  recorder_.sent.clear();
  for (int step = 0; step < 64 && !sent({0x9B, 36, 100}); ++step)
    gQuenta4AcmpWrapper.playSequence();
  EXPECT_TRUE(sent({0x9B, 36, 100}));
  EXPECT_FALSE(sent({0x9A, 36, 100}));
  gQuenta4AcmpWrapper.playStop(0);
}

}  // namespace

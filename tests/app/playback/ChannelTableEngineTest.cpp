// The channel-table layer over a style the engine has loaded: records edited in place
// reach the engine's playing tracks.

#include <mutex>

#include "app/playback/ctab/CQlf.h"
#include "app/playback/ctab/ctabRecord.h"
#include "tests/app/playback/PreviewFixture.h"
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

// A style uses only the blocks its sections need: the build stops at the first missing
// one and keeps the tables made before it.
TEST_F(LoadedChannelTables, TablesFollowTheEnginesBlocksAndSections) {
  CQlf qlf;
  EXPECT_EQ(qlf.build(2, false), 0x880000011u);
  ASSERT_EQ(qlf.tableCount(), 1u);
  EXPECT_EQ(qlf.getCtab(0)->block(), gQuenta4AcmpWrapper.getSectionCtabPtr(0));
  CCtabTrk* trk = qlf.getCtab(0)->getTrk(10);
  ASSERT_NE(trk, nullptr);
  EXPECT_EQ(trk->record(), mainARecord());
  // The loader fills the tracks the style gives no record with the built-in ones.
  EXPECT_TRUE(qlf.getCtab(0)->getTrk(3)->hasRecord());

  int index = -1;
  EXPECT_EQ(qlf.getSectionCtabIndex(0, &index), kOk);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(qlf.getSectionCtabIndex(1, &index), failStep(CQlf::kNoSectionBlock));
  EXPECT_TRUE(qlf.isSectionCtab(0));
  // Main B shares Main A's block once pointed at it.
  EXPECT_EQ(qlf.setSectionCtab(1, 0), kOk);
  EXPECT_EQ(qlf.getSectionCtabIndex(1, &index), kOk);
  EXPECT_EQ(index, 0);

  // Pointing a section at a table rebuilds the table's track objects.
  trk = qlf.getCtab(0)->getTrk(10);
  ASSERT_NE(trk, nullptr);
  // A restore puts the saved copy back and leaves the engine record as edited.
  const int highKey = ctabRecord::zoneByte(1, ctabRecord::kHighKey);
  const u8 saved = trk->copy()[highKey];
  const u8 edited = static_cast<u8>((saved + 1) % 12);
  ASSERT_EQ(qlf.saveSectionCopies(), kOk);
  ASSERT_EQ(trk->setValue(CCtabTrk::HighKey, 1, edited), kOk);
  ASSERT_EQ(qlf.restoreSectionCopies(), kOk);
  EXPECT_EQ(trk->copy()[highKey], saved);
  EXPECT_EQ(trk->record()[highKey], edited);

  EXPECT_EQ(qlf.clearSectionCtab(1), kOk);
  EXPECT_FALSE(qlf.isSectionCtab(1));
  EXPECT_EQ(qlf.trkOn(0, 0, 0), kOk);
  EXPECT_EQ(qlf.trkOn(1, 0, 0), failStep(CQlf::kIndex));
}

}  // namespace

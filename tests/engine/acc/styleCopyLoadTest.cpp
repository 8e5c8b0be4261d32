#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/acc/internal/styleCopyLoad.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleCopyLoadTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    enginetest::EngineTest::SetUp();
    area_.assign(64 * 1024, 0xEE);
    info_ = {0x0006, area_.data(), static_cast<u32>(area_.size()), 0, nullptr};
    job_.info = &info_;
  }

  u32 headerWord(u32 field) const { return fw::rd32(area_.data() + fw::kOtsAreaSize + field); }

  std::vector<u8> area_;
  fw::StyleLoadInfo info_;
  fw::StyleJobRecord job_;
};

void put32(Bytes& image, u32 ofs, u32 value) {
  fw::wr32(image.data() + ofs, value);
}

// An older preset image: a 512-byte header whose data begin right after it.
Bytes oldPresetImage() {
  Bytes image(600);
  for (u32 i = 512; i < 600; ++i) image[i] = static_cast<u8>(i);
  put32(image, hdr::lMagic, fw::kStyleMagic);
  put32(image, hdr::lDataSize, 600);
  put32(image, hdr::lISetupOfs, 512);
  put32(image, hdr::lDSetupOfs, 550);
  put32(image, hdr::lSectSeqOfs, 560);
  put32(image, hdr::lSectSeqOfs + 4, 0xFFFFFFFF);
  put32(image, hdr::lSectCtabOfs, 580);
  return image;
}

// Guards the widening of an older 512-byte preset header: the data move behind the
// full header and every offset the old header holds follows them.
TEST_F(StyleCopyLoadTest, OldPresetHeaderIsWidened) {
  ASSERT_EQ(fw::acc_SLLoadIniStyleFromPreset(job_), 0);
  const Bytes image = oldPresetImage();
  fw::styleLoad.pbLoadDiskBuf = image.data();
  fw::styleLoad.pbLoadDiskBufEnd = image.data() + image.size();
  fw::styleLoad.lLoadDataSize = static_cast<u32>(image.size());
  EXPECT_EQ(fw::acc_BStyleCopyLoadFromRom(), fw::kLoadInputDone);
  EXPECT_EQ(headerWord(hdr::lDataSize), 600u + 2728u);
  EXPECT_EQ(headerWord(hdr::lISetupOfs), 3240u);
  EXPECT_EQ(headerWord(hdr::lDSetupOfs), 550u + 2728u);
  EXPECT_EQ(headerWord(hdr::lSectSeqOfs), 560u + 2728u);
  EXPECT_EQ(headerWord(hdr::lSectSeqOfs + 4), 0xFFFFFFFFu);
  EXPECT_EQ(headerWord(hdr::lSectSeqOfs + 8), 0u);
  EXPECT_EQ(headerWord(hdr::lSectCtabOfs), 580u + 2728u);
  EXPECT_EQ(headerWord(hdr::lGhostOfs), 0u);
  EXPECT_EQ(fw::rd16(area_.data() + fw::kOtsAreaSize + hdr::hPathId), 0x0006);
  const u8* header = area_.data() + fw::kOtsAreaSize;
  EXPECT_EQ(Bytes(header + 512, header + 3240), Bytes(2728, 0));
  EXPECT_EQ(Bytes(header + 3240, header + 3328), Bytes(image.begin() + 512, image.end()));
}

// Guards the preset copy's budget: an image larger than the area is refused.
TEST_F(StyleCopyLoadTest, PresetLargerThanTheAreaHasNoRoom) {
  ASSERT_EQ(fw::acc_SLLoadIniStyleFromPreset(job_), 0);
  const Bytes image(area_.size(), 0);
  fw::styleLoad.pbLoadDiskBuf = image.data();
  fw::styleLoad.pbLoadDiskBufEnd = image.data() + image.size();
  fw::styleLoad.lLoadDataSize = static_cast<u32>(image.size());
  EXPECT_EQ(fw::acc_BStyleCopyLoadFromRom(), fw::kLoadNoRoom);
  // The empty preset table of this system finds no image: nothing to copy.
  EXPECT_EQ(fw::acc_SLLoadStyleFromPreset(job_), 0);
}

// An internal-format file: file header, OTS data, then header and data.
Bytes internalFile(u32 otsSize, bool magic = true) {
  Bytes file = {0x00, 0x00, 0x94, 0xBA, 0x91, 0x74, 0x00, 0x02, 0, 0, 0, 0};
  fw::wr32(file.data() + 8, otsSize);
  append(file, Bytes(otsSize, 0x55));
  Bytes header(fw::kStyleHeaderSize, 0);
  if (magic) put32(header, hdr::lMagic, fw::kStyleMagic);
  append(file, header);
  append(file, {1, 2, 3});
  return file;
}

struct FileCase {
  const char* name;
  Bytes file;
  std::vector<size_t> cuts;  // block ends before the last block
  s32 result;
};

class StyleFileCopyTest : public StyleCopyLoadTest,
                          public ::testing::WithParamInterface<FileCase> {};

// Guards the copy of an internal-format file: header check, OTS data passed to the
// OTS service, then the style behind the OTS area; resumable at any block split.
TEST_P(StyleFileCopyTest, FileCopy) {
  const Bytes& file = GetParam().file;
  ASSERT_EQ(fw::acc_SLLoadIniStyleFromFFS(job_), 0);
  size_t start = 0;
  s32 result = 0;
  std::vector<size_t> ends = GetParam().cuts;
  ends.push_back(file.size());
  for (size_t i = 0; i < ends.size() && result == 0; ++i) {
    job_.tempArea = file.data() + start;
    job_.dataSize = static_cast<u32>(ends[i] - start);
    job_.moreData = i + 1 < ends.size() ? 1 : 0;
    result = fw::acc_SLLoadStyleFromFFS(job_);
    start = ends[i];
  }
  EXPECT_EQ(result, GetParam().result);
  if (GetParam().result == 0) {
    EXPECT_EQ(headerWord(hdr::lMagic), fw::kStyleMagic);
    EXPECT_EQ(Bytes(area_.begin() + fw::kStyleDataTop, area_.begin() + fw::kStyleDataTop + 3),
              (Bytes{1, 2, 3}));
  }
}

Bytes badFileHeader() {
  Bytes file = internalFile(10);
  file[2] = 0x95;
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StyleFileCopyTest,
    ::testing::Values(
        FileCase{.name = "OneBlock", .file = internalFile(100), .cuts = {}, .result = 0},
        FileCase{
            .name = "SplitBlocks", .file = internalFile(100), .cuts = {20, 60, 200}, .result = 0},
        FileCase{.name = "NoOtsData", .file = internalFile(0), .cuts = {}, .result = 0},
        FileCase{.name = "BadFileHeader", .file = badFileHeader(), .cuts = {}, .result = -2},
        FileCase{
            .name = "CutFileHeader", .file = Bytes{0x00, 0x00, 0x94}, .cuts = {}, .result = -2},
        FileCase{.name = "NoMagic", .file = internalFile(10, false), .cuts = {}, .result = -2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

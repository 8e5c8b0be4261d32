// The wrapper's pattern save: the engine's saver under the wrapper lock, its image
// loadable again by the same wrapper.

#include <array>

#include "core/model/cc03Section.h"
#include "tests/app/playback/PreviewFixture.h"
#include "tests/app/playback/previewStyle.h"

namespace {

using previewtest::Bytes;

class WrapperPatternSave : public previewtest::PreviewFixture {
 protected:
  // Returns what savePattern returns: the number of bytes written, or 0 when the block is too
  // small. Of the 20 order entries only the first names a section; the rest stay 0xFF.
  s32 save(Bytes& block) {
    std::array<u8, 20> order;
    order.fill(0xFF);
    order[0] = convFromSectionToCc03(0);  // Main A only
    const int context = 0;
    return gQuenta4AcmpWrapper.savePattern(&context, "Pattern", block.data(),
                                           static_cast<u32>(block.size()), order.data(), nullptr, 0,
                                           1, 0);
  }
};

TEST_F(WrapperPatternSave, SavedPatternLoadsBackWithTheSameSection) {
  const Bytes image = previewtest::oneBarImage(480);
  ASSERT_EQ(gQuenta4AcmpWrapper.loadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 0),
            0);
  const u32 ticks = gQuenta4AcmpWrapper.getSectionTicks(0);
  ASSERT_GT(ticks, 0u);

  Bytes block(1u << 16);
  const s32 written = save(block);
  ASSERT_GT(written, 0);
  // Cut to the written length, because the load below passes block.size() as the size of the
  // image.
  block.resize(static_cast<size_t>(written));

  gQuenta4AcmpWrapper.initMyQuenta4();
  ASSERT_EQ(gQuenta4AcmpWrapper.loadStyle(block.data(), static_cast<u32>(block.size()), 0, 1, 0),
            0);
  // The length was read before the save, so equality here shows that it survived both the save and
  // the reload.
  EXPECT_EQ(gQuenta4AcmpWrapper.getSectionTicks(0), ticks);
}

TEST_F(WrapperPatternSave, TooSmallABlockWritesNothing) {
  const Bytes image = previewtest::oneBarImage(480);
  // A style is loaded first, so that the 0 expected below comes from the 16-byte block and not
  // from having nothing to save.
  ASSERT_EQ(gQuenta4AcmpWrapper.loadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 0),
            0);
  Bytes block(16);
  EXPECT_EQ(save(block), 0);
}

}  // namespace

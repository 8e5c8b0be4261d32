/*
 * Feeds the loader damaged style images and checks that it returns a result code instead of
 * crashing or hanging. One valid image with many chunk kinds is the base for two sweeps, which cut
 * it at every length or overwrite it byte by byte and accept success or failure alike. A
 * parameterised suite then puts one huge length at a time into an otherwise valid small image and
 * demands the malformed result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;

class StyleLoadRobustnessTest : public enginetest::EngineTest {};

// An image that uses every chunk kind the loader knows.
Bytes richImage() {
  // One 57-byte body, 9 followed by 56 bytes of 0x11, serves both the top-level CASM and the one
  // nested inside Rsec.
  Bytes ctb2 = {9};
  ctb2.resize(57, 0x11);
  const Bytes casm = chunk(
      "CASM", chunk("CSEG", cat({chunk("Sdec", text("Main A,Fill In AA")), chunk("Ctb2", ctb2)})));
  const Bytes rsec = chunk(
      "Rsec",
      cat({chunk("Sdec", text("Main B")),
           Track().marker(0, "Main A").event(0, {0x91, 60, 9}).end(10).chunkBytes(),
           chunk("CASM", chunk("CSEG", cat({chunk("Sdec", text("x")), chunk("Ctb2", ctb2)})))}));
  const Bytes rtrk = chunk(
      "Rtrk", cat({chunk("Tdec", text("Fill In AA;tr09-tr01")),
                   Track().marker(0, "Main A").event(0, {0x91, 61, 9}).end(10).chunkBytes()}));
  const Bytes rvce = chunk("Rvce", Track()
                                       .event(0, {0xB2, 7, 50})
                                       .sysex(0, {0x43, 0x10, 0x4C, 0x30, 0x24, 0x00, 0x11})
                                       .end()
                                       .chunkBytes());
  const Bytes ots = chunk("OTSc", Track()
                                      .event(0, {0xB0, 7, 77})
                                      .sysex(0, {0x43, 0x73, 0x01, 0x11, 0x00, 0x40, 3})
                                      .end()
                                      .chunkBytes());
  // At 480 ticks per quarter a 3/4 measure is 1440 ticks. The deltas put Main A at 0, Main B at
  // 240 + 480 = 720 and Fill In AA at 1200, so the first two sections are shorter than a measure;
  // the end falls at 2640.
  return cat({mthd(0, 1, 480),
              setupTrack()
                  .event(0, {0xB0, 0, 0})
                  .event(0, {0xC0, 4})
                  .sysex(0, {0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x00})
                  .meta(0, 0x51, {0x07, 0xA1, 0x20})
                  .timeSig(0, 3, 2)
                  .marker(0, "Main A")
                  .textEvent(0, "fn2:Rock")
                  .event(0, {0x90, 60, 100})
                  .event(240, {0x80, 60, 0})
                  .marker(480, "Main B")
                  .event(0, {0xB1, 7, 90})
                  .marker(480, "Fill In AA")
                  .event(0, {0x91, 62, 90})
                  .end(1440)
                  .chunkBytes(),
              casm, chunk("MHtr", {1, 2}), rsec, rtrk, rvce, ots, chunk("FNRc", {5}),
              chunk("Ghst", text("Pop.STY/Main C/CASM.GST"))});
}

// 0 is a finished load, -1 no room in the load area, -2 a malformed image. The sweeps take all
// three because a cut or changed byte may still leave a loadable image.
bool isLoadResult(s32 result) {
  return result == 0 || result == -1 || result == -2;
}

// Guards that the rich image itself loads.
TEST_F(StyleLoadRobustnessTest, RichImageLoads) {
  // Without this check the sweeps could pass on an image refused near its start, leaving the later
  // chunks untested.
  EXPECT_EQ(load(richImage()), 0);
}

// Guards against crashes and hangs on cut images: every prefix gives a result code.
TEST_F(StyleLoadRobustnessTest, EveryPrefixGivesAResultCode) {
  const Bytes image = richImage();
  for (size_t n = 0; n < image.size(); ++n) {
    // The prefix is a separate vector, so the bytes after the cut are not there for an overlong
    // read to find.
    const Bytes prefix(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_TRUE(isLoadResult(load(prefix))) << n;
  }
}

// Guards against crashes on damaged bytes: every byte replaced by values that change
// lengths, statuses and ids still gives a result code.
TEST_F(StyleLoadRobustnessTest, DamagedBytesGiveAResultCode) {
  const Bytes image = richImage();
  for (size_t i = 0; i < image.size(); ++i) {
    // 0x7F is the largest data byte and ends a variable-length number; 0x80 continues one and is
    // the lowest status byte; 0xFF begins a meta event.
    for (u8 value : {u8{0x00}, u8{0x7F}, u8{0x80}, u8{0xFF}}) {
      Bytes damaged = image;
      damaged[i] = value;
      // The cast prints the value as a number; a u8 would be streamed as a character.
      ASSERT_TRUE(isLoadResult(load(damaged))) << i << " " << int{value};
    }
  }
}

struct HugeCase {
  const char* name;
  Bytes image;
};

class StyleHugeLengthTest : public StyleLoadRobustnessTest,
                            public ::testing::WithParamInterface<HugeCase> {};

// The part before the extra chunk equals the minimal image, which loads, so a refusal comes from
// the extra chunk.
Bytes withChunkAfterSetup(const Bytes& extra) {
  return cat({mthd(), setupTrack().marker(0, "Main A").end(1920).chunkBytes(), extra});
}

// Guards lengths near 2^32: they are compared with what remains, never allocated or
// added in 32 bits.
TEST_P(StyleHugeLengthTest, HugeLengthIsMalformed) {
  EXPECT_EQ(load(GetParam().image), -2);
}

// chunk() computes correct enclosing lengths, so just the innermost one lies. 0xFFFFFFF8 plus the
// 8-byte chunk header wraps to 0 in 32 bits, and 0xFFFFFFFF plus 8 to 7, which would both look
// small enough. The meta length FF FF FF 7F is the largest four-byte variable-length number,
// 0x0FFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Lengths, StyleHugeLengthTest,
    ::testing::Values(
        HugeCase{.name = "SkippedChunk",
                 .image = withChunkAfterSetup(cat({text("XXXX"), be32(0xFFFFFFFF), {1}}))},
        HugeCase{.name = "CsegLength",
                 .image = withChunkAfterSetup(chunk("CASM", cat({text("CSEG"), be32(0xFFFFFFFF),
                                                                 chunk("Sdec", text("Main A"))})))},
        HugeCase{.name = "Ctb2Length",
                 .image = withChunkAfterSetup(
                     chunk("CASM", chunk("CSEG", cat({chunk("Sdec", text("Main A")), text("Ctb2"),
                                                      be32(0xFFFFFFF8)}))))},
        HugeCase{.name = "MetaLength",
                 .image = cat({mthd(),
                               chunk("MTrk", cat({setupTrack().events(),
                                                  {0x00, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}}))})},
        HugeCase{.name = "ContainerLength",
                 .image = withChunkAfterSetup(cat({text("Rsec"), be32(0xFFFFFFFF)}))},
        HugeCase{
            .name = "GhostLength",
            .image = withChunkAfterSetup(cat({text("Ghst"), be32(0xFFFFFFF8), text("a.sty")}))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

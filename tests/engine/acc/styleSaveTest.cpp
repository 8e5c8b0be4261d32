// Edge cases of the engine's style saver: estimates, the pattern save, sections without
// data, delta scaling, chord-table forms, the compact copy and the quick settings.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/model/cc03Section.h"
#include "engine/acc/accQuery.h"
#include "engine/acc/internal/styleCompactCopy.h"
#include "engine/acc/internal/styleCopyLoad.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleSaveEntry.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"
#include "tests/engine/acc/styleSaveSupport.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleSaveTest : public enginetest::EngineTest {};

// Offset of the first occurrence of `what` in `in`, or npos.
size_t find(const Bytes& in, const Bytes& what, size_t from = 0) {
  const auto it = std::search(in.begin() + static_cast<long>(std::min(from, in.size())), in.end(),
                              what.begin(), what.end());
  return it == in.end() ? std::string::npos : static_cast<size_t>(it - in.begin());
}

// Main A with one note (or only its length) and Main B with one note.
Bytes mainsImage(bool mainAEmpty) {
  Track t = setupTrack('2');
  t.marker(0, "Main A");
  if (!mainAEmpty) t.event(0, {0x99, 36, 100}).event(480, {0x89, 36, 0});
  t.marker(mainAEmpty ? 1920 : 1440, "Main B").event(0, {0x99, 38, 90}).event(480, {0x89, 38, 0});
  return cat({mthd(), t.end(1440).chunkBytes()});
}

std::array<u8, 20> order(std::initializer_list<u8> sections) {
  std::array<u8, 20> codes;
  codes.fill(0xFF);
  size_t k = 0;
  for (u8 s : sections) codes[k++] = convFromSectionToCc03(s);
  return codes;
}

Bytes savePattern(const std::array<u8, 20>& codes, const Bytes& setup, u8 full, u8 skip,
                  u32 size = 1u << 16) {
  Bytes block(size);
  const int context = 0;
  const s32 total =
      fw::my_acc_oSavePattern(&context, "Pattern", block.data(), size, codes.data(), setup.data(),
                              static_cast<u32>(setup.size()), full, skip);
  block.resize(static_cast<size_t>(std::max(total, 0)));
  return block;
}

TEST_F(StyleSaveTest, EstimatesOfAnEmptyAreaAndOfThePatternBlock) {
  fw::StyleSaveRequest request;
  EXPECT_EQ(fw::acc_SLStyleBlkSizePREtoFD(&request), 4176);
  ASSERT_EQ(load(mainsImage(false)), 0);
  const s32 estimate = fw::acc_SLStyleBlkSizeToFD(&request);
  EXPECT_EQ(estimate, (3 * static_cast<s32>(fw::svL(hdr::lDataSize)) + 8352) / 2);
  const auto codes = order({0, 1});
  EXPECT_TRUE(savePattern(codes, {}, 1, 0, static_cast<u32>(estimate)).empty());
  EXPECT_FALSE(savePattern(codes, {}, 1, 0, static_cast<u32>(estimate) + 1).empty());
}

// A style whose sections were all taken away still gives a track: one measure of Main A.
TEST_F(StyleSaveTest, StyleWithoutSectionsWritesOneEmptyMainA) {
  ASSERT_EQ(load(mainsImage(false)), 0);
  fw::hdrSetWord(fw::acc_sLoadHeader(), hdr::lSectFlg, 0);
  const Bytes saved = savetest::saveStyle();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(fw::acc_BSaveGetDiskWriteNum(), 1);
  EXPECT_EQ(fw::acc_LSaveGetDiskWriteAddress(0), 18u);
  const Bytes tail =
      cat({{0xBC, 0x00, 0xFF, 0x06, 0x06}, text("Main A"), varLen(7680), {0xFF, 0x2F, 0x00}});
  ASSERT_GE(saved.size(), tail.size());
  EXPECT_EQ(Bytes(saved.end() - static_cast<long>(tail.size()), saved.end()), tail);
  EXPECT_EQ(fw::acc_LSaveGetDiskWriteData(0), saved.size() - 22);
}

// Guards the 64-bit scaling of deltas to the image's division and the refusal of 0.
TEST_F(StyleSaveTest, DivisionScalesDeltasAndZeroIsRefused) {
  ASSERT_EQ(load(cat({mthd(), setupTrack('2')
                                  .marker(0, "Main A")
                                  .event(1920, {0x99, 36, 100})
                                  .event(1920, {0x89, 36, 0})
                                  .end()
                                  .chunkBytes()})),
            0);
  fw::my_acc_oSetDivision(480);
  const Bytes saved = savetest::saveStyle();
  EXPECT_EQ(Bytes(saved.begin() + 12, saved.begin() + 14), (Bytes{0x01, 0xE0}));
  EXPECT_NE(find(saved, cat({text("fn:Main A"), {0x00, 0x83, 0x60, 0x99, 36, 100}})),
            std::string::npos);
  // Scaled in 64 bits, then held to the largest four-byte variable-length number.
  EXPECT_EQ(fw::acc_LSaveTicks(0x7FFFFFFF), 0x0FFFFFFFu);
  EXPECT_EQ(fw::acc_LSaveTicks(0x3FFFFFC), 0x0FFFFFFu);

  // Without a division nothing is written and the save is closed.
  fw::my_acc_oSetDivision(0);
  fw::StyleSaveRequest request;
  fw::acc_SLStyleBlkSizeToFD(&request);
  fw::acc_SLSaveIniStyleToFD(&request);
  Bytes block(64, 0xEE);
  request.tempArea = block.data();
  request.tempAreaSize = static_cast<u32>(block.size());
  EXPECT_EQ(fw::acc_SLSaveStyleToFD(&request), 0);
  fw::my_acc_oSetDivision(1920);
  EXPECT_EQ(fw::acc_SLSaveStyleToFD(&request), 0);
  EXPECT_EQ(block, Bytes(64, 0xEE));
}

// Guards the section order of the style save: a group's default goes last with its rank.
TEST_F(StyleSaveTest, DefaultMainGoesLastWithItsRank) {
  Track t = setupTrack('2');
  for (const char* name : {"Main A", "Main B", "Main C", "Main D"}) {
    t.marker(0, name).event(0, {0x99, 36, 100}).event(1920, {0x89, 36, 0});
    if (std::string(name) == "Main B") t.textEvent(0, "fn2:Main B");
  }
  ASSERT_EQ(load(cat({mthd(), t.end().chunkBytes()})), 0);
  ASSERT_EQ(hdrB(hdr::bDefMainSect), 1);
  const Bytes saved = savetest::saveStyle();
  std::vector<size_t> at;
  for (const char* name : {"Main A", "Main C", "Main D", "Main B"}) {
    at.push_back(find(saved, cat({{0xFF, 0x06, 0x06}, text(name)})));
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  EXPECT_NE(at.back(), std::string::npos);
  EXPECT_NE(find(saved, text("fn2:Main B")), std::string::npos);
  EXPECT_NE(find(saved, text("fn:Main A")), std::string::npos);
  ASSERT_EQ(load(saved), 0);
  EXPECT_EQ(hdrB(hdr::bDefMainSect), 1);
  EXPECT_EQ(hdrB(hdr::bDefMainRank), 2);
}

// Guards the chord-table forms: two sections on one list make one segment; QLF1
// converts Ntt 0x81 to 3 without Cntt, and keeps it with a Cntt record when it had one.
TEST_F(StyleSaveTest, ChordTableSegmentsAndQlf1Forms) {
  Bytes body = ctabBody(10);
  body[21] = 0x81;
  const auto image = [&](const Bytes& records) {
    return cat(
        {mthd(), setupTrack('1').marker(0, "Main A").marker(1920, "Main B").end(1920).chunkBytes(),
         chunk("CASM", chunk("CSEG", cat({chunk("Sdec", text("Main A,Main B")), records})))});
  };
  ASSERT_EQ(load(image(chunk("Ctab", body))), 0);
  ASSERT_EQ(fw::styleLoad.bQLFVer, 0);
  Bytes saved = savetest::saveStyle();
  EXPECT_NE(find(saved, cat({text("Sdec"), be32(13), text("Main A,Main B"), text("Ctab")})),
            std::string::npos);
  const size_t ctab = find(saved, text("Ctab"));
  ASSERT_NE(ctab, std::string::npos);
  EXPECT_EQ(saved[ctab + 8 + 21], 3);
  EXPECT_EQ(find(saved, text("Cntt")), std::string::npos);

  ASSERT_EQ(load(image(cat({chunk("Ctab", body), chunk("Cntt", {10, 0x81})}))), 0);
  ASSERT_EQ(fw::styleLoad.bQLFVer, 1);
  saved = savetest::saveStyle();
  EXPECT_NE(find(saved, cat({text("Cntt"), be32(2), {10, 0x81}})), std::string::npos);
  EXPECT_EQ(saved[find(saved, text("Ctab")) + 8 + 21], 0x81);
}

// Guards the revoice data: its events open the section in place of the section's own
// events of the same kind, and the estimate counts them per section.
TEST_F(StyleSaveTest, RevoiceEventsReplaceTheSectionsOwn) {
  const Bytes rvce = chunk("Rvce", Track().event(0, {0xBA, 7, 50}).end().chunkBytes());
  const Track main = setupTrack('2')
                         .marker(0, "Main A")
                         .event(0, {0xBA, 7, 100})
                         .event(0, {0x9A, 40, 90})
                         .event(960, {0x8A, 40, 0})
                         .end(960);
  ASSERT_EQ(load(cat({mthd(), main.chunkBytes(), rvce})), 0);
  ASSERT_NE(hdrL(hdr::lRvceISetupOfs), 0u);
  fw::StyleSaveRequest request;
  const s32 estimate = fw::acc_SLStyleBlkSizeToFD(&request);
  EXPECT_EQ(estimate, (3 * static_cast<s32>(fw::svL(hdr::lDataSize)) + 8352) / 2 + 4 * 2 * 3 / 2);
  const Bytes saved = savetest::saveStyle();
  EXPECT_NE(find(saved, cat({text("fn:Main A"), {0x00, 0x00, 0xBA, 0x07, 50, 0x00, 0x9A, 40, 90}})),
            std::string::npos);
  EXPECT_EQ(find(saved, {0xBA, 0x07, 100}), std::string::npos);
}

// Guards a section that has only track sequences: it is written and loads back.
TEST_F(StyleSaveTest, TrackOnlySectionIsWritten) {
  ASSERT_EQ(load(mainsImage(false)), 0);
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::trkSeqOfsField(1, 9), sectSeq(1));
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::sectSeqOfsField(1), fw::kSeqOfsTracksOnly);
  const std::vector<std::string> events = savetest::sectionEvents(1);
  const Bytes saved = savetest::saveStyle();
  ASSERT_EQ(load(saved), 0);
  EXPECT_EQ(hdrL(hdr::lSectFlg) & 2u, 2u);
  EXPECT_EQ(savetest::sectionEvents(1), events);
}

// Guards the pattern save: the caller's order, skip-empty taking a silent section back,
// the caller's setup events (head tempo and meter dropped) and the short header.
TEST_F(StyleSaveTest, PatternSaveFollowsOrderAndSkipsEmptySections) {
  ASSERT_EQ(load(mainsImage(true)), 0);
  const auto codes = order({1, 0});
  const Bytes kept = savePattern(codes, {}, 1, 0);
  ASSERT_FALSE(kept.empty());
  const Bytes mainA = cat({{0xFF, 0x06, 0x06}, text("Main A")});
  const Bytes mainB = cat({{0xFF, 0x06, 0x06}, text("Main B")});
  EXPECT_LT(find(kept, mainB), find(kept, mainA));
  EXPECT_NE(find(kept, mainA), std::string::npos);
  const Bytes skipped = savePattern(codes, {}, 1, 1);
  EXPECT_NE(find(skipped, mainB), std::string::npos);
  EXPECT_EQ(find(skipped, mainA), std::string::npos);
  ASSERT_EQ(load(skipped), 0);
  EXPECT_EQ(hdrL(hdr::lSectFlg), 2u);

  ASSERT_EQ(load(mainsImage(false)), 0);
  const Bytes setup = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58,
                       0x04, 4,    2,    24,   8,    0x00, 0xB3, 0x07, 0x50, 0x10,
                       0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
  const Bytes shortForm = savePattern(order({0}), setup, 0, 0);
  EXPECT_EQ(find(shortForm, text("QLF")), std::string::npos);
  EXPECT_EQ(find(shortForm, text("SInt")), std::string::npos);
  EXPECT_EQ(find(shortForm, {0xFF, 0x02}), std::string::npos);
  const size_t gmOn = find(shortForm, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  ASSERT_NE(gmOn, std::string::npos);
  const Bytes afterGmOn = {0x00, 0xB3, 0x07, 0x50, 0x10, 0xFF, 0x51, 0x03,
                           0x07, 0xA1, 0x20, 0x00, 0xFF, 0x06, 0x06};
  EXPECT_EQ(find(shortForm, afterGmOn), gmOn + 7);
}

// Guards the compact copy: a shared section list once, a track list per track, a
// track-only section's own offset 0, and a file style turned into a ghost record.
TEST_F(StyleSaveTest, CompactCopySharesListsAndMakesGhosts) {
  ASSERT_EQ(load(mainsImage(false)), 0);
  const Bytes records = chunk("Ctb2", Bytes(57, 9));
  // Lists placed behind the loaded data: one for two sections, one for two tracks.
  const u32 list = hdrL(hdr::lDataSize);
  u8* top = fw::acc_pbLoadHeader();
  const Bytes listBytes = cat({records, {0xFF}});
  std::copy(listBytes.begin(), listBytes.end(), top + list);
  fw::hdrSetWord(fw::acc_sLoadHeader(), hdr::lDataSize, list + static_cast<u32>(listBytes.size()));
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::sectCtabOfsField(0), list);
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::sectCtabOfsField(1), list);
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::trkCtabOfsField(0, 3), list);
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::trkCtabOfsField(0, 4), list);
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::trkSeqOfsField(1, 9), sectSeq(1));
  fw::hdrSetWord(fw::acc_sLoadHeader(), fw::sectSeqOfsField(1), fw::kSeqOfsTracksOnly);

  const fw::StyleArea playing = fw::acc_LGetPlayTempAdr();
  ASSERT_EQ(fw::acc_SLLoadStyleCurrentToDisk(playing, fw::acc_LGetTempTopAdr(2)), 0);
  EXPECT_NE(fw::svSectCtab(0), 0u);
  EXPECT_EQ(fw::svSectCtab(1), fw::svSectCtab(0));
  EXPECT_NE(fw::svTrkCtab(0, 3), fw::svTrkCtab(0, 4));
  EXPECT_NE(fw::svTrkCtab(0, 4), 0u);
  EXPECT_EQ(fw::svSectSeq(1), 0u);
  EXPECT_NE(fw::svTrkSeq(1, 9), 0u);

  fw::hdrSetWord(fw::acc_sLoadHeader(), hdr::hPathId,
                 0x1234);  // also clears the reserved half after it
  fw::acc_VSetCopySourcePath("/styles/Song.sty");
  ASSERT_EQ(fw::acc_SLLoadStyleCurrentToUsr(playing, fw::acc_LGetTempTopAdr(2)), 0);
  EXPECT_EQ(fw::svL(hdr::lSectFlg), 0u);
  EXPECT_EQ(fw::svL(hdr::lAliasFlg), 0x1FFFFu);
  const u32 ghost = fw::svL(hdr::lGhostOfs);
  EXPECT_EQ(ghost, 3240u + 1344u);
  const u8* chunkBytes = fw::svAt(ghost, 8 + 16);
  ASSERT_NE(chunkBytes, nullptr);
  EXPECT_EQ(Bytes(chunkBytes, chunkBytes + 24),
            cat({text("Ghst"), be32(16), text("/styles/Song.sty")}));

  // A path longer than the copy's buffer fails the step instead of overrunning it.
  const std::string longPath(fw::kGhostPathCapacity, 'p');
  fw::acc_VSetCopySourcePath(longPath.c_str());
  EXPECT_EQ(fw::acc_SLLoadStyleCurrentToUsr(playing, fw::acc_LGetTempTopAdr(2)), 2);
}

// Guards the internal form: file header, then header and data of the compact copy in
// blocks, which the internal-format load route copies back unchanged.
TEST_F(StyleSaveTest, InternalFormSavesTheCompactCopy) {
  ASSERT_EQ(load(mainsImage(false)), 0);
  fw::StyleSaveInfo info;
  fw::StyleSaveRequest request;
  request.info = &info;
  Bytes block(1000);
  request.tempArea = block.data();
  request.tempAreaSize = static_cast<u32>(block.size());
  const s32 size = fw::acc_SLStyleBlkSizeToFFS(&request);
  const u32 data = fw::svL(hdr::lDataSize);
  EXPECT_EQ(size, static_cast<s32>(data + 12));
  ASSERT_EQ(fw::acc_SLSaveIniStyleToFFS(&request), 0);
  EXPECT_EQ(info.saveState, 127);
  Bytes file;
  s32 total = 0;
  for (int call = 0; total == 0 && call < 100; ++call) {
    total = fw::acc_SLSaveStyleToFFS(&request);
    const size_t n = total != 0 ? static_cast<size_t>(total) - file.size() : block.size();
    file.insert(file.end(), block.begin(), block.begin() + static_cast<long>(n));
  }
  fw::acc_SLSaveEndStyleToFFS(&request);
  ASSERT_EQ(total, size);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 12),
            (Bytes{0x00, 0x00, 0x94, 0xBA, 0x91, 0x74, 0x00, 0x02, 0, 0, 0, 0}));
  EXPECT_EQ(fw::svH(hdr::hPathId), 0x4000);

  std::vector<u8> area(fw::kStyleDataTop + data);
  fw::StyleLoadInfo loadInfo{0x8000, area.data(), static_cast<u32>(area.size()), 0, nullptr};
  fw::StyleJobRecord job;
  job.info = &loadInfo;
  job.tempArea = file.data();
  job.dataSize = static_cast<u32>(file.size());
  ASSERT_EQ(fw::acc_SLLoadIniStyleFromFFS(job), 0);
  ASSERT_EQ(fw::acc_SLLoadStyleFromFFS(job), 0);
  const u8* saved = fw::svAt(0, data);
  EXPECT_TRUE(std::equal(saved + 512, saved + data, area.begin() + fw::kOtsAreaSize + 512));
  EXPECT_TRUE(std::equal(saved, saved + 500, area.begin() + fw::kOtsAreaSize));
}

// Guards that loaded quick settings survive a save: only record 2 has data, the other
// tracks hold just their end; the organ message's checksum clears the 7-bit sum.
TEST_F(StyleSaveTest, QuickSettingsOfALoadedStyleAreSaved) {
  const Bytes ots = otsContainer({Track(), Track(), Track().event(0, {0xB0, 7, 77})});
  ASSERT_EQ(load(cat({mthd(), setupTrack('2').marker(0, "Main A").end(1920).chunkBytes(), ots})),
            0);
  // Part 0 of record 2 plays an organ voice with organ settings.
  u8* record2 = fw::styleLoad.areaTop + 32 + 688 * 2;
  record2[60 + 5] = 0x00;
  record2[60 + 6] = 0x7E;
  record2[60 + 7] = 0x10;
  for (u32 i = 0; i < 18; ++i) record2[604 + i] = static_cast<u8>(0x11 * i % 128);
  const Bytes saved = savetest::saveStyle(7);
  const size_t otsc = find(saved, text("OTSc"));
  ASSERT_NE(otsc, std::string::npos);
  const Bytes empty = cat({text("MTrk"), be32(4), {0x00, 0xFF, 0x2F, 0x00}});
  EXPECT_EQ(Bytes(saved.begin() + static_cast<long>(otsc) + 8,
                  saved.begin() + static_cast<long>(otsc) + 32),
            cat({empty, empty}));
  const size_t track2 = otsc + 32;
  const u32 len2 = static_cast<u32>(saved[track2 + 4]) << 24 | saved[track2 + 5] << 16 |
                   saved[track2 + 6] << 8 | saved[track2 + 7];
  EXPECT_EQ(Bytes(saved.begin() + static_cast<long>(track2 + 4 + len2),
                  saved.begin() + static_cast<long>(track2 + 8 + len2)),
            (Bytes{0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_EQ(Bytes(saved.begin() + static_cast<long>(track2 + 8 + len2), saved.end()), empty);
  const size_t organ =
      find(saved, {0xF0, 0x21, 0x43, 0x73, 0x01, 0x06, 0x0B, 0x00, 0x00, 0x01, 0x06});
  ASSERT_NE(organ, std::string::npos);
  u32 sum = 0;
  for (size_t i = organ + 11; i < organ + 11 + 23; ++i) sum += saved[i];
  EXPECT_EQ(sum & 0x7F, 0u);
  EXPECT_EQ(saved[organ + 11 + 23], 0xF7);

  ASSERT_EQ(load(saved), 0);
  EXPECT_EQ(fw::styleLoad.areaTop[32 + 688 * 2 + 60 + 17], 77);
  EXPECT_EQ(fw::styleLoad.areaTop[24 + 2], 0x7F);
  EXPECT_EQ(fw::styleLoad.areaTop[24 + 0], 0);
}

// Guards the phrase-pad path across a save and a reload: the saver writes it in the
// relative form, and the reload takes that form back as the path it was.
TEST_F(StyleSaveTest, PhrasePadPathSurvivesASaveAndAReload) {
  const std::string path = "C:/pads/Groove.pad";
  const Track pad =
      Track().event(0, {0xB0, 7, 77}).meta(0, 0x7F, cat({{0x43, 0x73, 0x0C, 0x01}, text(path)}));
  ASSERT_EQ(load(cat({mthd(), setupTrack('2').marker(0, "Main A").end(1920).chunkBytes(),
                      otsContainer({pad})})),
            0);
  const Bytes saved = savetest::saveStyle(7);
  EXPECT_NE(find(saved, cat({{0xFF, 0x7F, 0x82, 0x04, 0x43, 0x73, 0x0C, 0x03}, text(path)})),
            std::string::npos);
  ASSERT_EQ(load(saved), 0);
  const u8* field = fw::styleLoad.areaTop + 32 + 344;  // record 0
  EXPECT_EQ(std::string(field, field + path.size()), path);
  EXPECT_TRUE(std::all_of(field + path.size(), field + 256, [](u8 b) { return b == 0; }));
}

std::string runMido(const std::string& path) {
  const std::string command =
      std::string(access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3") + " " +
      SF_TEST_TOOLS_DIR + "/smf_mido.py dump '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "failed: " + out;
}

// Guards the saved MThd and MTrk against an independent reader.
TEST_F(StyleSaveTest, IndependentReaderReadsTheSavedTrack) {
  ASSERT_EQ(load(mainsImage(false)), 0);
  fw::my_acc_oSetDivision(480);
  const Bytes saved = savetest::saveStyle();
  const u32 mtrk = static_cast<u32>(saved[18]) << 24 | saved[19] << 16 | saved[20] << 8 | saved[21];
  const std::string path = testing::TempDir() + "/" + std::to_string(getpid()) + "_saved.mid";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(22 + mtrk));
  const std::string dump = runMido(path);
  std::remove(path.c_str());
  EXPECT_EQ(dump.rfind("header 0 1 480\n", 0), 0u) << dump;
  EXPECT_NE(dump.find(" ff 06 4d 61 69 6e 20 42\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(" ff 06 4d 61 69 6e 20 41\n"), std::string::npos) << dump;
}

}  // namespace

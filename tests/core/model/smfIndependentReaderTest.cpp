// Cross-checks the song reader and writer against an independent reader and
// writer (python3-mido, driven by tests/tools/smf_mido.py). A missing python3 or
// mido fails these tests: they must run wherever the suite runs.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/model/CSmf.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::Bytes;
using smftest::channelEvnt;
using smftest::longEvnt;
using smftest::meta;
using Lines = std::vector<std::string>;

std::string python() {
  return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Runs the helper script; returns its standard output and error, and its exit status.
int runTool(const std::string& mode, const std::string& path, std::string& output) {
  const std::string command =
      python() + " " + SF_TEST_TOOLS_DIR + "/smf_mido.py " + mode + " '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  output.clear();
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Lines splitLines(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string tempPath(const std::string& name) {
  return testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hex(const Bytes& bytes) {
  std::string text;
  char buf[4];
  for (u8 byte : bytes) {
    std::snprintf(buf, sizeof(buf), "%s%02x", text.empty() ? "" : " ", byte);
    text += buf;
  }
  return text;
}

// The event as the independent reader prints it: wire bytes of a channel message,
// ff, type and data of a meta event, f0 and the payload of a system-exclusive
// event without a leading f0 or trailing f7 (that reader does not tell f0 from f7).
std::string wireLine(std::size_t track, const CEvnt& evnt) {
  u8 status = 0, ch = 0, metaType = 0, p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  u64 time = 0;
  evnt.getStatus(status);
  evnt.getCh(ch);
  evnt.getMetaType(metaType);
  evnt.getTime(time);
  evnt.getPost(p0, p1, p2, p3);
  Bytes data = smftest::dataOf(evnt);
  Bytes bytes;
  if (status == 0xFF) {
    bytes = {0xFF, metaType};
    bytes.insert(bytes.end(), data.begin(), data.end());
  } else if (status == 0xF0 || status == 0xF7) {
    if (!data.empty() && data.front() == 0xF0) data.erase(data.begin());
    if (!data.empty() && data.back() == 0xF7) data.pop_back();
    bytes = {0xF0};
    bytes.insert(bytes.end(), data.begin(), data.end());
  } else {
    bytes = {static_cast<u8>(status | ch), p0};
    if (status != 0xC0 && status != 0xD0) bytes.push_back(p1);
  }
  return std::to_string(track) + " " + std::to_string(time) + " " + hex(bytes);
}

Lines wireLines(const CSmf& smf) {
  const CHead& head = smf.getHead();
  Lines lines = {"header " + std::to_string(head.format) + " " +
                 std::to_string(smf.getTrkList().size()) + " " + std::to_string(head.division)};
  for (std::size_t i = 0; i < smf.getTrkList().size(); ++i) {
    for (const CEvnt* evnt : smf.getTrk(i)->getEvntList()) lines.push_back(wireLine(i, *evnt));
  }
  return lines;
}

// A type-1 song of every event kind the writer knows: running status runs of
// every channel message kind, channel switches, meta and system-exclusive events
// between them, a continued system-exclusive message, long delta times and
// pseudo-random note traffic.
void buildSong(CSmf& smf) {
  CHead head;
  head.format = 1;
  head.division = 96;
  smf.setHead(head);

  CTrk* conductor = new CTrk;
  smftest::fill(*conductor,
                {meta(0, 0x03, "Conductor"), longEvnt(0, 0xFF, 0x51, {0x07, 0xA1, 0x20}),
                 longEvnt(0, 0xFF, 0x58, {0x06, 0x03, 0x18, 0x08}),
                 longEvnt(0, 0xFF, 0x59, {0x02, 0x01}), meta(0, 0x06, "Intro A"),
                 meta(384, 0x01, "text"), longEvnt(384, 0xFF, 0x7F, {0x43, 0x7B, 0x00}),
                 longEvnt(3000000, 0xFF, 0x51, {0x09, 0x27, 0xC0}), smftest::endOfTrack(3000000)});
  smf.addTrk(conductor);

  CTrk* kinds = new CTrk;
  smftest::fill(*kinds, {longEvnt(0, 0xF0, 0, {0x7E, 0x7F, 0x09, 0x01, 0xF7}),
                         longEvnt(0, 0xF0, 0, {0x43, 0x10, 0x4C}),
                         longEvnt(1, 0xF7, 0, {0x00, 0x00, 0x7E, 0xF7}),
                         channelEvnt(2, 0xB0, 4, 0x00, 0x00),
                         channelEvnt(2, 0xB0, 4, 0x20, 0x01),
                         channelEvnt(2, 0xC0, 4, 0x30),
                         channelEvnt(3, 0xC0, 4, 0x31),
                         channelEvnt(4, 0xE0, 4, 0x00, 0x40),
                         channelEvnt(5, 0xE0, 4, 0x7F, 0x7F),
                         channelEvnt(6, 0xD0, 4, 0x10),
                         channelEvnt(7, 0xD0, 4, 0x11),
                         channelEvnt(8, 0xA0, 4, 0x3C, 0x22),
                         channelEvnt(8, 0xA0, 4, 0x3D, 0x23),
                         meta(8, 0x01, "between"),
                         channelEvnt(9, 0xA0, 4, 0x3E, 0x24),
                         channelEvnt(10, 0x90, 4, 0x3C, 0x50),
                         channelEvnt(10, 0x90, 5, 0x3C, 0x50),
                         channelEvnt(20, 0x80, 4, 0x3C, 0x10),
                         channelEvnt(20, 0x80, 5, 0x3C, 0x10),
                         channelEvnt(0x200000, 0xB0, 15, 0x7B, 0x00),
                         smftest::endOfTrack(0x200000)});
  smf.addTrk(kinds);

  u32 seed = 12345;
  const auto next = [&seed](u32 range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (u8 ch : {0, 9, 1}) {
    CTrk* trk = new CTrk;
    u64 time = 0;
    for (int i = 0; i < 400; ++i) {
      time += next(4) == 0 ? 0 : next(200);
      const u8 note = static_cast<u8>(next(128));
      trk->pushBackEvent(channelEvnt(time, 0x90, ch, note, static_cast<u8>(1 + next(127))));
      if (next(5) == 0) trk->pushBackEvent(channelEvnt(time, 0xB0, ch, 0x01, next(128)));
      const u64 off = time + next(300);
      trk->pushBackEvent(next(2) == 0 ? channelEvnt(off, 0x90, ch, note, 0)
                                      : channelEvnt(off, 0x80, ch, note, next(128)));
    }
    trk->sortEvent();
    trk->cleanupEOT();
    smf.addTrk(trk);
  }
}

TEST(SmfIndependentReader, AgreesOnEveryEventTheWriterStores) {
  CSmf smf;
  buildSong(smf);
  Bytes image;
  ASSERT_EQ(smf.store(image), kOk);
  const std::string path = tempPath("smf_stored.mid");
  writeFile(path, image);

  std::string output;
  const int status = runTool("dump", path, output);
  ASSERT_EQ(status, 0) << "python3 with mido (python3-mido) is required:\n" << output;
  EXPECT_EQ(splitLines(output), wireLines(smf));

  // And the writer's image reads back into the same events.
  CSmf reloaded;
  ASSERT_EQ(reloaded.load(image), kOk);
  EXPECT_EQ(wireLines(reloaded), wireLines(smf));
  std::remove(path.c_str());
}

TEST(SmfIndependentReader, ReadsWhatTheIndependentWriterWrote) {
  const std::string path = tempPath("smf_mido_written.mid");
  std::string output;
  ASSERT_EQ(runTool("write", path, output), 0) << "python3 with mido is required:\n" << output;
  ASSERT_EQ(runTool("dump", path, output), 0) << output;
  const Bytes image = readFile(path);
  ASSERT_FALSE(image.empty());

  CSmf smf;
  ASSERT_EQ(smf.load(image), kOk);
  EXPECT_EQ(wireLines(smf), splitLines(output));
  // Both writers use running status and restart it after meta and
  // system-exclusive events, so the image comes back byte for byte.
  Bytes stored;
  ASSERT_EQ(smf.store(stored), kOk);
  EXPECT_EQ(stored, image);
  std::remove(path.c_str());
}

}  // namespace

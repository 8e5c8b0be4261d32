// The events written at the head of the style and of each section.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/convert/parseSMF.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CEvntAccessor.h"
#include "core/project/CFabricateSec.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

// Meta types of the events on a track, in order.
std::vector<u8> metaTypes(const CTrk& trk) {
  std::vector<u8> types;
  for (const CEvnt* e : trk.getEvntList()) {
    u8 status = 0, type = 0;
    e->getStatus(status);
    e->getMetaType(type);
    if (status == 0xFF) types.push_back(type);
  }
  return types;
}

const CEvnt* firstMeta(const CTrk& trk, u8 type) {
  for (const CEvnt* e : trk.getEvntList()) {
    u8 status = 0, t = 0;
    e->getStatus(status);
    e->getMetaType(t);
    if (status == 0xFF && t == type) return e;
  }
  return nullptr;
}

u32 tempoOf(const CEvnt& e) {
  const smftest::Bytes d = smftest::dataOf(e);
  return d.size() == 3 ? (u32{d[0]} << 16) | (u32{d[1]} << 8) | d[2] : 0;
}

class SetupImage : public ::testing::Test {
 protected:
  CalventoConfig config;
  styleEnvPrm env;
  parseSMF parser{config, env};
  CFabricateSec style;
  mixerMngr mixer{style};
  CSetupData written{true};
  CTrk trk;
};

TEST_F(SetupImage, HeadTempoComesFromTheEditedTempo) {
  struct Case {
    s16 bpm;
    u32 micros;
  };
  // 7 BPM rounds half up; no edited tempo is the default 120.
  const Case cases[] = {{120, 500000}, {7, 8571429}, {0, 500000}, {-5, 500000}};
  for (const Case& c : cases) {
    CTrk head;
    u64 tick = 0;
    tMasterInfo master;
    master.division = 480;
    ASSERT_EQ(parser.makeInitialSetupImageHeaderFix(false, mixer.initialSetup, master, c.bpm, &head,
                                                    written, tick),
              kOk);
    const CEvnt* tempo = firstMeta(head, 0x51);
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempoOf(*tempo), c.micros) << c.bpm << " BPM";
    // Half a tenth of a second at 120 BPM and division 480.
    EXPECT_EQ(tick, 48u);
  }
}

// The image ends on the first bar line after its last message, at least one bar in.
TEST_F(SetupImage, InitialImageEndsOnABarLine) {
  tMasterInfo master;
  master.division = 480;
  for (bool flag : {true, false}) {
    CSmf out;
    extractSectionPassingPrm pass;
    ASSERT_EQ(parser.makeInitialSetupImage(flag, false, pass, master, 120, mixer, out), kOk);
    ASSERT_EQ(out.getTrkList().size(), 1u);
    EXPECT_EQ(out.getHead().format, 0);
    const CTrk& trk = *out.getTrk(0);
    u64 last = 0, eot = 0;
    for (const CEvnt* e : trk.getEvntList()) {
      u64 t = 0;
      e->getTime(t);
      if (CEvntAccessor(*e).isEot()) {
        eot = t;
      } else {
        last = std::max(last, t);
      }
    }
    EXPECT_EQ(eot, (last / 1920 + 1) * 1920) << "flag " << flag;
    const std::vector<u8> types = metaTypes(trk);
    EXPECT_EQ(std::vector<u8>(types.begin(), types.begin() + 5),
              (std::vector<u8>{0x58, 0x51, 0x06, 0x03, 0x06}));
  }
}

// The head of the image gives every channel the song's own voice; a voice edited in the song
// mixer for a channel that plays a style part goes out with the sections' set-ups instead.
TEST_F(SetupImage, InitialImageKeepsTheSongsVoiceOfAnAssignedChannel) {
  tMasterInfo master;
  master.division = 480;
  mixer.initialSetup.updatePro3(tProNoEvnt{3, 0, 0, 24});
  mixer.chPartConv.addAsgnPart(3, 10);
  CSecInfo main;
  main.name = "Main A";
  main.trkInfo.resize(4);
  main.trkInfo[3].asgn.part = 10;
  style.pushSection(main);
  mixer.smfMixer.setPro(3, 40);
  extractSectionPassingPrm pass;
  pass.forExport = true;
  CSmf out;
  ASSERT_EQ(parser.makeInitialSetupImage(true, false, pass, master, 120, mixer, out), kOk);
  std::vector<std::string> programs;
  for (const std::string& line : smftest::describe(*out.getTrk(0))) {
    if (line.find(" c0/3 ") != std::string::npos) programs.push_back(line.substr(line.find(' ')));
  }
  EXPECT_EQ(programs, (std::vector<std::string>{" c0/3 18 00"}));
}

TEST_F(SetupImage, ZeroMeterFailsInsteadOfDividing) {
  tMasterInfo master;
  master.division = 480;
  mixer.initialSetup.ts.denominator = 0;
  CSmf out;
  const Result r = parser.makeInitialSetupImage(true, false, {}, master, 120, mixer, out);
  EXPECT_TRUE(failed(r));
}

TEST_F(SetupImage, SectionHeadMasterEvents) {
  CSetupData chase(true);
  chase.tempo.tempo = 600000;
  _tTempoConvPrm tempo;
  ASSERT_EQ(
      parser.makeMasterEventForFirstTrack(chase, true, mixer, &trk, written, tempo, tTS{0, 4, 4}),
      kOk);
  // No chord in force: none written; the key always is.
  EXPECT_EQ(metaTypes(trk), (std::vector<u8>{0x59, 0x51}));
  EXPECT_EQ(tempoOf(*firstMeta(trk, 0x51)), 600000u);
  EXPECT_EQ(tempo.tempoMainA, 100);

  // A style whose sections differ in meter states each one; a fixed tempo stays out.
  CSecInfo waltz;
  waltz.name = "Main B";
  waltz.tsN = 3;
  style.pushSection(waltz);
  chase.updateChord(0x31, 0, 127, 127);
  tempo.fixTempo = true;
  CTrk other;
  ASSERT_EQ(parser.makeMasterEventForFirstTrack(chase, false, mixer, &other, written, tempo,
                                                tTS{0, 3, 4}),
            kOk);
  EXPECT_EQ(metaTypes(other), (std::vector<u8>{0x58, 0x7F, 0x59}));
  EXPECT_EQ(tempo.tempoMainA, 100);
}

}  // namespace

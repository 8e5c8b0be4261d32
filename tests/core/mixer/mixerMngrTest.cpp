#include "core/mixer/mixerMngr.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/project/CFabricateSec.h"
#include "core/project/XmlNodes.h"
#include "tests/support/xmlWellFormed.h"

namespace {

constexpr u8 kNoValue = 255;

// One channel of a fixture section: the style part it feeds and the largest
// volume and the voice the song gives it there (255: the song sets none).
struct FixtureTrack {
  u8 ch;
  u8 part;
  u8 volume;
  u8 program = kNoValue;
};

CSecInfo fixtureSection(const std::string& name, const std::vector<FixtureTrack>& tracks) {
  CSecInfo section;
  section.name = name;
  section.trkInfo.resize(16);
  for (CTrkInfo& track : section.trkInfo) track.mixChMngr.reset(false);
  for (const FixtureTrack& t : tracks) {
    CTrkInfo& track = section.trkInfo[t.ch];
    track.asgn.part = t.part;
    if (t.volume != kNoValue) track.mixChMngr.setCc(false, 7, t.volume);
    if (t.program != kNoValue) track.mixChMngr.setPro(false, 0, 0, t.program);
  }
  return section;
}

// Main A: channel 2 feeds Bass (part 10) at volume 90 with program 33, channel 9
// Rhythm 2; Main B: channel 2 feeds Bass at 110, channel 5 feeds Chord 2 (12)
// without any volume in the song; Intro A: channel 4 feeds Chord 2 at 70.
// Nobody feeds Chord 1 (11).
CFabricateSec fixtureStyle() {
  CFabricateSec style;
  style.pushSection(fixtureSection("Main A", {{.ch = 2, .part = 10, .volume = 90, .program = 33},
                                              {.ch = 9, .part = 9, .volume = 100}}));
  style.pushSection(fixtureSection("Main B", {{.ch = 2, .part = 10, .volume = 110, .program = 34},
                                              {.ch = 5, .part = 12, .volume = kNoValue}}));
  style.pushSection(fixtureSection("Intro A", {{.ch = 4, .part = 12, .volume = 70}}));
  return style;
}

class mixerMngrTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mixer.init(), kOk);
    mixer.remakeForStyle();
  }
  u8 orgVolume(int row, u8 part) const {
    return mixer.styleMixer.mixOrg.rows[row][part & 7].volume;
  }
  u8 editVolume(int row, u8 part) const {
    return mixer.styleMixer.mixEdit.rows[row][part & 7].volume;
  }

  CFabricateSec style = fixtureStyle();
  mixerMngr mixer{style};
};

TEST_F(mixerMngrTest, SectionAndWholeStyleVolumesComeFromTheSections) {
  // Bass: the section maxima, and the loudest of them for the whole style.
  EXPECT_EQ(orgVolume(0, 10), 90);
  EXPECT_EQ(orgVolume(1, 10), 110);
  EXPECT_EQ(orgVolume(mixerData::kCommonRow, 10), 110);
  EXPECT_EQ(editVolume(mixerData::kCommonRow, 10), 110);
  EXPECT_EQ(mixer.styleMixer.mixOrg.rows[0][2].pro, 33);
  EXPECT_EQ(mixer.styleMixer.mixOrg.rows[1][2].pro, 34);
  // Chord 1 has no channel anywhere: the reset volume stays.
  EXPECT_EQ(orgVolume(mixerData::kCommonRow, 11), 100);
  // Chord 2 has no volume in Main B: not stored, not counted; Intro A (row 8) gives 70.
  EXPECT_EQ(orgVolume(1, 12), 100);
  EXPECT_EQ(orgVolume(8, 12), 70);
  EXPECT_EQ(orgVolume(mixerData::kCommonRow, 12), 70);
  // Row 20 keeps its reset voice and sends.
  EXPECT_EQ(mixer.styleMixer.mixOrg.rows[mixerData::kCommonRow][2].pro, 0);
  EXPECT_EQ(mixer.styleMixer.mixOrg.rows[mixerData::kCommonRow][2].pan, 64);
  EXPECT_FALSE(mixer.isEditedVolume(16));
  EXPECT_EQ(mixer.getVolume(0, 10), 90);
  EXPECT_EQ(mixer.getVolume(0, 11), 0);
}

TEST_F(mixerMngrTest, SongMixerEditsReachTheSectionValues) {
  mixer.smfMixer.setCc(2, 7, 60);
  mixer.smfMixer.setCc(2, 0, 0);
  mixer.smfMixer.setCc(2, 32, 0);
  mixer.smfMixer.setPro(2, 40);
  mixer.remakeForStyle();
  EXPECT_EQ(orgVolume(0, 10), 60);
  EXPECT_EQ(orgVolume(1, 10), 60);
  EXPECT_EQ(orgVolume(mixerData::kCommonRow, 10), 60);
  EXPECT_EQ(mixer.styleMixer.mixOrg.rows[0][2].pro, 40);
  EXPECT_EQ(mixer.styleMixer.mixOrg.rows[1][2].pro, 40);
  EXPECT_FALSE(mixer.isEditedVolume(16));
}

// Guards the carried-over volume edit, including the fault where a ratio beyond
// 255 kept only its low eight bits (537 became 25, nearly silent).
TEST_F(mixerMngrTest, RebuildCarriesVolumeEditsByRatio) {
  struct Case {
    u8 oldSong;
    u8 oldEdit;
    u8 expected;  // new song volume of Bass is 110
  };
  const Case cases[] = {
      {.oldSong = 100, .oldEdit = 50, .expected = 55},
      {.oldSong = 110, .oldEdit = 110, .expected = 110},
      {.oldSong = 0, .oldEdit = 50, .expected = 0},
      {.oldSong = 26, .oldEdit = 127, .expected = 127},   // 537
      {.oldSong = 100, .oldEdit = 117, .expected = 127},  // 128.7
  };
  for (const Case& c : cases) {
    mixer.remakeForStyle();
    mixer.styleMixer.mixOrg.rows[mixerData::kCommonRow][2].volume = c.oldSong;
    mixer.styleMixer.mixEdit.rows[mixerData::kCommonRow][2].volume = c.oldEdit;
    ASSERT_EQ(mixer.remakeStyleMixerAsRetainEditValue(), kOk);
    EXPECT_EQ(mixer.getStyleMixerVolume(10), c.expected) << int(c.oldSong) << "/" << int(c.oldEdit);
    EXPECT_EQ(mixer.isEditedVolume(10), c.expected != 110);
  }
  // An unedited 100 edited to 50 and rebuilt to 80 gives 40.
  mixer.styleMixer.resetForNewSmf();
  mixer.styleMixer.mixEdit.rows[mixerData::kCommonRow][4].volume = 50;
  style.sections[2].trkInfo[4].mixChMngr.setCc(true, 7, 80);
  mixer.remakeStyleMixerAsRetainEditValue();
  EXPECT_EQ(mixer.getStyleMixerVolume(12), 40);
}

// What the user set on the whole style, as the dialog and the dials set it.
void setEverything(mixerEditor& mixer) {
  mixer.setVolume(2, 55);  // Bass
  mixer.setPan(2, 20);
  mixer.setRevSend(2, 0);
  mixer.setChoSend(4, 30);  // Chord 2
  mixer.setVarSend(4, 127);
  mixer.setPro(4, 8, 1, 49);
  mixer.setVolume(3, 0);  // Chord 1, which no section feeds
}

void expectEverythingSet(const mixerEditor& mixer, u8 bassVolume) {
  const auto& row = mixer.mixEdit.rows[mixerData::kCommonRow];
  EXPECT_EQ(row[2].volume, bassVolume);
  EXPECT_EQ(row[2].pan, 20);
  EXPECT_EQ(row[2].reverb, 0);
  EXPECT_EQ(row[4].chorus, 30);
  EXPECT_EQ(row[4].variation, 127);
  EXPECT_EQ((std::array<u8, 3>{row[4].msb, row[4].lsb, row[4].pro}), (std::array<u8, 3>{8, 1, 49}));
  EXPECT_EQ(row[3].volume, 0);
  EXPECT_TRUE(mixer.edited);
  EXPECT_EQ(mixer.editedVolume, (std::array<bool, 8>{false, false, true, true}));
  EXPECT_EQ(mixer.editedPan, (std::array<bool, 8>{false, false, true}));
  EXPECT_EQ(mixer.editedRevSend, (std::array<bool, 8>{false, false, true}));
  EXPECT_EQ(mixer.editedChoSend, (std::array<bool, 8>{false, false, false, false, true}));
  EXPECT_EQ(mixer.editedVarSend, (std::array<bool, 8>{false, false, false, false, true}));
  EXPECT_EQ(mixer.editedPro, (std::array<bool, 8>{false, false, false, false, true}));
}

// A rebuild after an edit of sections or parts takes the song's new values and leaves what the
// user set as set; only the mixer's reset clears it.
TEST_F(mixerMngrTest, ARebuildAfterAnEditKeepsWhatTheUserSetAndAResetClearsIt) {
  setEverything(mixer.styleMixer);
  mixer.resetStyleMixerVolume(12);  // a dial's reset: Chord 2 follows the song again
  style.sections[1].trkInfo[2].mixChMngr.setCc(true, 7, 120);  // Main B's Bass louder
  style.sections[2].trkInfo[4].mixChMngr.setCc(true, 7, 80);   // Intro A's Chord 2 louder

  mixer.remakeForStyleKeepingEdits();
  expectEverythingSet(mixer.styleMixer, 55);
  EXPECT_EQ(orgVolume(mixerData::kCommonRow, 10), 120);
  EXPECT_EQ(mixer.getVolume(1, 10), 55);             // the loudest section plays as set
  EXPECT_EQ(mixer.getVolume(0, 10), 90 * 55 / 120);  // the others by their share
  EXPECT_EQ(mixer.getStyleMixerVolume(12), 80);      // reset, so the song's
  EXPECT_FALSE(mixer.isEditedVolume(12));
  mixer.remakeForStyleKeepingEdits();
  expectEverythingSet(mixer.styleMixer, 55);

  mixer.remakeForStyle();
  EXPECT_FALSE(mixer.styleMixer.edited);
  EXPECT_FALSE(mixer.isEditedVolume(16));
  EXPECT_EQ(mixer.getStyleMixerVolume(10), 120);
  EXPECT_EQ(mixer.styleMixer.mixEdit.rows[mixerData::kCommonRow][2].pan, 64);
}

// A change of format carries the volumes by their ratio to the song's from where the change
// began, whatever rebuilt the mixer on its way, and the other edits as set.
TEST_F(mixerMngrTest, AFormatChangeCarriesVolumesFromTheMixerBeforeItBegan) {
  setEverything(mixer.styleMixer);  // Bass 55 of 110
  const mixerEditor before = mixer.styleMixer;
  style.sections.erase(style.sections.begin() + 1);  // Main B goes: the Bass is 90 at most
  mixer.remakeForStyleKeepingEdits();                // a refit on the way
  ASSERT_EQ(mixer.getStyleMixerVolume(10), 55);

  ASSERT_EQ(mixer.remakeStyleMixerAsRetainEditValue(before), kOk);
  expectEverythingSet(mixer.styleMixer, 55 * 90 / 110);
  EXPECT_EQ(mixer.getVolume(0, 10), 55 * 90 / 110);  // Main A sounds as before the change
}

// A part the new format leaves without a channel has no song volume to take a share of: the
// reset value stood in for it, and 35 set on Chord 2 (70 in the song) came back as 50.
TEST_F(mixerMngrTest, AFormatChangeThatLeavesAPartNoChannelKeepsItsVolumeAsSet) {
  mixer.setStyleMixerVolume(12, 35);
  const mixerEditor before = mixer.styleMixer;
  style.sections.resize(1);  // Main A alone: nothing feeds Chord 2
  ASSERT_EQ(mixer.remakeStyleMixerAsRetainEditValue(before), kOk);
  EXPECT_EQ(mixer.getStyleMixerVolume(12), 35);
  EXPECT_TRUE(mixer.isEditedVolume(12));

  // The part's next channel plays it as set.
  CTrkInfo& track = style.sections[0].trkInfo[4];
  track.asgn.part = 12;
  track.mixChMngr.setCc(true, 7, 70);
  mixer.remakeForStyleKeepingEdits();
  EXPECT_EQ(mixer.getVolume(0, 12), 35);
}

TEST_F(mixerMngrTest, StyleVolumeControls) {
  mixer.setStyleMixerVolume(12, 35);
  EXPECT_EQ(mixer.getStyleMixerVolume(12), 35);
  EXPECT_TRUE(mixer.isEditedVolume(12));
  EXPECT_TRUE(mixer.isEditedVolume(16));
  EXPECT_EQ(mixer.getVolume(8, 12), 35);  // 70 * 35 / 70
  mixer.setStyleMixerVolume(10, 55);
  mixer.resetStyleMixerVolume(12);
  EXPECT_EQ(mixer.getStyleMixerVolume(12), 70);
  EXPECT_TRUE(mixer.isEditedVolume(16));
  mixer.resetStyleMixerVolume(16);
  EXPECT_FALSE(mixer.isEditedVolume(16));
  EXPECT_EQ(mixer.getStyleMixerVolume(10), 110);
}

// An output the check must leave as it found it.
constexpr int kUntouched = -1;

struct StyleCase {
  const char* name;
  u8 section;
  u8 part;
  u8 status;
  u8 data;
  bool keep = true;
  bool result;
  int action = kUntouched;
  int value = kUntouched;
};

// The verdict table of the extraction: with only Chord 2's style volume edited
// (to 35 of 70) and the song mixer's pan of channel 2 edited to 20.
TEST_F(mixerMngrTest, StyleEventCheckTable) {
  mixer.setStyleMixerVolume(12, 35);
  mixer.smfMixer.setCc(2, 10, 20);
  const StyleCase cases[] = {
      {.name = "no channel for part 11",
       .section = 0,
       .part = 11,
       .status = 0xB0,
       .data = 7,
       .result = true,
       .action = kExtractDrop},
      {.name = "no channel, note event",
       .section = 0,
       .part = 11,
       .status = 0x90,
       .data = 60,
       .result = true,
       .action = kExtractDrop},
      {.name = "no channel for rhythm 2",
       .section = 1,
       .part = 9,
       .status = 0xB0,
       .data = 7,
       .result = true,
       .action = kExtractKeep},
      {.name = "no channel for rhythm 1",
       .section = 0,
       .part = 8,
       .status = 0xC0,
       .data = 0,
       .result = true,
       .action = kExtractKeep},
      {.name = "whole style without channel",
       .section = 20,
       .part = 11,
       .status = 0xB0,
       .data = 7,
       .result = true,
       .action = kExtractKeep},
      {.name = "edited volume kept",
       .section = 8,
       .part = 12,
       .status = 0xB0,
       .data = 7,
       .result = true,
       .action = kExtractReplace,
       .value = 35},
      {.name = "edited volume dropped",
       .section = 8,
       .part = 12,
       .status = 0xB0,
       .data = 7,
       .keep = false,
       .result = true,
       .action = kExtractDrop},
      {.name = "edited volume, no song volume in section",
       .section = 1,
       .part = 12,
       .status = 0xB0,
       .data = 7,
       .result = true,
       .action = kExtractReplace,
       .value = 50},
      {.name = "pan of style part not applied",
       .section = 8,
       .part = 12,
       .status = 0xB0,
       .data = 10,
       .result = false,
       .action = kExtractKeep},
      {.name = "unedited volume",
       .section = 0,
       .part = 10,
       .status = 0xB0,
       .data = 7,
       .result = false,
       .action = kExtractKeep},
      {.name = "song pan kept",
       .section = 0,
       .part = 10,
       .status = 0xB0,
       .data = 10,
       .result = true,
       .action = kExtractReplace,
       .value = 20},
      {.name = "song pan dropped",
       .section = 1,
       .part = 10,
       .status = 0xB0,
       .data = 10,
       .keep = false,
       .result = true,
       .action = kExtractDrop},
      {.name = "unedited program",
       .section = 0,
       .part = 10,
       .status = 0xC0,
       .data = 33,
       .result = false,
       .action = kExtractKeep},
      {.name = "unedited bank",
       .section = 0,
       .part = 10,
       .status = 0xB0,
       .data = 32,
       .result = false,
       .action = kExtractKeep},
      {.name = "other controller",
       .section = 0,
       .part = 10,
       .status = 0xB0,
       .data = 11,
       .result = false},
      {.name = "note event", .section = 0, .part = 10, .status = 0x90, .data = 60, .result = false},
  };
  for (const StyleCase& c : cases) {
    int action = kUntouched;
    int value = kUntouched;
    EXPECT_EQ(mixer.checkEventForExtractForStyle(c.section, c.part, c.status, c.data, c.keep,
                                                 action, value),
              c.result)
        << c.name;
    EXPECT_EQ(action, c.action) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

TEST_F(mixerMngrTest, SongMixerVolumeEditAlsoReplacesStyleVolume) {
  mixer.smfMixer.setCc(2, 7, 60);  // flag only: the style mixer is not rebuilt
  int action = kUntouched;
  int value = kUntouched;
  EXPECT_TRUE(mixer.checkEventForExtractForStyle(0, 10, 0xB0, 7, true, action, value));
  EXPECT_EQ(action, kExtractReplace);
  EXPECT_EQ(value, 90);
  EXPECT_TRUE(mixer.checkEventForExtractForSmf(2, 0xB0, 7, true, action, value));
  EXPECT_EQ(action, kExtractReplaceLevel);
  EXPECT_EQ(value, 60);
  action = value = kUntouched;
  EXPECT_FALSE(mixer.checkEventForExtractForSmf(16, 0xB0, 7, true, action, value));
  EXPECT_EQ(action, kUntouched);
}

TEST_F(mixerMngrTest, SmfEventCheckTable) {
  tMixerForSmf data = mixer.smfMixer.snapshot().mixEdit;
  data.ch[3].volume = 45;
  data.ch[3].msb = 1;
  data.ch[3].lsb = 2;
  data.ch[3].pro = 3;
  data.ch[3].variation = 9;
  mixer.smfMixer.procForAcceptMixer(data);
  struct Case {
    u8 ch;
    u8 status;
    u8 data;
    bool keep = true;
    bool result;
    int action;
    int value = kUntouched;
  };
  const Case cases[] = {
      {.ch = 3,
       .status = 0xB0,
       .data = 7,
       .result = true,
       .action = kExtractReplaceLevel,
       .value = 45},
      {.ch = 3, .status = 0xB0, .data = 7, .keep = false, .result = true, .action = kExtractDrop},
      {.ch = 3,
       .status = 0xC0,
       .data = 0,
       .result = true,
       .action = kExtractReplace,
       .value = 0x010203},
      {.ch = 3,
       .status = 0xB0,
       .data = 94,
       .result = true,
       .action = kExtractReplaceLevel,
       .value = 9},
      {.ch = 3, .status = 0xB0, .data = 10, .result = false, .action = kExtractKeep},
      {.ch = 4, .status = 0xB0, .data = 7, .result = false, .action = kExtractKeep},
  };
  for (const Case& c : cases) {
    int action = kUntouched;
    int value = kUntouched;
    EXPECT_EQ(mixer.checkEventForExtractForSmf(c.ch, c.status, c.data, c.keep, action, value),
              c.result);
    EXPECT_EQ(action, c.action) << int(c.ch) << " " << int(c.data);
    EXPECT_EQ(value, c.value) << int(c.ch) << " " << int(c.data);
  }
}

TEST_F(mixerMngrTest, AffectStyleMixerTouchesOnlyChannelsOfTheSection) {
  mixer.setStyleMixerVolume(10, 55);  // Bass: 110 -> 55, Main A 90 -> 45
  mixer.smfMixer.setCc(2, 91, 30);
  mixer.smfMixer.setCc(7, 7, 20);  // channel 7 feeds nothing in Main A
  mixer.smfMixer.setCc(7, 10, 5);
  mixer.smfMixer.setCc(2, 0, 0);
  mixer.smfMixer.setCc(2, 32, 0);
  mixer.smfMixer.setPro(2, 12);
  CSetupData base(false);  // nothing recorded: what the mixer records shows alone
  base.updateCtrl({7, 7, 99});
  const CSetupData affected = mixer.affectStyleMixer(base, 0);
  EXPECT_EQ(affected.getSentValueCtrl(2, 7), 45);
  EXPECT_EQ(affected.getSentValueCtrl(2, 91), 30);
  EXPECT_EQ((affected.getSentValuePro(2) >> 16) & 0xFF, 12u);
  EXPECT_EQ(affected.getSentValueCtrl(7, 7), 99);
  EXPECT_EQ(affected.getSentValueCtrl(7, 10), 255);
  EXPECT_EQ(affected.getSentValueCtrl(9, 7), 255);  // rhythm 2 not edited
  EXPECT_EQ(base.getSentValueCtrl(2, 7), 255);      // the argument stays as it was
}

// Guards that the song-mixer edits reach the style's initial set-up, the values
// above the MIDI range excepted.
TEST_F(mixerMngrTest, AffectSmfMixerAppliesEverySongEdit) {
  tMixerForSmf data = mixer.smfMixer.snapshot().mixEdit;
  data.ch[1].volume = 70;
  data.ch[1].msb = 0;
  data.ch[1].lsb = 0;
  data.ch[1].pro = 48;
  data.ch[1].pan = 10;
  data.ch[1].reverb = 20;
  data.ch[1].chorus = 30;
  data.ch[6].volume = 128;
  mixer.smfMixer.procForAcceptMixer(data);
  mixer.initialSetup.updateCtrl({1, 7, 100});
  const CSetupData affected = mixer.getInitialSetupAffectSmfMixer();
  EXPECT_EQ(affected.getSentValueCtrl(1, 7), 70);
  EXPECT_EQ(affected.getSentValuePro(1), 48u << 16);
  EXPECT_EQ(affected.getSentValueCtrl(1, 10), 10);
  EXPECT_EQ(affected.getSentValueCtrl(1, 91), 20);
  EXPECT_EQ(affected.getSentValueCtrl(1, 93), 30);
  EXPECT_EQ(affected.getSentValueCtrl(6, 7), mixer.initialSetup.getSentValueCtrl(6, 7));
  EXPECT_EQ(mixer.initialSetup.getSentValueCtrl(1, 7), 100);
}

TEST_F(mixerMngrTest, CopiesAndRestore) {
  mixer.setStyleMixerVolume(10, 50);
  mixer.smfMixer.setCc(3, 7, 33);
  mixer.chPartConv.addAsgnPart(2, 10);

  CFabricateSec other;
  const mixerMngr copy(mixer, other);
  EXPECT_EQ(&copy.fabSec, &other);
  EXPECT_EQ(copy.getStyleMixerVolume(10), 50);
  EXPECT_TRUE(copy.smfMixer.snapshot().editedVolume[3]);
  EXPECT_TRUE(copy.chPartConv.isAssigned(2));
  EXPECT_EQ(copy.getVolume(0, 10), 0);  // the other style has no sections

  const mixerMngr backup = mixer;  // the same style
  EXPECT_EQ(&backup.fabSec, &style);
  mixer.setStyleMixerVolume(10, 20);
  mixer.smfMixer.setCc(3, 7, 44);
  mixer.chPartConv.addAsgnPart(5, 11);
  mixer.restoreMixerMngr(backup);
  EXPECT_EQ(mixer.getStyleMixerVolume(10), 50);
  EXPECT_EQ(mixer.smfMixer.snapshot().mixEdit.ch[3].volume, 33);
  EXPECT_TRUE(mixer.chPartConv.isAssigned(5));  // the conversion stays

  CFabricateSec target;
  mixerMngr assigned(target);
  assigned = mixer;
  EXPECT_EQ(&assigned.fabSec, &target);
  EXPECT_EQ(target.getSectionSize(), 3);
  EXPECT_EQ(assigned.getStyleMixerVolume(10), 50);
}

// Guards the project file: set-up state, both mixers and the channel conversion
// come back as written.
TEST_F(mixerMngrTest, ProjectXmlRoundTrip) {
  mixer.initialSetup.updateCtrl({3, 7, 77});
  mixer.initialSetup.updatePro3({3, 1, 2, 3});
  mixer.smfMixer.resetCc(3, 10, 40);
  mixer.smfMixer.setCc(3, 10, 90);
  mixer.smfMixer.setCc(2, 93, 15);
  mixer.setStyleMixerVolume(12, 20);
  mixer.chPartConv.setRecommendPart(2, 10, true);
  mixer.chPartConv.updateAsgnPart(style);
  mixer.chPartConv.updateNoConv(4, 0);

  std::vector<std::string> lines;
  ASSERT_EQ(mixer.convToXml(lines), kOk);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "<Mixer>\n");
  EXPECT_EQ(lines[1], "  <InitialSetup>\n");
  EXPECT_EQ(lines.back(), "</Mixer>\n");
  std::string text;
  for (const std::string& line : lines) text += line;
  EXPECT_NE(text.find("\n  <SmfMixer>\n"), std::string::npos);
  EXPECT_NE(text.find("\n  <StyleMixer>\n"), std::string::npos);
  EXPECT_NE(text.find("\n  <chConv>\n    <recommendPartHard>2-Bass"), std::string::npos);

  XmlNodes nodes;
  ASSERT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  ASSERT_EQ(nodes.nodes.size(), 1u);
  CFabricateSec otherStyle = fixtureStyle();
  mixerMngr read(otherStyle);
  read.init();
  ASSERT_EQ(read.parseXml(nodes.nodes[0].children), kOk);
  EXPECT_EQ(read.initialSetup.getSentValueCtrl(3, 7), 77);
  EXPECT_EQ(read.initialSetup.getSentValuePro(3), 0x030201u);
  const auto smf = read.smfMixer.snapshot();
  EXPECT_TRUE(smf.editedPan[3]);
  EXPECT_EQ(smf.mixEdit.ch[3].pan, 90);
  EXPECT_EQ(smf.mixOrg.ch[3].pan, 40);
  EXPECT_TRUE(smf.editedChoSend[2]);
  EXPECT_EQ(read.getStyleMixerVolume(12), 20);
  EXPECT_TRUE(read.isEditedVolume(12));
  EXPECT_EQ(read.styleMixer.mixOrg.rows[1][2].volume, 110);
  EXPECT_EQ(read.chPartConv.getRecommendPart(2, true), 10);
  EXPECT_EQ(read.chPartConv.getMatchAsFrom(4), 0);
  EXPECT_EQ(read.chPartConv.partAssgn, mixer.chPartConv.partAssgn);

  std::vector<std::string> again;
  ASSERT_EQ(read.convToXml(again), kOk);
  EXPECT_EQ(again, lines);
}

TEST_F(mixerMngrTest, ReaderNestsTheFailingElement) {
  struct Case {
    std::string child;
    Result expected;
  };
  const Case cases[] = {
      {.child = "<SmfMixer>\n<editedPro part=\"\">1</editedPro>\n</SmfMixer>",
       .expected = failStep(2, 0x80000001)},
      {.child = "<StyleMixer>\n<editedPan part=\"\">1</editedPan>\n</StyleMixer>",
       .expected = failStep(3, 0x80000003)},
      {.child = "<chConv>\n<partAssgn ch=\"\">1</partAssgn>\n</chConv>",
       .expected = failStep(4, 0x80000002)},
      {.child = "<chConv></chConv>\n<Other>\n<x>1</x>\n</Other>", .expected = kOk},
  };
  for (const Case& c : cases) {
    XmlNodes nodes;
    ASSERT_EQ(nodes.remakeXmlNodesFromText("<Mixer>\n" + c.child + "\n</Mixer>\n"), kOk);
    mixerMngr read(style);
    EXPECT_EQ(read.parseXml(nodes.nodes[0].children), c.expected) << c.child;
  }
}

TEST_F(mixerMngrTest, InitResetsAndPreparesTheConversion) {
  mixer.initialSetup.effectPart.varPart = 6;
  mixer.smfMixer.setCc(1, 7, 3);
  mixer.setStyleMixerVolume(10, 1);
  mixer.chPartConv.addAsgnPart(1, 10);
  ASSERT_EQ(mixer.initChPartConv(), kOk);
  EXPECT_EQ(mixer.chPartConv.getVarPart(), 6);
  EXPECT_FALSE(mixer.chPartConv.isAssigned(1));
  ASSERT_EQ(mixer.init(), kOk);
  EXPECT_FALSE(mixer.smfMixer.snapshot().editedVolume[1]);
  EXPECT_FALSE(mixer.isEditedVolume(16));
  EXPECT_EQ(mixer.chPartConv.getVarPart(), 255);
  ASSERT_EQ(mixer.updateAsgnPart(), kOk);
  EXPECT_TRUE(mixer.chPartConv.isAssigned(2));
  EXPECT_FALSE(mixer.chPartConv.isAssigned(1));
}

}  // namespace

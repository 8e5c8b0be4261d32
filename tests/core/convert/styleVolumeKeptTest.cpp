// Style volumes the user set against every edit that builds the style mixer again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/CSmfStyle.h"
#include "core/model/nameTables.h"
#include "core/project/tAsgnInfo.h"
#include "tests/core/convert/sectionRoads.h"
#include "tests/core/convert/styleSequence.h"
#include "tests/support/sectionNumbers.h"

namespace {

using sectionroads::exported;
using sectionroads::Road;
using sectionroads::RoadCase;

struct VolumeSet {
  u8 part;
  u8 volume;
};
// Several parts at once, both ends of the range among them; a part some songs give no channel.
constexpr VolumeSet kVolumesSet[] = {
    {kPartBass, 90}, {kPartRhythm1, 127}, {kPartPad, 0}, {kPartPhrase2, 63}};

u8 channelOf(const calvento& engine, int section, u8 part) {
  return engine.anadInfo.fabSec.getChFromPart(static_cast<u8>(section), part);
}

// Main A's Bass channel, which the song must have for the part edits.
u8 mainABass(const calvento& engine) {
  const u8 ch = channelOf(engine, kMainA, kPartBass);
  EXPECT_NE(ch, kNoChannel) << "no Bass in Main A";
  return ch;
}

// The first track of Main A that feeds a part other than the Bass.
int otherAssignedTrack(const calvento& engine) {
  const int index = engine.anadInfo.fabSec.getSectionIndex(kMainA);
  for (int track = 0; track < engine.anadInfo.fabSec.getTrkSize(index); ++track) {
    const u8 part = engine.anadInfo.fabSec.getStylePart(index, static_cast<u8>(track));
    if (part != kPartNone && part != kPartBass) return track;
  }
  ADD_FAILURE() << "Main A has one part only";
  return 0;
}

int firstMissingSection(const calvento& engine) {
  for (int section = kIntroA; section < calvento::kSectionCount; ++section) {
    unsigned long start = 0, end = 0;
    if (!engine.getSecArea(section, start, end)) return section;
  }
  ADD_FAILURE() << "every section is there";
  return kIntroA;
}

void acceptSongMixer(calvento& engine, void (*change)(mixerCh&)) {
  tMixerForSmf values = engine.getMixerEditForSmf();
  change(values.ch[mainABass(engine)]);
  engine.updateMixerMngr(values);
}

// The roads that change sections, parts and the song mixer, beside those that extract again.
const std::vector<Road>& styleMixerRoads() {
  static const std::vector<Road> list = [] {
    std::vector<Road> roads = sectionroads::reextractingRoads();
    const std::vector<Road> more = {
        {.name = "MeterEditsBackAndForth",
         .edit =
             [](calvento& e) {
               const tTS ts = e.mixerMngr.initialSetup.ts;
               for (const tTS& meter : {sectionroads::kThreeFour, ts, tTS{0, 6, 8}, ts}) {
                 ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(meter), kOk);
               }
             }},
        {.name = "NewSectionOverMainA",
         .edit =
             [](calvento& e) {
               const CSecInfo* main = sectionroads::mainA(e);
               ASSERT_NE(main, nullptr);
               ASSERT_EQ(e.updateSectionByIdx(firstMissingSection(e), main->timeS, main->timeE),
                         kOk);
             }},
        {.name = "MainAAndMainBSwapped",
         .edit =
             [](calvento& e) {
               calvento::err error = calvento::kErrNone;
               ASSERT_EQ(e.swapSectionByIdx(kMainA, kMainB, error), kOk);
             }},
        {.name = "MainBRemoved", .edit = [](calvento& e) { e.clearSectionByIdx(kMainB); }},
        {.name = "RemovedDownToMainA",
         .edit =
             [](calvento& e) {
               for (int section = kMainB; section < calvento::kSectionCount; ++section) {
                 e.clearSectionByIdx(section);
               }
               ASSERT_EQ(e.anadInfo.fabSec.getSectionSize(), 1);
             }},
        {.name = "BassOfMainAUnassigned",
         .edit =
             [](calvento& e) {
               calvento::err error = calvento::kErrNone;
               ASSERT_EQ(e.stylePartChanged(kMainA, mainABass(e), kPartNone, true, error), kOk);
             }},
        {.name = "BassOfMainASwappedWithAnotherPart",
         .edit =
             [](calvento& e) {
               calvento::err error = calvento::kErrNone;
               ASSERT_EQ(e.swapPart(kMainA, mainABass(e), otherAssignedTrack(e), error), kOk);
             }},
        {.name = "MainAExtractedAgainWithItsParts",
         .edit = [](calvento& e) { ASSERT_EQ(e.updateSectionExtract(kMainA, 0x14A), kOk); }},
        {.name = "SongMixerPanOfTheBass",
         .edit = [](calvento& e) { acceptSongMixer(e, [](mixerCh& ch) { ch.pan = 20; }); }},
        // The song's volume of the part changes under the one the user set.
        {.name = "SongMixerVolumeOfTheBass",
         .edit = [](calvento& e) { acceptSongMixer(e, [](mixerCh& ch) { ch.volume = 60; }); }},
        {.name = "SongMixerAcceptedThroughTheFacadesRemake",
         .edit =
             [](calvento& e) {
               tMixerForSmf values = e.getMixerEditForSmf();
               values.ch[mainABass(e)].volume = 60;
               e.setMixerEditForSmf(values);
               e.remakeStyleMixer();
             }},
    };
    roads.insert(roads.end(), more.begin(), more.end());
    return roads;
  }();
  return list;
}

struct Dial {
  u8 volume;
  bool edited;
  bool operator==(const Dial&) const = default;
};

std::vector<Dial> dials(const calvento& engine) {
  std::vector<Dial> shown;
  for (u8 part = kPartRhythm1; part < kPartNone; ++part) {
    shown.push_back({engine.getStyleVolume(part), engine.isEditedStyleVolume(part)});
  }
  return shown;
}

class StyleVolumeKept : public sectionroads::RestoredSongTest<RoadCase> {};

// A volume set before the edit gives the dials and the style that the same volume set after
// it gives: the value as set, or, where the format changes, as the same share of the part's
// song volume.
TEST_P(StyleVolumeKept, AVolumeSetBeforeTheEditEndsAsTheSameVolumeSetAfterIt) {
  const Road& road = GetParam().road;
  const std::vector<Dial> songVolumes = dials(engine());
  road.edit(engine());
  if (HasFatalFailure()) return;
  const std::vector<Dial> songVolumesAfter = dials(engine());
  for (const VolumeSet& set : kVolumesSet) {
    int volume = set.volume;
    if (road.changesFormat) {
      const int before = songVolumes[set.part - kPartRhythm1].volume;
      const int after = songVolumesAfter[set.part - kPartRhythm1].volume;
      volume = before == 0 ? 0 : std::min(volume * after / before, 127);
    }
    engine().setStyleVolume(set.part, static_cast<u8>(volume));
  }
  const std::vector<Dial> setAfter = dials(engine());
  const std::string styleSetAfter = exported(engine(), "setAfter");

  restore();
  for (const VolumeSet& set : kVolumesSet) engine().setStyleVolume(set.part, set.volume);
  road.edit(engine());
  if (HasFatalFailure()) return;
  EXPECT_EQ(dials(engine()), setAfter);
  for (const VolumeSet& set : kVolumesSet) {
    const u8 songVolume = songVolumesAfter[set.part - kPartRhythm1].volume;
    if (!road.changesFormat && set.volume != songVolume) {
      EXPECT_TRUE(engine().isEditedStyleVolume(set.part)) << int(set.part);
      EXPECT_EQ(engine().getStyleVolume(set.part), set.volume) << int(set.part);
    }
  }
  EXPECT_TRUE(exported(engine(), "setBefore") == styleSetAfter);
}

INSTANTIATE_TEST_SUITE_P(Roads, StyleVolumeKept,
                         testing::ValuesIn(sectionroads::roadCases(
                             {"music001", "music002", "music009"}, styleMixerRoads(), true)),
                         sectionroads::roadCaseName);

class TwoVariationExportKeepsTheVolume : public sectionroads::RestoredSongTest<std::string> {};

// The two-variation export refits a copy of the style to one meter when a section has a meter
// of its own; every section of the export that plays the Bass plays it at the volume set.
TEST_P(TwoVariationExportKeepsTheVolume, InEverySectionThatPlaysThePart) {
  calvento& engine = this->engine();
  sectionroads::meterForMainA(engine, sectionroads::kThreeFour);
  if (HasFatalFailure()) return;
  // The song plays the Bass at one volume, so each section's share of the edit is all of it.
  const u8 songVolume = engine.getStyleVolume(kPartBass);
  ASSERT_NE(songVolume, 90);
  for (int section = 0; section < calvento::kSectionCount; ++section) {
    if (channelOf(engine, section, kPartBass) == kNoChannel) continue;
    ASSERT_EQ(engine.mixerMngr.getVolume(static_cast<u8>(section), kPartBass), songVolume)
        << section;
  }
  engine.setStyleVolume(kPartBass, 90);

  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage_QLF1_0(true, engine.getVariConvInfo(), image, 0x7FFFFFFF), kOk)
      << engine.getStrErr();
  CSmfStyle style;
  ASSERT_EQ(style.load(image), kOk);
  int sections = 0;
  for (const auto& [marker, volumes] : stylesequence::channelVolumes(style, mainABass(engine))) {
    if (std::find(sectionName.begin(), sectionName.end(), marker) == sectionName.end()) continue;
    ++sections;
    for (const u8 volume : volumes) EXPECT_EQ(volume, 90) << marker;
  }
  EXPECT_GT(sections, 0);
}

INSTANTIATE_TEST_SUITE_P(Songs, TwoVariationExportKeepsTheVolume,
                         testing::Values("music001", "music002", "music009"));

// When the two-Main format drops the section that plays the Bass loudest, the volume set
// follows the song's loudest one left, so the sections kept sound as before: through the
// switch and through the two-variation export alike, also when the refit to one meter
// rebuilds the mixer on the way.
class StyleVolumeAcrossAFormatChange : public sectionroads::RestoredSongTest<std::string> {};

TEST_P(StyleVolumeAcrossAFormatChange, TheSectionsKeptSoundAsBefore) {
  calvento& engine = this->engine();
  const u8 songVolume = engine.getStyleVolume(kPartBass);
  ASSERT_LT(songVolume, 127);
  // Main D, which two Mains leave out, plays the Bass louder than the rest.
  const int mainD = engine.anadInfo.fabSec.getSectionIndex(kMainD);
  const u8 ch = mainABass(engine);
  ASSERT_GE(mainD, 0);
  ASSERT_EQ(channelOf(engine, kMainD, kPartBass), ch);
  engine.anadInfo.fabSec.sections[static_cast<size_t>(mainD)].trkInfo[ch].mixChMngr.setCc(true, 7,
                                                                                          127);
  engine.mixerMngr.remakeForStyle();
  sectionroads::meterForMainA(engine, sectionroads::kThreeFour);
  if (HasFatalFailure()) return;
  engine.setStyleVolume(kPartBass, 90);
  const u8 mainAVolume = engine.mixerMngr.getVolume(kMainA, kPartBass);
  ASSERT_EQ(mainAVolume, songVolume * 90 / 127);

  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage_QLF1_0(true, engine.getVariConvInfo(), image, 0x7FFFFFFF), kOk)
      << engine.getStrErr();
  CSmfStyle style;
  ASSERT_EQ(style.load(image), kOk);
  EXPECT_EQ(stylesequence::channelVolumes(style, ch)["Main A"], std::vector<u8>{mainAVolume});

  ASSERT_EQ(engine.setStyleEnv(sectionroads::kTwoMains), kOk);
  EXPECT_EQ(engine.getStyleVolume(kPartBass), mainAVolume);
  EXPECT_EQ(engine.mixerMngr.getVolume(kMainA, kPartBass), mainAVolume);
}

// A song whose Bass is below the loudest volume, so that a louder section can be made for it.
INSTANTIATE_TEST_SUITE_P(Songs, StyleVolumeAcrossAFormatChange, testing::Values("music009"));

// A channel that plays the Bass in Main A and Rhythm 2 in Fill In AA: the small fill set takes
// the channel from Main A, and the part parameters are refitted on the way.
class SwitchWithACrossedFill : public sectionroads::RestoredSongTest<std::string> {};

TEST_P(SwitchWithACrossedFill, KeepsTheSongMixerAndTheStyleVolumesTheUserSet) {
  calvento& engine = this->engine();
  const u8 bass = mainABass(engine);
  calvento::err error = calvento::kErrNone;
  ASSERT_EQ(engine.stylePartChanged(kFillAA, bass, kPartRhythm2, true, error), kOk);
  ASSERT_TRUE(engine.anadInfo.fabSec.hasCrossAssignMainFill());
  tMixerForSmf values = engine.getMixerEditForSmf();
  values.ch[bass].volume = 60;
  values.ch[(bass + 1) % 16].pan = 20;
  engine.updateMixerMngr(values);
  engine.setStyleVolume(kPartBass, 90);
  const mixerEditorForSmf::State songMixer = engine.mixerMngr.smfMixer.snapshot();

  ASSERT_EQ(engine.setStyleEnv(sectionroads::kTwoMains), kOk);
  ASSERT_EQ(channelOf(engine, kMainA, kPartBass), kNoChannel);
  const mixerEditorForSmf::State after = engine.mixerMngr.smfMixer.snapshot();
  EXPECT_EQ(after.editedVolume, songMixer.editedVolume);
  EXPECT_EQ(after.editedPan, songMixer.editedPan);
  EXPECT_EQ(after.mixEdit.ch[bass].volume, 60);
  EXPECT_EQ(after.mixEdit.ch[(bass + 1) % 16].pan, 20);
  EXPECT_TRUE(engine.isEditedStyleVolume(kPartBass));
  EXPECT_EQ(engine.getStyleVolume(kPartBass), 90);

  // Every section left that plays the Bass plays it as set.
  CSmfStyle style;
  const std::string bytes = exported(engine, "crossedFill");
  ASSERT_EQ(style.load(reinterpret_cast<const u8*>(bytes.data()), bytes.size()), kOk);
  int sections = 0;
  for (const auto& [marker, volumes] : stylesequence::channelVolumes(style, bass)) {
    const auto name = std::find(sectionName.begin(), sectionName.end(), marker);
    if (name == sectionName.end()) continue;
    if (channelOf(engine, static_cast<int>(name - sectionName.begin()), kPartBass) != bass)
      continue;
    ++sections;
    for (const u8 volume : volumes) EXPECT_EQ(volume, 90) << marker;
  }
  EXPECT_GT(sections, 0);
}

// Songs whose Main A Bass channel may play Rhythm 2 in Fill In AA.
INSTANTIATE_TEST_SUITE_P(Songs, SwitchWithACrossedFill,
                         testing::Values("music001", "music002", "music009"));

}  // namespace

/*
 * Pins down the accessors and list edits of CFabricateSec, above all with bad addresses, where
 * getters answer fixed defaults and setters leave the style as it was. makeEditedStyle supplies a
 * style with values unlike those defaults, and xmlOf turns a style into text so that comparing
 * before and after shows whether a setter touched it. Two parameterised suites feed in the bad
 * addresses, one by place in the list and one by section number. The remaining tests cover
 * swapping, deleting and copying sections, signatures, zones, chords and the link from a fill to
 * its Main.
 */
#include "core/project/CFabricateSec.h"

#include <gtest/gtest.h>

#include "core/project/XmlNodes.h"
#include "tests/core/project/sampleStyle.h"

namespace {

// Joins the XML lines into one string, used to compare two styles. The comparison can only notice
// what convToXml writes. A failed conversion marks the test as failed but still returns the text
// gathered so far.
std::string xmlOf(const CFabricateSec& style) {
  std::vector<std::string> lines;
  EXPECT_EQ(style.convToXml(lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Two sections with values away from every default, so that a default given
// for a bad address is never mistaken for a real value.
CFabricateSec makeEditedStyle() {
  CSecInfo a = makeSection("Main A", 1920, 9600, 4, {{0, 8}, {2, 11}});
  a.keyR = 3;
  a.keyMm = 1;
  // The three signatures 5, 6 and 7 differ, so the answer of getSecKeySig tells which one the mode
  // selected. Mode 0 selects keySigSmf, hence 5.
  a.keySigMode = 0;
  a.keySigSmf = 5;
  a.keySigEst = 6;
  a.keySigMan = 7;
  a.tsN = 3;
  a.tsD = 8;
  a.chords = {{0, 0x31, 0, 127, 127}};
  for (CTrkInfo& t : a.trkInfo) {
    t.asgn.atri = 5;
    t.asgn.split = 40;
    // This assignment overwrites what makeSection left in the zone, so it has to come before the
    // single values below, or it would wipe them out.
    t.asgn.prmMain = tCTabPrm();
    t.asgn.prmMain.ctab = 2;
    t.asgn.prmMain.conv = 5;
    t.asgn.prmMain.HiKey = 3;
    t.asgn.prmMain.LoLim = 20;
    t.asgn.prmMain.HiLim = 100;
    t.asgn.prmMain.convAdjust = -2;
    t.agregate.hasCrashNote = 1;
    t.agregate.hasLowerNote = true;
    t.mixChMngr.setPro(false, 1, 2, 3);
  }
  // The second section is Fill In AA, at place 1 but with number 4. The style has no Main B, so
  // number 1 is missing while place 1 is valid, and the tests below rely on that difference.
  return makeStyle({a, makeSection("Fill In AA", 9600, 11520, 4, {{0, 9}})});
}

TEST(CFabricateSec, AnswersTheStoredValues) {
  const CFabricateSec style = makeEditedStyle();
  EXPECT_EQ(style.getTrkSize(0), 4);
  EXPECT_EQ(style.getChordSize(0), 1);
  EXPECT_EQ(style.getChord(0, 0)->root, 0x31);
  EXPECT_EQ(style.getTimeS(0), 1920u);
  EXPECT_EQ(style.getTimeE(0), 9600u);
  EXPECT_EQ(style.getName(1), "Fill In AA");
  EXPECT_FALSE(style.emptyName(0));
  // The result reads like strcmp: false means the names are equal and true that they differ.
  EXPECT_FALSE(style.compareName(0, "Main A"));
  EXPECT_TRUE(style.compareName(0, "Main B"));
  EXPECT_TRUE(style.isFill(1));
  EXPECT_EQ(style.convSectionNo(1), 4);
  EXPECT_EQ(style.getKeyR(0), 3);
  EXPECT_EQ(style.getKeyMm(0), 1);
  EXPECT_EQ(style.getTsN(0), 3);
  EXPECT_EQ(style.getTsD(0), 8);
  EXPECT_EQ(style.getAtri(0, 1), 5);
  EXPECT_EQ(style.getStylePart(0, 2), 11);
  EXPECT_EQ(style.getSplit(0, 1), 40);
  EXPECT_EQ(style.getHiKey(0, 1, CFabricateSec::kZoneMain), 3);
  EXPECT_EQ(style.getLoLim(0, 1, CFabricateSec::kZoneMain), 20);
  EXPECT_EQ(style.getHiLim(0, 1, CFabricateSec::kZoneMain), 100);
  EXPECT_EQ(style.getConvAdjust(0, 1, CFabricateSec::kZoneMain), -2);
  EXPECT_EQ(style.getCtab(0, 1, CFabricateSec::kZoneMain), 2);
  // Only the main zone was given ctab 2, so 0 here shows that the zone argument really selects
  // between the stored zones.
  EXPECT_EQ(style.getCtab(0, 1, CFabricateSec::kZoneLo), 0);
  EXPECT_EQ(style.getConv(0, 1, CFabricateSec::kZoneMain), 5);
  EXPECT_TRUE(style.getHasCrashNote(0, 0));
  EXPECT_TRUE(style.hasLowerNoteAsAdaptChordProcess(0, 0));
  u8 msb = 0, lsb = 0, program = 0;
  style.getPro(0, 3, msb, lsb, program);
  EXPECT_EQ(msb, 1);
  EXPECT_EQ(lsb, 2);
  EXPECT_EQ(program, 3);
  EXPECT_EQ(style.getSecKeySig(0), 5);  // mode 0: the song's signature
  // A return of 0 means the section was found. Only the numerator and denominator are filled in,
  // giving 3/8, and the caller's time of 960 stays.
  tTS ts{960, 4, 4};
  EXPECT_EQ(style.getTS(0, ts), 0);
  EXPECT_EQ(ts.time, 960u);
  EXPECT_EQ(ts.numerator, 3);
  EXPECT_EQ(ts.denominator, 8);
  EXPECT_EQ(style.getCorrespondMainSectionIndex(1), 0);
  EXPECT_EQ(style.getCorrespondMainSection(style.sections[1]), &style.sections[0]);
  // The start value -5 is neither a valid place nor the usual -1, so a call that forgot to write
  // the index would show up.
  int index = -5;
  EXPECT_EQ(style.searchSection("Fill In AA", index), kOk);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(style.backSection(), &style.sections[1]);
}

// An address by place in the list. trk is an int so that a case can hold -1, although many
// accessors take the track as u8.
struct BadAddress {
  const char* what;
  int index;
  int trk;
  u8 zone;
};

class NeverFails : public testing::TestWithParam<BadAddress> {};

// Every accessor answers a bad index, track or zone with its fixed default, and
// no setter changes the style.
TEST_P(NeverFails, GivesDefaultsAndSettersChangeNothing) {
  const BadAddress& a = GetParam();
  CFabricateSec style = makeEditedStyle();
  // The flags build on each other: a bad section makes the track bad, and a bad track makes the
  // zone bad. Each block below therefore also runs for the wider failures, and getTrkSize is only
  // asked about a section that exists.
  const bool badSection = a.index < 0 || a.index >= style.getSectionSize();
  // Narrowing turns -1 into 255, so the u8 accessors see a track far beyond the four that exist.
  // getTrk and getPro take the original int and are tested with the negative value itself.
  const u8 trk = static_cast<u8>(a.trk);
  const bool badTrack = badSection || a.trk < 0 || a.trk >= style.getTrkSize(a.index);
  const bool badZone = badTrack || a.zone > 2;

  if (badSection) {
    EXPECT_EQ(style.getSection(a.index), nullptr);
    EXPECT_EQ(style.getTrkSize(a.index), 0);
    EXPECT_EQ(style.getChordSize(a.index), 0);
    EXPECT_EQ(style.getChord(a.index, 0), nullptr);
    EXPECT_EQ(style.getTimeS(a.index), 0u);
    EXPECT_EQ(style.getTimeE(a.index), 0u);
    EXPECT_EQ(style.getName(a.index), "");
    EXPECT_TRUE(style.emptyName(a.index));
    EXPECT_TRUE(style.compareName(a.index, ""));
    EXPECT_FALSE(style.isFill(a.index));
    // 20 is the answer for a section without a number of its own. It is outside the numbers of the
    // Mains and fills, so it cannot be taken for one of them.
    EXPECT_EQ(style.convSectionNo(a.index), 20);
    EXPECT_EQ(style.getKeyR(a.index), 0);
    EXPECT_EQ(style.getKeyMm(a.index), 0);
    EXPECT_EQ(style.getKeySigMode(a.index), 0);
    EXPECT_EQ(style.getKeySigSmf(a.index), 0);
    EXPECT_EQ(style.getKeySigEst(a.index), 0);
    EXPECT_EQ(style.getKeySigMan(a.index), 0);
    // The default is 4/4, unlike the stored 3/8, so an answer taken from a real section by mistake
    // would fail here.
    EXPECT_EQ(style.getTsN(a.index), 4);
    EXPECT_EQ(style.getTsD(a.index), 4);
    EXPECT_EQ(style.getCorrespondMainSectionIndex(a.index), -1);
  }
  if (badTrack) {
    EXPECT_EQ(style.getTrk(a.index, a.trk), nullptr);
    EXPECT_EQ(style.getAsgn(a.index, trk), nullptr);
    EXPECT_EQ(style.getAtri(a.index, trk), 0);
    // 16 means unassigned, so a caller that looks for a part passes over a bad track just as it
    // does an unused one.
    EXPECT_EQ(style.getStylePart(a.index, trk), 16);
    EXPECT_EQ(style.getSplit(a.index, trk), 16);
    EXPECT_FALSE(style.getHasCrashNote(a.index, trk));
    EXPECT_FALSE(style.hasLowerNoteAsAdaptChordProcess(a.index, trk));
    u8 msb = 0, lsb = 0, program = 0;
    style.getPro(a.index, a.trk, msb, lsb, program);
    EXPECT_EQ(msb, 255);
    EXPECT_EQ(lsb, 255);
    EXPECT_EQ(program, 255);
    // A genuine assignment from track 0 is compared with the bad address. The equality tests must
    // answer false, because a track that does not exist equals nothing, not even valid data.
    const tAsgnInfo same = style.sections[0].trkInfo[0].asgn;
    EXPECT_FALSE(style.isSameCtab(a.index, trk, same));
    EXPECT_FALSE(style.isSameConv(a.index, trk, same));
    EXPECT_FALSE(style.isSameLimit(a.index, trk, same));
    EXPECT_FALSE(style.isSameConvAdjust(a.index, trk, same));
    EXPECT_FALSE(style.isSameQntData(a.index, trk, same.qnt));
  }
  if (badZone) {
    // The defaults leave the zone wide open, with notes 0 to 127 and no adjustment. The stored
    // values are 3, 20, 100 and -2, so they cannot be mixed up with these.
    EXPECT_EQ(style.getHiKey(a.index, trk, a.zone), 7);
    EXPECT_EQ(style.getLoLim(a.index, trk, a.zone), 0);
    EXPECT_EQ(style.getHiLim(a.index, trk, a.zone), 127);
    EXPECT_EQ(style.getConvAdjust(a.index, trk, a.zone), 0);
  }

  // Taken after the getters and before the setters, so a difference at the end can only come from
  // the setters.
  const std::string before = xmlOf(style);
  if (badSection) {
    style.setTimeS(a.index, 5);
    style.setTimeE(a.index, 5);
    style.setName(a.index, "Main D");
    style.setSection(a.index, makeSection("Main C"));
    style.pushTrk(a.index, CTrkInfo());
  }
  // This block also runs for a bad section, so setStylePart and setAsgn are tried with either half
  // of the address wrong.
  if (badTrack) {
    style.setStylePart(a.index, trk, 12);
    tAsgnInfo other;
    other.part = 13;
    style.setAsgn(a.index, trk, other);
  }
  EXPECT_EQ(xmlOf(style), before);
}

// The limits fit makeEditedStyle, which has two sections with four tracks each: place 2 and track
// 4 are the first values past the end. If that style grows, these cases would become valid
// addresses and must move too.
INSTANTIATE_TEST_SUITE_P(Addresses, NeverFails,
                         testing::Values(BadAddress{"negative index", -1, 0, 1},
                                         BadAddress{"index at the count", 2, 0, 1},
                                         BadAddress{"large index", 1 << 30, 0, 1},
                                         BadAddress{"track at the count", 0, 4, 1},
                                         BadAddress{"track 255", 0, 255, 1},
                                         BadAddress{"negative track", 0, -1, 1},
                                         BadAddress{"zone 3", 0, 1, 3},
                                         BadAddress{"zone 255", 0, 1, 255}),
                         [](const testing::TestParamInfo<BadAddress>& info) {
                           std::string name = info.param.what;
                           // Test names may hold only letters, digits and underscores, so "zone 3"
                           // becomes "zone_3".
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

// An address by section number, which is looked up through the section's name and not by its place
// in the list.
struct BadNumber {
  const char* what;
  int number;
  int trk;
  u8 zone;
};

class NeverFailsByNumber : public testing::TestWithParam<BadNumber> {};

TEST_P(NeverFailsByNumber, GivesDefaultsAndSettersChangeNothing) {
  const BadNumber& a = GetParam();
  CFabricateSec style = makeEditedStyle();
  const u8 trk = static_cast<u8>(a.trk);
  // Worked out from the style itself, so the checks for a missing section are skipped in the cases
  // where only the track or the zone is wrong.
  const bool badSection = style.getSectionIndex(a.number) < 0;
  // Here 13 and 0 are expected in each case, whichever of the three arguments is wrong. The stored
  // main zone has ctab 2 and conv 5.
  EXPECT_EQ(style.getCtab(a.number, trk, a.zone), 13);
  EXPECT_EQ(style.getConv(a.number, trk, a.zone), 0);
  if (badSection) {
    EXPECT_EQ(style.getSectionByNo(a.number), nullptr);
    EXPECT_EQ(style.getTrkByNo(a.number, 0), nullptr);
    // A return of 1 reports the missing section, and the caller's signature must come back
    // unchanged, so the numerator is still 2.
    tTS ts{1, 2, 3};
    EXPECT_EQ(style.getTS(a.number, ts), 1);
    EXPECT_EQ(ts.numerator, 2);
    // 24 stands for no key signature. A section whose mode is 3 gives the same answer.
    EXPECT_EQ(style.getSecKeySig(a.number), 24);
  }
  const std::string before = xmlOf(style);
  style.setCtab(a.number, trk, a.zone, 4);
  style.setConv(a.number, trk, a.zone, 4);
  if (badSection) {
    style.setSectionByNo(a.number, makeSection("Main C"));
    style.setSecKeySig(a.number, 3);
    EXPECT_EQ(style.updateTsForSec(tTS{0, 5, 4}, a.number), 1);
    style.clearSectionByNo(a.number);
    // Main A, number 0, exists here and only the second number is missing. That is enough to stop
    // the swap, so Main A keeps its name.
    style.swapSectionByNo(0, a.number);
  }
  EXPECT_EQ(xmlOf(style), before);
}

// Number 1 is missing although the list does have a place 1, which holds Fill In AA. A lookup that
// confused number and place would fail on this case.
INSTANTIATE_TEST_SUITE_P(Numbers, NeverFailsByNumber,
                         testing::Values(BadNumber{"absent Main B", 1, 0, 1},
                                         BadNumber{"number 20", 20, 0, 1},
                                         BadNumber{"negative number", -1, 0, 1},
                                         BadNumber{"track at the count", 0, 4, 1},
                                         BadNumber{"zone 3", 0, 0, 3}),
                         [](const testing::TestParamInfo<BadNumber>& info) {
                           std::string name = info.param.what;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

TEST(CFabricateSec, EmptyListAnswersDefaults) {
  // With no sections at all, reading the last one must give a null pointer, and a swap or delete
  // must do nothing instead of adding or touching a record.
  CFabricateSec style;
  EXPECT_EQ(style.getCtab(0, 0, 1), 13);
  EXPECT_EQ(style.backSection(), nullptr);
  EXPECT_EQ(style.getSectionSize(), 0);
  EXPECT_FALSE(style.hasMultipleSectionTS(tTS{0, 3, 4}));
  style.swapSectionByNo(0, 1);
  style.clearSectionByName("");
  EXPECT_EQ(style.getSectionSize(), 0);
}

// Number queries find the section by name; index queries by place.
TEST(CFabricateSec, NumberAndIndexAddressDifferentRecords) {
  // Main B stands at place 0, so number 0 finds nothing and gives the default 13, number 1 finds
  // ctab 2, and getHiKey, which goes by place, reads 5 at 0.
  CSecInfo mainB = makeSection("Main B", 0, 1920, 1);
  mainB.trkInfo[0].asgn.prmMain.ctab = 2;
  mainB.trkInfo[0].asgn.prmMain.HiKey = 5;
  const CFabricateSec style = makeStyle({mainB});
  EXPECT_EQ(style.getCtab(0, 0, CFabricateSec::kZoneMain), 13);
  EXPECT_EQ(style.getCtab(1, 0, CFabricateSec::kZoneMain), 2);
  EXPECT_EQ(style.getHiKey(0, 0, CFabricateSec::kZoneMain), 5);
}

// The section names in list order before and after swapping numbers 0 and 1.
struct SwapCase {
  std::vector<std::string> names;
  std::vector<std::string> expected;
};

class SwapByNo : public testing::TestWithParam<SwapCase> {};

// Only names move; a missing b leaves everything as it was.
TEST_P(SwapByNo, ExchangesNamesOnly) {
  CFabricateSec style;
  u64 start = 0;
  for (const std::string& name : GetParam().names) {
    // Each section starts 1920 ticks after the previous one, so the start time shows which record
    // it was, whatever its name has become.
    style.pushSection(makeSection(name, start, start + 1920, 1));
    start += 1920;
  }
  style.swapSectionByNo(0, 1);  // Main A and Main B
  ASSERT_EQ(style.getSectionSize(), static_cast<int>(GetParam().expected.size()));
  for (int i = 0; i < style.getSectionSize(); ++i) {
    EXPECT_EQ(style.getName(i), GetParam().expected[i]);
    // Start times still rise with the place, which proves that the records stayed where they were
    // and only the names changed.
    EXPECT_EQ(style.getTimeS(i), 1920u * i);
  }
}

// The two missing cases are not alike. Without Main A, Main B is simply renamed to Main A, but
// without Main B the style stays as it was. In the last case the higher number comes first, and
// the fill in front is left alone.
INSTANTIATE_TEST_SUITE_P(Lists, SwapByNo,
                         testing::Values(SwapCase{{"Main A", "Main B"}, {"Main B", "Main A"}},
                                         SwapCase{{"Main B", "Main C"}, {"Main A", "Main C"}},
                                         SwapCase{{"Main A", "Main C"}, {"Main A", "Main C"}},
                                         SwapCase{{"Fill In AA", "Main B", "Main A"},
                                                  {"Fill In AA", "Main A", "Main B"}}));

TEST(CFabricateSec, ListEditsKeepTheOrder) {
  CFabricateSec style =
      makeStyle({makeSection("Main A", 0, 1920, 1), makeSection("Main B", 1920, 3840, 1),
                 makeSection("Main C", 3840, 5760, 1)});
  style.clearSectionByNo(1);
  ASSERT_EQ(style.getSectionSize(), 2);
  EXPECT_EQ(style.getName(0), "Main A");
  EXPECT_EQ(style.getName(1), "Main C");

  // The new record replaces the one found under number 0, name included. Afterwards no Main A
  // exists, so number 0 gives -1, and two sections share the name Main C.
  style.setSectionByNo(0, makeSection("Main C", 0, 960, 0));
  EXPECT_EQ(style.getSectionIndex(0), -1);
  EXPECT_EQ(style.getSectionIndex(2), 0);  // the first of two "Main C"
  EXPECT_EQ(style.getTimeE(0), 960u);

  // Only the first match is deleted. The survivor starts at 3840, so it is the original Main C and
  // not the record just put in.
  style.clearSectionByName("Main C");
  ASSERT_EQ(style.getSectionSize(), 1);
  EXPECT_EQ(style.getTimeS(0), 3840u);

  style.pushSection(makeSection("", 0, 1, 0));
  style.pushSection(makeSection("Intro A", 0, 1, 0));
  style.clearSectionByName("");
  ASSERT_EQ(style.getSectionSize(), 2);
  EXPECT_EQ(style.getName(1), "Intro A");

  const CFabricateSec copy = style;
  // The argument is the style's own list, so the copy has to survive source and target being the
  // same object.
  style.copySection(style.sections);
  EXPECT_EQ(xmlOf(style), xmlOf(copy));
}

TEST(CFabricateSec, KeyAndTimeSignatures) {
  CFabricateSec style = makeStyle({makeSection("Main A"), makeSection("Main B")});
  // A freshly made section answers from keySigEst. Setting a signature by hand stores it apart and
  // switches the mode to 2, so 21 is reported while the estimate of 9 is kept.
  style.sections[0].keySigEst = 9;
  EXPECT_EQ(style.getSecKeySig(0), 9);
  style.setSecKeySig(0, 21);
  EXPECT_EQ(style.getKeySigMode(0), 2);
  EXPECT_EQ(style.getSecKeySig(0), 21);
  EXPECT_EQ(style.getKeySigEst(0), 9);
  // Mode 3 selects none of the stored signatures, and the answer is 24.
  style.sections[1].keySigMode = 3;
  EXPECT_EQ(style.getSecKeySig(1), 24);

  EXPECT_FALSE(style.hasMultipleSectionTS(tTS{0, 4, 4}));
  // A return of 0 means the section was found and updated. Main A stays at 4/4 and Main B becomes
  // 6/8, so the style now has more than one signature.
  EXPECT_EQ(style.updateTsForSec(tTS{0, 6, 8}, 1), 0);
  EXPECT_TRUE(style.hasMultipleSectionTS(tTS{0, 4, 4}));
  style.updateTsForSecAll(tTS{0, 6, 8});
  EXPECT_FALSE(style.hasMultipleSectionTS(tTS{0, 6, 8}));
}

TEST(CFabricateSec, ZoneSettersAndEqualityTests) {
  CFabricateSec style = makeStyle({makeSection("Main A", 0, 1920, 2)});
  // The high and low zones are written on purpose, so a setter that knew only the main zone would
  // fail the reads below.
  style.setCtab(0, 1, CFabricateSec::kZoneHi, 1);
  style.setConv(0, 1, CFabricateSec::kZoneLo, 3);
  EXPECT_EQ(style.getCtab(0, 1, CFabricateSec::kZoneHi), 1);
  EXPECT_EQ(style.getConv(0, 1, CFabricateSec::kZoneLo), 3);

  // A copy taken after the setters ran, so it starts out equal to the stored track. Editing it
  // below does not touch the style.
  tAsgnInfo asgn = *style.getAsgn(0, 1);
  EXPECT_TRUE(style.isSameCtab(0, 1, asgn));
  EXPECT_TRUE(style.isSameConv(0, 1, asgn));
  EXPECT_TRUE(style.isSameLimit(0, 1, asgn));
  EXPECT_TRUE(style.isSameConvAdjust(0, 1, asgn));
  EXPECT_TRUE(style.isSameQntData(0, 1, asgn.qnt));
  // The changes are in the high zone, the low zone and the quantize data, so the tests have to
  // look beyond the main zone. Each one judges only its own values: ctab was not changed, so
  // isSameCtab stays true.
  asgn.prmHi.HiLim = 90;
  asgn.prmLo.convAdjust = 1;
  asgn.qnt.qntOffsetRatio = 2;
  EXPECT_TRUE(style.isSameCtab(0, 1, asgn));
  EXPECT_FALSE(style.isSameLimit(0, 1, asgn));
  EXPECT_FALSE(style.isSameConvAdjust(0, 1, asgn));
  EXPECT_FALSE(style.isSameQntData(0, 1, asgn.qnt));

  // The zone members keep their class: resetting the copied low zone gives its own default.
  style.setAsgn(0, 0, asgn);
  EXPECT_EQ(style.getAsgn(0, 0)->prmHi.HiLim, 90);
  tAsgnInfo copied = *style.getAsgn(0, 0);
  copied.prmLo.resetPrm();
  EXPECT_EQ(copied.prmLo.ctab, 0);

  style.setStylePart(0, 0, 14);
  EXPECT_EQ(style.getStylePart(0, 0), 14);
  style.pushTrk(0, CTrkInfo());
  EXPECT_EQ(style.getTrkSize(0), 3);
}

TEST(CFabricateSec, CollectChordGivesSongTicksInOrder) {
  // The chords are stored out of order and count from the section start at 3840, so the result
  // needs both sorting and shifting: 0 becomes 3840 and 960 becomes 4800.
  CSecInfo s = makeSection("Main A", 3840, 7680, 0);
  s.chords = {{960, 0x35, 0, 127, 127}, {0, 0x31, 0, 127, 127}};
  const CFabricateSec style = makeStyle({s});
  // The leftover entry shows that collectChord empties the list first. It does so even when the
  // section is missing, as the second call shows, so a caller cannot mistake old chords for new
  // ones.
  std::vector<tChord> out = {tChord()};
  style.collectChord(0, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].time, 3840u);
  EXPECT_EQ(out[0].root, 0x31);
  EXPECT_EQ(out[1].time, 4800u);
  style.collectChord(1, out);
  EXPECT_TRUE(out.empty());
}

TEST(CFabricateSec, FillToMainOnlyForOwnFills) {
  // Only a fill whose two letters agree belongs to a Main: Fill In AA finds Main A at place 2,
  // while Fill In AB and Fill In BA give -1. Fill In BB would qualify, but its Main is not in the
  // list.
  const CFabricateSec style =
      makeStyle({makeSection("Fill In BB"), makeSection("Fill In AB"), makeSection("Main A"),
                 makeSection("Fill In AA"), makeSection("Fill In BA")});
  EXPECT_EQ(style.getCorrespondMainSectionIndex(0), -1);  // no Main B
  EXPECT_EQ(style.getCorrespondMainSectionIndex(1), -1);
  EXPECT_EQ(style.getCorrespondMainSectionIndex(3), 2);
  EXPECT_EQ(style.getCorrespondMainSectionIndex(4), -1);
  // The section passed in is a temporary that is not part of the style, so the match goes by its
  // name. The pointer returned is into the style's own list.
  EXPECT_EQ(style.getCorrespondMainSection(makeSection("Fill In AA")), &style.sections[2]);
  EXPECT_EQ(style.getCorrespondMainSection(makeSection("Fill In BB")), nullptr);
}

}  // namespace

namespace {

// Copies own their sections: editing a copy must not reach the original.
TEST(CFabricateSec, CopiesAreDeep) {
  const CFabricateSec original = makeEditedStyle();
  CFabricateSec copy;
  // The target already holds a section, so the assignment has to drop its old content and not add
  // to it: the size is 2 afterwards, not 3.
  copy.pushSection(makeSection("Ending A"));
  copy = original;
  ASSERT_EQ(copy.getSectionSize(), 2);
  // One edit goes through a setter and one straight into the nested chord list, so sharing at
  // either level would show up in the original.
  copy.setStylePart(0, 0, 15);
  copy.sections[0].chords.clear();
  EXPECT_EQ(original.getStylePart(0, 0), 8);
  EXPECT_EQ(original.getChordSize(0), 1);
  EXPECT_EQ(xmlOf(CFabricateSec(original)), xmlOf(original));
}

}  // namespace

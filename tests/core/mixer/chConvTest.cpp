/*
 * Tests the object that maps channels to style parts 8 to 15. It holds a hard and a soft
 * recommendation per channel, the parts each channel feeds, and a table that renumbers song
 * insertion effects for the style. Tests fill it by single calls, by role or from style sections
 * and a setup, in which case the assignment lists are rebuilt before the insertion effects are
 * matched. Results use 16 for no part and 255 for no channel or insertion number.
 */
#include "core/mixer/chConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/project/CFabricateSec.h"
#include "core/project/XmlNodes.h"
#include "tests/core/project/xmlText.h"
#include "tests/support/xmlWellFormed.h"

namespace {

using xmltext::joined;

// The children of the single element the text holds.
std::vector<tXmlElement> childrenOf(const std::string& text) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  EXPECT_EQ(nodes.nodes.size(), 1u);
  return nodes.nodes.empty() ? std::vector<tXmlElement>{} : nodes.nodes[0].children;
}

// A section of the given name whose channel `ch` feeds `part` (tracks up to ch).
CSecInfo sectionFeeding(const std::string& name, std::vector<std::pair<u8, u8>> channelParts) {
  CSecInfo section;
  section.name = name;
  for (const auto& [ch, part] : channelParts) {
    // Tracks are indexed by channel, so the list grows to reach ch, and tracks in between keep
    // their default part. The pairs may come in any order.
    if (section.trkInfo.size() <= ch) section.trkInfo.resize(ch + 1);
    section.trkInfo[ch].asgn.part = part;
  }
  return section;
}

TEST(chConv, NewObjectRecommendsNothingAndValidatesNothing) {
  const chConv conv;
  // The loop runs one past the last channel: 16 is out of range and must give the same answer as
  // an unset channel.
  for (u8 ch = 0; ch < 17; ++ch) EXPECT_EQ(conv.getRecommendPart(ch, false), 16) << int(ch);
  EXPECT_EQ(conv.getVarPart(), 255);
  for (u8 part = 8; part <= 15; ++part) EXPECT_EQ(conv.getMatchCh(part, false), 255);
  for (int n = 0; n < 256; ++n) EXPECT_FALSE(conv.isValidInsNo(static_cast<u8>(n)));
  // varPart 255 means none: no channel number, 255 included, is an insertion part.
  EXPECT_FALSE(conv.isInsertionPart(255));
  EXPECT_FALSE(conv.isInsertionPart(0));
}

// Guards that a hard recommendation takes the part away from every soft holder
// and that no soft request can take it back.
TEST(chConv, HardRecommendationOwnsItsPart) {
  chConv conv;
  conv.setRecommendPart(5, 10, false);
  EXPECT_EQ(conv.getRecommendPart(5, false), 10);
  conv.setRecommendPart(3, 10, true);
  EXPECT_EQ(conv.getRecommendPart(5, false), 16);
  EXPECT_EQ(conv.getRecommendPart(3, true), 10);
  // Channel 3 holds part 10 firmly by now, so both soft requests are refused and leave their
  // channels at 16.
  conv.setRecommendPart(7, 10, false);
  conv.setRecommendPart(5, 10, false);
  EXPECT_EQ(conv.getRecommendPart(7, false), 16);
  EXPECT_EQ(conv.getRecommendPart(5, false), 16);
  EXPECT_EQ(conv.getMatchCh(10, true), 3);
  // A channel out of range still clears the soft holders of the part.
  conv.setRecommendPart(6, 12, false);
  conv.setRecommendPart(20, 12, true);
  EXPECT_EQ(conv.getRecommendPart(6, false), 16);
  EXPECT_EQ(conv.getRecommendPart(20, false), 16);
}

TEST(chConv, RecommendationLookupsPreferHardAndFindFirstChannel) {
  chConv conv;
  conv.setRecommendPart(4, 11, false);
  conv.setRecommendPart(2, 14, true);
  conv.setRecommendPart(2, 12, false);
  EXPECT_EQ(conv.getRecommendPart(2, false), 14);  // hard wins over soft
  EXPECT_EQ(conv.getRecommendPart(4, true), 16);   // hardOnly ignores the soft one
  EXPECT_EQ(conv.getRecommendPart(4, false), 11);
  EXPECT_EQ(conv.getMatchCh(11, true), 255);
  EXPECT_EQ(conv.getMatchCh(11, false), 4);
  // Channel 2 is found through its soft slot although getRecommendPart reports its hard part 14,
  // so the two lookups are not exact inverses.
  EXPECT_EQ(conv.getMatchCh(12, false), 2);
}

TEST(chConv, SmallFillFormatFallsBackToHardForRhythmAndNone) {
  struct Case {
    u8 hard;
    u8 soft;
    u8 expected;
  };
  // This format prefers the soft part, unless that is 8, 9 or 16, in which case the hard part is
  // used. So 9/11 gives 11, while 9/8 gives 9 and 12/16 gives 12.
  const Case cases[] = {{.hard = 9, .soft = 11, .expected = 11},
                        {.hard = 9, .soft = 8, .expected = 9},
                        {.hard = 10, .soft = 9, .expected = 10},
                        {.hard = 12, .soft = 16, .expected = 12}};
  for (const Case& c : cases) {
    chConv conv;
    conv.recommendPartHard[1] = c.hard;
    conv.recommendPartSoft[1] = c.soft;
    EXPECT_EQ(conv.getRecommendPartForSmallQlf(1), c.expected) << int(c.hard) << "/" << int(c.soft);
  }
  EXPECT_EQ(chConv().getRecommendPartForSmallQlf(16), 16);
}

TEST(chConv, AssignmentListStaysAscendingWithoutDuplicates) {
  chConv conv;
  conv.addAsgnPart(2, 12);
  conv.addAsgnPart(2, 9);
  conv.addAsgnPart(2, 12);
  conv.addAsgnPart(16, 9);
  // The 99 shows that getAsgnPart replaces the content of the list it is given instead of adding
  // to it.
  std::vector<u8> parts{99};
  conv.getAsgnPart(2, parts);
  EXPECT_EQ(parts, (std::vector<u8>{9, 12}));
  conv.getAsgnPart(16, parts);
  EXPECT_TRUE(parts.empty());
  EXPECT_TRUE(conv.isAssigned(2));
  EXPECT_FALSE(conv.hasIndivAsgnForCh(2));
  conv.resetAsgnPart(2);
  EXPECT_FALSE(conv.isAssigned(2));
}

// Guards the one-to-one rule that decides which multi-part and insertion-effect
// messages reach the style: a part shared by two channels is valid for neither.
TEST(chConv, OneToOneAssignmentAndInsertionNumbers) {
  chConv conv;
  conv.addAsgnPart(3, 11);
  u8 part = 0;
  EXPECT_TRUE(conv.getValidAsgnForCh(3, part));
  EXPECT_EQ(part, 11);
  EXPECT_TRUE(conv.hasIndivAsgnForPart(11));

  // Validity follows a chain: style number 0 leads back to song insertion 4, that to channel 3,
  // and that to part 11, which channel 3 alone feeds.
  conv.effectPart.insPart = {static_cast<u16>(4 | (3 << 8))};  // song insertion 4 on channel 3
  conv.updateNoConv(4, 0);
  EXPECT_TRUE(conv.isValidInsNo(0));
  EXPECT_FALSE(conv.isValidInsNo(1));
  EXPECT_TRUE(conv.isInsertionPart(3));

  // A second channel on part 11 breaks the chain for insertion 0 without any change to its match.
  // The output part is set to 16 on failure, so the earlier 11 does not linger.
  conv.addAsgnPart(6, 11);
  EXPECT_FALSE(conv.getValidAsgnForCh(3, part));
  EXPECT_EQ(part, 16);
  EXPECT_FALSE(conv.getValidAsgnForCh(6, part));
  EXPECT_FALSE(conv.hasIndivAsgnForPart(11));
  EXPECT_FALSE(conv.isValidInsNo(0));
  EXPECT_FALSE(conv.hasIndivAsgnForPart(16));
  EXPECT_FALSE(conv.getValidAsgnForCh(16, part));
  EXPECT_EQ(part, 16);

  // A channel feeding two parts has no valid assignment either.
  chConv two;
  two.addAsgnPart(1, 10);
  two.addAsgnPart(1, 11);
  EXPECT_FALSE(two.getValidAsgnForCh(1, part));
}

TEST(chConv, MatchesAreRenumberedAndErasedInPlace) {
  chConv conv;
  conv.updateNoConv(3, 1);
  // A match packs the song number in the low byte and the style number in the high byte, so 3 to 1
  // is 0x0103. A new target for 3 replaces that entry.
  EXPECT_EQ(conv.ins, (std::vector<u16>{0x0103}));
  conv.updateNoConv(3, 2);
  EXPECT_EQ(conv.ins, (std::vector<u16>{0x0203}));
  conv.updateNoConv(3, 2);
  EXPECT_EQ(conv.ins.size(), 1u);
  conv.updateNoConv(5, 0);
  conv.updateNoConv(7, 1);
  EXPECT_EQ(conv.getMatchAsFrom(5), 0);
  EXPECT_EQ(conv.getMatchAsTo(1), 7);
  EXPECT_EQ(conv.getMatchAsTo(9), 255);
  conv.eraseMatch(5, 1);  // absent: nothing
  EXPECT_EQ(conv.ins.size(), 3u);
  conv.eraseMatch(5, 0);
  EXPECT_EQ(conv.ins, (std::vector<u16>{0x0203, 0x0107}));
}

TEST(chConv, RoleProposesEachPartOnce) {
  struct Case {
    u8 ch;
    u8 role;
    u8 maskBefore;
    u8 part;  // 16: nothing proposed
    u8 maskAfter;
    bool enabled;
  };
  // Bit n of the mask marks part 8 + n as taken, so part 13 sets 0x20. Role 1 proposes part 9 on
  // channel 9 and part 8 on channel 3, and does not fall back when its part is taken. Role 4 gets
  // 11 while it is free, role 7 gets 12 once 11 is gone, and with both taken nothing is left. Role
  // 3 is proposed a part but its channel stays disabled.
  const Case cases[] = {
      {.ch = 9, .role = 1, .maskBefore = 0, .part = 9, .maskAfter = 0x02, .enabled = true},
      {.ch = 9, .role = 1, .maskBefore = 0x02, .part = 16, .maskAfter = 0x02, .enabled = false},
      {.ch = 3, .role = 1, .maskBefore = 0x02, .part = 8, .maskAfter = 0x03, .enabled = true},
      {.ch = 4, .role = 3, .maskBefore = 0, .part = 13, .maskAfter = 0x20, .enabled = false},
      {.ch = 4, .role = 4, .maskBefore = 0, .part = 11, .maskAfter = 0x08, .enabled = true},
      {.ch = 4, .role = 7, .maskBefore = 0x08, .part = 12, .maskAfter = 0x18, .enabled = true},
      {.ch = 4, .role = 4, .maskBefore = 0x18, .part = 16, .maskAfter = 0x18, .enabled = false},
      {.ch = 2, .role = 6, .maskBefore = 0, .part = 10, .maskAfter = 0x04, .enabled = true},
      {.ch = 0, .role = 8, .maskBefore = 0, .part = 14, .maskAfter = 0x40, .enabled = true},
      {.ch = 0, .role = 8, .maskBefore = 0x40, .part = 15, .maskAfter = 0xC0, .enabled = true},
      {.ch = 0, .role = 5, .maskBefore = 0, .part = 16, .maskAfter = 0, .enabled = false},
      {.ch = 16, .role = 6, .maskBefore = 0, .part = 16, .maskAfter = 0, .enabled = false},
  };
  for (const Case& c : cases) {
    chConv conv;
    u8 mask = c.maskBefore;
    conv.makeChConvByAtri(c.ch, c.role, mask);
    EXPECT_EQ(conv.getRecommendPart(c.ch, false), c.part) << int(c.ch) << " role " << int(c.role);
    EXPECT_EQ(conv.getRecommendPart(c.ch, true), 16);  // no insertion effect: soft slot
    EXPECT_EQ(mask, c.maskAfter) << int(c.role);
    EXPECT_EQ(conv.isEnable(c.ch), c.enabled) << int(c.role);
  }
}

TEST(chConv, RoleGoesToHardSlotForInsertionPartAndNeverOverwrites) {
  chConv conv;
  conv.effectPart.varPart = 2;
  u8 mask = 0;
  conv.makeChConvByAtri(2, 6, mask);
  EXPECT_EQ(conv.getRecommendPart(2, true), 10);
  // Channel 5 already has a part, so role 4 changes nothing and claims nothing: the mask keeps
  // 0x04, the bit for part 10 given to channel 2.
  conv.recommendPartSoft[5] = 12;
  conv.makeChConvByAtri(5, 4, mask);
  EXPECT_EQ(conv.getRecommendPart(5, false), 12);
  EXPECT_EQ(mask, 0x04);
}

TEST(chConv, AssignmentListsAndMatchesComeFromTheSections) {
  CFabricateSec style;
  // Channel 1 feeds a different part in each section, so its list is gathered over both. Channel 5
  // feeds 16, which is no part, and so stays unassigned.
  style.pushSection(sectionFeeding("Main A", {{1, 10}, {3, 11}}));
  style.pushSection(sectionFeeding("Main B", {{1, 12}, {5, 16}}));
  CSetupData setup(true);
  setup.effectPart.varPart = 7;
  setup.effectPart.insPart = {static_cast<u16>(6 | (3 << 8)), static_cast<u16>(2 | (1 << 8)),
                              static_cast<u16>(9 | (1 << 8))};

  chConv conv;
  conv.addAsgnPart(9, 8);  // stale: rebuilt away
  ASSERT_EQ(conv.updateAsgnPart(style), kOk);
  std::vector<u8> parts;
  conv.getAsgnPart(1, parts);
  EXPECT_EQ(parts, (std::vector<u8>{10, 12}));
  conv.getAsgnPart(3, parts);
  EXPECT_EQ(parts, (std::vector<u8>{11}));
  EXPECT_FALSE(conv.isAssigned(5));
  EXPECT_FALSE(conv.isAssigned(9));

  ASSERT_EQ(conv.asginInsertionPart(setup, style), kOk);
  EXPECT_EQ(conv.getVarPart(), 7);
  EXPECT_TRUE(conv.isEnable(1));
  EXPECT_TRUE(conv.isEnable(3));
  EXPECT_FALSE(conv.isEnable(5));
  // Channel 1's first insertion effect (2) becomes style number 0, channel 3's (6) number 1.
  EXPECT_EQ(conv.ins, (std::vector<u16>{0x0002, 0x0106}));
  // Both insertions on channel 1 are listed, though only the first of them, 2, received a style
  // number.
  std::vector<int> numbers;
  conv.makeInsNoList(1, numbers);
  EXPECT_EQ(numbers, (std::vector<int>{2, 9}));
  EXPECT_TRUE(conv.isValidInsNo(1));   // channel 3 alone feeds part 11
  EXPECT_FALSE(conv.isValidInsNo(0));  // channel 1 feeds two parts

  // Starting over drops the matches and enable flags, while the variation part and insertion list
  // again equal those of the setup.
  ASSERT_EQ(conv.initChPartConv(setup), kOk);
  EXPECT_TRUE(conv.ins.empty());
  EXPECT_FALSE(conv.isEnable(1));
  EXPECT_EQ(conv.getVarPart(), 7);
  EXPECT_EQ(conv.effectPart.insPart.size(), 3u);
}

// Guards that every field survives the project file, lists in their order.
TEST(chConv, ProjectXmlRoundTripsEveryField) {
  chConv conv;
  conv.setRecommendPart(9, 9, true);
  conv.setRecommendPart(2, 11, false);
  conv.setEnable(2, true);
  conv.setEnable(9, true);
  conv.effectPart.varPart = 4;
  conv.effectPart.insPart = {static_cast<u16>(17 | (2 << 8)), static_cast<u16>(3 | (4 << 8))};
  conv.effectPart.multi[4] = true;
  // 17 goes in before 3 so that a reader or writer that sorts the matches would be noticed.
  conv.updateNoConv(17, 1);
  conv.updateNoConv(3, 0);
  conv.addAsgnPart(2, 12);
  conv.addAsgnPart(2, 11);
  conv.addAsgnPart(9, 9);

  std::vector<std::string> lines;
  ASSERT_EQ(conv.convToXml(lines), kOk);
  const std::string text = joined(lines);
  EXPECT_TRUE(isWellFormedXml(text));
  EXPECT_NE(text.find("<recommendPartHard>9-R2</recommendPartHard>\n"), std::string::npos);
  EXPECT_NE(text.find("<enable>2-OK</enable>\n"), std::string::npos);
  // Despite its name, the ch attribute holds the song insertion number here; the text is the style
  // number.
  EXPECT_NE(text.find("  <ins ch=\"17\">1</ins>\n"), std::string::npos);
  EXPECT_EQ(text.find("recommendPartSoft>9"), std::string::npos);

  chConv read;
  ASSERT_EQ(read.parseXml(childrenOf(text)), kOk);
  EXPECT_EQ(read.recommendPartHard, conv.recommendPartHard);
  EXPECT_EQ(read.recommendPartSoft, conv.recommendPartSoft);
  EXPECT_EQ(read.enable, conv.enable);
  EXPECT_EQ(read.effectPart.varPart, 4);
  EXPECT_EQ(read.effectPart.insPart, conv.effectPart.insPart);
  EXPECT_EQ(read.effectPart.multi, conv.effectPart.multi);
  EXPECT_EQ(read.ins, conv.ins);
  EXPECT_EQ(read.partAssgn, conv.partAssgn);

  std::vector<std::string> again;
  read.convToXml(again);
  EXPECT_EQ(again, lines);
}

TEST(chConv, EmptyObjectWritesOnlyItsTags) {
  std::vector<std::string> lines;
  chConv().convToXml(lines);
  // Unset values write no element, so reading this text into a new object leaves it unset.
  EXPECT_EQ(lines, (std::vector<std::string>{"<chConv>\n", "</chConv>\n"}));
}

TEST(chConv, ReaderSkipsMalformedElementsAndKeepsListDuplicates) {
  chConv conv;
  conv.setEnable(4, true);
  // Good and bad elements are mixed. Skipped are channel, part or number values out of range, such
  // as 16 or 256, and unknown part names such as Drums. Channel 5 still takes PAD, which is part
  // 13, from the next line, and 4-NO switches off the flag set above.
  const std::string text =
      "<chConv>\n"
      "  <recommendPartHard>3--</recommendPartHard>\n"
      "  <recommendPartHard>16-Bass</recommendPartHard>\n"
      "  <recommendPartSoft>5-Drums</recommendPartSoft>\n"
      "  <recommendPartSoft>5-PAD</recommendPartSoft>\n"
      "  <enable>4-NO</enable>\n"
      "  <enable>16-OK</enable>\n"
      "  <varPart>16</varPart>\n"
      "  <InsAssgn>256-1</InsAssgn>\n"
      "  <InsAssgn>5-16</InsAssgn>\n"
      "  <multi>16</multi>\n"
      "  <ins ch=\"3\">1</ins>\n"
      "  <ins ch=\"3\">1</ins>\n"
      "  <ins ch=\"300\">1</ins>\n"
      "  <partAssgn ch=\"2\">11</partAssgn>\n"
      "  <partAssgn ch=\"2\">11</partAssgn>\n"
      "  <partAssgn ch=\"2\">16</partAssgn>\n"
      "  <partAssgn ch=\"16\">11</partAssgn>\n"
      "</chConv>\n";
  ASSERT_EQ(conv.parseXml(childrenOf(text)), kOk);
  EXPECT_EQ(conv.recommendPartHard, chConv().recommendPartHard);
  EXPECT_EQ(conv.getRecommendPart(5, false), 13);
  EXPECT_FALSE(conv.isEnable(4));
  EXPECT_EQ(conv.getVarPart(), 255);
  EXPECT_TRUE(conv.effectPart.insPart.empty());
  EXPECT_EQ(conv.effectPart.multi, chConv().effectPart.multi);
  // Equal matches collapse into one entry, but the assignment list keeps both 11s, because the
  // reader does not remove duplicates as addAsgnPart does.
  EXPECT_EQ(conv.ins, (std::vector<u16>{0x0103}));
  EXPECT_EQ(conv.partAssgn[2], (std::vector<u8>{11, 11}));
}

TEST(chConv, UnreadableChannelAttributeStopsTheReader) {
  struct Case {
    const char* element;
    Result expected;
  };
  // An empty number attribute ends the read, unlike the readable but too large 300 above, which is
  // skipped. The code's last digit tells the two elements apart, and multi 1, read before the
  // failure, is kept.
  for (const Case& c : {Case{.element = "ins", .expected = 0x80000001},
                        Case{.element = "partAssgn", .expected = 0x80000002}}) {
    const std::string name = c.element;
    const std::string text = "<chConv>\n  <multi>1</multi>\n  <" + name + " ch=\"\">1</" + name +
                             ">\n  <multi>2</multi>\n</chConv>\n";
    chConv conv;
    EXPECT_EQ(conv.parseXml(childrenOf(text)), c.expected) << name;
    EXPECT_TRUE(conv.isMultiPart(1));
    EXPECT_FALSE(conv.isMultiPart(2));
  }
}

TEST(chConv, CopiesCarryTheLists) {
  chConv conv;
  conv.addAsgnPart(1, 10);
  conv.updateNoConv(2, 3);
  conv.effectPart.insPart = {0x0102};
  chConv copy(conv);
  chConv assigned;
  assigned = conv;
  for (const chConv* c : {&copy, &assigned}) {
    EXPECT_EQ(c->partAssgn, conv.partAssgn);
    EXPECT_EQ(c->ins, conv.ins);
    EXPECT_EQ(c->effectPart.insPart, conv.effectPart.insPart);
  }
}

}  // namespace

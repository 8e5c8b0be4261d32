// Folding a four-variation style into the two-variation set: the default
// choice, the pair list, rebuilding the style and the project element.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/convert/selectSectionForTra6Section.h"
#include "core/convert/variConverterInfoLst.h"
#include "core/model/nameTables.h"
#include "core/project/CFabricateSec.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/styleFixtures.h"

namespace {

using Pairs = std::vector<tVariConvertPair>;

// Lays the sections end to end, 1920 ticks each, in the order given and not by number. A start
// tick therefore tells which source a section came from after a conversion has renamed it.
CFabricateSec styleWith(const std::vector<int>& numbers) {
  CFabricateSec style;
  u64 tick = 0;
  for (int n : numbers) {
    CSecInfo s;
    s.name = sectionName[static_cast<size_t>(n)];
    s.timeS = tick;
    s.timeE = tick + 1920;
    tick += 1920;
    style.pushSection(s);
  }
  return style;
}

using stylefixtures::namesOf;

// Every Main, both Intros, two Endings and the outer two fills: a full four-variation fixture.
const std::vector<int> kFullStyle = {0, 1, 2, 3, 8, 9, 12, 14, 4, 7};

TEST(VariConversion, DefaultListOfAFourVariationStyle) {
  const CFabricateSec style = styleWith(kFullStyle);
  selectSectionForTra6Section select;
  select.makeDefaultSectionListFor2VariConversion(style);
  EXPECT_EQ(select.intro, 9);
  EXPECT_EQ(select.mainA, 0);
  EXPECT_EQ(select.mainB, 3);
  EXPECT_EQ(select.ending, 14);
  EXPECT_EQ(select.intros, (std::vector<int>{8, 9}));
  EXPECT_EQ(select.endings, (std::vector<int>{12, 14}));

  variConverterInfoLst list;
  select.makeVariConvertInfoLst(list);
  // Each pair reads target, then source: {1, 3} puts section 3 under number 1, {5, 7} does the
  // same for its fill, and {13, 14} moves the chosen ending to number 13.
  EXPECT_EQ(list.pairs, (Pairs{{9, 9}, {0, 0}, {4, 4}, {1, 3}, {5, 7}, {13, 14}}));

  CFabricateSec folded = style;
  list.replaceSection(folded);
  // The result follows the order of the pairs, not that of the style, where the Mains come first.
  // Names come from the targets.
  EXPECT_EQ(namesOf(folded), (std::vector<std::string>{"Intro B", "Main A", "Fill In AA", "Main B",
                                                       "Fill In BB", "Ending B"}));
  // Main B plays the region of Main D.
  EXPECT_EQ(folded.sections[3].timeS, style.getSectionByNo(3)->timeS);
}

TEST(VariConversion, MainsArePreferredAFirstThenFromDDown) {
  selectSectionForTra6Section select;
  select.makeDefaultSectionListFor2VariConversion(styleWith({1, 2}));
  // With no section 0 the first slot takes the highest Main present, 2, and the second slot the
  // next one down, 1.
  EXPECT_EQ(select.mainA, 2);
  EXPECT_EQ(select.mainB, 1);
  EXPECT_EQ(select.intro, selectSectionForTra6Section::kNone);

  variConverterInfoLst list;
  select.makeVariConvertInfoLst(list);
  // Without fills or intro, only the mains are paired.
  EXPECT_EQ(list.pairs, (Pairs{{0, 2}, {1, 1}}));
}

TEST(VariConversion, CorrespondingFillOnlyWhenOffered) {
  selectSectionForTra6Section select;
  select.makeDefaultSectionListFor2VariConversion(styleWith({0, 2, 6}));
  // A Main's fill has the Main's number plus four, so 2 finds 6. Main 0 would need 4, which this
  // style lacks, and neither 4 nor -1 is the number of a Main.
  EXPECT_EQ(select.getCorrespondFill(2), 6);
  EXPECT_EQ(select.getCorrespondFill(0), selectSectionForTra6Section::kNone);
  EXPECT_EQ(select.getCorrespondFill(4), selectSectionForTra6Section::kNone);
  EXPECT_EQ(select.getCorrespondFill(-1), selectSectionForTra6Section::kNone);
}

TEST(VariConversion, MissingSourcesAreLeftOut) {
  variConverterInfoLst list;
  // Source 10 is not in the style, so its pair yields nothing. The style's own section 9 goes as
  // well, since only what the pairs produce is kept.
  list.pairs = {{9, 10}, {0, 0}};
  CFabricateSec style = styleWith({0, 9});
  list.replaceSection(style);
  EXPECT_EQ(namesOf(style), std::vector<std::string>{"Main A"});

  // The list replaces the sections instead of editing them, so an empty list leaves an empty
  // style.
  list.pairs.clear();
  list.replaceSection(style);
  EXPECT_EQ(style.getSectionSize(), 0);
}

TEST(VariConversion, SelectionReadBackFromAList) {
  variConverterInfoLst list;
  list.pairs = {{9, 8}, {0, 1}, {4, 5}, {1, 3}, {13, 12}, {0, 2}};
  selectSectionForTra6Section select;
  select.makeSectionListByVariConvertInfoLst(styleWith(kFullStyle), list);
  EXPECT_EQ(select.intro, 8);
  EXPECT_EQ(select.mainA, 2);  // the later pair wins
  EXPECT_EQ(select.mainB, 3);
  EXPECT_EQ(select.ending, 12);
  EXPECT_EQ(select.mains, (std::vector<int>{0, 1, 2, 3}));
  // The candidates come from the style and not from the pairs: 5 is a source in the list but
  // absent here, while 7 is offered although no pair names it.
  EXPECT_EQ(select.fills, (std::vector<int>{4, 7}));
}

// Parses the joined lines and reads the first node into a list that already holds a pair. When no
// node comes out, `result` is 1 and that old pair stays, because front() needs at least one node.
variConverterInfoLst readBack(const std::vector<std::string>& lines, Result& result) {
  std::string text;
  for (const std::string& line : lines) text += line;
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  variConverterInfoLst list;
  list.pairs = {{2, 2}};  // stale pairs are replaced
  result = nodes.nodes.empty() ? Result{1} : list.parseXml(nodes.nodes.front());
  return list;
}

TEST(VariConversion, ProjectElementRoundTrip) {
  variConverterInfoLst list;
  list.pairs = {{9, 9}, {0, 0}, {4, 4}, {1, 3}, {5, 7}, {13, 14}};
  std::vector<std::string> lines;
  ASSERT_EQ(list.convToXml(lines), kOk);
  EXPECT_EQ(lines.front(), "<variConvertInfo>\n");
  // One string carries several pairs, each with its own line break. The 16 characters are the
  // first pair at two spaces of indent (7) and the second at four (9).
  EXPECT_EQ(lines[1].substr(0, 16), "  9, 9\n    0, 0\n");
  Result r = 1;
  EXPECT_EQ(readBack(lines, r).pairs, list.pairs);
  EXPECT_EQ(r, kOk);

  list.pairs.clear();
  lines.clear();
  list.convToXml(lines);
  // An empty list still writes its element, so reading it back clears the old pair instead of
  // leaving it in place.
  EXPECT_EQ(lines, (std::vector<std::string>{"<variConvertInfo>\n", "</variConvertInfo>\n"}));
  EXPECT_TRUE(readBack(lines, r).pairs.empty());
}

TEST(VariConversion, DamagedProjectLines) {
  struct Case {
    const char* text;
    Pairs pairs;
    Result result;
  };
  // Numbers out of range, such as 20 or -1, cost only their own line and the result stays kOk. A
  // line that is not a pair of numbers ends the reading with an error: {9, 9} is kept, {1, 3} is
  // never reached.
  const Case cases[] = {
      {"  9, 9\n  20, 1\n  0, -1\n  1, 3\n", {{9, 9}, {1, 3}}, kOk},
      {"  9, 9\n  nine\n  1, 3\n", {{9, 9}}, Result{0x80000001}},
  };
  for (const Case& c : cases) {
    Result r = 1;
    const variConverterInfoLst list =
        readBack({"<variConvertInfo>\n", c.text, "</variConvertInfo>\n"}, r);
    EXPECT_EQ(list.pairs, c.pairs) << c.text;
    EXPECT_EQ(r, c.result) << c.text;
  }
}

// The engine's list is filled on demand; the selection follows the list once
// there is one.
TEST(VariConversion, EngineListAndSelection) {
  calvento engine;
  engine.anadInfo.fabSec = styleWith(kFullStyle);
  selectSectionForTra6Section select;
  engine.getSelectSectionForTra6Section(select);
  EXPECT_EQ(select.mainB, 3);
  // These are the same six pairs the default choice gives for this style.
  EXPECT_EQ(engine.getVariConvInfo().pairs.size(), 6u);

  engine.variConvInfo.pairs = {{0, 1}, {1, 2}};
  engine.getSelectSectionForTra6Section(select);
  EXPECT_EQ(select.mainA, 1);
  EXPECT_EQ(select.mainB, 2);
  // No pair names an intro, so none is selected, yet both intros of the style remain on offer
  // below.
  EXPECT_EQ(select.intro, selectSectionForTra6Section::kNone);
  EXPECT_EQ(select.intros, (std::vector<int>{8, 9}));

  engine.clear();
  EXPECT_TRUE(engine.variConvInfo.pairs.empty());
}

}  // namespace

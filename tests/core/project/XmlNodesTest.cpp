/*
 * Feeds short XML texts to XmlNodes and compares the resulting tree, result code and kept source
 * text with exact expectations, then holds the XmlFormatter conversions against slow reference
 * versions. Text goes in through remakeXmlNodesFromText, which appends to `nodes`, so a tree built
 * by one call is still there at the next unless clearNodes runs between. Read budgets are not
 * passed as arguments: a ReadBudget declared in the enclosing scope is what a read draws from, so
 * it has to exist before the read starts. The last group requires measureText to agree with a real
 * reading in both answer and bytes drawn, since a save relies on the measure and an open on the
 * reading.
 */
#include "core/project/XmlNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"

namespace {

using Lines = std::vector<std::string>;

// The line end and indentation before `<b>` do not count as text of `a`, while blanks inside the
// leaf's own text are data and survive up to the closing tag.
TEST(XmlNodesRead, ContainerWithAttributeAndLeafKeepsTrailingBlank) {
  XmlNodes list;
  ASSERT_EQ(list.remakeXmlNodesFromText("<a no=\"1\">\n  <b>x y </b>\n</a>\n"), kOk);
  ASSERT_EQ(list.nodes.size(), 1u);
  const tXmlElement& a = list.nodes[0];
  EXPECT_EQ(a.name, "a");
  // The attribute string is whatever follows the tag name, unparsed, so its leading blank and its
  // quotes are part of the value a reader has to match.
  EXPECT_EQ(a.attr, " no=\"1\"");
  EXPECT_TRUE(a.text.empty());
  ASSERT_EQ(a.children.size(), 1u);
  EXPECT_EQ(a.children[0].name, "b");
  EXPECT_EQ(a.children[0].attr, "");
  EXPECT_EQ(a.children[0].text, Lines{"x y "});
}

// An element with children ends up without text, whether the stray words stand after a child on a
// line of their own (`tail`) or before one on the same line (`head `). Mixed content therefore
// cannot be carried through this tree.
TEST(XmlNodesRead, TextAroundChildElementsIsNotKept) {
  XmlNodes list;
  ASSERT_EQ(list.remakeXmlNodesFromText("<a>\n  <b>v</b>\n  tail\n</a>\n<c>head <d>w</d>\n</c>\n"),
            kOk);
  ASSERT_EQ(list.nodes.size(), 2u);
  EXPECT_TRUE(list.nodes[0].text.empty()) << "text after a child element is dropped";
  EXPECT_EQ(list.nodes[0].children[0].text, Lines{"v"});
  EXPECT_TRUE(list.nodes[1].text.empty()) << "text before a start tag on its line is lost";
  EXPECT_EQ(list.nodes[1].children[0].text, Lines{"w"});
}

// The line feed alone splits the text. Leading blanks of a line are removed, but the carriage
// return before the line feed stays, so `  0:4,4\r\n` gives the entry `0:4,4\r`. The empty rest of
// the line after `<TS>` gives no entry.
TEST(XmlNodesRead, MultiLineTextGivesOneEntryPerLine) {
  XmlNodes list;
  ASSERT_EQ(list.remakeXmlNodesFromText("<TS>\n  0:4,4\r\n  1920:3,8\n</TS>\n"), kOk);
  EXPECT_EQ(list.nodes[0].text, (Lines{"0:4,4\r", "1920:3,8"}));
}

TEST(XmlNodesRead, ANulIsPlainTextOfItsLine) {
  using namespace std::string_literals;
  XmlNodes list;
  // The `s` suffix keeps the bytes after the first NUL; as a plain C string the text would end at
  // `<a>x`. In the second line the two blanks are stripped and the NUL after them is not, because
  // it does not count as a blank.
  ASSERT_EQ(list.remakeXmlNodesFromText("<a>x\0 y\n  \0z\0</a>\n"s), kOk);
  EXPECT_EQ(list.nodes[0].text, (Lines{"x\0 y"s, "\0z\0"s}));
}

struct EndCase {
  const char* name;
  const char* text;
  Result result;
  // Elements expected at the top of the list after the read, counting those still open when the
  // text stopped: a failed read leaves what it had built.
  size_t topLevel;
};

class XmlNodesEnd : public testing::TestWithParam<EndCase> {};

TEST_P(XmlNodesEnd, ResultTellsWhereTheTextStopped) {
  XmlNodes list;
  EXPECT_EQ(list.remakeXmlNodesFromText(GetParam().text), GetParam().result);
  EXPECT_EQ(list.nodes.size(), GetParam().topLevel);
  // The source text is stored even when the read fails, so it cannot be taken as a sign that the
  // tree is complete.
  EXPECT_EQ(list.sourceText, GetParam().text);
}

// The last two cases differ in when an element comes into being. In `<abc` the name could still go
// on, so nothing is added and the list stays empty. In `<a x` the blank ends the name, so `a` is
// already in the list when the text runs out before its `>`.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlNodesEnd,
    testing::Values(EndCase{.name = "Empty", .text = "", .result = kOk, .topLevel = 0},
                    EndCase{.name = "OpenAtEnd",
                            .text = "<a>\n<b>",
                            .result = XmlNodes::kTextEndsInsideElement,
                            .topLevel = 1},
                    EndCase{.name = "LoneLessThan",
                            .text = "<a>x</a>\n<",
                            .result = XmlNodes::kTextEndsInTagName,
                            .topLevel = 1},
                    EndCase{.name = "NameWithoutEnd",
                            .text = "<abc",
                            .result = XmlNodes::kTextEndsInTagName,
                            .topLevel = 0},
                    EndCase{.name = "StartTagWithoutGreaterThan",
                            .text = "<a x",
                            .result = XmlNodes::kTextEndsInsideElement,
                            .topLevel = 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlNodesRead, OpenElementsNestAsChildren) {
  XmlNodes list;
  ASSERT_EQ(list.remakeXmlNodesFromText("<a>\n<b>"), XmlNodes::kTextEndsInsideElement);
  // Neither element was closed, and `b` still hangs under `a` instead of beside it: nesting is
  // settled at the start tag, not at the closing one.
  ASSERT_EQ(list.nodes[0].children.size(), 1u);
  EXPECT_EQ(list.nodes[0].children[0].name, "b");
}

// Guards the stack of open elements: a closing tag with nothing open must be
// ignored, not pop an empty stack.
TEST(XmlNodesRead, ClosingTagWithoutOpenElementIsIgnored) {
  XmlNodes list;
  ASSERT_EQ(list.remakeXmlNodesFromText("</x>\n</y>\n<a>1</a>\n</z>\n<b>2</b>\n"), kOk);
  // The stray `</z>` between the two elements must not disturb the nesting either: `b` still lands
  // at the top level.
  ASSERT_EQ(list.nodes.size(), 2u);
  EXPECT_EQ(list.nodes[0].text, Lines{"1"});
  EXPECT_EQ(list.nodes[1].text, Lines{"2"});
}

// Guards against a crafted text of endless start tags: the tree it would give
// exhausts the stack of every recursive walk (copy, destruction, readers).
TEST(XmlNodesRead, NestingDeeperThanTheBoundStops) {
  std::string deep;
  for (size_t i = 0; i < XmlNodes::kMaxDepth; ++i) deep += "<a>";
  XmlNodes fits;
  // A depth of exactly kMaxDepth is allowed, so the read gets to the end of the text and complains
  // about the open elements. One more start tag changes the answer to kNestedTooDeep.
  EXPECT_EQ(fits.remakeXmlNodesFromText(deep), XmlNodes::kTextEndsInsideElement);
  XmlNodes tooDeep;
  EXPECT_EQ(tooDeep.remakeXmlNodesFromText(deep + "<a>"), XmlNodes::kNestedTooDeep);
  EXPECT_EQ(tooDeep.nodes.size(), 1u) << "what was read before stays";
  std::string flood;
  for (int i = 0; i < 200000; ++i) flood += "<x>";
  XmlNodes flooded;
  // The list is destroyed when the test ends, so the tree left by the refused read also has to be
  // shallow enough for its recursive destruction.
  EXPECT_EQ(flooded.remakeXmlNodesFromText(flood), XmlNodes::kNestedTooDeep);
}

// Elements of successive texts pile up in `nodes`, while `sourceText` holds the latest text alone.
// After a second read the two no longer describe the same content, and a caller wanting a fresh
// tree has to clear the nodes first.
TEST(XmlNodesRead, SecondTextAppendsAndReplacesSource) {
  XmlNodes list;
  ASSERT_EQ(list.remakeXmlNodesFromText("<a>1</a>\n"), kOk);
  ASSERT_EQ(list.remakeXmlNodesFromText("<b>2</b>\n"), kOk);
  ASSERT_EQ(list.nodes.size(), 2u);
  EXPECT_EQ(list.nodes[1].name, "b");
  EXPECT_EQ(list.sourceText, "<b>2</b>\n");
  list.clearNodes();
  EXPECT_TRUE(list.nodes.empty());
  EXPECT_EQ(list.sourceText, "<b>2</b>\n") << "clearNodes keeps the source text";
}

XmlNodes sample() {
  XmlNodes list;
  list.remakeXmlNodesFromText("<a>\n  <b>1</b>\n  <c>\n    <d>2</d>\n  </c>\n</a>\n<e>3</e>\n");
  return list;
}

// A failed ASSERT in here returns from this helper and not from the calling test, which carries
// on. The checks reach down to `d`, three levels deep, where a copy that shared its lower levels
// would show a change made to the original.
void expectSample(const XmlNodes& list) {
  ASSERT_EQ(list.nodes.size(), 2u);
  ASSERT_EQ(list.nodes[0].children.size(), 2u);
  EXPECT_EQ(list.nodes[0].children[1].children[0].text, Lines{"2"});
  EXPECT_EQ(list.nodes[1].text, Lines{"3"});
}

TEST(XmlNodesCopy, CopiesAreDeepAndIndependent) {
  XmlNodes original = sample();
  XmlNodes constructed(original);
  XmlNodes assigned;
  // The target starts with an element of its own, so an assignment that appended instead of
  // replacing would leave three top-level elements where expectSample wants two.
  assigned.remakeXmlNodesFromText("<old>x</old>\n");
  assigned = original;
  // The original is changed first and emptied afterwards: a shared leaf would show "changed", and
  // a copy that leaned on the original's storage would lose its elements.
  original.nodes[0].children[1].children[0].text[0] = "changed";
  original.clearNodes();
  expectSample(constructed);
  expectSample(assigned);
  EXPECT_EQ(assigned.sourceText, constructed.sourceText);
}

// Guards self-assignment: the target was emptied before the source was read,
// so a list assigned or copied onto itself lost its elements.
TEST(XmlNodesCopy, SelfAssignmentAndSelfCopyKeepTheElements) {
  XmlNodes list = sample();
  XmlNodes& same = list;
  list = same;
  expectSample(list);
  // The source comes first and the target second; here both are the same vector, so emptying the
  // target before copying would destroy the source.
  XmlNodes::copyXmlNodes(list.nodes, list.nodes);
  expectSample(list);
  // A list copied onto a list inside itself.
  XmlNodes::copyXmlNodes(list.nodes, list.nodes[0].children);
  // The target is part of the source here, so the source has to be copied before the target is
  // overwritten. The old children `b` and `c` give way to copies of `a` and `e`, and the copied
  // `a` still has its former children, which is why the leaf "2" is found one level further down.
  ASSERT_EQ(list.nodes[0].children.size(), 2u);
  EXPECT_EQ(list.nodes[0].children[0].name, "a");
  EXPECT_EQ(list.nodes[0].children[0].children[1].children[0].text, Lines{"2"});
}

TEST(XmlNodesStyleVolume, ReadsVolumesOfTheOlderStyleMixerForm) {
  XmlNodes list;
  ASSERT_EQ(list.remakeXmlNodesFromText("<TavirelProject>\n"
                                        "  <Mixer>\n"
                                        "    <StyleMixer>\n"
                                        "      <mixEdit>\n"
                                        "        <part no=\"0\">\n"
                                        "          <volume>90</volume>\n"
                                        "        </part>\n"
                                        "        <part no=\"3\">\n"
                                        "          <volume>300</volume>\n"
                                        "          <volume>12</volume>\n"
                                        "        </part>\n"
                                        "        <part no=\"8\">\n"
                                        "          <volume>1</volume>\n"
                                        "        </part>\n"
                                        "        <part no=\"5\">\n"
                                        "          <volume>55</volume>\n"
                                        "        </part>\n"
                                        "      </mixEdit>\n"
                                        "    </StyleMixer>\n"
                                        "  </Mixer>\n"
                                        "  <Other>\n"
                                        "    <StyleMixer>\n"
                                        "      <mixEdit>\n"
                                        "        <part no=\"7\">\n"
                                        "          <volume>77</volume>\n"
                                        "        </part>\n"
                                        "      </mixEdit>\n"
                                        "    </StyleMixer>\n"
                                        "  </Other>\n"
                                        "</TavirelProject>\n"),
            kOk);
  // Part numbers index this array, so 0 to 7 are valid and 8 is the first one past its end. The
  // starting value 1 marks entries that were not written: part 1 does not occur in the text, and
  // part 5 comes after the part 8 that stops its list.
  u8 volumes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  list.checkStyleVolume(volumes);
  EXPECT_EQ(volumes[0], 90);
  EXPECT_EQ(volumes[3], 12) << "300 is skipped, the next leaf sets the part";
  EXPECT_EQ(volumes[5], 1) << "part 8 ends the search of its list";
  EXPECT_EQ(volumes[7], 77) << "the search of other lists goes on";
  EXPECT_EQ(volumes[1], 1);
}

struct EscapeCase {
  const char* name;
  const char* plain;
  const char* escaped;
};

class XmlFormatterRoundTrip : public testing::TestWithParam<EscapeCase> {};

// One pair of strings checks both directions, so an escape that lost information would fail on the
// way back.
TEST_P(XmlFormatterRoundTrip, EscapesAndUnescapes) {
  EXPECT_EQ(XmlFormatter::escapeXml(GetParam().plain), GetParam().escaped);
  EXPECT_EQ(XmlFormatter::unescapeXml(GetParam().escaped), GetParam().plain);
}

// In the "Entity" case the ampersand is escaped although it already begins an entity. Left alone,
// the plain text `&amp;` would be read back as a single `&`.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlFormatterRoundTrip,
    testing::Values(EscapeCase{.name = "Plain", .plain = "Main A", .escaped = "Main A"},
                    EscapeCase{.name = "All",
                               .plain = "<a & \"b\" 'c'>",
                               .escaped = "&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;"},
                    EscapeCase{.name = "Entity", .plain = "&amp;", .escaped = "&amp;amp;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlFormatter, UnescapesOneLevelAndKeepsUnknownAmpersands) {
  // Decoding is a single pass: the leading `&amp;` becomes `&`, the remaining `amp;` is copied,
  // and the result is not scanned again.
  EXPECT_EQ(XmlFormatter::unescapeXml("&amp;amp;"), "&amp;");
  // `&#10;` stays as it is here because this form knows just the five named entities;
  // unescapeXmlLine is the one that turns it into a line feed.
  EXPECT_EQ(XmlFormatter::unescapeXml("R&B &#10; &am"), "R&B &#10; &am");
  // The first ampersand starts no entity and is copied by itself, and the scan resumes at the very
  // next character. Skipping further would miss the `&lt;`.
  EXPECT_EQ(XmlFormatter::unescapeXml("&&lt;"), "&<");
}

// Byte-at-a-time forms of the four conversions, against which the run-at-a-time code is held.
std::string referenceEscape(const std::string& text, bool lineFeeds) {
  std::string out;
  for (const char c : text) {
    if (c == '"') {
      out += "&quot;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '\'') {
      out += "&apos;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '\n' && lineFeeds) {
      // Used by the line form, where a text has to stay on one line of the file. Without
      // `lineFeeds` a line feed falls through to the last branch and is copied as it is.
      out += "&#10;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string referenceUnescape(const std::string& text) {
  const std::pair<std::string, char> entities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    bool decoded = false;
    for (const auto& [entity, character] : entities) {
      // Near the end of the text `compare` looks at the bytes that are left, so a cut entity such
      // as `&am` does not match and is copied character by character.
      if (text.compare(i, entity.size(), entity) == 0) {
        out += character;
        // Stepping over the whole entity keeps the decoded character out of later matches, so
        // `&amp;lt;` gives `&lt;` and not `<`.
        i += entity.size();
        decoded = true;
        break;
      }
    }
    if (!decoded) out += text[i++];
  }
  return out;
}

// Cuts at `&#10;` first and unescapes the pieces afterwards. The order matters for `&amp;#10;`,
// which holds no `&#10;` and must come out as those five characters; unescaping first would create
// the reference and then turn it into a line feed.
std::string referenceUnescapeLine(const std::string& text) {
  std::string out;
  size_t start = 0;
  for (size_t at = text.find("&#10;"); at != std::string::npos; at = text.find("&#10;", start)) {
    out += referenceUnescape(text.substr(start, at - start)) + '\n';
    // 5 is the length of `&#10;`.
    start = at + 5;
  }
  // What follows the last line feed reference, or the whole text when there was none. `start` may
  // equal the size, for which `substr` gives an empty string.
  return out + referenceUnescape(text.substr(start));
}

class XmlFormatterAgainstReference : public testing::TestWithParam<std::string> {};

TEST_P(XmlFormatterAgainstReference, EveryConversionMatchesTheByteByByteForm) {
  const std::string& text = GetParam();
  EXPECT_EQ(XmlFormatter::escapeXml(text), referenceEscape(text, false));
  EXPECT_EQ(XmlFormatter::escapeXmlLine(text), referenceEscape(text, true));
  EXPECT_EQ(XmlFormatter::unescapeXml(text), referenceUnescape(text));
  EXPECT_EQ(XmlFormatter::unescapeXmlLine(text), referenceUnescapeLine(text));
  // The round trip has to hold for texts that already look escaped, such as `&amp;amp;lt;`, not
  // just for ordinary ones.
  EXPECT_EQ(XmlFormatter::unescapeXmlLine(XmlFormatter::escapeXmlLine(text)), text);
}

// The NUL case passes its length explicitly, since a C string would end after `a`. The 6 bytes
// include the literal's own terminator, so that text also ends in a NUL. The long runs of `x` and
// of line feeds exercise code that copies a run at a time.
INSTANTIATE_TEST_SUITE_P(
    OddTexts, XmlFormatterAgainstReference,
    testing::Values("", "&", "&&&", "&amp", "x&", "&amp;", "&amp;amp;lt;", "&&lt;&gt;&", "<>\"'&",
                    "&lt&gt;;", "&#10;", "&#10", "&&#10;;", "&#10;&#10;&amp;#10;", "\n", "\n\n&\n",
                    "a&apos;b&quot;c&#10;d\ne", "&#10;&lt;&#10", std::string("a\0&\0b", 6),
                    std::string(40, 'x') + "&quot;" + std::string(40, '\n') + "&a"));

// Guards the line length: lines were formatted through a 255-byte buffer, so a
// long marker lost its end and its line end and merged with the next marker.
TEST(XmlMarker, LongAndMultiLineTextsSurviveWritingAndReading) {
  const std::string longText = std::string(1000, 'x') + " & end";
  // Holds both a real line feed and the literal characters `&#10;`. The two must stay distinct
  // through writing and reading, and the carriage return has to survive as well.
  const std::string multiLine = "verse\nchorus &#10; \r\nend";
  std::string text = "<marker>\n";
  for (const tAllMarker& marker :
       {tAllMarker{0, longText}, tAllMarker{1920, multiLine}, tAllMarker{3840, "Main A"}}) {
    text += infoCommonDecorator::convMarkerToXmlLine(marker);
  }
  text += "</marker>\n";
  XmlNodes nodes;
  ASSERT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  std::vector<tAllMarker> list;
  ASSERT_TRUE(infoCommonDecorator::getAllMarkerFromXmlAtri(nodes.nodes[0].text, list));
  // One text line per marker is what makes this three: a line feed written unescaped would have
  // split the second marker over several entries.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].text, longText);
  EXPECT_EQ(list[1].text, multiLine);
  EXPECT_EQ(list[2].time, 3840u);
  EXPECT_EQ(list[2].text, "Main A");
}

// Empty elements cost the tree far more than their text: 255 MB of them used to
// build a tree of several gigabytes. The tree now stops at its budget.
TEST(XmlNodesRead, TreeOfEmptyElementsStopsAtItsBudget) {
  constexpr size_t kElements = 1500000;
  std::string text;
  text.reserve(kElements * 7);
  for (size_t i = 0; i < kElements; ++i) text += "<a></a>";
  XmlNodes list;
  EXPECT_EQ(list.remakeXmlNodesFromText(text), XmlNodes::kTreeTooLarge);
  // The read stopped part way, so the list holds fewer elements than the text does.
  EXPECT_LT(list.nodes.size(), kElements);
  // The text has 1,500,000 × 7 = 10,500,000 bytes, and the bound grows with that length plus a
  // fixed allowance. The left side counts the top-level element objects alone, so it is a lower
  // estimate of what the tree takes.
  EXPECT_LE(list.nodes.size() * sizeof(tXmlElement),
            XmlNodes::kTreeBytesPerTextByte * text.size() + XmlNodes::kTreeBytesAllowance);
}

struct BudgetCase {
  const char* name;
  std::string text;
  u64 budget;
  Result result;
};

class XmlNodesOpenBudget : public ::testing::TestWithParam<BudgetCase> {};

// The tree used to be bounded by its text alone, outside the open's budget, so
// the records read after it could take that budget again on top of the tree.
TEST_P(XmlNodesOpenBudget, TheTextAndTheTreeDrawFromTheOpensBudget) {
  const BudgetCase& c = GetParam();
  // Must be declared before the read and stay in scope during it; the read draws from it without
  // being handed it.
  ReadBudget budget(c.budget);
  XmlNodes list;
  EXPECT_EQ(list.remakeXmlNodesFromText(c.text), c.result);
  if (c.result == kOk) {
    // The text by itself would leave exactly `c.budget - c.text.size()`, so a smaller remainder
    // proves that the tree was charged too. The subtraction cannot wrap, because a text longer
    // than its budget is refused.
    EXPECT_LT(budget.remaining(), c.budget - c.text.size()) << "the tree drew nothing";
  }
}

std::string repeated(const std::string& piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// The refused cases isolate different costs. 5000 bytes without a tag exceed 4096 by their length
// alone. 20000 empty elements are 140,000 bytes of text, well inside 1,048,576, so the element
// objects break the budget. The long lines come to about 2.02 million bytes, inside 3,145,728, and
// it is keeping them as text entries that goes past it.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlNodesOpenBudget,
    ::testing::Values(
        BudgetCase{.name = "smallProjectFits",
                   .text = "<Tavirel>\n<song no=\"1\">\n<name>A song</name>\n</song>\n</Tavirel>\n",
                   .budget = 4096,
                   .result = kOk},
        BudgetCase{.name = "textAloneOverTheBudget",
                   .text = repeated("x", 5000),
                   .budget = 4096,
                   .result = XmlNodes::kTreeTooLarge},
        BudgetCase{.name = "emptyElementsOverTheBudget",
                   .text = repeated("<a></a>", 20000),
                   .budget = 1 << 20,
                   .result = XmlNodes::kTreeTooLarge},
        BudgetCase{.name = "longTextLinesOverTheBudget",
                   .text = "<a>\n" + repeated(repeated("y", 100) + "\n", 20000) + "</a>\n",
                   .budget = 3 << 20,
                   .result = XmlNodes::kTreeTooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct MeasureCase {
  const char* name;
  std::string text;
};

class XmlNodesMeasure : public ::testing::TestWithParam<MeasureCase> {};

// A save measures its text instead of reading it back: the measure must give the reading's
// answer and draw, to the byte, what the reading draws, or a save would answer other than the
// open does.
TEST_P(XmlNodesMeasure, AnswersAndDrawsAsTheReadingDoes) {
  const MeasureCase& c = GetParam();
  u64 measured = 0;
  const Result answer = XmlNodes::measureText(c.text, measured);
  {
    // The largest u64 is a budget no text here can use up, so what is missing from it afterwards
    // is the exact draw. The comparison also runs for refused texts: measure and reading must have
    // drawn the same amount up to the point where they stop.
    constexpr u64 kAll = ~u64{0};
    ReadBudget unbounded(kAll);
    XmlNodes list;
    EXPECT_EQ(list.remakeXmlNodesFromText(c.text), answer);
    EXPECT_EQ(kAll - unbounded.remaining(), measured);
  }
  // The edge checks below need a text that reads well; for a refused one the answer would not turn
  // on the budget.
  if (answer != kOk) return;
  {
    // The block ends this budget before the next one is made, so each read meets just the budget
    // meant for it.
    ReadBudget exact(measured);
    XmlNodes list;
    EXPECT_EQ(list.remakeXmlNodesFromText(c.text), kOk) << "a budget of what it measured";
  }
  // The texts that get this far are not empty and draw something, so `measured - 1` does not wrap
  // around to a huge budget.
  ReadBudget lacking(measured - 1);
  XmlNodes list;
  EXPECT_EQ(list.remakeXmlNodesFromText(c.text), XmlNodes::kTreeTooLarge) << "a byte less";
}

// Puts `count` children under one parent, so that the measure has to account for a child list that
// outgrows its storage repeatedly while it is filled.
std::string siblings(size_t count) {
  std::string text = "<list>\n";
  for (size_t i = 0; i < count; ++i) text += "  <item no=\"" + std::to_string(i) + "\">x</item>\n";
  return text + "</list>\n";
}

// Closes what it opens, so at kMaxDepth the text reads well and the budget edge is checked too,
// while one level more is refused for its depth.
std::string nested(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "<a>";
  for (size_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// The NUL text is given as 11 bytes so that it runs past the NUL to its line end. The last text is
// refused even under the unbounded budget, because the tree's own limit relative to its text
// applies, and the measure has to reach that answer by itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlNodesMeasure,
    ::testing::Values(
        MeasureCase{.name = "Project",
                    .text = "<Tavirel>\n<song no=\"1\">\n<name>A song of a longer name</name>\n"
                            "<BarLine>\n0,1920,3840\n</BarLine>\n</song>\n</Tavirel>\n"},
        MeasureCase{.name = "ListsPastSeveralDoublings", .text = siblings(1000)},
        MeasureCase{.name = "ManyLinesOfOneElement",
                    .text = "<marker>\n" + repeated("  12:a marker text\n", 300) + "</marker>\n"},
        MeasureCase{.name = "TextAroundChildrenAndStrayMarks",
                    .text = "<a>lead<b>x</b>tail > more\n  <c attr=\"a long attribute value\"/>"
                            "\n</a>\n"},
        MeasureCase{.name = "NulInText", .text = std::string("<a>x\0y</a>\n", 11)},
        MeasureCase{.name = "AtItsDepth", .text = nested(XmlNodes::kMaxDepth)},
        MeasureCase{.name = "PastItsDepth", .text = nested(XmlNodes::kMaxDepth + 1)},
        MeasureCase{.name = "EndingInAnElement", .text = "<a>\n<b>text\n"},
        MeasureCase{.name = "EndingInATagName", .text = "<a>\n<b"},
        MeasureCase{.name = "TreeOfEmptyElementsPastItsBound",
                    .text = repeated("<a></a>", 1500000)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

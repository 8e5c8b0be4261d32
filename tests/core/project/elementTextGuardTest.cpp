#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/project/internal/elementTextGuard.h"
#include "tests/core/project/FakeProjectXmlEngine.h"

namespace {

constexpr Result kRefusal = failStep(7);

struct GuardCase {
  const char* name;
  std::string text;
  bool refused;
};

class ElementTextGuard : public testing::TestWithParam<GuardCase> {
 protected:
  ElementTextGuard() {
    engine.limitedElement = "Song";
    engine.limit = {.length = 4, .refusal = kRefusal};
  }
  FakeProjectXmlEngine engine;
};

// A line is measured as the node list reads it, and whole lines or single bytes as pieces
// give the same answer: inflation hands the text over in pieces of any size.
TEST_P(ElementTextGuard, RefusesOnlyALineLongerThanItsElementTakes) {
  const GuardCase& c = GetParam();
  elementTextGuard whole(engine);
  EXPECT_EQ(whole.accept(c.text), !c.refused);
  EXPECT_EQ(whole.refusal(), c.refused ? kRefusal : kOk);

  elementTextGuard bytes(engine);
  bool accepted = true;
  for (const char c2 : c.text) accepted = accepted && bytes.accept(std::string_view(&c2, 1));
  EXPECT_EQ(accepted, !c.refused);
  EXPECT_EQ(bytes.refusal(), whole.refusal());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ElementTextGuard,
    testing::Values(
        GuardCase{
            .name = "AtTheLimit", .text = "<p>\n  <Song>AAAA</Song>\n</p>\n", .refused = false},
        GuardCase{
            .name = "PastTheLimit", .text = "<p>\n  <Song>AAAAA</Song>\n</p>\n", .refused = true},
        GuardCase{.name = "UnendedText", .text = "<Song>AAAAA", .refused = true},
        GuardCase{
            .name = "EachLineOnItsOwn", .text = "<Song>AAAA\nAAAA\n</Song>", .refused = false},
        GuardCase{.name = "WithAttributes", .text = "<Song no=\"1\">AAAAA</Song>", .refused = true},
        // Never closed, so everything after it is its text, as the node list reads it.
        GuardCase{.name = "SelfClosing", .text = "<Song/>AAAAA", .refused = true},
        GuardCase{
            .name = "OtherElements", .text = "<Songs>AAAAA</Songs><Son>AAAAA", .refused = false},
        GuardCase{
            .name = "AfterTheClosingTag", .text = "<Song>AA</Song>AAAAAAAA", .refused = false},
        GuardCase{.name = "NestedInAnother",
                  .text = "<p><q><Song>AAAAAAAA</Song></q></p>",
                  .refused = true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

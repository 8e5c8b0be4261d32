/*
 * Checks when the area selector's view model emits its change signals. Property setters stay quiet
 * for an unchanged value, which one parameterized test covers through a table of write functions
 * and signals. The calls that open and close the label differ: they emit even when nothing
 * changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/qml/AreaSelectorViewModel.h"

namespace {

// A case must write the value a new model already holds when the flag is false, and a different
// one when it is true. That is why visible, which starts as true, writes the negated flag.
struct PropertyCase {
  const char* name;
  // Writes the value after construction, then another one.
  std::function<void(AreaSelectorViewModel&, bool)> write;
  void (AreaSelectorViewModel::*changed)();
};

class AreaSelectorPropertyTest : public testing::TestWithParam<PropertyCase> {};

// The piano roll writes these while a drag moves; an unchanged value must not redraw it.
TEST_P(AreaSelectorPropertyTest, AWriteNotifiesOnlyWhenTheValueChanges) {
  AreaSelectorViewModel model;
  int notified = 0;
  QObject::connect(&model, GetParam().changed, [&] { ++notified; });
  // Writing the initial value first catches a setter that emits without comparing; the repeated
  // write below does the same for a value set later.
  GetParam().write(model, false);
  EXPECT_EQ(notified, 0);
  GetParam().write(model, true);
  GetParam().write(model, true);
  EXPECT_EQ(notified, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, AreaSelectorPropertyTest,
    testing::Values(
        PropertyCase{.name = "visible",
                     .write = [](auto& m, bool other) { m.setVisible(!other); },
                     .changed = &AreaSelectorViewModel::visibleChanged},
        PropertyCase{.name = "begTime",
                     .write = [](auto& m, bool other) { m.setBegTime(other ? 1920 : 0); },
                     .changed = &AreaSelectorViewModel::begTimeChanged},
        PropertyCase{.name = "endTime",
                     .write = [](auto& m, bool other) { m.setEndTime(other ? 7680 : 0); },
                     .changed = &AreaSelectorViewModel::endTimeChanged},
        PropertyCase{.name = "orgBegTime",
                     .write = [](auto& m, bool other) { m.setOrgBegTime(other ? 960 : 0); },
                     .changed = &AreaSelectorViewModel::orgBegTimeChanged},
        PropertyCase{.name = "orgEndTime",
                     .write = [](auto& m, bool other) { m.setOrgEndTime(other ? 3840 : 0); },
                     .changed = &AreaSelectorViewModel::orgEndTimeChanged},
        PropertyCase{.name = "sectionEditLabelVisible",
                     .write = [](auto& m, bool other) { m.setSectionEditLabelVisible(other); },
                     .changed = &AreaSelectorViewModel::sectionEditLabelVisibleChanged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AreaSelectorViewModelTest, TheLabelCallsAnnounceEvenWithoutAChange) {
  AreaSelectorViewModel model;
  int notified = 0;
  QObject::connect(&model, &AreaSelectorViewModel::sectionEditLabelVisibleChanged,
                   [&] { ++notified; });
  // The label starts closed and ends open, a single change, yet one close and two opens give three
  // signals.
  model.closeSectionEditoLabel();
  model.openSectionEditoLabel();
  model.openSectionEditoLabel();
  EXPECT_TRUE(model.sectionEditLabelVisible());
  EXPECT_EQ(notified, 3);
}

}  // namespace

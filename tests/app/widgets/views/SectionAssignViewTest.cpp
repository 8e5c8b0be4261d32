/*
 * Drives the section row with synthetic mouse events and menu commands and checks the signals that
 * come out. The fixture opens a song with four marked sections, lays the view out at a fixed scale
 * and turns each signal into a line of text in one shared list, so a test can compare kind,
 * arguments, order and number at once. Drags test how an area snaps to bar lines; right presses
 * choose the section and lane that a following command works on, and its dialog is answered from a
 * callback. After each test the project must read the same as before it.
 */
#include "app/widgets/views/SectionAssignView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgChangePartAssign.h"
#include "app/widgets/dialogs/dlgUpdateSec.h"
#include "core/project/XmlNodes.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

constexpr int kTicksPerPixel = 40;  // scale 42 with the margin of 2

// The x of a tick: the margin of 2 plus one pixel for each 40 ticks. Tick 5000 gives 2 + 125 = 127
// and tick 10000 gives 252. The division rounds down, so only multiples of 40 land on a pixel
// exactly; the ticks at bar lines used here do.
int xOf(u64 tick) {
  return 2 + static_cast<int>(tick / kTicksPerPixel);
}

class SectionAssignViewTest : public ::testing::Test {
 protected:
  // Opens the song and gives the view a fixed size and scale before its sections are loaded.
  // Signals are recorded only after that, so the list starts empty of anything the setup might
  // send.
  void SetUp() override {
    testsupport::ensureQtApplication();
    ASSERT_TRUE(timelinetest::openTimelineSong(core, "sections.mid",
                                               {.numerator = 4,
                                                .exponent = 2,
                                                .markers = {{0, "Intro A"},
                                                            {timelinetest::kBar, "Main A"},
                                                            {3 * timelinetest::kBar, "Fill In AA"},
                                                            {4 * timelinetest::kBar, "Main B"}},
                                                .chords = {}}))
        << core.getStrErr();
    unsigned long start = 0, end = 0;
    // Section 0 is Main A, although Intro A comes first in the song. The expected signals below
    // rely on this: a 0 in the section place means a press inside Main A.
    ASSERT_TRUE(core.getSecArea(0, start, end));
    ASSERT_EQ(start, timelinetest::kBar);
    view = std::make_unique<SectionAssignView>();
    view->setFacade(&core);
    view->setLaneHeight(30);
    // Yields the 40 ticks a pixel that xOf counts with; changing one without the other moves every
    // press to a different tick.
    view->setResolution(42 * 480);
    view->resize(1000, 150);
    view->reloadSections();
    record(*view);
    // Taken once the view is set up, so the comparison in TearDown covers what the test itself
    // does.
    ASSERT_EQ(core.createCurrentXmlNodes(before), kOk);
  }

  void TearDown() override {
    // Mouse and menu never change the project.
    XmlNodes after;
    ASSERT_EQ(core.createCurrentXmlNodes(after), kOk);
    // The signals are merely written down here and nothing acts on them, so a difference would
    // mean that the view had touched the project itself.
    EXPECT_EQ(after.sourceText, before.sourceText);
  }

  // Writes each signal as a word followed by its arguments in the order sent, such as "update 3
  // 3840 11520" or "part 0 3 10". All go to the same list, so an extra signal of another kind also
  // breaks an equality check.
  void record(SectionAssignView& row) {
    QObject::connect(&row, &SectionAssignView::signalsUpdateSection,
                     [this](int s, unsigned long a, unsigned long b) {
                       emitted.push_back("update " + std::to_string(s) + " " + std::to_string(a) +
                                         " " + std::to_string(b));
                     });
    QObject::connect(&row, &SectionAssignView::signalsClearSection,
                     [this](int s) { emitted.push_back("clear " + std::to_string(s)); });
    QObject::connect(&row, &SectionAssignView::signalsSwapSection, [this](int a, int b) {
      emitted.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
    });
    QObject::connect(&row, &SectionAssignView::signalsChangePartAssign,
                     [this](int s, int t, int p) {
                       emitted.push_back("part " + std::to_string(s) + " " + std::to_string(t) +
                                         " " + std::to_string(p));
                     });
    QObject::connect(&row, &SectionAssignView::signalsSwapPartAssign, [this](int s, int a, int b) {
      emitted.push_back("swapPart " + std::to_string(s) + " " + std::to_string(a) + " " +
                        std::to_string(b));
    });
    QObject::connect(&row, &SectionAssignView::signalsChangeArea, [this](int a, int b) {
      emitted.push_back("area " + std::to_string(a) + " " + std::to_string(b));
    });
  }

  // Sends one event straight to the view and returns once it is handled. The button is the one
  // that caused the event and held is the set still down afterwards: a move has no causing button,
  // and a release no longer lists its own button as held.
  void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF at(x, y);
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &event);
  }
  // Presses, moves and releases the left button at y 10. Passing a smaller x second makes a
  // backwards drag.
  void drag(int from, int to) {
    mouse(QEvent::MouseButtonPress, from, 10, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, 10, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, 10, Qt::LeftButton, Qt::NoButton);
  }
  // Sets the place for the next command: x decides the section and y the lane. The command is then
  // triggered through its action, so no context menu has to be opened.
  void rightPress(int x, int y) {
    mouse(QEvent::MouseButtonPress, x, y, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, x, y, Qt::RightButton, Qt::NoButton);
  }

  // Declared before the view, which holds a pointer to it and so must be destroyed first.
  TavirelCore core;
  std::unique_ptr<SectionAssignView> view;
  std::vector<std::string> emitted;
  // The project as XML before the test acts, compared as source text in TearDown.
  XmlNodes before;
};

// One drag and the area it should leave. The press and release are pixels in the view, while start
// and end are ticks.
struct SnapCase {
  const char* name;
  bool snapStart;
  bool snapEnd;
  int from;  // x of the press
  int to;    // x of the release
  u64 start;
  u64 end;
};

// Keeps the song and view of the fixture, set up afresh for each case, and adds the case as a
// parameter.
class AreaSnap : public SectionAssignViewTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(AreaSnap, DragsAndClicksSnapToBarLines) {
  const SnapCase& c = GetParam();
  view->setAreaSnap(c.snapStart, c.snapEnd);
  // The snap setting has to be in place before the drag, as it decides how both ends are rounded.
  drag(c.from, c.to);
  u64 start = 0, end = 0;
  view->getArea(start, end);
  EXPECT_EQ(start, c.start);
  EXPECT_EQ(end, c.end);
  // Exactly one signal is expected per drag, and it carries the same area that getArea returns.
  // Even without snapping, where the area stays at 0 to 0, the release still sends "area 0 0".
  EXPECT_EQ(emitted, std::vector<std::string>{"area " + std::to_string(c.start) + " " +
                                              std::to_string(c.end)});
}

// Bars are 3840 ticks long. A drag from 5000 to 10000 widens to 3840 and 11520, the bar lines
// around it, in either direction. With the start snapped, an end at 7680 moves on to 11520; with
// the end snapped, a start at 3840 moves back to 0. A release one pixel from the press counts as a
// click and collapses the area to one line: down to 3840 with the start snapped, up to 7680 with
// the end snapped.
INSTANTIATE_TEST_SUITE_P(Cases, AreaSnap,
                         ::testing::Values(SnapCase{.name = "StartSnapped",
                                                    .snapStart = true,
                                                    .snapEnd = false,
                                                    .from = xOf(5000),
                                                    .to = xOf(10000),
                                                    .start = 3840,
                                                    .end = 11520},
                                           // A tick on a bar line counts into the next bar.
                                           SnapCase{.name = "StartSnappedEndOnBarLine",
                                                    .snapStart = true,
                                                    .snapEnd = false,
                                                    .from = xOf(5000),
                                                    .to = xOf(7680),
                                                    .start = 3840,
                                                    .end = 11520},
                                           SnapCase{.name = "StartSnappedBackwards",
                                                    .snapStart = true,
                                                    .snapEnd = false,
                                                    .from = xOf(10000),
                                                    .to = xOf(5000),
                                                    .start = 3840,
                                                    .end = 11520},
                                           SnapCase{.name = "EndSnapped",
                                                    .snapStart = false,
                                                    .snapEnd = true,
                                                    .from = xOf(5000),
                                                    .to = xOf(10000),
                                                    .start = 3840,
                                                    .end = 11520},
                                           SnapCase{.name = "EndSnappedStartOnBarLine",
                                                    .snapStart = false,
                                                    .snapEnd = true,
                                                    .from = xOf(3840),
                                                    .to = xOf(10000),
                                                    .start = 0,
                                                    .end = 11520},
                                           SnapCase{.name = "ClickCollapsesDown",
                                                    .snapStart = true,
                                                    .snapEnd = false,
                                                    .from = xOf(5000),
                                                    .to = xOf(5000) + 1,
                                                    .start = 3840,
                                                    .end = 3840},
                                           SnapCase{.name = "ClickCollapsesUp",
                                                    .snapStart = false,
                                                    .snapEnd = true,
                                                    .from = xOf(5000),
                                                    .to = xOf(5000) - 1,
                                                    .start = 7680,
                                                    .end = 7680},
                                           SnapCase{.name = "NoSnapKeepsTheArea",
                                                    .snapStart = false,
                                                    .snapEnd = false,
                                                    .from = xOf(5000),
                                                    .to = xOf(10000),
                                                    .start = 0,
                                                    .end = 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionAssignViewTest, AReleaseOutsideTheViewEmitsNothing) {
  mouse(QEvent::MouseButtonPress, xOf(5000), 10, Qt::LeftButton, Qt::LeftButton);
  // The view is 1000 pixels wide, so x 1100 lies beyond its right edge.
  mouse(QEvent::MouseButtonRelease, 1100, 10, Qt::LeftButton, Qt::NoButton);
  // Inside the view again, but with the other button, which must not finish the left drag either.
  mouse(QEvent::MouseButtonRelease, xOf(5000), 10, Qt::RightButton, Qt::NoButton);
  EXPECT_TRUE(emitted.empty());
}

// How a command's dialog is answered; every command ends in one signal or none.
struct CommandCase {
  const char* name;
  SectionAssignView::Command command;
  int pressTick;
  int pressY;
  // Runs while the command waits in its dialog and has to close it, or the command would not
  // return.
  std::function<void(QWidget*)> answer;  // null: no dialog may open
  std::vector<std::string> emitted;
};

// Runs each case on a fresh view, so a pressed section or an area cannot leak from one command to
// the next.
class Commands : public SectionAssignViewTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, EndInSignalsOnlyWhenAnswered) {
  const CommandCase& c = GetParam();
  // Gives the update command its area. Neither this call nor the right press may send a signal,
  // because the list is compared as a whole at the end.
  view->setArea(3840, 11520);
  rightPress(xOf(static_cast<u64>(c.pressTick)), c.pressY);
  // Must exist before the trigger, since a modal dialog blocks the call until something answers
  // it.
  testsupport::ModalAnswerer answerer([&](QWidget* modal) {
    if (!c.answer) {
      ADD_FAILURE() << "a dialog opened";
      // Closes the unexpected dialog after noting the failure, so that the test ends instead of
      // hanging.
      qobject_cast<QDialog*>(modal)->reject();
      return;
    }
    c.answer(modal);
  });
  view->action(c.command)->trigger();
  // One dialog where an answer is given and none otherwise; a command that silently skipped its
  // dialog would fail here.
  EXPECT_EQ(answerer.answered(), c.answer ? 1 : 0);
  EXPECT_EQ(emitted, c.emitted);
}

// Sets the two boxes and closes the dialog. An index of -1 is a real choice that clears the box,
// which is why a box is left alone only below that, as with kKeep. A cast to null means that
// another kind of dialog opened.
void chooseSections(QWidget* modal, int first, int second, bool accept) {
  auto* dialog = qobject_cast<dlgUpdateSec*>(modal);
  ASSERT_NE(dialog, nullptr);
  if (first >= -1) dialog->cmbSec1->setCurrentIndex(first);
  if (second >= -1) dialog->cmbSec2->setCurrentIndex(second);
  accept ? dialog->accept() : dialog->reject();
}

// The same for the part dialog; here the boxes hold parts instead of sections.
void choosePart(QWidget* modal, int first, int second, bool accept) {
  auto* dialog = qobject_cast<dlgChangePartAssign*>(modal);
  ASSERT_NE(dialog, nullptr);
  if (first >= -1) dialog->cmbPart1->setCurrentIndex(first);
  if (second >= -1) dialog->cmbPart2->setCurrentIndex(second);
  accept ? dialog->accept() : dialog->reject();
}

// Must stay below -1, or the helpers would set the box.
constexpr int kKeep = -2;  // leave the box as the command set it up
constexpr int kMainA = 5000;
// Lands on x 972, still inside the 1000 pixel view, so the press reaches the widget but hits no
// section.
constexpr int kOutside = 38800;  // past the last section, which runs to 38400
// With lanes 30 pixels high this y falls on lane 3, counted from 0, which the dialogs call ch4. A
// press at y 10 gives lane 0.
constexpr int kLane3 = 100;

// Each case names a command, where to press first, how to answer and what must come out. Where the
// boxes are left as they open, the signal shows what the command preselected: a press 100 ticks
// into Fill In AA ends in "clear 4", and one outside all sections falls back to "clear 0". The
// part commands have no such fallback, so there no dialog may open.
INSTANTIATE_TEST_SUITE_P(
    Cases, Commands,
    ::testing::Values(CommandCase{.name = "UpdateSectionGivesTheArea",
                                  .command = SectionAssignView::kChangeSectionArea,
                                  .pressTick = kMainA,
                                  .pressY = 10,
                                  .answer =
                                      [](QWidget* m) {
                                        auto* d = qobject_cast<dlgUpdateSec*>(m);
                                        ASSERT_NE(d, nullptr);
                                        EXPECT_EQ(d->windowTitle(), "Update Section");
                                        // An update needs a single target section, so the second
                                        // box is out of sight and stays as it was.
                                        EXPECT_TRUE(d->cmbSec2->isHidden());
                                        chooseSections(m, 3, kKeep, true);
                                      },
                                  .emitted = {"update 3 3840 11520"}},
                      CommandCase{.name = "UpdateSectionCancelled",
                                  .command = SectionAssignView::kChangeSectionArea,
                                  .pressTick = kMainA,
                                  .pressY = 10,
                                  .answer = [](QWidget* m) { chooseSections(m, 3, kKeep, false); },
                                  .emitted = {}},
                      CommandCase{.name = "ClearStartsOnThePressedSection",
                                  .command = SectionAssignView::kClearSection,
                                  .pressTick = 3 * timelinetest::kBar + 100,
                                  .pressY = 10,
                                  .answer =
                                      [](QWidget* m) {
                                        auto* d = qobject_cast<dlgUpdateSec*>(m);
                                        ASSERT_NE(d, nullptr);
                                        EXPECT_EQ(d->label->text(), "Clear section assign.");
                                        // Accepted untouched, so the 4 in the signal is the
                                        // section under the press.
                                        chooseSections(m, kKeep, kKeep, true);
                                      },
                                  .emitted = {"clear 4"}},
                      CommandCase{.name = "SwapNeedsTheSecondSection",
                                  .command = SectionAssignView::kSwapSection,
                                  .pressTick = kMainA,
                                  .pressY = 10,
                                  .answer =
                                      [](QWidget* m) {
                                        auto* d = qobject_cast<dlgUpdateSec*>(m);
                                        ASSERT_NE(d, nullptr);
                                        EXPECT_FALSE(d->cmbSec2->isHidden());
                                        // The second box opens with nothing chosen. Accepting it
                                        // that way must not send a swap, while the next case picks
                                        // entry 9 and gets "swap 0 9".
                                        EXPECT_EQ(d->cmbSec2->currentIndex(), -1);
                                        chooseSections(m, kKeep, kKeep, true);
                                      },
                                  .emitted = {}},
                      CommandCase{.name = "SwapSections",
                                  .command = SectionAssignView::kSwapSection,
                                  .pressTick = kMainA,
                                  .pressY = 10,
                                  .answer = [](QWidget* m) { chooseSections(m, kKeep, 9, true); },
                                  .emitted = {"swap 0 9"}},
                      CommandCase{
                          .name = "OutsideEverySectionStartsOnMainA",
                          .command = SectionAssignView::kClearSection,
                          .pressTick = kOutside,
                          .pressY = 10,
                          .answer = [](QWidget* m) { chooseSections(m, kKeep, kKeep, true); },
                          .emitted = {"clear 0"}},
                      CommandCase{.name = "ChangePartOnLaneThree",
                                  .command = SectionAssignView::kChangePartAssign,
                                  .pressTick = kMainA,
                                  .pressY = kLane3,
                                  .answer =
                                      [](QWidget* m) {
                                        auto* d = qobject_cast<dlgChangePartAssign*>(m);
                                        ASSERT_NE(d, nullptr);
                                        EXPECT_EQ(d->windowTitle(), "Change Part Assign");
                                        EXPECT_EQ(d->label->text(),
                                                  "Change Part Assign - Main A - ch4");
                                        // The box opens on the part the lane has now, before
                                        // another one is picked.
                                        EXPECT_EQ(d->cmbPart1->currentText(), "AddDrum");
                                        // Looks the entry up by name because the row in the box is
                                        // not assumed to equal the part number sent, which is 10
                                        // for this part. The first row of the box stands for no
                                        // part and is sent as -1.
                                        choosePart(m, d->cmbPart1->findText("Bass"), kKeep, true);
                                      },
                                  .emitted = {"part 0 3 10"}},
                      CommandCase{.name = "ChangePartToNothing",
                                  .command = SectionAssignView::kChangePartAssign,
                                  .pressTick = kMainA,
                                  .pressY = 10,
                                  .answer = [](QWidget* m) { choosePart(m, 0, kKeep, true); },
                                  .emitted = {"part 0 0 -1"}},
                      CommandCase{.name = "ChangePartCancelled",
                                  .command = SectionAssignView::kChangePartAssign,
                                  .pressTick = kMainA,
                                  .pressY = kLane3,
                                  .answer = [](QWidget* m) { choosePart(m, 11, kKeep, false); },
                                  .emitted = {}},
                      CommandCase{.name = "PartCommandsNeedAPressedSection",
                                  .command = SectionAssignView::kChangePartAssign,
                                  .pressTick = kOutside,
                                  .pressY = kLane3,
                                  .answer = nullptr,
                                  .emitted = {}},
                      CommandCase{.name = "SwapParts",
                                  .command = SectionAssignView::kSwapPartAssign,
                                  .pressTick = kMainA,
                                  .pressY = kLane3,
                                  .answer =
                                      [](QWidget* m) {
                                        auto* d = qobject_cast<dlgChangePartAssign*>(m);
                                        ASSERT_NE(d, nullptr);
                                        EXPECT_EQ(d->label->text(), "Swap Part Assign");
                                        EXPECT_EQ(d->cmbPart2->count(), 16);
                                        // Unlike a change, a swap sends the two box positions as
                                        // they are: 2 and 7 arrive as "swapPart 0 2 7".
                                        choosePart(m, 2, 7, true);
                                      },
                                  .emitted = {"swapPart 0 2 7"}},
                      CommandCase{.name = "SwapPartsNeedAPressedSection",
                                  .command = SectionAssignView::kSwapPartAssign,
                                  .pressTick = kOutside,
                                  .pressY = kLane3,
                                  .answer = nullptr,
                                  .emitted = {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionAssignViewTest, RemovingAPartAsksFirst) {
  // One press serves both rounds of the loop, so the pressed section and lane have to outlive a
  // command.
  rightPress(xOf(kMainA), kLane3);
  // Answer 0 is the first button, CANCEL, and sends nothing. Answer 1 is OK and sends the ordinary
  // part change signal with part 16, not the -1 used when a change picks no part.
  for (const auto& [answer, expected] :
       std::vector<std::pair<int, std::vector<std::string>>>{{0, {}}, {1, {"part 0 3 16"}}}) {
    emitted.clear();
    // Lives for one round only, so each round starts with an empty message list and its own
    // answer.
    testsupport::RecordingMessageDialog messages(answer);
    view->action(SectionAssignView::kRemovePartAssign)->trigger();
    ASSERT_EQ(messages.messages().size(), 1u);
    const auto& asked = messages.messages().front();
    EXPECT_EQ(asked.level, 0);
    EXPECT_EQ(asked.title, "Remove Part Assign");
    EXPECT_EQ(asked.text, "Remove Part Assign - Main A - ch4");
    EXPECT_EQ(asked.firstButton, "CANCEL");
    EXPECT_EQ(asked.secondButton, "OK");
    EXPECT_EQ(emitted, expected);
  }
  // Without a pressed section nobody is asked.
  rightPress(xOf(kOutside), kLane3);
  // Would answer OK if it were asked, so an empty message list shows that the command stopped
  // before the question.
  testsupport::RecordingMessageDialog messages(1);
  view->action(SectionAssignView::kRemovePartAssign)->trigger();
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SectionAssignViewTest, SectionsAreDrawnWithTheSelectedOneHighlighted) {
  view->setSelectedSectionName("Main A");
  // A height of 20 leaves just a low strip; the pixels are read at y 2, near its top edge.
  view->resize(1000, 20);
  const QImage grab = testsupport::renderOnWhite(*view);
  // The expected colour of a fill at half strength over white: the average with 255 for each
  // channel. The highlight (255, 156, 255) becomes (255, 205, 255), and (255, 255, 64) becomes
  // (255, 255, 159).
  const auto blend = [](const QColor& fill) {
    return QColor((255 + fill.red()) / 2, (255 + fill.green()) / 2, (255 + fill.blue()) / 2);
  };
  // Allows a difference of 2 per channel, as blending may round otherwise than the integer
  // division above.
  const auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
  };
  // Inside Main A at the top, above the names: the highlight blend.
  EXPECT_TRUE(near(grab.pixelColor(xOf(2 * timelinetest::kBar), 2), blend(QColor(255, 156, 255))));
  // The middle of Fill In AA, half a bar past its start, which is not selected and so keeps the
  // plain fill.
  EXPECT_TRUE(near(grab.pixelColor(xOf(3 * timelinetest::kBar + timelinetest::kBar / 2), 2),
                   blend(QColor(255, 255, 64))));
  // One area for each of the four markers in the song.
  EXPECT_EQ(view->sectionAreas().size(), 4u);
}

}  // namespace

#include <gtest/gtest.h>

#include <QCursor>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QUndoStack>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/modelModeEditor.h"
#include "app/qml/tSectionBeat.h"
#include "app/shell/MainWindow.h"
#include "core/convert/ModelMode.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace sectionlabels {
namespace {

// Its Intro, Main and Fill labels at the song's start crowd into one stack of eight.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kLabelRows[] = {0, 22};

// The stack of a crowded label group opened by the pointer, which then rests on it: on the edit
// screen, a label in a crowd, where neither of the two label rows shows it whole.
class LabelStackTest : public qmltest::EditScreenWindowTest {
 public:
  QPoint pointOn(const QQuickItem* at, QPointF local) const {
    return inWindow(at, local).toPoint();
  }
  QQuickItem* stack() const { return item("hoveredSectionLabels"); }
  // The labels the stack draws, top to bottom.
  std::vector<QQuickItem*> stackLabels() const {
    std::vector<QQuickItem*> shown;
    for (QQuickItem* child : stack()->childItems()) {
      if (child->property("record").isValid()) shown.push_back(child);
    }
    std::sort(shown.begin(), shown.end(),
              [](const QQuickItem* a, const QQuickItem* b) { return a->y() < b->y(); });
    return shown;
  }

 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (windowIsUp()) openOnEditScreen(kSong);
  }

  SectionLabelViewModel& labels() const { return window_->sectionLabelViewModel(); }

  // Moves the pointer onto the right end of a crowded label and leaves it there, the stack open.
  void openTheStack() {
    QQuickItem* crowded = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const QVariant& entry : labels().sectionInfoList()) {
            const QVariantList record = entry.toList();
            const int y = record[SectionLabelViewModel::kYPosID].toInt();
            if (std::find(std::begin(kLabelRows), std::end(kLabelRows), y) ==
                std::end(kLabelRows)) {
              crowded = item(QStringLiteral("sectionLabel%1")
                                 .arg(record[SectionLabelViewModel::kSectionID].toInt()));
            }
          }
          return crowded != nullptr && crowded->isVisible();
        },
        kDeadlineMs));
    const QPoint over = pointOn(crowded, {crowded->width() - 4, crowded->height() / 2});
    QTest::mouseMove(handle(), over + QPoint(0, 80));
    QTest::mouseMove(handle(), over);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return labels().hoverOn() && stack()->isVisible(); }, kDeadlineMs));
    ASSERT_GE(stackLabels().size(), 3u);
  }

  // The stack is shown exactly while it is open, and a label of the lane exactly while the
  // stack does not show it.
  [[nodiscard]] bool labelsAgreeWithTheStack() const {
    if (stack()->isVisible() != labels().hoverOn()) return false;
    for (const QVariant& entry : labels().sectionInfoList()) {
      const int section = entry.toList()[SectionLabelViewModel::kSectionID].toInt();
      QQuickItem* label = item(QStringLiteral("sectionLabel%1").arg(section));
      if (label == nullptr) return false;
      const bool hidden = labels().hoverOn() && labels().isHovered(section);
      if (label->isVisible() == hidden) return false;
    }
    return true;
  }
};

struct LabelStep {
  const char* name;
  // Done before the stack opens, what the step needs.
  std::function<void(MainWindow&)> before;
  // Done while the stack is open under the pointer: an edit (from the keyboard, as a user makes
  // it without moving the pointer), or a move of the pointer inside the stack.
  std::function<void(LabelStackTest&, MainWindow&)> step;
};

void PrintTo(const LabelStep& row, std::ostream* out) {
  *out << row.name;
}

void editTheKey(MainWindow& window) {
  window.sectionEditor().editSetctionKeySignature(kMainA, 7, true);
}

class SceneScreensSectionLabelsTest : public LabelStackTest,
                                      public testing::WithParamInterface<LabelStep> {};

// An edit that rebuilt the labels under the pointer resting on the open stack closed the stack
// under it; the stack, hidden, reported the pointer leaving and closed itself again while its
// visibility was being set, and the lane label it uncovered opened it again likewise: QML
// reported binding loops on the visibility of both. Each step fails the case by the warnings.
TEST_P(SceneScreensSectionLabelsTest, AStepUnderTheOpenStackLeavesItWithoutABindingLoop) {
  const LabelStep& row = GetParam();
  if (row.before) row.before(*window_);
  openTheStack();
  if (HasFatalFailure()) return;
  row.step(*this, *window_);
  EXPECT_TRUE(QTest::qWaitFor([&] { return labelsAgreeWithTheStack(); }, kDeadlineMs))
      << "stack " << stack()->isVisible() << " open " << labels().hoverOn();
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensSectionLabels, SceneScreensSectionLabelsTest,
    testing::Values(
        LabelStep{.name = "KeyEdit",
                  .before = nullptr,
                  .step = [](LabelStackTest&, MainWindow& window) { editTheKey(window); }},
        LabelStep{.name = "MeterForAll",
                  .before = nullptr,
                  .step = [](LabelStackTest&,
                             MainWindow& window) { window.sectionEditor().editAllBeat(20, 3, 4); }},
        LabelStep{.name = "MeterForOneSection",
                  .before = nullptr,
                  .step =
                      [](LabelStackTest&, MainWindow& window) {
                        window.sectionEditor().editSectionBeat({{3, 4, kMainA}}, kMainA);
                      }},
        LabelStep{.name = "Undo",
                  .before = editTheKey,
                  .step = [](LabelStackTest&, MainWindow& window) { window.undoStack().undo(); }},
        LabelStep{.name = "Redo",
                  .before =
                      [](MainWindow& window) {
                        editTheKey(window);
                        window.undoStack().undo();
                      },
                  .step = [](LabelStackTest&, MainWindow& window) { window.undoStack().redo(); }},
        LabelStep{
            .name = "TwoMainSwitch",
            .before = nullptr,
            .step = [](LabelStackTest&,
                       MainWindow& window) { window.modeEditor().changeModelMode(kModelModeTra); }},
        // The stack, under its labels, lost the pointer to each of them.
        LabelStep{
            .name = "MoveOntoAStackLabel",
            .before = nullptr,
            .step =
                [](LabelStackTest& test, MainWindow& window) {
                  QQuickItem* label = test.stackLabels().back();
                  QTest::mouseMove(test.handle(), test.pointOn(label, {10, label->height() / 2}));
                  EXPECT_TRUE(window.sectionLabelViewModel().hoverOn());
                }}),
    [](const auto& info) { return std::string(info.param.name); });

class SceneScreensSectionLabelMenuTest : public LabelStackTest {};

// The menu of a label in the stack took the pointer off the stack, which closed and took the
// menu with it: its "Delete" could not be reached.
TEST_F(SceneScreensSectionLabelMenuTest, ALabelsMenuInTheStackKeepsItOpenAndDeletesTheSection) {
  openTheStack();
  if (HasFatalFailure()) return;
  // Below the lane, and not a Main: deleting one with its Fill asks first.
  QQuickItem* label = nullptr;
  for (QQuickItem* shown : stackLabels()) {
    if (shown->y() >= 44 && shown->property("section").toInt() >= 4) label = shown;
  }
  ASSERT_NE(label, nullptr);
  const int section = label->property("section").toInt();
  ASSERT_TRUE(window_->sectionViewModel().sectionValidity().value(section));
  const QPoint onLabel = pointOn(label, {10, label->height() / 2});
  // Onto it from the top of the stack: the stack stays open.
  QTest::mouseMove(handle(), onLabel);
  EXPECT_TRUE(labels().hoverOn());
  // The menu opens where the system's pointer is, which the test's events do not move.
  QCursor::setPos(handle()->mapToGlobal(onLabel));
  QTest::mouseClick(handle(), Qt::RightButton, {}, onLabel);
  QQuickItem* entry = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        entry = item(QStringLiteral("sectionLabelDelete%1").arg(section));
        return entry != nullptr && entry->isVisible() && entry->height() > 0;
      },
      kDeadlineMs));
  // Onto the entry, off the stack's right edge where the menu reaches past it.
  const QPoint onEntry = pointOn(entry, {entry->width() - 6, entry->height() / 2});
  QTest::mouseMove(handle(), onEntry);
  QTest::qWait(100);
  EXPECT_TRUE(labels().hoverOn());
  EXPECT_TRUE(entry->isVisible());
  EXPECT_TRUE(
      testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(), "labels-stack-menu"));
  QTest::mouseClick(handle(), Qt::LeftButton, {}, onEntry);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !window_->sectionViewModel().sectionValidity().value(section); }, kDeadlineMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return labelsAgreeWithTheStack(); }, kDeadlineMs));
}

}  // namespace
}  // namespace sectionlabels

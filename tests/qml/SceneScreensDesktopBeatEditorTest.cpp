#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QUndoStack>
#include <QVariant>
#include <QWindow>
#include <ostream>
#include <string>

#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/StyleBeatEditorViewModel.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace beatnumbers {
namespace {

// Every section in 4/4.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
constexpr int kDeadlineMs = 10000;

struct TypedCase {
  const char* name;
  // Typed over the box's whole text; empty clears it.
  const char* typed;
  // How the box is left: Return, Tab, or no key before OK is pressed.
  Qt::Key finish;
  // The numerator the box then shows and OK gives the style.
  int taken;
  // OK takes the keyboard only by Tab, as buttons do on some desktops: a click leaves the box
  // holding it.
  bool okKeepsNoFocus = false;
};

void PrintTo(const TypedCase& row, std::ostream* out) {
  *out << row.name;
}

// The beat editor's numerator box looked editable and ignored typed digits: only its arrows
// changed it. Real keys through the main window under a window manager, in "All" mode (the
// song's sections share one meter); the grabs go to screenshots/beat-typed-*.png.
class SceneScreensDesktopBeatEditorTest : public qmltest::EditScreenWindowTest,
                                          public testing::WithParamInterface<TypedCase> {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (!windowIsUp()) return;
    if (!hasWindowManager()) GTEST_SKIP() << "a new window gets the keyboard from a window manager";
    openOnEditScreen(kSong);
    if (IsSkipped() || HasFatalFailure()) return;
    window_->sectionEditor().selectSection(kMainA);
    ASSERT_EQ(window_->sectionViewModel().timeSigNumerator(), 4);
  }

  void clickOn(const QQuickItem* shown) {
    QTest::mouseClick(handle(), Qt::LeftButton, {},
                      inWindow(shown, {shown->width() / 2, shown->height() / 2}).toPoint());
  }
  // The editor opened from the toolbar's meter, as a user opens it.
  QQuickItem* openEditor() {
    QQuickItem* beatText = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (beatText = item("sectionBeatText")) != nullptr && beatText->isVisible(); },
        kDeadlineMs));
    if (beatText == nullptr) return nullptr;
    clickOn(beatText);
    QQuickItem* box = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (box = item("beatNumerator")) != nullptr && box->isVisible(); }, kDeadlineMs));
    return box;
  }
  static QString shownText(const QQuickItem* box) {
    auto* text = box->property("contentItem").value<QQuickItem*>();
    return text != nullptr ? text->property("text").toString() : QString();
  }
};

TEST_P(SceneScreensDesktopBeatEditorTest, ATypedNumeratorIsTakenWithinTheRange) {
  const TypedCase& row = GetParam();
  ASSERT_TRUE(waitForKeyboard(handle())) << "the main window never had the keyboard";
  QQuickItem* box = openEditor();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(window_->styleBeatEditorViewModel().isAllSection());
  ASSERT_EQ(box->property("value").toInt(), 4);
  // Into the box's text, between its arrows.
  clickOn(box);
  ASSERT_TRUE(box->hasActiveFocus());
  QTest::keyClick(handle(), Qt::Key_A, Qt::ControlModifier);
  const std::string typed(row.typed);
  if (typed.empty()) QTest::keyClick(handle(), Qt::Key_Delete);
  for (const char key : typed) QTest::keyClick(handle(), key);
  if (row.finish != Qt::Key_unknown) {
    QTest::keyClick(handle(), row.finish);
    EXPECT_EQ(box->property("value").toInt(), row.taken);
    EXPECT_EQ(shownText(box).toStdString(), std::to_string(row.taken));
  }
  EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                          QStringLiteral("beat-typed-") + row.name));

  QQuickItem* ok = item("beatEditorOk");
  ASSERT_NE(ok, nullptr);
  if (row.okKeepsNoFocus) ok->setProperty("focusPolicy", Qt::TabFocus);
  clickOn(ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("styleBeatEditor") == nullptr; }, kDeadlineMs));
  EXPECT_EQ(window_->sectionViewModel().timeSigNumerator(), row.taken);
  EXPECT_EQ(window_->sectionViewModel().timeSigDenominator(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopBeatEditor, SceneScreensDesktopBeatEditorTest,
    testing::Values(
        TypedCase{.name = "ReturnTakesANumber", .typed = "3", .finish = Qt::Key_Return, .taken = 3},
        TypedCase{
            .name = "LeavingTheBoxTakesANumber", .typed = "12", .finish = Qt::Key_Tab, .taken = 12},
        TypedCase{.name = "TheTopOfTheRangeIsTaken",
                  .typed = "32",
                  .finish = Qt::Key_Return,
                  .taken = 32},
        TypedCase{.name = "AboveTheRangeIsHeldToIt",
                  .typed = "40",
                  .finish = Qt::Key_Return,
                  .taken = 32},
        TypedCase{
            .name = "ZeroIsHeldToTheRange", .typed = "0", .finish = Qt::Key_Return, .taken = 1},
        TypedCase{
            .name = "NoNumberKeepsTheValue", .typed = "", .finish = Qt::Key_Return, .taken = 4},
        TypedCase{
            .name = "NoNumberLeftKeepsTheValue", .typed = "", .finish = Qt::Key_Tab, .taken = 4},
        TypedCase{
            .name = "OkTakesTheTypedNumber", .typed = "6", .finish = Qt::Key_unknown, .taken = 6},
        TypedCase{.name = "OkKeepingNoFocusTakesTheTypedNumber",
                  .typed = "7",
                  .finish = Qt::Key_unknown,
                  .taken = 7,
                  .okKeepsNoFocus = true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beatnumbers

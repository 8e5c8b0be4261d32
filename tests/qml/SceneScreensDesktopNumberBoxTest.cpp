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
#include "app/shell/AppPreference.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace numberboxes {
namespace {

// Every section in 4/4.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
const QString kStyleSizeKey = QStringLiteral("styleFileMaxSize");
constexpr int kDeadlineMs = 10000;

// The editable number boxes of the scene: the beat editor's numerator (1 to 32, 4 at the start)
// and the settings page's style size (32 to 1024 KB, 128 in fresh settings).
enum class Box { kBeatNumerator, kStyleSize };

// How the box is reached for the typing: clicked and its text selected with Ctrl+A, or by Tab or
// Shift+Tab, as the keyboard alone reaches it.
enum class Reach { kClick, kTab, kBacktab };

// How the page is closed after the typing: OK clicked, OK clicked where a clicked button takes
// no keyboard (as on some desktops, so the box is never left), or OK reached by Tab and pressed
// with Space.
enum class Close { kOk, kOkKeepingNoFocus, kOkBySpace };

// What follows the typing: Return, Tab, the Up or Down key, a click on the box's up or down
// arrow, or nothing before the page is closed.
enum class Finish { kReturn, kTab, kUpKey, kDownKey, kUpArrow, kDownArrow, kNone };

struct TypedCase {
  const char* name;
  Box box;
  // Typed over the box's whole text; empty clears it.
  const char* typed;
  Finish finish;
  // The number the box then shows and OK gives the page's owner.
  int taken;
  Close close = Close::kOk;
  Reach reach = Reach::kClick;
};

void PrintTo(const TypedCase& row, std::ostream* out) {
  *out << row.name;
}

// The main window under a window manager, on the page of one of the number boxes.
class NumberBoxTest : public qmltest::EditScreenWindowTest {
 protected:
  // The beat editor's on the edit screen over the song, Main A selected; the settings page's
  // on the start page.
  void setUpFor(Box box) {
    SceneWindowTest::SetUp();
    if (!windowIsUp()) return;
    if (!hasWindowManager()) GTEST_SKIP() << "a new window gets the keyboard from a window manager";
    if (box == Box::kStyleSize) return;
    openOnEditScreen(kSong);
    if (IsSkipped() || HasFatalFailure()) return;
    window_->sectionEditor().selectSection(kMainA);
    ASSERT_EQ(window_->sectionViewModel().timeSigNumerator(), 4);
  }

  // The page opened as a user opens it: the beat editor from the toolbar's meter, the settings
  // page from the side menu, once it has slid in.
  QQuickItem* openBox(Box box) {
    if (box == Box::kBeatNumerator) {
      QQuickItem* beatText = shownItem(QStringLiteral("sectionBeatText"));
      if (beatText == nullptr) return nullptr;
      clickOn(beatText);
      return shownItem(QStringLiteral("beatNumerator"));
    }
    QQuickItem* entry = shownItem(QStringLiteral("menuSetting"));
    if (entry == nullptr) return nullptr;
    clickOn(entry);
    QQuickItem* page = shownItem(QStringLiteral("settingView"));
    if (page == nullptr || !QTest::qWaitFor([&] { return page->x() == 0; }, kDeadlineMs)) {
      return nullptr;
    }
    return shownItem(QStringLiteral("styleFileMaxSizeBox"));
  }
  static int startValue(Box box) { return box == Box::kBeatNumerator ? 4 : 128; }
  // What the page's owner holds after OK: the style's meter, or the size preference and its
  // stored value.
  int applied(Box box) {
    if (box == Box::kBeatNumerator) {
      EXPECT_EQ(window_->sectionViewModel().timeSigDenominator(), 4);
      return window_->sectionViewModel().timeSigNumerator();
    }
    int stored = 0;
    EXPECT_TRUE(CalventoSettings().getInt(kStyleSizeKey, &stored)) << "nothing stored";
    EXPECT_EQ(stored, window_->appPreference().styleFileMaxSize()) << "stored against held";
    return stored;
  }
  // Clicks the page's OK as the row says, and waits for the page to go.
  void close(Box box, Close how) {
    const bool beat = box == Box::kBeatNumerator;
    QQuickItem* ok = item(beat ? "beatEditorOk" : "settingOk");
    ASSERT_NE(ok, nullptr);
    if (how == Close::kOkBySpace) {
      ASSERT_TRUE(tabTo(ok)) << "Tab never reached OK";
      QTest::keyClick(handle(), Qt::Key_Space);
    } else {
      if (how == Close::kOkKeepingNoFocus) ok->setProperty("focusPolicy", Qt::TabFocus);
      clickOn(ok);
    }
    const QString page = QString::fromLatin1(beat ? "styleBeatEditor" : "settingView");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(page) == nullptr; }, kDeadlineMs));
  }
  void finish(const QQuickItem* box, Finish how) {
    switch (how) {
      case Finish::kReturn:
        QTest::keyClick(handle(), Qt::Key_Return);
        return;
      case Finish::kTab:
        QTest::keyClick(handle(), Qt::Key_Tab);
        return;
      case Finish::kUpKey:
        QTest::keyClick(handle(), Qt::Key_Up);
        return;
      case Finish::kDownKey:
        QTest::keyClick(handle(), Qt::Key_Down);
        return;
      case Finish::kUpArrow:
      case Finish::kDownArrow: {
        const auto* arrow =
            box->property(how == Finish::kUpArrow ? "up" : "down").value<QObject*>();
        ASSERT_NE(arrow, nullptr);
        clickOn(arrow->property("indicator").value<QQuickItem*>());
        return;
      }
      case Finish::kNone:
        return;
    }
  }
  // Typed over the box's whole text, reached as the row says; empty clears it.
  void typeOver(QQuickItem* box, const std::string& typed, Reach reach = Reach::kClick) {
    if (reach == Reach::kClick) {
      // Into its text, between its arrows.
      clickOn(box);
      ASSERT_TRUE(box->hasActiveFocus());
      QTest::keyClick(handle(), Qt::Key_A, Qt::ControlModifier);
    } else {
      ASSERT_TRUE(tabTo(box, reach != Reach::kBacktab)) << "the keyboard never reached the box";
    }
    if (typed.empty()) QTest::keyClick(handle(), Qt::Key_Delete);
    for (const char key : typed) QTest::keyClick(handle(), key);
  }
  static QString shownText(const QQuickItem* box) {
    auto* text = box->property("contentItem").value<QQuickItem*>();
    return text != nullptr ? text->property("text").toString() : QString();
  }
};

// The editable number boxes looked editable and took no typed number as a user means it: the
// beat editor's ignored typed digits, only its arrows changed it; the settings page's showed a
// number held to its top as "1,024", took a cleared box for its bottom, and its OK saved the
// old size where a click leaves the box the keyboard; the arrows of both stepped from the value
// held before the typing. Real keys through the main window; the grabs go to
// screenshots/number-typed-*.png.
class SceneScreensDesktopNumberBoxTest : public NumberBoxTest,
                                         public testing::WithParamInterface<TypedCase> {
 protected:
  void SetUp() override { setUpFor(GetParam().box); }
};

TEST_P(SceneScreensDesktopNumberBoxTest, ATypedNumberIsTakenWithinTheRange) {
  const TypedCase& row = GetParam();
  ASSERT_TRUE(waitForKeyboard(handle())) << "the main window never had the keyboard";
  QQuickItem* box = openBox(row.box);
  ASSERT_NE(box, nullptr);
  if (row.box == Box::kBeatNumerator) {
    ASSERT_TRUE(window_->styleBeatEditorViewModel().isAllSection());
  }
  ASSERT_EQ(box->property("value").toInt(), startValue(row.box));
  typeOver(box, row.typed, row.reach);
  if (HasFatalFailure()) return;
  if (row.finish != Finish::kNone) {
    finish(box, row.finish);
    if (HasFatalFailure()) return;
    EXPECT_EQ(box->property("value").toInt(), row.taken);
    EXPECT_EQ(shownText(box).toStdString(), std::to_string(row.taken));
  }
  EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                          QStringLiteral("number-typed-") + row.name));

  close(row.box, row.close);
  if (HasFatalFailure()) return;
  EXPECT_EQ(applied(row.box), row.taken);
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopNumberBox, SceneScreensDesktopNumberBoxTest,
    testing::Values(TypedCase{.name = "ReturnTakesANumber",
                              .box = Box::kBeatNumerator,
                              .typed = "3",
                              .finish = Finish::kReturn,
                              .taken = 3},
                    TypedCase{.name = "LeavingTheBoxTakesANumber",
                              .box = Box::kBeatNumerator,
                              .typed = "12",
                              .finish = Finish::kTab,
                              .taken = 12},
                    TypedCase{.name = "TheTopOfTheRangeIsTaken",
                              .box = Box::kBeatNumerator,
                              .typed = "32",
                              .finish = Finish::kReturn,
                              .taken = 32},
                    TypedCase{.name = "AboveTheRangeIsHeldToIt",
                              .box = Box::kBeatNumerator,
                              .typed = "40",
                              .finish = Finish::kReturn,
                              .taken = 32},
                    TypedCase{.name = "ZeroIsHeldToTheRange",
                              .box = Box::kBeatNumerator,
                              .typed = "0",
                              .finish = Finish::kReturn,
                              .taken = 1},
                    TypedCase{.name = "NoNumberKeepsTheValue",
                              .box = Box::kBeatNumerator,
                              .typed = "",
                              .finish = Finish::kReturn,
                              .taken = 4},
                    TypedCase{.name = "NoNumberLeftKeepsTheValue",
                              .box = Box::kBeatNumerator,
                              .typed = "",
                              .finish = Finish::kTab,
                              .taken = 4},
                    // The arrows stepped from the value the box held before the typing.
                    TypedCase{.name = "UpStepsFromTheTypedNumber",
                              .box = Box::kBeatNumerator,
                              .typed = "7",
                              .finish = Finish::kUpKey,
                              .taken = 8},
                    TypedCase{.name = "DownStepsFromTheTypedNumber",
                              .box = Box::kBeatNumerator,
                              .typed = "20",
                              .finish = Finish::kDownKey,
                              .taken = 19},
                    TypedCase{.name = "TheUpArrowStepsFromTheTypedNumber",
                              .box = Box::kBeatNumerator,
                              .typed = "9",
                              .finish = Finish::kUpArrow,
                              .taken = 10},
                    TypedCase{.name = "OkTakesTheTypedNumber",
                              .box = Box::kBeatNumerator,
                              .typed = "6",
                              .finish = Finish::kNone,
                              .taken = 6},
                    TypedCase{.name = "OkKeepingNoFocusTakesTheTypedNumber",
                              .box = Box::kBeatNumerator,
                              .typed = "7",
                              .finish = Finish::kNone,
                              .taken = 7,
                              .close = Close::kOkKeepingNoFocus},
                    TypedCase{.name = "SizeAboveTheRangeIsHeldToIt",
                              .box = Box::kStyleSize,
                              .typed = "2000",
                              .finish = Finish::kReturn,
                              .taken = 1024},
                    TypedCase{.name = "SizeFarAboveTheRangeLeftIsHeldToIt",
                              .box = Box::kStyleSize,
                              .typed = "99999",
                              .finish = Finish::kTab,
                              .taken = 1024},
                    TypedCase{.name = "SizeNoNumberKeepsTheValue",
                              .box = Box::kStyleSize,
                              .typed = "",
                              .finish = Finish::kReturn,
                              .taken = 128},
                    TypedCase{.name = "SizeAThousandIsShownInPlainDigits",
                              .box = Box::kStyleSize,
                              .typed = "1000",
                              .finish = Finish::kReturn,
                              .taken = 1000},
                    TypedCase{.name = "SizeOkKeepingNoFocusHoldsATypedNumberToTheRange",
                              .box = Box::kStyleSize,
                              .typed = "10",
                              .finish = Finish::kNone,
                              .taken = 32,
                              .close = Close::kOkKeepingNoFocus},
                    TypedCase{.name = "SizeNoNumberLeftKeepsTheValue",
                              .box = Box::kStyleSize,
                              .typed = "",
                              .finish = Finish::kTab,
                              .taken = 128},
                    TypedCase{.name = "SizeTheDownArrowStepsFromTheTypedNumber",
                              .box = Box::kStyleSize,
                              .typed = "300",
                              .finish = Finish::kDownArrow,
                              .taken = 299},
                    TypedCase{.name = "SizeUpStepsFromATypedNumberHeldToTheTop",
                              .box = Box::kStyleSize,
                              .typed = "2000",
                              .finish = Finish::kUpKey,
                              .taken = 1024},
                    TypedCase{.name = "SizeOkKeepingNoFocusTakesTheTypedNumber",
                              .box = Box::kStyleSize,
                              .typed = "400",
                              .finish = Finish::kNone,
                              .taken = 400,
                              .close = Close::kOkKeepingNoFocus},
                    // Reached by the keyboard alone, the box kept its digits and the typed number
                    // went after them, to be held to the top.
                    TypedCase{.name = "ReachedByTabTheNumberIsTypedOver",
                              .box = Box::kBeatNumerator,
                              .typed = "3",
                              .finish = Finish::kReturn,
                              .taken = 3,
                              .close = Close::kOkBySpace,
                              .reach = Reach::kTab},
                    TypedCase{.name = "SizeReachedByTabTheNumberIsTypedOver",
                              .box = Box::kStyleSize,
                              .typed = "256",
                              .finish = Finish::kTab,
                              .taken = 256,
                              .close = Close::kOkBySpace,
                              .reach = Reach::kTab},
                    TypedCase{.name = "SizeReachedByShiftTabTheNumberIsTypedOver",
                              .box = Box::kStyleSize,
                              .typed = "64",
                              .finish = Finish::kNone,
                              .taken = 64,
                              .close = Close::kOkBySpace,
                              .reach = Reach::kBacktab}),
    [](const auto& info) { return std::string(info.param.name); });

struct PickCase {
  const char* name;
  // What the user clicks after typing, in the beat editor's Section mode.
  const char* picked;
  // The title the box then shows.
  const char* title;
};

void PrintTo(const PickCase& row, std::ostream* out) {
  *out << row.name;
}

// A number typed for one section stayed in the box when another was picked: shown as the new
// section's where the two held the same numerator (and lost where they did not), Return and OK
// gave it to the section picked after the typing.
class SceneScreensDesktopBeatSectionTest : public NumberBoxTest,
                                           public testing::WithParamInterface<PickCase> {
 protected:
  void SetUp() override { setUpFor(Box::kBeatNumerator); }
  int numeratorOf(int section) {
    window_->sectionEditor().selectSection(section);
    return window_->sectionViewModel().timeSigNumerator();
  }
};

TEST_P(SceneScreensDesktopBeatSectionTest, ANumberTypedForASectionIsTakenForItWhenAnotherIsPicked) {
  const PickCase& row = GetParam();
  ASSERT_TRUE(waitForKeyboard(handle())) << "the main window never had the keyboard";
  QQuickItem* box = openBox(Box::kBeatNumerator);
  ASSERT_NE(box, nullptr);
  QQuickItem* sectionMode = shownItem(QStringLiteral("beatModeSection"));
  ASSERT_NE(sectionMode, nullptr);
  clickOn(sectionMode);
  ASSERT_FALSE(window_->styleBeatEditorViewModel().isAllSection());
  QQuickItem* title = item("beatSectionTitle");
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->property("text").toString().toStdString(), "Main A");
  ASSERT_EQ(numeratorOf(kMainB), 4);
  window_->sectionEditor().selectSection(kMainA);

  typeOver(box, "3");
  if (HasFatalFailure()) return;
  QQuickItem* picked = item(QString::fromLatin1(row.picked));
  ASSERT_NE(picked, nullptr);
  // As a button clicked takes no keyboard on some desktops.
  picked->setProperty("focusPolicy", Qt::TabFocus);
  clickOn(picked);
  EXPECT_EQ(title->property("text").toString().toStdString(), row.title);
  EXPECT_EQ(shownText(box).toStdString(), "4");
  close(Box::kBeatNumerator, Close::kOk);
  if (HasFatalFailure()) return;
  EXPECT_EQ(numeratorOf(kMainA), 3);
  EXPECT_EQ(numeratorOf(kMainB), 4);
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopBeatSection, SceneScreensDesktopBeatSectionTest,
    testing::Values(
        PickCase{.name = "AnotherSection", .picked = "beatSectionColumn1", .title = "Main B"},
        PickCase{.name = "TheCommonMeter", .picked = "beatSectionCommon", .title = "Common"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two ways the absent section's case takes its number: Return, or OK alone.
std::string nameOf(Finish how) {
  return how == Finish::kReturn ? "Return" : "Ok";
}

void PrintTo(Finish how, std::ostream* out) {
  *out << nameOf(how);
}

// A section the style lacks showed 1 in the numerator box, so a typed 1 was no change and gave
// the section nothing: OK left it absent. Typed for the style's first Intro, which the song
// lacks, then taken by Return or by OK.
class SceneScreensDesktopBeatAbsentSectionTest : public NumberBoxTest,
                                                 public testing::WithParamInterface<Finish> {
 protected:
  void SetUp() override { setUpFor(Box::kBeatNumerator); }
};

TEST_P(SceneScreensDesktopBeatAbsentSectionTest, ALackingSectionShowsNoNumberAndTakesATypedOne) {
  constexpr int kIntroA = 8;
  ASSERT_TRUE(waitForKeyboard(handle())) << "the main window never had the keyboard";
  ASSERT_FALSE(window_->sectionViewModel().sectionValidity().value(kIntroA));
  QQuickItem* box = openBox(Box::kBeatNumerator);
  ASSERT_NE(box, nullptr);
  QQuickItem* sectionMode = shownItem(QStringLiteral("beatModeSection"));
  ASSERT_NE(sectionMode, nullptr);
  clickOn(sectionMode);
  QQuickItem* column = shownItem(QStringLiteral("beatSectionColumn8"));
  ASSERT_NE(column, nullptr);
  clickOn(column);
  EXPECT_EQ(shownText(box).toStdString(), "");

  typeOver(box, "1");
  if (HasFatalFailure()) return;
  if (GetParam() == Finish::kReturn) QTest::keyClick(handle(), Qt::Key_Return);
  close(Box::kBeatNumerator, Close::kOkKeepingNoFocus);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(window_->sectionViewModel().sectionValidity().value(kIntroA));
  window_->sectionEditor().selectSection(kIntroA);
  EXPECT_EQ(window_->sectionViewModel().timeSigNumerator(), 1);
  EXPECT_EQ(window_->sectionViewModel().timeSigDenominator(), 4);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopBeatAbsentSection,
                         SceneScreensDesktopBeatAbsentSectionTest,
                         testing::Values(Finish::kReturn, Finish::kNone),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace numberboxes

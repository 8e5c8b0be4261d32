#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRect>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QVariant>
#include <QWindow>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/AppPreference.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace editorkeys {
namespace {

// Every section in 4/4.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kBass = 10;

// The editors that open over the scene, each by the road a user takes to it.
enum class Editor { kBeat, kKey, kSectionPanel, kSettings, kMidi, kExport };

struct EditorCase {
  const char* name;
  Editor editor;
  // The editor's ground, and the field that has the keyboard once it opens.
  const char* ground;
  const char* firstField;
  // The text the field offers to be typed over, or nullptr.
  const char* selected = nullptr;
  // Typed into the field before Escape, which must take none of it.
  const char* halfTyped = nullptr;
  // Opened from the keyboard: Tab to the control that opens it, then Space; the keyboard goes
  // back to that control.
  const char* openedBy = nullptr;
};

void PrintTo(const EditorCase& row, std::ostream* out) {
  *out << row.name;
}

// The main window under a window manager on the edit screen over the song, Main A selected, the
// keyboard on the Bass dial as Tab gives it.
class SceneScreensDesktopEditorTest : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override {
    setUpOnDesktopEditScreen(kSong);
    if (IsSkipped() || HasFatalFailure()) return;
    dial_ = tabToBassDial(kMainA);
    ASSERT_NE(dial_, nullptr);
    bassVolume_ = gTavirelCore.getStyleVolume(kBass);
    steps_ = window_->undoStack().count();
  }

  void clickOnNamed(const char* name) {
    const QQuickItem* shown = shownItem(name);
    ASSERT_NE(shown, nullptr);
    clickOn(shown);
  }
  void open(Editor editor, const char* openedBy = nullptr) {
    if (openedBy != nullptr) return pressByKeyboard(QString::fromLatin1(openedBy));
    switch (editor) {
      case Editor::kBeat:
        return clickOnNamed("sectionBeatText");
      case Editor::kKey:
        return clickOnNamed("sectionKeyText");
      case Editor::kSectionPanel:
        // As a click on the selected section's label opens it.
        window_->screenArrangement().openSectionPannel();
        return;
      case Editor::kSettings:
        return clickOnNamed("menuSetting");
      case Editor::kMidi:
        return clickOnNamed("menuMidi");
      case Editor::kExport:
        return clickOnNamed("headerExportButton");
    }
  }
  // Opens the editor and waits for its first field to have the keyboard: the field, or nullptr
  // and a failure.
  QQuickItem* openWithKeyboardOn(Editor editor, const char* firstField) {
    open(editor);
    if (HasFatalFailure()) return nullptr;
    QQuickItem* field = shownItem(firstField);
    if (field == nullptr) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, kDeadlineMs))
        << "the keyboard is on " << focusedName();
    return field->hasActiveFocus() ? field : nullptr;
  }
  // Gone, or hidden, as each editor closes.
  bool closed(const char* ground) const {
    const QQuickItem* shown = item(QString::fromLatin1(ground));
    return shown == nullptr || !shown->isVisible();
  }
  static QString selectedText(const QQuickItem* field) {
    const auto* text = field->property("contentItem").value<QQuickItem*>();
    const QVariant own = field->property("selectedText");
    return own.isValid() ? own.toString()
                         : (text != nullptr ? text->property("selectedText").toString() : "");
  }
  // Presses the key until the keyboard is back on the field, checking at every press that it
  // stays in the editor; the names of the controls it met.
  std::set<std::string> goRound(const QQuickItem* ground, const QQuickItem* field, bool forward) {
    std::set<std::string> met;
    for (int press = 0; press < 60; ++press) {
      if (forward) {
        QTest::keyClick(handle(), Qt::Key_Tab);
      } else {
        QTest::keyClick(handle(), Qt::Key_Backtab, Qt::ShiftModifier);
      }
      const QQuickItem* now = focused();
      EXPECT_TRUE(holds(ground, now))
          << "Tab left the editor for " << (now ? now->objectName().toStdString() : "nothing");
      if (now == nullptr || !holds(ground, now)) return met;
      met.insert(now->objectName().toStdString());
      // A number box holds the keyboard in its text.
      if (holds(field, now)) return met;
    }
    ADD_FAILURE() << "Tab never came back to the first field";
    return met;
  }
  // The keyboard is back where Tab had given it; the dial's keys step it again.
  void expectTheKeyboardBackOn(const QQuickItem* control) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->hasActiveFocus(); }, kDeadlineMs))
        << "the keyboard is on " << focusedName();
    EXPECT_TRUE(control->property("visualFocus").toBool());
    EXPECT_EQ(gTavirelCore.getStyleVolume(kBass), bassVolume_);
    EXPECT_EQ(window_->undoStack().count(), steps_);
    if (control != dial_) return;
    QTest::keyClick(handle(), Qt::Key_Down);
    EXPECT_EQ(gTavirelCore.getStyleVolume(kBass), bassVolume_ - 1);
  }

  QQuickItem* dial_ = nullptr;
  int bassVolume_ = 0;
  int steps_ = 0;
};

// Right after an editor opened, Tab walked the edit screen's controls behind it (the zoom and
// the volume dials), which the keys meant for the editor then changed; Escape did nothing, and
// the keyboard stayed on a closed editor's field. The grabs go to screenshots/editor-keys-*.png.
class SceneScreensDesktopEditorKeysTest : public SceneScreensDesktopEditorTest,
                                          public testing::WithParamInterface<EditorCase> {};

TEST_P(SceneScreensDesktopEditorKeysTest, AnOpenEditorHoldsTheKeyboardAndEscapeGivesItBack) {
  const EditorCase& row = GetParam();
  const int styleSize = window_->appPreference().styleFileMaxSize();
  open(row.editor, row.openedBy);
  if (HasFatalFailure()) return;
  QQuickItem* ground = shownItem(row.ground);
  QQuickItem* field = shownItem(row.firstField);
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, kDeadlineMs))
      << "the keyboard is on " << focusedName();
  // A text field shows the keyboard by its cursor alone.
  if (field->property("visualFocus").isValid()) {
    EXPECT_TRUE(field->property("visualFocus").toBool());
  }
  if (row.selected != nullptr) {
    EXPECT_EQ(selectedText(field).toStdString(), row.selected);
  }
  EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                          QStringLiteral("editor-keys-") + row.name));

  const std::set<std::string> forward = goRound(ground, field, true);
  EXPECT_GE(forward.size(), 2U);
  const std::set<std::string> backward = goRound(ground, field, false);
  EXPECT_EQ(backward, forward);

  if (row.halfTyped != nullptr) {
    for (const char* key = row.halfTyped; *key != '\0'; ++key) QTest::keyClick(handle(), *key);
  }
  QTest::keyClick(handle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed(row.ground); }, kDeadlineMs))
      << "Escape left the editor open";
  EXPECT_EQ(window_->sectionViewModel().timeSigNumerator(), 4);
  EXPECT_EQ(window_->appPreference().styleFileMaxSize(), styleSize);
  expectTheKeyboardBackOn(row.openedBy != nullptr ? item(QString::fromLatin1(row.openedBy))
                                                  : dial_);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopEditorKeys, SceneScreensDesktopEditorKeysTest,
                         testing::Values(EditorCase{.name = "BeatEditor",
                                                    .editor = Editor::kBeat,
                                                    .ground = "styleBeatEditor",
                                                    .firstField = "beatNumerator",
                                                    .selected = "4",
                                                    .halfTyped = "1"},
                                         EditorCase{.name = "KeyEditor",
                                                    .editor = Editor::kKey,
                                                    .ground = "sectionKeyEditer",
                                                    .firstField = "sectionKeyList"},
                                         EditorCase{.name = "SectionPanel",
                                                    .editor = Editor::kSectionPanel,
                                                    .ground = "sectionPannel",
                                                    .firstField = "sectionPannelButton8"},
                                         EditorCase{.name = "SettingsPage",
                                                    .editor = Editor::kSettings,
                                                    .ground = "settingView",
                                                    .firstField = "styleFileMaxSizeBox",
                                                    .selected = "128",
                                                    .halfTyped = "5"},
                                         EditorCase{.name = "MidiPage",
                                                    .editor = Editor::kMidi,
                                                    .ground = "midiView",
                                                    .firstField = "midiInBox"},
                                         EditorCase{.name = "ExportPanel",
                                                    .editor = Editor::kExport,
                                                    .ground = "styleExportView",
                                                    .firstField = "styleNameField",
                                                    .halfTyped = "ab",
                                                    .openedBy = "headerExportButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Closed by its OK from the keyboard, an editor opened while no control had the keyboard kept it
// on its hidden OK: Space then pressed OK again, and the scene's Space did nothing.
TEST_F(SceneScreensDesktopEditorTest, AnEditorClosedByItsOkLeavesTheKeysToTheScene) {
  dial_->setFocus(false);
  ASSERT_FALSE(dial_->hasActiveFocus());
  ASSERT_NE(openWithKeyboardOn(Editor::kKey, "sectionKeyList"), nullptr);
  QQuickItem* ok = shownItem("sectionKeyOk");
  ASSERT_NE(ok, nullptr);
  const int key = window_->sectionViewModel().keySigID();
  QTest::keyClick(handle(), Qt::Key_Down);
  ASSERT_TRUE(tabTo(ok));
  QTest::keyClick(handle(), Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed("sectionKeyEditer"); }, kDeadlineMs));
  EXPECT_EQ(window_->sectionViewModel().keySigID(), key + 1);
  ASSERT_EQ(window_->undoStack().count(), steps_ + 1);
  EXPECT_FALSE(ok->hasActiveFocus());

  const std::unique_ptr<QSignalSpy> answered =
      qmltest::sceneAnswerTo(window_->quickWidget()
                                 ->rootContext()
                                 ->contextProperty("shortCutDistributor")
                                 .value<QObject*>(),
                             window_->quickWidget()->rootObject(), Qt::Key_Space);
  QTest::keyClick(handle(), Qt::Key_Space);
  EXPECT_EQ(answered->count(), 1);
  EXPECT_EQ(window_->undoStack().count(), steps_ + 1);
}

// The MIDI page opened from the chord palette's window, which had the keyboard, took it once the
// main window came back, but gave it back to none: the window had named no control as it
// opened. The keyboard goes back to the palette's button that the window gave it to again.
TEST_F(SceneScreensDesktopEditorTest, AnEditorOpenedFromAnotherWindowGivesTheKeyboardBack) {
  QQuickItem* paletteButton = shownItem("editChordPaletteButton");
  ASSERT_NE(paletteButton, nullptr);
  clickOn(paletteButton);
  auto* palette = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>(
      QStringLiteral("chord_palette"));
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(waitForKeyboard(palette)) << "the palette never had the keyboard";
  auto* midiSettings = qobject_cast<QQuickItem*>(findQuickItemByObjectName(
      palette->contentItem(), QStringLiteral("chordPaletteMidiSettingsButton")));
  ASSERT_NE(midiSettings, nullptr);
  QTest::mouseClick(
      palette, Qt::LeftButton, {},
      midiSettings->mapToScene({midiSettings->width() / 2, midiSettings->height() / 2}).toPoint());
  QQuickItem* inputs = shownItem("midiInBox");
  ASSERT_NE(inputs, nullptr);
  // As a click on the main window brings it the keyboard.
  handle()->requestActivate();
  ASSERT_TRUE(waitForKeyboard(handle()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inputs->hasActiveFocus(); }, kDeadlineMs))
      << "the keyboard is on " << focusedName();

  QTest::keyClick(handle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed("midiView"); }, kDeadlineMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return paletteButton->hasActiveFocus(); }, kDeadlineMs))
      << "the keyboard is on " << focusedName();
}

// The beat editor opened over the open key editor takes the keyboard, also with the chord
// palette's window open beside the main window; closing it gives the keyboard back to the key
// editor, and closing that to the dial.
class SceneScreensDesktopEditorOverEditorTest : public SceneScreensDesktopEditorTest,
                                                public testing::WithParamInterface<bool> {};

TEST_P(SceneScreensDesktopEditorOverEditorTest, EachEditorGivesTheKeyboardBackToTheOneBelow) {
  if (GetParam()) {
    clickOnNamed("editChordPaletteButton");
    QWindow* palette = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>(
        QStringLiteral("chord_palette"));
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(waitForKeyboard(palette)) << "the palette never had the keyboard";
    // As a click on the main window gives it back the keyboard.
    handle()->requestActivate();
    ASSERT_TRUE(waitForKeyboard(handle()));
    ASSERT_TRUE(tabTo(dial_));
  }
  ASSERT_NE(openWithKeyboardOn(Editor::kKey, "sectionKeyList"), nullptr);
  QQuickItem* keyEditor = shownItem("sectionKeyEditer");
  QTest::keyClick(handle(), Qt::Key_Tab);
  QQuickItem* keyEditorField = focused();
  ASSERT_TRUE(holds(keyEditor, keyEditorField));

  QQuickItem* numerator = openWithKeyboardOn(Editor::kBeat, "beatNumerator");
  ASSERT_NE(numerator, nullptr);
  QQuickItem* beatEditor = shownItem("styleBeatEditor");
  goRound(beatEditor, numerator, true);
  goRound(beatEditor, numerator, false);
  EXPECT_TRUE(testsupport::saveScreenshot(
      window_->quickWidget()->grabFramebuffer(),
      QStringLiteral("editor-keys-over-another") + (GetParam() ? "-palette" : "")));

  QTest::keyClick(handle(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed("styleBeatEditor"); }, kDeadlineMs));
  EXPECT_TRUE(keyEditorField->hasActiveFocus());
  EXPECT_TRUE(keyEditor->isVisible());
  QTest::keyClick(handle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed("sectionKeyEditer"); }, kDeadlineMs));
  expectTheKeyboardBackOn(dial_);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopEditorOverEditor,
                         SceneScreensDesktopEditorOverEditorTest, testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "WithThePaletteOpen" : "Alone");
                         });

struct StackedCase {
  const char* name;
  Editor below;
  const char* belowGround;
  Editor above;
  const char* aboveGround;
  const char* aboveField;
};

void PrintTo(const StackedCase& row, std::ostream* out) {
  *out << row.name;
}

// Each floating editor lay where the screen declares it, so one opened over another could lie
// under it with the keyboard: the keys went to a field no one saw. The editor opened last looks
// as it does alone; closing it gives the keyboard back to the one below, and closing that to the
// dial. The grabs go to screenshots/editor-keys-stacked-*.png.
class SceneScreensDesktopEditorStackTest : public SceneScreensDesktopEditorTest,
                                           public testing::WithParamInterface<StackedCase> {
 protected:
  // The editor's place in the scene's grab, once its first field has the keyboard.
  QRect shownOnTop(const StackedCase& row) {
    if (openWithKeyboardOn(row.above, row.aboveField) == nullptr) return {};
    QQuickItem* ground = shownItem(row.aboveGround);
    if (ground == nullptr) return {};
    return ground->mapRectToScene(QRectF(0, 0, ground->width(), ground->height())).toRect();
  }
  QImage grab() const {
    return window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_P(SceneScreensDesktopEditorStackTest, TheEditorOpenedLastIsDrawnOverTheOneBelow) {
  const StackedCase& row = GetParam();
  const QRect place = shownOnTop(row);
  ASSERT_FALSE(place.isEmpty());
  const QImage alone = grab();
  QTest::keyClick(handle(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed(row.aboveGround); }, kDeadlineMs));

  open(row.below);
  if (HasFatalFailure()) return;
  QQuickItem* below = shownItem(row.belowGround);
  ASSERT_NE(below, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holds(below, focused()); }, kDeadlineMs));
  ASSERT_EQ(shownOnTop(row), place);
  const QImage stacked = grab();
  EXPECT_TRUE(
      testsupport::saveScreenshot(stacked, QStringLiteral("editor-keys-stacked-") + row.name));
  int changed = 0;
  for (int y = place.top(); y <= place.bottom(); ++y) {
    for (int x = place.left(); x <= place.right(); ++x) {
      changed += stacked.pixel(x, y) != alone.pixel(x, y);
    }
  }
  EXPECT_LT(changed * 100, place.width() * place.height()) << "the editor lies under another";

  QTest::keyClick(handle(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed(row.aboveGround); }, kDeadlineMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return holds(below, focused()); }, kDeadlineMs));
  QTest::keyClick(handle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed(row.belowGround); }, kDeadlineMs));
  expectTheKeyboardBackOn(dial_);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopEditorStack, SceneScreensDesktopEditorStackTest,
                         testing::Values(StackedCase{.name = "KeyEditorOverBeatEditor",
                                                     .below = Editor::kBeat,
                                                     .belowGround = "styleBeatEditor",
                                                     .above = Editor::kKey,
                                                     .aboveGround = "sectionKeyEditer",
                                                     .aboveField = "sectionKeyList"},
                                         StackedCase{.name = "SectionPanelOverBeatEditor",
                                                     .below = Editor::kBeat,
                                                     .belowGround = "styleBeatEditor",
                                                     .above = Editor::kSectionPanel,
                                                     .aboveGround = "sectionPannel",
                                                     .aboveField = "sectionPannelButton8"},
                                         StackedCase{.name = "SectionPanelOverKeyEditor",
                                                     .below = Editor::kKey,
                                                     .belowGround = "sectionKeyEditer",
                                                     .above = Editor::kSectionPanel,
                                                     .aboveGround = "sectionPannel",
                                                     .aboveField = "sectionPannelButton8"}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the beat editor closes under the key editor opened over it.
enum class BelowCloses { kByAnOpen, kByItsCancel };

void PrintTo(BelowCloses row, std::ostream* out) {
  *out << (row == BelowCloses::kByAnOpen ? "ByAnOpen" : "ByItsCancel");
}

// The key editor opened over the beat editor kept the beat editor's field as the place to give
// the keyboard back to; with the beat editor gone first (a song's open closes both, or its Cancel
// was clicked), the keyboard went to none. It goes back where it was before the beat editor.
class SceneScreensDesktopEditorBelowClosesTest : public SceneScreensDesktopEditorTest,
                                                 public testing::WithParamInterface<BelowCloses> {};

TEST_P(SceneScreensDesktopEditorBelowClosesTest, TheKeyboardGoesBackWhereItWasBeforeBoth) {
  ASSERT_NE(openWithKeyboardOn(Editor::kBeat, "beatNumerator"), nullptr);
  ASSERT_NE(openWithKeyboardOn(Editor::kKey, "sectionKeyList"), nullptr);
  QQuickItem* keyEditor = shownItem("sectionKeyEditer");

  if (GetParam() == BelowCloses::kByAnOpen) {
    // As an open that runs shows the progress over the screen.
    window_->screenArrangement().setShowEditViewProgress(true);
    window_->screenArrangement().setShowEditViewProgress(false);
  } else {
    QQuickItem* beatCancel = qmltest::buttonReading(shownItem("styleBeatEditor"), "Cancel");
    ASSERT_NE(beatCancel, nullptr);
    clickOn(beatCancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed("styleBeatEditor"); }, kDeadlineMs));
    QQuickItem* keyCancel = qmltest::buttonReading(keyEditor, "Cancel");
    ASSERT_NE(keyCancel, nullptr);
    clickOn(keyCancel);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed("sectionKeyEditer"); }, kDeadlineMs));
  EXPECT_TRUE(closed("styleBeatEditor"));
  expectTheKeyboardBackOn(dial_);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopEditorBelowCloses,
                         SceneScreensDesktopEditorBelowClosesTest,
                         testing::Values(BelowCloses::kByAnOpen, BelowCloses::kByItsCancel),
                         [](const auto& info) {
                           return std::string(info.param == BelowCloses::kByAnOpen ? "ByAnOpen"
                                                                                   : "ByItsCancel");
                         });

}  // namespace
}  // namespace editorkeys

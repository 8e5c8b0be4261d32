/*
 * Loads the QML scene into a small host with its view models, without the main window, and checks
 * it with the software renderer. Tests send clicks, keys and drops, call functions of the root
 * object or change a view model, then read item properties, view models and the root's signals,
 * which stand for what the scene asks of its host. The fixture makes a fresh host for each scene
 * test, clears the settings file around it and fails the test on a QML warning. Panels slide, so
 * tests wait for them to settle; keys need the widget active and focused first.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QSizeF>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/SceneHost.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

class SceneTest : public testing::Test {
 protected:
  // Done once for the suite because the application and its graphics backend are shared by the
  // process: Qt wants the backend chosen before the first quick window exists.
  static void SetUpTestSuite() { qmltest::ensureSceneApplication(QSGRendererInterface::Software); }
  void SetUp() override {
    // The file is removed before the host exists, so that a value stored by an earlier run or test
    // cannot show up as a preference here.
    QFile::remove(CalventoSettings::settingsFilePath());
    host_ = std::make_unique<qmltest::SceneHost>();
  }
  void TearDown() override {
    // The warnings live in the host, so they are read before it is destroyed. A broken binding
    // thus fails a test even when the test's own expectations did not touch it.
    EXPECT_TRUE(host_->qmlWarnings().isEmpty()) << host_->qmlWarnings().join("\n").toStdString();
    host_.reset();
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  ScreenArrangement& screen() { return host_->screenArrangement; }
  QObject* root() { return host_->probe.root(); }
  static bool waitFor(const std::function<bool()>& condition) {
    // The wait runs the event loop, so animations, timers and deferred work go on while the
    // condition is asked again. It returns true as soon as the condition holds and false after
    // three seconds.
    return QTest::qWaitFor(condition, 3000);
  }
  bool settingsPanelShown() {
    auto* view = qobject_cast<QQuickItem*>(host_->probe.find("settingView"));
    // Visible is not enough while the panel is still sliding: x is 0 only at its resting place,
    // and clicks on its controls need it there.
    return view != nullptr && view->isVisible() && view->x() == 0;
  }
  bool leftPanelEmpty() {
    auto* stack = host_->probe.find("leftStack");
    // Popping lowers the depth at once, but the stack stays busy until the slide has ended; both
    // are needed before the panel counts as gone.
    return stack != nullptr && stack->property("depth").toInt() == 0 &&
           !stack->property("busy").toBool();
  }

  // Drops the files at the item's centre.
  void dropOn(const char* objectName, const QList<QUrl>& urls) {
    testsupport::dropUrls(host_->widget(), host_->probe.centreOf(objectName), urls);
  }

  // The edit screen at the zoom step, its marker lane showing the song's markers; null when
  // the lane never came.
  QQuickItem* showMarkerLane(int zoom) {
    // The order matters: the converter takes in the song's geometry and the zoom first, the
    // markers are then laid out with it, and the edit mode is switched on last, so that the lane
    // finds its lists already filled.
    host_->positionConverter.update();
    host_->positionConverter.setZoom(zoom);
    host_->markerViewModel.setMarkerDisplayType(MarkerViewModel::kMarkers);
    host_->markerViewModel.update();
    screen().setEditScale(0.5);
    screen().storeFtMode(1);
    QQuickItem* lane = nullptr;
    waitFor([&] {
      lane = qobject_cast<QQuickItem*>(host_->probe.find("markerLane"));
      return lane != nullptr;
    });
    return lane;
  }
  // The lane's tags by their index in the view model's lists.
  static std::map<int, QQuickItem*> tagsMade(const QQuickItem& lane) {
    std::map<int, QQuickItem*> made;
    for (QQuickItem* child : lane.childItems()) {
      if (child->objectName().startsWith("markerTag")) {
        // The prefix "markerTag" has nine characters, so "markerTag17" gives index 17. Other
        // children of the lane, such as the repeater, do not carry the prefix and are passed over.
        made[child->objectName().mid(9).toInt()] = child;
      }
    }
    return made;
  }

  std::unique_ptr<qmltest::SceneHost> host_;
};

TEST_F(SceneTest, StartsOnTheEasyImportPageWithTheRootTheHostLooksFor) {
  ASSERT_NE(root(), nullptr);
  // These two properties are how a host waits for an answer: a state of 1 stands for an open
  // question, an answer sets it back to 0 and leaves its text or number in the result. At start
  // there is neither.
  EXPECT_EQ(root()->property("dialogResult").toString(), "");
  EXPECT_EQ(root()->property("dialogState").toInt(), 0);
  EXPECT_TRUE(root()->property("isEasyMode").toBool());
  EXPECT_FALSE(root()->property("isEditMode").toBool());
  // The index agrees with the page found by name below, easyPage1.
  EXPECT_EQ(root()->property("easy_stack_index").toInt(), 1);
  auto* page = qobject_cast<QQuickItem*>(host_->probe.find("easyPage1"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
}

TEST_F(SceneTest, SettingEntryOpensItsPanelAndAClickBesideItClosesIt) {
  host_->probe.click("menuSetting");
  ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
  // The settings panel is number 2 here, the same number that clickedStackViewMenu takes to open
  // it; an open panel raises the interface status to 3.
  EXPECT_EQ(screen().modalViewID(), 2);
  EXPECT_EQ(screen().uiStatus(), 3);

  // The click lands to the right of the panel, on what lies over the page while a panel is open,
  // and so closes the panel instead of working a control.
  host_->probe.clickAt(QPoint(600, 600));
  ASSERT_TRUE(waitFor([&] { return leftPanelEmpty(); }));
  EXPECT_FALSE(screen().leftStackViewVisible());
  EXPECT_EQ(screen().modalViewID(), 0);
  EXPECT_EQ(screen().uiStatus(), 0);
}

// The stacks stay shown a while after their panels left, so a quick reopen slides at once.
TEST_F(SceneTest, PanelStacksHideFiveSecondsAfterTheLastPanelClosed) {
  auto* stack = qobject_cast<QQuickItem*>(host_->probe.find("leftStack"));
  ASSERT_NE(stack, nullptr);
  EXPECT_FALSE(stack->isVisible());
  QElapsedTimer sinceClose;
  // The second round reopens the panel while the hiding delay of the first is still running. If
  // closing did not start the delay afresh, the stack would vanish less than five seconds after
  // the second close and fail the elapsed check.
  for (int round = 0; round < 2; ++round) {
    // Untyped functions of a QML root take and return QVariant, so every argument is wrapped as
    // one; a call with a plain int would find no matching method.
    QMetaObject::invokeMethod(root(), "clickedStackViewMenu", Q_ARG(QVariant, 2));
    ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
    // The same number a second time closes the panel it opened.
    QMetaObject::invokeMethod(root(), "clickedStackViewMenu", Q_ARG(QVariant, 2));
    // The clock starts at the request to close, before the slide, so the measured time covers
    // slide and delay together.
    sinceClose.start();
    ASSERT_TRUE(waitFor([&] { return leftPanelEmpty(); }));
    EXPECT_TRUE(stack->isVisible());
  }
  // This wait needs its own limit of seven seconds, since the fixture's three would run out before
  // the stack hides.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stack->isVisible(); }, 7000));
  // The bound is 100 ms under the five seconds because Qt's coarse timers may fire slightly early.
  EXPECT_GE(sinceClose.elapsed(), 4900);
}

TEST_F(SceneTest, MidiEntryThenSettingEntrySwapsThePanelsAndTheStatusReturns) {
  host_->probe.click("menuMidi");
  ASSERT_TRUE(waitFor([&] { return screen().leftStackViewVisible(); }));
  EXPECT_EQ(screen().modalViewID(), 1);
  // The side menu lies under the overlay while a panel is open: the host opens the next one.
  QMetaObject::invokeMethod(root(), "clickedStackViewMenu", Q_ARG(QVariant, 2));
  ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
  EXPECT_EQ(screen().uiStatus(), 3);
  QMetaObject::invokeMethod(root(), "clickedStackViewMenu", Q_ARG(QVariant, 2));
  ASSERT_TRUE(waitFor([&] { return leftPanelEmpty(); }));
  // One close is enough to come back to 0, so swapping one panel for the other did not raise the
  // status a second time.
  EXPECT_EQ(screen().uiStatus(), 0);
}

TEST_F(SceneTest, EditIsRefusedWhileASongIsTakenInAndEasyComesBackToStylePlay) {
  // On pages 1 and 2 the click on Edit must leave the mode at 0, which is Easy; page 3 is the
  // first from which it is let through.
  for (int page : {1, 2}) {
    screen().setEasyPageNo(page);
    host_->probe.click("menuEdit");
    EXPECT_EQ(screen().ftMode(), 0) << "page " << page;
  }
  screen().setEasyPageNo(3);
  host_->probe.click("menuEdit");
  ASSERT_TRUE(waitFor([&] { return screen().ftMode() == 1; }));
  // Going to the edit screen through the menu sets the Easy page to 0. Coming back has to choose a
  // page again, and it is style play, number 3.
  EXPECT_EQ(screen().easyPageNo(), 0);
  EXPECT_TRUE(root()->property("isEditMode").toBool());

  host_->probe.click("menuEasy");
  ASSERT_TRUE(waitFor([&] { return screen().ftMode() == 0; }));
  // Page 3 and not the starting page 1: the song is still there to be played.
  EXPECT_EQ(screen().easyPageNo(), 3);
}

TEST_F(SceneTest, SettingsAreWrittenBackOnlyByOk) {
  host_->probe.click("menuSetting");
  ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
  // The click flips the box from its initial checked state; Cancel has to discard that, both in
  // the preference and in the stored settings.
  host_->probe.click("allowDataBox");
  host_->probe.click("settingCancel");
  ASSERT_TRUE(waitFor([&] { return leftPanelEmpty(); }));
  EXPECT_TRUE(host_->appPreference.allowDataToBeSent());
  int stored = -1;
  // getInt returns false for a key that was never written, so this shows that Cancel stored
  // nothing at all, not even the old value.
  EXPECT_FALSE(CalventoSettings().getInt("allowDataToBeSent", &stored));

  host_->probe.click("menuSetting");
  ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
  // This click also proves that the panel reloads the preference when it opens: had the box kept
  // its cancelled, unchecked state, the second click would check it again and OK would store 1.
  host_->probe.click("allowDataBox");
  host_->probe.click("settingOk");
  ASSERT_TRUE(waitFor([&] { return leftPanelEmpty(); }));
  EXPECT_FALSE(host_->appPreference.allowDataToBeSent());
  ASSERT_TRUE(CalventoSettings().getInt("allowDataToBeSent", &stored));
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(screen().uiStatus(), 0);
}

TEST_F(SceneTest, TwoVariationsShowTheirFixedLimitAndOkLeavesTheUsersLimitStored) {
  // A limit the user chose earlier, different from the fixed 50 shown below, so that an overwrite
  // by OK would be noticed.
  CalventoSettings().setInt("styleFileMaxSize", 300);
  host_->modelMode.fourVariations = false;
  host_->probe.click("menuSetting");
  ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
  auto* box = qobject_cast<QQuickItem*>(host_->probe.find("styleFileMaxSizeBox"));
  auto* fixed = qobject_cast<QQuickItem*>(host_->probe.find("styleFileMaxSizeText"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(fixed, nullptr);
  // With two variations the editable box gives way to a plain text with the fixed limit.
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(fixed->isVisible());
  EXPECT_EQ(fixed->property("text").toString(), "50");
  // OK writes the panel's values back, and the limit must be left out of that here: 50 belongs to
  // the format and not to the user.
  host_->probe.click("settingOk");
  ASSERT_TRUE(waitFor([&] { return leftPanelEmpty(); }));
  int stored = 0;
  ASSERT_TRUE(CalventoSettings().getInt("styleFileMaxSize", &stored));
  EXPECT_EQ(stored, 300);

  // Back with four variations the same panel offers the box again, filled with the 300 that
  // survived.
  host_->modelMode.fourVariations = true;
  host_->probe.click("menuSetting");
  ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
  EXPECT_TRUE(qobject_cast<QQuickItem*>(host_->probe.find("styleFileMaxSizeBox"))->isVisible());
  EXPECT_EQ(host_->probe.find("styleFileMaxSizeBox")->property("value").toInt(), 300);
}

// The box ran from 1 to 100000 KB while the preferences keep 32 to 1024.
TEST_F(SceneTest, TheSizeBoxOffersTheKeptRangeAndShowsAStoredValueBroughtIntoIt) {
  CalventoSettings().setInt("styleFileMaxSize", 5000);
  host_->probe.click("menuSetting");
  ASSERT_TRUE(waitFor([&] { return settingsPanelShown(); }));
  QObject* box = host_->probe.find("styleFileMaxSizeBox");
  ASSERT_NE(box, nullptr);
  // The ends are compared with the preference's own constants, so the box and the preference
  // cannot drift apart unnoticed.
  EXPECT_EQ(box->property("from").toInt(), AppPreference::kSmallestStyleFileMaxSize);
  EXPECT_EQ(box->property("to").toInt(), AppPreference::kLargestStyleFileMaxSize);
  // The stored 5000 lies above the upper end, so it is shown as 1024.
  EXPECT_EQ(box->property("value").toInt(), 1024);
}

TEST_F(SceneTest, LoopSectionTypeSetsTheLoopModeOfSectionPlay) {
  // A loop section type of -1 means that no section loops; 2 names a type, and the root passes the
  // change on to the section play state as a plain yes or no.
  root()->setProperty("loopSectionType", -1);
  EXPECT_FALSE(host_->sectionPlayInfo.loopMode());
  root()->setProperty("loopSectionType", 2);
  EXPECT_TRUE(host_->sectionPlayInfo.loopMode());
}

TEST_F(SceneTest, EditHeaderOpensTheExportPanelWhichSavesOrSendsUnderTheTypedName) {
  // The spies are made before the first click, since a spy records only what is emitted after its
  // construction. They stand for the host, which would do the actual export.
  QSignalSpy toComputer(root(), SIGNAL(exportStyleToComputer()));
  QSignalSpy toInstrument(root(), SIGNAL(exportStyleToInstrument(QString)));
  // Mode 0 is the one in which the size limit line is shown; the last lines switch to mode 1 and
  // expect it gone while the panel is still open.
  screen().setVariMode(0);
  // The whole Edit page in the 640-pixel test window.
  screen().setEditScale(0.4);
  screen().storeFtMode(1);
  host_->probe.click("headerExportButton");
  ASSERT_TRUE(waitFor([&] {
    auto* view = qobject_cast<QQuickItem*>(host_->probe.find("styleExportView"));
    return view != nullptr && view->x() == 0;
  }));
  EXPECT_EQ(screen().uiStatus(), 3);
  auto* limit = host_->probe.find("sizeLimitLine");
  ASSERT_NE(limit, nullptr);
  EXPECT_TRUE(limit->property("visible").toBool());
  EXPECT_EQ(limit->property("text").toString(),
            "The maximum size of an exported Style file is 128KB");

  // Saving to the computer carries no name in its signal, so it is asked for before a name is
  // typed.
  host_->probe.click("saveToComputerButton");
  EXPECT_EQ(toComputer.count(), 1);
  host_->probe.find("styleNameField")->setProperty("text", "Ballad 2");
  host_->probe.click("sendToInstrumentButton");
  ASSERT_EQ(toInstrument.count(), 1);
  // The panel appends the extension itself: "Ballad 2" in the field leaves as "Ballad 2.sty".
  EXPECT_EQ(toInstrument.at(0).at(0).toString(), "Ballad 2.sty");

  // While an export runs (status 1 above the panel's 3) Return sends nothing.
  screen().setUiStatus(1);
  // A key event reaches the name field only if the window is active and the field holds the focus.
  // Without both, the count would stay at 1 for the wrong reason.
  host_->widget().activateWindow();
  host_->widget().setFocus();
  qobject_cast<QQuickItem*>(host_->probe.find("styleNameField"))->forceActiveFocus();
  QTest::keyClick(&host_->widget(), Qt::Key_Return);
  EXPECT_EQ(toInstrument.count(), 1);
  screen().setUiStatus(0);
  // The same key with the same focus sends again once the status is cleared, so it was the status
  // that held it back a moment ago.
  QTest::keyClick(&host_->widget(), Qt::Key_Return);
  EXPECT_EQ(toInstrument.count(), 2);

  screen().setVariMode(1);
  EXPECT_FALSE(limit->property("visible").toBool());
}

struct ConnectionCase {
  const char* name;
  // As the rows use it: 0 while connecting, 1 and 2 for the stages with a question, 3 once
  // connected and 4 after a failure. Other tests pass -1 to close the dialog.
  int stage;
  Qt::Key key;
  const char* result;  // empty: the popup stays open
};

class SceneConnectionTest : public SceneTest, public testing::WithParamInterface<ConnectionCase> {};

TEST_P(SceneConnectionTest, KeysAnswerOnlyTheStagesThatAsk) {
  host_->widget().activateWindow();
  host_->widget().setFocus();
  // The test plays the host's part and marks a dialog as waiting. The scene must reset this when
  // it answers, and must leave it alone for a key the stage does not take.
  root()->setProperty("dialogState", 1);
  QMetaObject::invokeMethod(root(), "openMidiDeviceConnetionDialog",
                            Q_ARG(QVariant, QString("<i>Keyboard</i>")),
                            Q_ARG(QVariant, GetParam().stage));
  auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("connectionDialog"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  QTest::keyClick(&host_->widget(), GetParam().key);
  const QString expected = GetParam().result;
  // Visibility and state go together: an unanswered dialog stays visible with state 1, an answered
  // one is hidden with state 0.
  EXPECT_EQ(dialog->isVisible(), expected.isEmpty());
  EXPECT_EQ(root()->property("dialogState").toInt(), expected.isEmpty() ? 1 : 0);
  if (!expected.isEmpty()) {
    // The result is compared only after an answer, since without one there is no new result to
    // look at.
    EXPECT_EQ(root()->property("dialogResult").toString(), expected);
  }
}

// Return gives "0", the changing or confirming answer, and Escape gives "1", the one that keeps
// things as they are. Connecting takes no Return and the connected stage takes no Escape, so both
// of these leave the dialog open.
INSTANTIATE_TEST_SUITE_P(
    Stages, SceneConnectionTest,
    testing::Values(
        ConnectionCase{.name = "ReturnChanges", .stage = 1, .key = Qt::Key_Return, .result = "0"},
        ConnectionCase{.name = "EscapeKeeps", .stage = 2, .key = Qt::Key_Escape, .result = "1"},
        ConnectionCase{
            .name = "ConnectingTakesNoKey", .stage = 0, .key = Qt::Key_Return, .result = ""},
        ConnectionCase{
            .name = "FailedIsConfirmed", .stage = 4, .key = Qt::Key_Return, .result = "0"},
        ConnectionCase{
            .name = "ConnectedIgnoresEscape", .stage = 3, .key = Qt::Key_Escape, .result = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, DeviceNamesShowAsTheyAre) {
  // A device reports its own name, so it may contain characters that look like markup. With
  // automatic text format Qt would draw the tags as bold or italic text instead of showing them.
  screen().setModelName("<b>Keyboard</b>");
  QMetaObject::invokeMethod(root(), "openMidiDeviceConnetionDialog",
                            Q_ARG(QVariant, QString("<i>Keyboard</i>")), Q_ARG(QVariant, 3));
  QObject* line = host_->probe.find("connectedLine");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->property("textFormat").toInt(), 0);  // Text.PlainText
  // The tags appear literally in the text, next to the line break that the scene itself puts in.
  EXPECT_EQ(line->property("text").toString(), "Successfully connected to \n<i>Keyboard</i>.");
  auto* entry = host_->probe.find("menuModelName");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->property("visible").toBool());
  // A stage of -1 closes the dialog, and the name given with it does not matter.
  QMetaObject::invokeMethod(root(), "openMidiDeviceConnetionDialog", Q_ARG(QVariant, QString()),
                            Q_ARG(QVariant, -1));
  EXPECT_FALSE(qobject_cast<QQuickItem*>(host_->probe.find("connectionDialog"))->isVisible());
}

// A keyboard that answers but is missing from the model table comes without a name.
TEST_F(SceneTest, ConnectionLinesNameTheKeyboardOrTheInstrument) {
  struct Case {
    const char* device;
    int stage;
    const char* connected;
  };
  // An empty name falls back to "the instrument" on the same line, while a known name goes on a
  // line of its own. Stages 2 and 3 share the wording.
  const Case cases[] = {
      {"", 3, "Successfully connected to the instrument."},
      {"KV-140/KX-140", 3, "Successfully connected to \nKV-140/KX-140."},
      {"KV-140/KX-140", 2, "Successfully connected to \nKV-140/KX-140."},
  };
  for (const Case& c : cases) {
    QMetaObject::invokeMethod(root(), "openMidiDeviceConnetionDialog",
                              Q_ARG(QVariant, QString(c.device)), Q_ARG(QVariant, c.stage));
    EXPECT_EQ(host_->probe.find("connectedLine")->property("text").toString(), c.connected)
        << c.device << " " << c.stage;
  }
  // The rows end with stage 2, which asks a question, so the dialog is still open at that stage
  // and its question and warning can be checked here. A row added after it with another stage
  // would break this.
  auto* question = qobject_cast<QQuickItem*>(host_->probe.find("questionLines"));
  auto* warning = qobject_cast<QQuickItem*>(host_->probe.find("conversionWarning"));
  ASSERT_TRUE(question != nullptr && warning != nullptr);
  EXPECT_TRUE(question->isVisible() && warning->isVisible());
  EXPECT_EQ(question->property("text").toString(),
            "Change the Data Format Mode\nto match that of the instrument?");
  EXPECT_EQ(warning->property("text").toString(),
            "If the mode is changed, the current data will be converted. Some parts of the data "
            "which are not compatible with the changed format will be lost.");
  // Closes the dialog that the loop left open.
  QMetaObject::invokeMethod(root(), "openMidiDeviceConnetionDialog", Q_ARG(QVariant, QString()),
                            Q_ARG(QVariant, -1));
}

TEST_F(SceneTest, HeaderDropTabOpensOnAClickAndClosesWhenTheConversionShows) {
  auto* tab = qobject_cast<QQuickItem*>(host_->probe.find("headerDropTab"));
  ASSERT_NE(tab, nullptr);
  EXPECT_FALSE(tab->isVisible());
  screen().storeFtMode(1);
  // No wait is needed: the tab's visibility is bound to the mode and follows it within the call.
  ASSERT_TRUE(tab->isVisible());
  EXPECT_EQ(tab->width(), 60);
  host_->probe.click("headerDropTab");
  EXPECT_TRUE(root()->property("dragAreaIsOpen").toBool());
  // The click widens the tab from 60 pixels to the whole drop panel of 307 by 635; the open state
  // itself is kept in the root's dragAreaIsOpen.
  EXPECT_EQ(tab->width(), 307);
  EXPECT_EQ(tab->height(), 635);

  // The drop goes to the open area, and its signal is all the scene does with the files.
  QSignalSpy accepted(root(), SIGNAL(acceptFiles(QVariant)));
  dropOn("headerDropArea", {QUrl("file:///songs/b.mid")});
  EXPECT_EQ(accepted.count(), 1);
  // The host asks first and shows the progress only once the conversion runs.
  EXPECT_FALSE(screen().showEditViewProgress());
  EXPECT_TRUE(root()->property("dragAreaIsOpen").toBool());
  // Showing the progress is the host's move, made once the conversion runs; the panel closes in
  // answer to it and not to the drop.
  screen().setShowEditViewProgress(true);
  EXPECT_FALSE(root()->property("dragAreaIsOpen").toBool());
  // Unlike the menu's Edit, storeFtMode leaves the Easy page as it was, so the starting value 1
  // shows that the drop did not change the page.
  EXPECT_EQ(screen().easyPageNo(), 1);
}

TEST_F(SceneTest, TheSceneIsLaidOutAtItsModesSizeAndScaledFromTheTopLeft) {
  auto* scene = qobject_cast<QQuickItem*>(host_->probe.find("scene"));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(QSizeF(scene->width(), scene->height()), QSizeF(640, 640));
  // Taken at scale 1, where scene and window coordinates agree. Scaling from the top left
  // multiplies each point by the factor; scaling about the centre would add an offset and miss the
  // products below.
  const QPoint unscaled = host_->probe.centreOf("menuSetting");
  screen().setEasyScale(1.5);
  EXPECT_EQ(host_->probe.centreOf("menuSetting"), unscaled * 1.5);

  screen().setEditScale(0.5);
  screen().storeFtMode(1);
  // The layout size changes with the mode and is not touched by the scale: 1600 by 900 at half
  // scale fills 800 by 450.
  EXPECT_EQ(QSizeF(scene->width(), scene->height()), QSizeF(1600, 900));
  EXPECT_EQ(host_->probe.centreOf("menuSetting"), unscaled * 0.5);
  // The main area starts at (120, 78), right of the side menu and below the header, and takes the
  // rest: 1480 by 822, half of which is 740 and 411. Its centre (860, 489) halves to (430, 245)
  // after rounding.
  EXPECT_EQ(host_->probe.centreOf("mainArea"), QPoint(120 + 740, 78 + 411) * 0.5);
}

struct DropAreaCase {
  const char* name;
  // 0 is Easy and 1 is the edit screen. The Easy page is set in both modes; the edit rows give 0
  // for it.
  int ftMode;
  int easyPage;
  const char* area;
};

struct DragSourceCase {
  const char* name;
  Qt::DropActions offered;
  Qt::KeyboardModifiers keys;  // what the source proposes: Shift a move, Alt a link
  Qt::DropAction answer;       // at every step
};

// GoogleTest finds this by argument lookup when it describes a parameter. Without it the row would
// be printed as raw bytes.
void PrintTo(const DropAreaCase& row, std::ostream* out) {
  *out << row.name;
}
void PrintTo(const DragSourceCase& row, std::ostream* out) {
  *out << row.name;
}

class SceneDropActionTest
    : public SceneTest,
      public testing::WithParamInterface<std::tuple<DropAreaCase, DragSourceCase>> {};

// The files are read after the drop has ended, and a source told in any answer that they moved
// could remove them first: on entry the areas answered what the source proposed, and only the
// drop asked for a copy. Every drop area answers a copy at every step, a link where the source
// offers no copy, and refuses a source that offers nothing but a move.
TEST_P(SceneDropActionTest, EveryStepIsAnsweredWithoutAMove) {
  const DropAreaCase& area = std::get<0>(GetParam());
  const DragSourceCase& source = std::get<1>(GetParam());
  // At 0.4 the edit scene of 1600 by 900 shrinks to 640 by 360, so that the centre of each area
  // lies inside the test window.
  screen().setEditScale(0.4);
  screen().setEasyPageNo(area.easyPage);
  screen().storeFtMode(area.ftMode);
  // The area must be visible before its centre means anything to the drag; switching page and mode
  // may create or show it later than the call.
  ASSERT_TRUE(waitFor([&] {
    auto* target = qobject_cast<QQuickItem*>(host_->probe.find(area.area));
    return target != nullptr && target->isVisible();
  }));
  QSignalSpy accepted(root(), SIGNAL(acceptFiles(QVariant)));
  QSignalSpy refused(root(), SIGNAL(refuseFiles(QVariant)));
  const testsupport::DropAnswers answers =
      testsupport::dragAndDropUrls(host_->widget(), host_->probe.centreOf(area.area),
                                   {QUrl("file:///songs/a.mid")}, source.offered, source.keys);
  // Entry, move and drop are compared one by one, since a source may act on the answer of any of
  // them.
  EXPECT_EQ(answers.entered, source.answer);
  EXPECT_EQ(answers.moved, source.answer);
  EXPECT_EQ(answers.dropped, source.answer);
  // A drag answered with IgnoreAction hands no files on; a copy or a link hands them on once.
  EXPECT_EQ(accepted.count(), source.answer == Qt::IgnoreAction ? 0 : 1);
  // Refusing here would be about the kind of file, and a .mid is a known kind. Even the source
  // that offers only a move is turned away without that signal.
  EXPECT_EQ(refused.count(), 0);
}

// Combine pairs the five areas with the four sources, twenty cases in all. A new drop area needs
// just one row to be tried with all the sources.
INSTANTIATE_TEST_SUITE_P(
    DropActions, SceneDropActionTest,
    testing::Combine(
        testing::Values(
            DropAreaCase{
                .name = "EasyImport", .ftMode = 0, .easyPage = 1, .area = "importDropArea"},
            DropAreaCase{
                .name = "EasyStylePlay", .ftMode = 0, .easyPage = 3, .area = "stylePlayDropArea"},
            DropAreaCase{
                .name = "EasyHeaderTab", .ftMode = 0, .easyPage = 3, .area = "headerDropArea"},
            DropAreaCase{
                .name = "EditHeaderTab", .ftMode = 1, .easyPage = 0, .area = "headerDropArea"},
            DropAreaCase{
                .name = "EditPianoRoll", .ftMode = 1, .easyPage = 0, .area = "pianoRollDropArea"}),
        testing::Values(DragSourceCase{.name = "MoveProposed",
                                       .offered = Qt::CopyAction | Qt::MoveAction,
                                       .keys = Qt::ShiftModifier,
                                       .answer = Qt::CopyAction},
                        DragSourceCase{.name = "LinkProposed",
                                       .offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                                       .keys = Qt::AltModifier,
                                       .answer = Qt::CopyAction},
                        DragSourceCase{.name = "OnlyMoveOffered",
                                       .offered = Qt::MoveAction,
                                       .keys = Qt::NoModifier,
                                       .answer = Qt::IgnoreAction},
                        DragSourceCase{.name = "OnlyLinkOffered",
                                       .offered = Qt::LinkAction,
                                       .keys = Qt::NoModifier,
                                       .answer = Qt::LinkAction})),
    [](const auto& info) {
      // Joins both names, as in EasyImportMoveProposed. GoogleTest wants names that are unique and
      // made of letters, digits and underscores.
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

struct CoveredDropCase {
  const char* name;
  int ftMode;
  int easyPage;
  const char* area;
  // Opens the popup through the root, as the host does.
  std::function<void(QObject* root)> open;
};

void PrintTo(const CoveredDropCase& row, std::ostream* out) {
  *out << row.name;
}

class SceneCoveredDropTest : public SceneTest,
                             public testing::WithParamInterface<CoveredDropCase> {};

// A popup's veil took the clicks but let drags through to the drop areas below: a song dropped
// while a question waited (the removal of a Main, the save before quitting) opened inside the
// question's wait, and its own question's answer went on to answer the first. Nothing under a
// popup takes a drag, from its entry on.
TEST_P(SceneCoveredDropTest, NothingUnderAPopupTakesADrop) {
  const CoveredDropCase& row = GetParam();
  screen().setEditScale(0.4);
  screen().setEasyPageNo(row.easyPage);
  screen().storeFtMode(row.ftMode);
  QQuickItem* target = nullptr;
  // The area is waited for before the popup opens, so that it is certain to lie beneath: a drop
  // that goes nowhere because the area was not there yet would pass the test without testing the
  // popup.
  ASSERT_TRUE(waitFor([&] {
    target = qobject_cast<QQuickItem*>(host_->probe.find(row.area));
    return target != nullptr && target->isVisible();
  }));
  // The popup opens after the area is known to be visible and before the drag begins.
  row.open(root());
  QSignalSpy accepted(root(), SIGNAL(acceptFiles(QVariant)));
  QSignalSpy refused(root(), SIGNAL(refuseFiles(QVariant)));
  // The area lights while it holds a drag.
  QSignalSpy held(target, SIGNAL(containsDragChanged()));
  // The offer is the plainest one, a song with a copy action, which the uncovered area would take.
  // The refusal can therefore only come from the popup.
  const testsupport::DropAnswers answers =
      testsupport::dragAndDropUrls(host_->widget(), host_->probe.centreOf(row.area),
                                   {QUrl("file:///songs/a.mid")}, Qt::CopyAction, Qt::NoModifier);
  EXPECT_EQ(answers.entered, Qt::IgnoreAction);
  EXPECT_EQ(answers.moved, Qt::IgnoreAction);
  EXPECT_EQ(answers.dropped, Qt::IgnoreAction);
  EXPECT_EQ(accepted.count(), 0);
  EXPECT_EQ(refused.count(), 0);
  // The other checks would pass for an area that was entered and then declined. This one shows
  // that the drag did not reach it at all.
  EXPECT_EQ(held.count(), 0);
}

// The three popups differ in kind: a question with two buttons, a message with one, and the
// connection dialog at the stage that takes no key. They cover both modes between them.
INSTANTIATE_TEST_SUITE_P(
    CoveredDrops, SceneCoveredDropTest,
    testing::Values(
        CoveredDropCase{.name = "QuestionOverThePianoRoll",
                        .ftMode = 1,
                        .easyPage = 0,
                        .area = "pianoRollDropArea",
                        .open =
                            [](QObject* root) {
                              // Marks a question as waiting, as a host does before it opens one.
                              root->setProperty("dialogState", 1);
                              QMetaObject::invokeMethod(
                                  root, "openAlertDialog", Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, QString("Tavirel")),
                                  Q_ARG(QVariant, QString("Are you sure you want to continue?")),
                                  Q_ARG(QVariant, 1),
                                  Q_ARG(QVariant, QVariant(QStringList{"NO", "YES"})));
                            }},
        CoveredDropCase{.name = "MessageOverTheHeaderTab",
                        .ftMode = 1,
                        .easyPage = 0,
                        .area = "headerDropArea",
                        .open =
                            [](QObject* root) {
                              // The button list is turned into a QVariant first, because the
                              // argument's declared type is QVariant and the QML side reads it as
                              // one list.
                              QMetaObject::invokeMethod(
                                  root, "openAlertDialog", Q_ARG(QVariant, 3),
                                  Q_ARG(QVariant, QString("Tavirel")),
                                  Q_ARG(QVariant, QString("Cannot open \"notes.txt\".")),
                                  Q_ARG(QVariant, 0), Q_ARG(QVariant, QVariant(QStringList{"OK"})));
                            }},
        CoveredDropCase{.name = "ConnectionOverTheImportPage",
                        .ftMode = 0,
                        .easyPage = 1,
                        .area = "importDropArea",
                        .open =
                            [](QObject* root) {
                              // Stage 0 is the connecting stage: nothing can be answered yet, but
                              // the page below has to be covered all the same.
                              QMetaObject::invokeMethod(root, "openMidiDeviceConnetionDialog",
                                                        Q_ARG(QVariant, QString("Module")),
                                                        Q_ARG(QVariant, 0));
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
  const char* name;
  // Kept as text so that the list handed on by the scene can be compared with it directly, order
  // included.
  QStringList urls;
  int uiStatus;
  const char* outcome;  // "accept", "refuse" or "ignore"
  // Easy's import page, or the edit screen's piano roll.
  const char* area = "importDropArea";
};

class SceneDropTest : public SceneTest, public testing::WithParamInterface<DropCase> {};

TEST_P(SceneDropTest, KnownKindsAreHandedOnWholeAndTheScreenStaysForTheHost) {
  QSignalSpy accepted(root(), SIGNAL(acceptFiles(QVariant)));
  QSignalSpy refused(root(), SIGNAL(refuseFiles(QVariant)));
  // The rows for the import page run in the scene's starting state; the piano roll needs the edit
  // screen, scaled to fit the window.
  if (QString::fromLatin1(GetParam().area) == "pianoRollDropArea") {
    screen().setEditScale(0.4);
    screen().storeFtMode(1);
    ASSERT_TRUE(waitFor([&] { return host_->probe.find(GetParam().area) != nullptr; }));
  }
  // A status other than 0 means that something modal is open, and it is set last so that it is in
  // force when the drag enters.
  if (GetParam().uiStatus != 0) screen().setUiStatus(GetParam().uiStatus);
  QList<QUrl> urls;
  for (const QString& url : GetParam().urls) urls.append(QUrl(url));
  const testsupport::DropAnswers answers = testsupport::dragAndDropUrls(
      host_->widget(), host_->probe.centreOf(GetParam().area), urls, Qt::CopyAction, {});
  const std::string outcome = GetParam().outcome;
  // A drag the area will not hand on is refused from its entry: the pointer says so.
  const Qt::DropAction taken = outcome == "ignore" ? Qt::IgnoreAction : Qt::CopyAction;
  // Files of an unknown kind are still taken by the drop: the refusal is a signal, from which the
  // host can tell the user about them. Only "ignore" turns the drag itself away.
  EXPECT_EQ(answers.entered, taken);
  EXPECT_EQ(answers.dropped, taken);
  ASSERT_EQ(accepted.count(), outcome == "accept" ? 1 : 0);
  ASSERT_EQ(refused.count(), outcome == "refuse" ? 1 : 0);
  // For "ignore" this picks the spy on refusals, whose count was just asserted to be 0, so the
  // comparison below is skipped.
  QSignalSpy& handed = outcome == "accept" ? accepted : refused;
  if (handed.count() == 1) {
    QStringList got;
    // The signal carries one argument, the list of addresses. It must hold the whole drop in its
    // order, unknown files and web links included, since sorting them out is left to the host.
    for (const QVariant& url : handed.at(0).at(0).toList()) got.append(url.toUrl().toString());
    EXPECT_EQ(got, GetParam().urls);
  }
  // The scene does not move on by itself after a drop; the Easy page is still the starting one, in
  // the piano roll rows too.
  EXPECT_EQ(screen().easyPageNo(), 1);
}

// One known local file is enough to accept the whole drop, and the extension is matched without
// regard to case. It must belong to the file name: "songs.mid/readme" is refused although its
// folder ends in ".mid". Unknown local files alone are refused, web links alone are ignored, and
// an open panel makes the area ignore even a song.
INSTANTIATE_TEST_SUITE_P(
    Drops, SceneDropTest,
    testing::Values(DropCase{.name = "Song",
                             .urls = {"file:///songs/a.mid"},
                             .uiStatus = 0,
                             .outcome = "accept"},
                    DropCase{.name = "CapitalExtension",
                             .urls = {"file:///songs/A.MIDI"},
                             .uiStatus = 0,
                             .outcome = "accept"},
                    DropCase{.name = "MixedWithUnknown",
                             .urls = {"file:///songs/notes.txt", "file:///work/b.tvpl"},
                             .uiStatus = 0,
                             .outcome = "accept"},
                    DropCase{.name = "Projects",
                             .urls = {"file:///work/a.tvp", "file:///work/b.xml"},
                             .uiStatus = 0,
                             .outcome = "accept"},
                    DropCase{.name = "UnknownOnly",
                             .urls = {"file:///songs/notes.txt"},
                             .uiStatus = 0,
                             .outcome = "refuse"},
                    DropCase{.name = "DotInTheFolderOnly",
                             .urls = {"file:///songs.mid/readme"},
                             .uiStatus = 0,
                             .outcome = "refuse"},
                    DropCase{.name = "WhileAPanelIsOpen",
                             .urls = {"file:///songs/a.mid"},
                             .uiStatus = 3,
                             .outcome = "ignore"},
                    // Named like a song, but no file to read: it was taken, and the window
                    // said "File not found!.".
                    DropCase{.name = "AWebLinkOnly",
                             .urls = {"https://example.com/songs/a.mid"},
                             .uiStatus = 0,
                             .outcome = "ignore"},
                    DropCase{.name = "AWebLinkBesideASong",
                             .urls = {"https://example.com/songs/a.mid", "file:///songs/b.mid"},
                             .uiStatus = 0,
                             .outcome = "accept"},
                    DropCase{.name = "MixedOnThePianoRoll",
                             .urls = {"file:///songs/notes.txt", "file:///songs/B.MID"},
                             .uiStatus = 0,
                             .outcome = "accept",
                             .area = "pianoRollDropArea"},
                    DropCase{.name = "UnknownOnlyOnThePianoRoll",
                             .urls = {"file:///songs/notes.txt"},
                             .uiStatus = 0,
                             .outcome = "refuse",
                             .area = "pianoRollDropArea"},
                    DropCase{.name = "WhileAPanelIsOpenOverThePianoRoll",
                             .urls = {"file:///songs/a.mid"},
                             .uiStatus = 3,
                             .outcome = "ignore",
                             .area = "pianoRollDropArea"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlertCase {
  const char* name;
  QStringList buttons;
  // Counts from 0 into the buttons: with {"NO", "YES"} the value 1 makes YES the default.
  int defaultIndex;
  Qt::Key key;
  const char* result;  // empty: the dialog stays open
};

class SceneAlertTest : public SceneTest, public testing::WithParamInterface<AlertCase> {};

TEST_P(SceneAlertTest, KeysChooseAButtonAndTheRootReportsItsCaption) {
  host_->widget().activateWindow();
  host_->widget().setFocus();
  // Set as a host would, so that the way back to 0 can be seen as the sign of an answer.
  root()->setProperty("dialogState", 1);
  QMetaObject::invokeMethod(
      root(), "openAlertDialog", Q_ARG(QVariant, 0), Q_ARG(QVariant, QString("Tavirel")),
      Q_ARG(QVariant, QString("Are you sure you want to continue?")),
      Q_ARG(QVariant, GetParam().defaultIndex), Q_ARG(QVariant, QVariant(GetParam().buttons)));
  auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("alertDialog"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  QTest::keyClick(&host_->widget(), GetParam().key);
  const QString expected = GetParam().result;
  if (expected.isEmpty()) {
    EXPECT_TRUE(dialog->isVisible());
    // A key without a meaning must leave the state at 1, or a waiting host would take it for an
    // answer.
    EXPECT_EQ(root()->property("dialogState").toInt(), 1);
  } else {
    EXPECT_FALSE(dialog->isVisible());
    // The result is the caption of the chosen button, unlike the connection dialog, which reports
    // a number. Changing a caption therefore changes what the host has to compare with.
    EXPECT_EQ(root()->property("dialogResult").toString(), expected);
    EXPECT_EQ(root()->property("dialogState").toInt(), 0);
  }
}

// Return takes the default button. Escape depends on the set: the one that is not the default of
// two, the single button of one, and the button captioned Cancel among three. With three buttons
// and no Cancel it chooses nothing, because no button clearly means backing out.
INSTANTIATE_TEST_SUITE_P(Keys, SceneAlertTest,
                         testing::Values(AlertCase{.name = "EscapeTakesTheOtherOfTwo",
                                                   .buttons = {"NO", "YES"},
                                                   .defaultIndex = 1,
                                                   .key = Qt::Key_Escape,
                                                   .result = "NO"},
                                         AlertCase{.name = "ReturnTakesTheDefault",
                                                   .buttons = {"NO", "YES"},
                                                   .defaultIndex = 1,
                                                   .key = Qt::Key_Return,
                                                   .result = "YES"},
                                         AlertCase{.name = "EscapeTakesTheOnlyButton",
                                                   .buttons = {"OK"},
                                                   .defaultIndex = 0,
                                                   .key = Qt::Key_Escape,
                                                   .result = "OK"},
                                         AlertCase{.name = "EscapeTakesCancelOfThree",
                                                   .buttons = {"Don't Save", "Cancel", "Save"},
                                                   .defaultIndex = 2,
                                                   .key = Qt::Key_Escape,
                                                   .result = "Cancel"},
                                         AlertCase{.name = "EscapeWithoutACancelDoesNothing",
                                                   .buttons = {"A", "B", "C"},
                                                   .defaultIndex = 2,
                                                   .key = Qt::Key_Escape,
                                                   .result = ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShortcutCase {
  const char* name;
  Qt::Key key;
  int ftMode;
  int uiStatus;
  // The words expected from transportControl, in order; an empty list means that the key must send
  // nothing.
  QStringList transport;
  std::vector<int> zooms;
};

class SceneShortcutTest : public SceneTest, public testing::WithParamInterface<ShortcutCase> {};

TEST_P(SceneShortcutTest, KeysWorkOnlyWhileNothingModalIsOpen) {
  QSignalSpy transport(root(), SIGNAL(transportControl(QString)));
  QSignalSpy zoom(root(), SIGNAL(zoomChanged(int)));
  // Starting from step 4 leaves room in both directions, so H can ask for 5 and G for 3 without
  // meeting an end of the range.
  host_->positionConverter.setZoomProperty(4);
  screen().storeFtMode(GetParam().ftMode);
  // Whatever the non-zero status stands for, a panel or an export, the shortcuts must be dead
  // under it.
  if (GetParam().uiStatus != 0) screen().setUiStatus(GetParam().uiStatus);
  host_->widget().activateWindow();
  host_->widget().setFocus();
  QTest::keyClick(&host_->widget(), GetParam().key);
  QStringList sent;
  for (const QList<QVariant>& arguments : transport) sent.append(arguments.at(0).toString());
  // Whole lists are compared, so a key that is sent twice, or a zoom key that also moves the song,
  // fails as well.
  EXPECT_EQ(sent, GetParam().transport);
  std::vector<int> zooms;
  for (const QList<QVariant>& arguments : zoom) zooms.push_back(arguments.at(0).toInt());
  EXPECT_EQ(zooms, GetParam().zooms);
}

// Comma and period serve both modes, while H and G zoom the edit screen and must do nothing in
// Easy. Each group also has a row where a non-zero status silences it.
INSTANTIATE_TEST_SUITE_P(Keys, SceneShortcutTest,
                         testing::Values(ShortcutCase{.name = "CommaGoesBack",
                                                      .key = Qt::Key_Comma,
                                                      .ftMode = 0,
                                                      .uiStatus = 0,
                                                      .transport = {"back"},
                                                      .zooms = {}},
                                         ShortcutCase{.name = "PeriodGoesForward",
                                                      .key = Qt::Key_Period,
                                                      .ftMode = 1,
                                                      .uiStatus = 0,
                                                      .transport = {"ff"},
                                                      .zooms = {}},
                                         ShortcutCase{.name = "CommaUnderAPanel",
                                                      .key = Qt::Key_Comma,
                                                      .ftMode = 0,
                                                      .uiStatus = 3,
                                                      .transport = {},
                                                      .zooms = {}},
                                         ShortcutCase{.name = "PeriodWhileExporting",
                                                      .key = Qt::Key_Period,
                                                      .ftMode = 0,
                                                      .uiStatus = 1,
                                                      .transport = {},
                                                      .zooms = {}},
                                         ShortcutCase{.name = "HZoomsInWhenEditing",
                                                      .key = Qt::Key_H,
                                                      .ftMode = 1,
                                                      .uiStatus = 0,
                                                      .transport = {},
                                                      .zooms = {5}},
                                         ShortcutCase{.name = "GZoomsOutWhenEditing",
                                                      .key = Qt::Key_G,
                                                      .ftMode = 1,
                                                      .uiStatus = 0,
                                                      .transport = {},
                                                      .zooms = {3}},
                                         ShortcutCase{.name = "HDoesNothingInEasy",
                                                      .key = Qt::Key_H,
                                                      .ftMode = 0,
                                                      .uiStatus = 0,
                                                      .transport = {},
                                                      .zooms = {}},
                                         ShortcutCase{.name = "GUnderAPanel",
                                                      .key = Qt::Key_G,
                                                      .ftMode = 1,
                                                      .uiStatus = 3,
                                                      .transport = {},
                                                      .zooms = {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
  int section;
  int variMode;
  const char* title;
};

// Section names as the scene's buttons and labels show them.
TEST(SceneConstantsTest, SectionTitlesFollowTheVariationMode) {
  // This is a plain test without the scene fixture, so it has to make sure of the Qt application
  // itself before it creates an engine.
  testsupport::ensureQtApplication();
  QQmlEngine engine;
  QQmlComponent component(&engine);
  // The script is reached through a small inline component that wraps its two functions. The
  // address given at the end names no file that is loaded; it is the base for resolving imports
  // and appears in error messages.
  component.setData(
      "import QtQuick\n"
      "import \"qrc:/qml/constants.js\" as Constants\n"
      "QtObject {\n"
      "  function title(section, variMode) {\n"
      "    return Constants.getTitleFromVariMode(Constants.sectionType(section), section,\n"
      "                                          variMode)\n"
      "  }\n"
      "}\n",
      QUrl("qrc:/qml/titles.qml"));
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  // An object made by create() belongs to the caller. It is declared after the engine and the
  // component and so is destroyed before them.
  std::unique_ptr<QObject> titles(component.create());
  // Section 9 is "Intro II" in mode 1 but plain "Intro" in mode 0, which offers a single intro.
  // Section 14 keeps its number even in mode 0. Numbers 11 and 19 belong to no section and give an
  // empty title, not an error.
  const std::vector<TitleCase> cases = {
      {.section = 0, .variMode = 1, .title = "Main A"},
      {.section = 6, .variMode = 1, .title = "Fill C"},
      {.section = 8, .variMode = 1, .title = "Intro I"},
      {.section = 9, .variMode = 1, .title = "Intro II"},
      {.section = 9, .variMode = 0, .title = "Intro"},
      {.section = 13, .variMode = 0, .title = "Ending"},
      {.section = 14, .variMode = 0, .title = "Ending III"},
      {.section = 17, .variMode = 1, .title = "Break"},
      {.section = 11, .variMode = 1, .title = ""},
      {.section = 19, .variMode = 1, .title = ""},
  };
  for (const TitleCase& one : cases) {
    QVariant title;
    QMetaObject::invokeMethod(titles.get(), "title", Q_RETURN_ARG(QVariant, title),
                              Q_ARG(QVariant, one.section), Q_ARG(QVariant, one.variMode));
    EXPECT_EQ(title.toString(), one.title) << one.section << " in mode " << one.variMode;
  }
}

// Section buttons come from a repeater: they are found among the items, not the objects.
QQuickItem* sectionButton(qmltest::SceneHost& host, int section) {
  // The search may find nothing, and the cast passes that null on, so callers can test for a
  // button that was not made.
  return qobject_cast<QQuickItem*>(findQuickItemByObjectName(
      host.widget().rootObject(), QStringLiteral("sectionButton%1").arg(section)));
}

QList<bool> validSections(std::initializer_list<int> sections) {
  // One flag for each section number from 0 to 19. The numbers in the argument index the list
  // directly and must stay in that range.
  QList<bool> flags(20, false);
  for (int section : sections) flags[section] = true;
  return flags;
}

// Both progress views count the core's steps against its budget and never past it: the core
// may count beyond the budget it announced.
TEST_F(SceneTest, BothProgressViewsShowTheStepsAndABarWithinTheirBudget) {
  // The third row counts 17 of 12 and must show as 12/12 with a full bar. The last has a budget of
  // 0: both numbers become 0 and the bar stays empty, where dividing would give no usable width.
  const struct {
    int current;
    int maximum;
    const char* text;
    double filled;
  } steps[] = {
      {.current = 3, .maximum = 12, .text = "3/12 Steps", .filled = 0.25},
      {.current = 12, .maximum = 12, .text = "12/12 Steps", .filled = 1.0},
      {.current = 17, .maximum = 12, .text = "12/12 Steps", .filled = 1.0},
      {.current = 4, .maximum = 0, .text = "0/0 Steps", .filled = 0.0},
  };
  const struct {
    const char* name;
    int ftMode;
    const char* text;
    const char* bar;
  } views[] = {
      {.name = "Easy page", .ftMode = 0, .text = "progressText", .bar = "progressBar"},
      {.name = "edit cover", .ftMode = 1, .text = "editProgressText", .bar = "editProgressBar"},
  };
  for (const auto& view : views) {
    // Both views start from 0/5, so the second one does not begin with the figures the first one
    // ended on.
    host_->progressInfo.setProperty("maxProgress", 5);
    host_->progressInfo.setProperty("curProgress", 0);
    screen().storeFtMode(view.ftMode);
    // The Easy view sits on page 2, and the edit cover is raised by its own flag; each view is
    // shown in the way its mode shows it.
    if (view.ftMode == 0) host_->screenArrangement.setEasyPageNo(2);
    screen().setShowEditViewProgress(view.ftMode == 1);
    auto* text = host_->probe.find(view.text);
    auto* bar = qobject_cast<QQuickItem*>(host_->probe.find(view.bar));
    ASSERT_NE(text, nullptr) << view.name;
    ASSERT_NE(bar, nullptr) << view.name;
    // The bar's parent is the full-length track. It is the one asked for visibility, and the bar's
    // width is measured against it below.
    EXPECT_TRUE(bar->parentItem()->isVisible()) << view.name;
    EXPECT_EQ(text->property("text").toString(), "0/5 Steps") << view.name;
    for (const auto& c : steps) {
      host_->progressInfo.setProperty("maxProgress", c.maximum);
      host_->progressInfo.setProperty("curProgress", c.current);
      EXPECT_EQ(text->property("text").toString(), c.text) << view.name;
      // For 3 of 12 the bar is a quarter of the track. The exact comparison works because the
      // widths follow the properties directly, without an animation.
      EXPECT_DOUBLE_EQ(bar->width(), bar->parentItem()->width() * c.filled)
          << view.name << ": " << c.text;
    }
  }
  // The edit view was the last in the loop, so its cover is still up; taking the flag away must
  // hide it.
  auto* cover = qobject_cast<QQuickItem*>(host_->probe.find("editProgress"));
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->isVisible());
  screen().setShowEditViewProgress(false);
  EXPECT_FALSE(cover->isVisible());
}

TEST_F(SceneTest, OnlySectionsTheStyleHasCanBeChosenForPlay) {
  // Main A, Fill A and the second intro are present; the rest of the style is empty.
  host_->sectionViewModel.setSectionValidity(validSections({0, 4, 9}));
  host_->screenArrangement.setEasyPageNo(3);
  QSignalSpy chosen(host_->probe.root(), SIGNAL(playSectionChanged(int, int)));
  ASSERT_NE(sectionButton(*host_, 0), nullptr);
  ASSERT_TRUE(sectionButton(*host_, 0)->isVisible());
  // The first click goes to section 1, which the style does not have, and must pass without a
  // signal. The two that follow are valid and must arrive in this order.
  for (int section : {1, 9, 0}) {
    QQuickItem* item = sectionButton(*host_, section);
    host_->probe.clickAt(
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }
  ASSERT_EQ(chosen.count(), 2);
  // The section comes first in the signal. Comparing the full argument lists also shows that the
  // two signals came from sections 9 and 0, and not from the first click.
  EXPECT_EQ(chosen.at(0), (QVariantList{9, 0}));
  EXPECT_EQ(chosen.at(1), (QVariantList{0, 0}));
  // The button's own flag has to agree with the list: 4 was set, 5 was not.
  EXPECT_TRUE(sectionButton(*host_, 4)->property("valid").toBool());
  EXPECT_FALSE(sectionButton(*host_, 5)->property("valid").toBool());
}

TEST_F(SceneTest, TwoVariationsOfferOneIntroTwoMainsTwoFillsAndOneEnding) {
  host_->screenArrangement.setVariMode(0);
  host_->screenArrangement.setEasyPageNo(3);
  QStringList titles;
  // The walk goes by section number, which is why the titles come out as mains, fills, intro and
  // ending. Buttons that do not exist or are hidden are skipped.
  for (int section = 0; section < 20; ++section) {
    QQuickItem* item = sectionButton(*host_, section);
    if (item != nullptr && item->isVisible()) {
      // A button's caption is its first child. A visible button without one would add an empty
      // title and fail the comparison instead of crashing.
      titles.append(item->childItems().isEmpty()
                        ? QString()
                        : item->childItems()[0]->property("text").toString());
    }
  }
  EXPECT_EQ(titles, (QStringList{"Main A", "Main B", "Fill A", "Fill B", "Intro", "Ending"}));
}

struct PlayerCase {
  const char* name;
  int ftMode;
  const char* shown;  // the header's song player of the mode
  const char* hidden;
  const char* playButton;
};

class ScenePlayerTest : public SceneTest, public testing::WithParamInterface<PlayerCase> {};

// The button turns at once and asks the transport; the main window turns it back when the
// song cannot start or has stopped.
TEST_P(ScenePlayerTest, ThePlayButtonTurnsAtOnceAndAsksTheTransport) {
  const PlayerCase& c = GetParam();
  screen().setEditScale(0.4);
  screen().setEasyPageNo(3);
  screen().storeFtMode(c.ftMode);
  // The two players exist side by side in the scene, and the mode decides which one is visible.
  EXPECT_TRUE(qobject_cast<QQuickItem*>(host_->probe.find(c.shown))->isVisible());
  EXPECT_FALSE(qobject_cast<QQuickItem*>(host_->probe.find(c.hidden))->isVisible());
  QObject* button = host_->probe.find(c.playButton);
  ASSERT_NE(button, nullptr);
  QSignalSpy transport(root(), SIGNAL(transportControl(QString)));

  // No host answers here, so what the button shows after the click comes from the scene's own
  // change to the transport state.
  host_->probe.click(c.playButton);
  EXPECT_TRUE(host_->transportInfo.isPlaying());
  EXPECT_EQ(button->property("kind").toString(), "stop");
  host_->probe.click(c.playButton);
  EXPECT_FALSE(host_->transportInfo.isPlaying());
  EXPECT_EQ(button->property("kind").toString(), "play");
  // Playing is started from outside this time. The button must go by the shared state and ask for
  // a stop; had it remembered only its own last click, it would send play_start.
  host_->transportInfo.setIsPlaying(true);
  host_->probe.click(c.playButton);
  // Three clicks, three requests: turning the state from code, as just above, sends none.
  ASSERT_EQ(transport.count(), 3);
  EXPECT_EQ(transport[0][0].toString(), "play_start");
  EXPECT_EQ(transport[1][0].toString(), "play_stop");
  EXPECT_EQ(transport[2][0].toString(), "play_stop");
}

INSTANTIATE_TEST_SUITE_P(Modes, ScenePlayerTest,
                         testing::Values(PlayerCase{.name = "Easy",
                                                    .ftMode = 0,
                                                    .shown = "easySongPlayer",
                                                    .hidden = "headerEdit",
                                                    .playButton = "easyPlayButton"},
                                         PlayerCase{.name = "Edit",
                                                    .ftMode = 1,
                                                    .shown = "headerEdit",
                                                    .hidden = "easySongPlayer",
                                                    .playButton = "editPlayButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The Easy player belongs to the style play page; the import pages have no song to play.
TEST_F(SceneTest, TheEasySongPlayerShowsFromTheStylePlayPageOn) {
  auto* player = qobject_cast<QQuickItem*>(host_->probe.find("easySongPlayer"));
  ASSERT_NE(player, nullptr);
  // Page 0 is included because the Easy page takes that value while the edit screen is used.
  for (int page : {0, 1, 2}) {
    screen().setEasyPageNo(page);
    EXPECT_FALSE(player->isVisible()) << page;
  }
  screen().setEasyPageNo(3);
  EXPECT_TRUE(player->isVisible());
}

TEST_F(SceneTest, TheEditPlayersOtherButtonsMoveTheSongAndNoDebugControlShows) {
  screen().setEditScale(0.4);
  screen().storeFtMode(1);
  QSignalSpy transport(root(), SIGNAL(transportControl(QString)));
  // The signals are recorded in the order of these clicks. Forward sends "ff", the same word as
  // the period key, so a host has a single case to handle.
  for (const char* button : {"editSongRewind", "editSongBack", "editSongForward"}) {
    host_->probe.click(button);
  }
  ASSERT_EQ(transport.count(), 3);
  EXPECT_EQ(transport[0][0].toString(), "rewind");
  EXPECT_EQ(transport[1][0].toString(), "back");
  EXPECT_EQ(transport[2][0].toString(), "ff");
  EXPECT_FALSE(qobject_cast<QQuickItem*>(host_->probe.find("debugPositionSlider"))->isVisible());
}

// Both players draw the same transport: nothing before a song, then the two position texts
// and a bar filled at position / song length, never beyond its end.
TEST_F(SceneTest, ThePlayersTextAndBarFollowTheTransport) {
  screen().setEasyPageNo(3);
  struct Player {
    const char* text;
    const char* bar;
    const char* fill;
  };
  const std::vector<Player> players = {{"easySongPosition", "easySongBar", "easySongBarFill"},
                                       {"editSongPosition", "editSongBar", "editSongBarFill"}};
  // The filled part as a share of its own bar, so that two players of different widths can be held
  // to the same numbers.
  auto fillShare = [&](const Player& p) {
    const double whole = host_->probe.find(p.bar)->property("width").toDouble();
    return host_->probe.find(p.fill)->property("width").toDouble() / whole;
  };
  // Both players are checked although only the Easy one is on show: bindings work on hidden items
  // too.
  for (const Player& p : players) {
    EXPECT_EQ(host_->probe.find(p.text)->property("text").toString(), "") << p.text;
    EXPECT_EQ(fillShare(p), 0.0) << p.bar;
  }

  TransportInfo& transport = host_->transportInfo;
  // Twelve bars of four beats with 960 ticks each make 46080. The position below is three bars,
  // 11520, a quarter of it. The two strings are set separately and are shown as given, not worked
  // out from the ticks.
  transport.setMaxPosition(960 * 4 * 12);
  transport.setMaxPositionString("13.1");
  transport.setPosition(960 * 4 * 3);
  transport.setPositionString("4.1");
  for (const Player& p : players) {
    EXPECT_EQ(host_->probe.find(p.text)->property("text").toString(), "4.1 / 13.1") << p.text;
    EXPECT_NEAR(fillShare(p), 0.25, 0.01) << p.bar;
  }
  // Twenty bars into a song of twelve would fill 1.67 of the bar; it has to stop at 1.
  transport.setPosition(960 * 4 * 20);
  for (const Player& p : players) EXPECT_EQ(fillShare(p), 1.0) << p.bar;
  // Without a song length nothing is filled.
  transport.setMaxPosition(0);
  // The position is still 76800 at this point, so this is the division by zero that the scene has
  // to avoid.
  for (const Player& p : players) EXPECT_EQ(fillShare(p), 0.0) << p.bar;
}

// A long song at the top zoom step, scrolled to its last bars: the marker lane makes a tag, at
// its own place and with its own text, for every marker reaching into the page, and none for
// the hundreds a page or more away.
TEST_F(SceneTest, TheMarkerLaneMakesTheTagsAroundThePageOnly) {
  // Four beats of 480 ticks make a bar of 1920. With a marker on each beat, 900 bars give 3600
  // markers.
  constexpr int kBar = 1920;
  constexpr int kBars = 900;
  constexpr int kPage = PositionConverter::kViewWidth;
  tMasterInfo& master = host_->core.info.master;
  master.songLength = kBars * kBar;
  // One line more than there are bars, since the last one closes the song at its end.
  for (int bar = 0; bar <= kBars; ++bar) master.barLine.push_back(static_cast<u64>(bar) * kBar);
  for (int beat = 0; beat < kBars * 4; ++beat) {
    // The texts differ from marker to marker, so that a tag drawn with another marker's text is
    // caught below.
    master.allMarker.push_back({static_cast<u64>(beat) * 480, "m" + std::to_string(beat)});
  }
  QQuickItem* lane = showMarkerLane(8);
  ASSERT_NE(lane, nullptr);
  const PositionConverter& converter = host_->positionConverter;
  const MarkerViewModel& markers = host_->markerViewModel;
  // The page begins close to the song's end, where a lane that made its tags from the start of the
  // song would have had to make thousands.
  const int pageX = converter.measureToX(kBars - 3);
  // The scroll position is a share of the way the view can travel, which is the roll's width less
  // one page, and not of the width itself.
  screen().setScrollPosition(static_cast<double>(pageX) / (converter.pianoRollWidth() - kPage));

  std::map<int, QQuickItem*> made = tagsMade(*lane);
  int inPage = 0;
  for (int tag = 0; tag < markers.markerPositionList().size(); ++tag) {
    const int left = markers.markerPositionList()[tag];
    const int right = left + markers.markerLengthList()[tag];
    // Far means ending two pages or more before the page begins, or starting two pages or more
    // after it ends. Tags between that and the page may or may not exist, which leaves the lane
    // free to prepare some on both sides.
    if (right <= pageX - 2 * kPage || left >= pageX + 3 * kPage) {
      EXPECT_EQ(made.count(tag), 0u) << "tag " << tag << " far from the page";
    }
    // Skips tags that do not overlap the page; one that merely touches its edge counts as outside.
    if (right <= pageX || left >= pageX + kPage) continue;
    ++inPage;
    ASSERT_EQ(made.count(tag), 1u) << "tag " << tag << " in the page";
    // A tag reused for another marker would show here by its old place, and below by its old text.
    EXPECT_EQ(made[tag]->x(), left);
    EXPECT_TRUE(made[tag]->isVisible());
    ASSERT_FALSE(made[tag]->childItems().isEmpty());
    EXPECT_EQ(made[tag]->childItems()[0]->property("text").toString(),
              markers.markerTextList()[tag]);
  }
  // Guards against a page that holds no markers, for which the loop would have checked nothing.
  EXPECT_GT(inPage, 2);
}

// Clusters of markers a few ticks apart, a pixel or two each at the widest zoom: there the
// lane makes only the tags that show, and on the way back from the top step (where a whole
// cluster shows) it never makes more than that step's tags. It made a tag for every
// marker in its tiles, and for a zoom step the tags of the new places with the old flags:
// items that cost a walk of those made before them, seconds for a song of many meters.
TEST_F(SceneTest, TheMarkerLaneMakesOnlyTheTagsThatShow) {
  constexpr int kBar = 1920;
  constexpr int kBars = 900;
  // Eight clusters of 500 markers are 4000 in all. A cluster spans 499 * 3 = 1497 ticks and so
  // fits within one bar, and the clusters start 100 bars apart.
  constexpr int kClusters = 8;
  constexpr int kMarkersACluster = 500;
  tMasterInfo& master = host_->core.info.master;
  master.songLength = kBars * kBar;
  for (int bar = 0; bar <= kBars; ++bar) master.barLine.push_back(static_cast<u64>(bar) * kBar);
  for (int cluster = 0; cluster < kClusters; ++cluster) {
    for (int m = 0; m < kMarkersACluster; ++m) {
      master.allMarker.push_back(
          {static_cast<u64>(cluster) * 100 * kBar + static_cast<u64>(m) * 3, "m"});
    }
  }
  // Step 0 is the widest view, in which a cluster shrinks to almost nothing and most of its
  // markers are hidden behind others.
  QQuickItem* lane = showMarkerLane(0);
  ASSERT_NE(lane, nullptr);
  PositionConverter& converter = host_->positionConverter;
  MarkerViewModel& markers = host_->markerViewModel;
  // The whole song lies in the lane's tiles: every tag that shows is made, and only those.
  auto shownTags = [&] {
    // The view model decides which tags show; the lane is measured against its flags and not
    // against numbers worked out here.
    const QList<bool> shown = markers.markerVisibleList();
    return static_cast<size_t>(std::count(shown.begin(), shown.end(), true));
  };
  const std::map<int, QQuickItem*> made = tagsMade(*lane);
  // Equal counts alone could hide a swap, so the loop below also checks that each tag made is one
  // that shows, at the place the model gives it.
  EXPECT_EQ(made.size(), shownTags());
  EXPECT_LE(made.size(), static_cast<size_t>(2 * kClusters)) << "a cluster takes a pixel or two";
  for (const auto& [tag, drawn] : made) {
    EXPECT_TRUE(markers.markerVisibleList()[tag]) << "tag " << tag;
    EXPECT_EQ(drawn->x(), markers.markerPositionList()[tag]) << "tag " << tag;
  }

  // Changing the zoom moves the places, and the update afterwards recomputes the markers' lists.
  // Between the two calls the lists still belong to the old step.
  converter.setZoom(8);
  markers.update();
  const size_t madeAtTheTop = tagsMade(*lane).size();
  // At the top step the markers of a cluster stand far enough apart to show. The view is at the
  // song's start, so only the first cluster is near: more than 250 tags and at most its 500.
  EXPECT_GT(madeAtTheTop, static_cast<size_t>(kMarkersACluster) / 2) << "the first cluster";
  EXPECT_LE(madeAtTheTop, static_cast<size_t>(kMarkersACluster));
  // The lane's items: the tags and the repeater that makes them.
  qsizetype most = 0;
  const QMetaObject::Connection counting =
      QObject::connect(lane, &QQuickItem::childrenChanged, lane,
                       [&] { most = std::max(most, lane->childItems().size()); });
  converter.setZoom(0);
  markers.update();
  // The lambda refers to local variables, so the connection must not outlive them; the count is
  // also complete at this point.
  QObject::disconnect(counting);
  // The one added is the repeater, which is a child of the lane as well.
  EXPECT_LE(most, static_cast<qsizetype>(madeAtTheTop) + 1);
  EXPECT_EQ(tagsMade(*lane).size(), shownTags());
}

// The play cursors stand at the converter's x of their positions, and a new song's geometry
// moves them even when no new position comes with it.
TEST_F(SceneTest, ThePlayCursorsFollowTheGeometryOfANewSong) {
  // The song's length goes into the core's data, and the converter reads it when update() is
  // called; setting it alone changes no x.
  host_->core.info.master.songLength = 100 * 1920;
  PositionConverter& converter = host_->positionConverter;
  converter.update();
  screen().storeFtMode(1);
  QQuickItem* song = nullptr;
  QQuickItem* style = nullptr;
  ASSERT_TRUE(waitFor([&] {
    song = qobject_cast<QQuickItem*>(host_->probe.find("songPlayCursor"));
    style = qobject_cast<QQuickItem*>(host_->probe.find("stylePlayCursor"));
    return song != nullptr && style != nullptr;
  }));
  // Two different positions, at bars 30 and 60, so that a cursor bound to the other one's time
  // does not pass unnoticed.
  host_->playerController.setCurSeqPlayTimeProperty(30 * 1920);
  host_->playerController.setCurStylePlayTimeProperty(60 * 1920);
  EXPECT_EQ(song->x(), converter.timeToX(30 * 1920));
  EXPECT_EQ(style->x(), converter.timeToX(60 * 1920));
  EXPECT_NE(song->x(), style->x());

  // The song becomes four times as long while both times stay the same. Cursors that moved only on
  // a new time would now stand at the old x.
  host_->core.info.master.songLength = 400 * 1920;
  converter.update();
  EXPECT_EQ(song->x(), converter.timeToX(30 * 1920));
  EXPECT_EQ(style->x(), converter.timeToX(60 * 1920));
  // A zoom changes the x of a time in the same way, and here too no new time is set.
  converter.setZoom(2);
  EXPECT_EQ(style->x(), converter.timeToX(60 * 1920));
}

// The piano roll's scroll bar and the screen arrangement hold one place: moving the bar sets
// the arrangement's page, and the arrangement's paging moves the view.
TEST_F(SceneTest, TheTimelineViewAndTheScreenArrangementScrollTogether) {
  constexpr int kPage = PositionConverter::kViewWidth;
  host_->core.info.master.songLength = 100 * 1920;
  PositionConverter& converter = host_->positionConverter;
  converter.update();
  // At this step the roll is wider than a page, so there is a way to scroll and the range below is
  // not zero.
  converter.setZoom(3);
  screen().setEditScale(0.5);
  screen().storeFtMode(1);
  QObject* view = nullptr;
  QObject* bar = nullptr;
  ASSERT_TRUE(waitFor([&] {
    view = host_->probe.find("pianoRollScrollView");
    bar = host_->probe.find("pianoRollScrollBar");
    return view != nullptr && bar != nullptr;
  }));
  const int range = converter.pianoRollWidth() - kPage;

  // A scroll bar's position is a share of the whole content, while the arrangement's is a share of
  // the range. With a roll of 3000 and a page of 1000, for instance, 0.5 puts the view at 1500,
  // which is 0.75 of the range of 2000. The lines below check both measures.
  bar->setProperty("position", 0.5);
  const int shown = qRound(view->property("contentX").toDouble());
  EXPECT_NEAR(shown, converter.pianoRollWidth() / 2, 1);
  // The comparison starts from the rounded x, the same whole pixel that the page's begin is
  // checked against.
  EXPECT_NEAR(screen().scrollPosition(), static_cast<double>(shown) / range, 1e-9);
  EXPECT_EQ(screen().pageBegX(), shown);
  EXPECT_EQ(screen().pageEndX(), shown + kPage);

  // An argument of 1.0 moves by one whole page, and it moves towards the start: the view's x
  // becomes smaller.
  screen().pageDown(1.0);
  EXPECT_NEAR(view->property("contentX").toDouble(), shown - kPage, 1);
  EXPECT_EQ(screen().pageBegX(), qRound(view->property("contentX").toDouble()));
  // The last tick brings the view to its final page, so x is exactly the range: it must not run
  // past the end, where empty space would show.
  screen().setPositionFromTick(converter.getMaxTick());
  EXPECT_EQ(view->property("contentX").toDouble(), range);
}

}  // namespace

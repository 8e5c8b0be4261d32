/*
 * Builds the main window as a start with three song files would and checks what that start leaves
 * behind: the page shown, the objects offered to QML, the restored keyboard mode and the usage
 * events sent. Settings a case depends on are stored before start(), because the window reads them
 * while it starts. Usage events arrive as requests at the harness's server_, which counts from the
 * start of the case, so a case waits for a running total before it looks at paths or bodies. The
 * engine, the model mode and the status-message switch are globals outside the window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <memory>
#include <string>

#include "app/device/transfer/STYUiLogic.h"
#include "app/playback/chordBridge.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/UsageEventSender.h"
#include "app/shell/coreInterface.h"
#include "app/shell/usageEvents.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtTestHarness.h"

namespace {

// The window as `tavirel a.mid b.mid c.mid` builds it.
class MainWindowTest : public MainWindowHarness {
 protected:
  // Hides the harness's start(arguments). The first entry stands in the program name's place, so
  // only the three after it become pending paths.
  void start() { MainWindowHarness::start({"tavirel", "a.mid", "b.mid", "c.mid"}); }
};

TEST_F(MainWindowTest, StartsOnTheEasyImportPageHoldingTheGivenFiles) {
  start();
  ASSERT_NE(window_->qmlRoot(), nullptr);
  EXPECT_EQ(window_->qmlRoot()->objectName(), "mainview");
  EXPECT_EQ(window_->screenArrangement().easyPageNo(), 1);
  EXPECT_EQ(window_->screenArrangement().ftMode(), 0);
  EXPECT_EQ(window_->pendingOpenPaths(), (QStringList{"a.mid", "b.mid", "c.mid"}));
  EXPECT_EQ(window_->undoStack().undoLimit(), 50);
  QQmlContext* context = window_->quickWidget()->rootContext();
  QObject* progress = context->contextProperty("progressInfo").value<QObject*>();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->property("curProgress").toString() + "/" +
                progress->property("maxProgress").toString(),
            "0/5");
  // QML finds these objects by string, so each spelling has to match the registered one letter for
  // letter, "positionConveter" included.
  for (const char* name :
       {"positionConveter", "sectionViewModel", "sectionPlayInfo", "screenArrangement",
        "areaSelectorViewModel", "playerController", "transportInfo", "appPreference"}) {
    EXPECT_NE(context->contextProperty(name).value<QObject*>(), nullptr) << name;
  }
}

struct ModeCase {
  const char* name;
  const char* stored;  // null: no key
  bool expectTra;
};

class RestoredModeTest : public MainWindowTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(RestoredModeTest, OnlyAnExactTraSelectsTheSmallKeyboards) {
  if (GetParam().stored != nullptr) {
    CalventoSettings().setString("model_mode", GetParam().stored);
  }
  // The mode manager is a global that outlives a window. Setting TRA first makes a start that
  // merely leaves the mode alone fail the cases that expect TRB.
  if (!GetParam().expectTra) gModelModeMngr.changeModelMode(kModelModeTra);
  start();
  EXPECT_EQ(gModelModeMngr.isTra(), GetParam().expectTra);
  EXPECT_EQ(window_->undoStack().count(), 0);
  // The menu shows the mode the window started in.
  const auto* tra = window_->findChild<QAction*>(QStringLiteral("actionTraMode"));
  const auto* trb = window_->findChild<QAction*>(QStringLiteral("actionTrbMode"));
  ASSERT_TRUE(tra != nullptr && trb != nullptr);
  EXPECT_EQ(tra->isChecked(), GetParam().expectTra);
  EXPECT_EQ(trb->isChecked(), !GetParam().expectTra);
}

// The generator's result becomes part of the test name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, RestoredModeTest,
                         testing::Values(ModeCase{"missing", nullptr, false},
                                         ModeCase{"lowerCase", "tra", false},
                                         ModeCase{"trb", "TRB", false},
                                         ModeCase{"tra", "TRA", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, AFirstStartLogsAppStartEnvironmentAndMode) {
  start();
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  // Three events must arrive, and this wait shows that no fourth follows. It runs to its limit
  // whenever the test passes, so a longer limit would slow every good run.
  EXPECT_FALSE(server_.waitForRequests(4, 300));
  QStringList names = eventNames();
  // Each document travels on its own connection; their order on arrival is not fixed.
  names.sort();
  // The screen mode set while the scene is built comes before consent is read: dropped.
  EXPECT_EQ(names, (QStringList{"app_start", "environment_info", "model_mode_change"}));
  for (const auto& request : server_.requests()) {
    if (!request.path.contains("/model_mode_change/")) continue;
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              (QJsonObject{{"Method", "InitialMode"}, {"Mode", "TRB"}}));
  }
  // No id was stored beforehand, so the start has to make one and save it; the request path must
  // carry that same id.
  QString id;
  ASSERT_TRUE(CalventoSettings().getString("userID", &id));
  EXPECT_TRUE(server_.requests()[0].path.startsWith("/usage/" + id.toUtf8() + "/"));
}

TEST_F(MainWindowTest, LaterStartsReuseTheIdAndSendNoEnvironment) {
  // A stored id is what marks a later start. The environment event drops out, which leaves two
  // requests instead of three.
  CalventoSettings().setString("userID", "2020_01_02_03_04_05_006");
  start();
  ASSERT_TRUE(server_.waitForRequests(2, 5000));
  EXPECT_FALSE(server_.waitForRequests(3, 300));
  QStringList names = eventNames();
  names.sort();
  EXPECT_EQ(names, (QStringList{"app_start", "model_mode_change"}));
  EXPECT_TRUE(server_.requests()[0].path.startsWith("/usage/2020_01_02_03_04_05_006/"));
}

TEST_F(MainWindowTest, ConsentSavedOffStopsSendingAtOnce) {
  CalventoSettings().setString("userID", "2020_01_02_03_04_05_006");
  start();
  ASSERT_TRUE(server_.waitForRequests(2, 5000));
  window_->appPreference().setAllowDataToBeSent(false);
  window_->appPreference().save();
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  // The total still stands at the two start events, so a third request here would be the event
  // logged without consent. After consent is saved on again, the same call has to bring the total
  // to three.
  EXPECT_FALSE(server_.waitForRequests(3, 300));
  window_->appPreference().setAllowDataToBeSent(true);
  window_->appPreference().save();
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  EXPECT_TRUE(server_.waitForRequests(3, 5000));
}

TEST_F(MainWindowTest, TransferEventsReachTheLog) {
  CalventoSettings().setString("userID", "2020_01_02_03_04_05_006");
  start();
  ASSERT_TRUE(server_.waitForRequests(2, 5000));
  // The two lists run in parallel: "Method" goes with "exportStyleToInstrumentProcess" and
  // "Result" with "failed". Both start events have already arrived, so this event is the request
  // at index 2.
  logFileTransferUsageEvent("file_transfer_error", {"Method", "Result"},
                            {"exportStyleToInstrumentProcess", "failed"});
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  EXPECT_TRUE(server_.requests()[2].path.contains("/file_transfer_error/"));
}

TEST_F(MainWindowTest, ThePreviewsFirstChordFollowsTheFacadesSectionKey) {
  start();
  // At 480 ticks a quarter note, a 4/4 bar is 1920 ticks. The two markers therefore give Main A
  // and Intro B one bar each, and the eight beats put notes in both, up to the track's end at
  // 3840.
  smfbytes::Track track;
  track.timeSignature(0, 4, 2);
  track.text(0, 0x06, "Main A");
  track.text(1920, 0x06, "Intro B");
  for (u64 beat = 0; beat < 8; ++beat) track.note(beat * 480, beat * 480 + 100, 36, 9);
  track.endTick = 2 * 1920;
  const std::string path = smfbytes::writeTemp("key.sty", smfbytes::build(0, 480, {track}));
  ASSERT_EQ(gTavirelCore.openSty(std::wstring(path.begin(), path.end())), kOk);
  // Intro B goes first; D minor is root 2 with a minor chord.
  ASSERT_EQ(gTavirelCore.setSecKeySig(9, 14), kOk);
  // The chord is derived from the key the engine holds at this moment, so the key signature has to
  // be set before this call.
  ASSERT_EQ(LF_Chord_InitFromSectionKey(), 0);
  EXPECT_EQ(g_currentChord.root, 2);
  EXPECT_EQ(g_currentChord.type, 8);
  // The engine is global; without this the style would still be loaded when the next case begins.
  gTavirelCore.clear();
}

TEST_F(MainWindowTest, RefusedDropsAreLoggedOnePerFileAndNothingOpens) {
  CalventoSettings().setString("userID", "2020_01_02_03_04_05_006");
  start();
  ASSERT_TRUE(server_.waitForRequests(2, 5000));
  window_->slotRefuseFileURLs(QVariant::fromValue(
      QList<QUrl>{QUrl("file:///songs/notes.txt"), QUrl("file:///songs/cover.png")}));
  // Two start events plus one event for each of the two refused files make four.
  ASSERT_TRUE(server_.waitForRequests(4, 5000));
  QStringList files;
  for (const auto& request : server_.requests()) {
    if (!request.path.contains("/any_file_load/")) continue;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("Method").toString(), "MainWindow::slotRefuseFileURLs");
    files.append(body.value("FileName").toString());
  }
  files.sort();
  EXPECT_EQ(files, (QStringList{"cover.png", "notes.txt"}));
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 0);
}

TEST_F(MainWindowTest, TheMuteAndSoloListsAreThereBeforeAnythingIsSwitched) {
  start();
  const QVariantList allPlaying(16, 0);
  EXPECT_EQ(window_->playerController().styleSoloMuteList(), allPlaying);
  EXPECT_EQ(window_->playerController().smfSoloMuteList(), allPlaying);
}

// The widget editor's messages go to the status bar only while the window keeps one; the
// window it builds keeps none, and the messages must not bring one back.
TEST_F(MainWindowTest, WidgetEditorMessagesShowOnlyWhileStatusMessagesAreOn) {
  start();
  // The form's own status bar goes once the events run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  mainUiCtrl* widgets = window_->widgetController();
  ASSERT_NE(widgets, nullptr);
  emit widgets->signalUpdateMessage(QStringLiteral("mouse moved [ 1 , 2 ]"));
  // QMainWindow::statusBar() creates a bar when there is none, so the test searches the children
  // instead of asking the window for it.
  EXPECT_EQ(window_->findChild<QStatusBar*>(), nullptr);

  gStatusMessagesEnabled = true;
  emit widgets->signalUpdateMessage(QStringLiteral("mouse moved [ 3 , 4 ]"));
  // The switch is global, so it goes back before the checks: a failing ASSERT leaves the test at
  // once and would otherwise keep it on for later cases.
  gStatusMessagesEnabled = false;
  auto* bar = window_->findChild<QStatusBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->currentMessage(), "mouse moved [ 3 , 4 ]");
}

}  // namespace

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <thread>

#include "app/shell/CalventoSettings.h"
#include "app/shell/UsageEventSender.h"
#include "app/shell/usageEvents.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using testsupport::LoopbackHttpServer;

const QRegularExpression kTimeStamp(
    QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{3}$"));

// Every test starts with the sender allowed and aimed at its own server, and puts the
// process-wide sender back to silence after.
class UsageEventsTest : public testing::Test {
 protected:
  // The sender is a member: the application must exist before the first fixture is made.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(CalventoSettings::settingsFilePath());
    sender_->setBaseAddress(server_.baseAddress("usage"));
    sender_->setUserId("user7");
    sender_->setSendingAllowed(true);
  }
  void TearDown() override {
    sender_->setSendingAllowed(false);
    sender_->setBaseAddress(QString());
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  // The event name and time stamp of a document path under the test's user.
  static std::pair<QString, QString> nameAndStamp(const QByteArray& path) {
    const QStringList parts = QString::fromUtf8(path).split('/');
    if (parts.size() != 5 || parts[1] != "usage" || parts[2] != "user7" ||
        !parts[4].endsWith(".json")) {
      return {};
    }
    return {parts[3], parts[4].chopped(5)};
  }

  std::shared_ptr<UsageEventSender> sender_ = UsageEventSender::instance();
  testsupport::LoopbackHttpServer server_;
};

TEST_F(UsageEventsTest, FirstStartPutsAppStartThenEnvironmentInfo) {
  startUsageLogging("user7", true);
  ASSERT_TRUE(server_.waitForRequests(2, 5000));
  // The second document may arrive first over its own connection.
  QMap<QString, testsupport::LoopbackHttpServer::Request> byName;
  for (const auto& request : server_.requests()) {
    const auto [name, stamp] = nameAndStamp(request.path);
    EXPECT_TRUE(kTimeStamp.match(stamp).hasMatch()) << request.path.toStdString();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.headers.value("content-type"), "text/plain");
    byName[name] = request;
  }
  ASSERT_TRUE(byName.contains("app_start"));
  ASSERT_TRUE(byName.contains("environment_info"));
  const QByteArray body = byName["app_start"].body;
  EXPECT_TRUE(body.contains("\n    \"Method\"")) << "indented JSON expected: " << body.data();
  const QJsonObject start = QJsonDocument::fromJson(body).object();
  EXPECT_EQ(start, (QJsonObject{{"Method", "LF_Log_Init"}, {"Version", "1.2.0"}}));
  const QJsonObject environment = QJsonDocument::fromJson(byName["environment_info"].body).object();
  EXPECT_EQ(environment.keys(), (QStringList{"Language", "OS"}));
}

TEST_F(UsageEventsTest, LaterStartsPutOnlyAppStart) {
  startUsageLogging("user7", false);
  ASSERT_TRUE(server_.waitForRequests(1, 5000));
  EXPECT_FALSE(server_.waitForRequests(2, 300));
  EXPECT_EQ(nameAndStamp(server_.requests()[0].path).first, "app_start");
}

struct SilenceCase {
  const char* name;
  bool allowed;
  bool withAddress;
};

class SilenceTest : public UsageEventsTest, public testing::WithParamInterface<SilenceCase> {};

TEST_P(SilenceTest, NothingIsSent) {
  sender_->setSendingAllowed(GetParam().allowed);
  if (!GetParam().withAddress) sender_->setBaseAddress(QString());
  startUsageLogging("user7", true);
  logUsageEventWithText("edit_redoundo", "Method", "MainWindow::slotUndo");
  logUsageEventAndWait("app_exit", "Method", "MainWindow::closeEvent");
  EXPECT_FALSE(server_.waitForRequests(1, 300));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, SilenceTest,
    testing::Values(SilenceCase{.name = "consentOff", .allowed = false, .withAddress = true},
                    SilenceCase{.name = "noBaseAddress", .allowed = true, .withAddress = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsageEventsTest, ListsOfDifferentLengthsAreDropped) {
  logUsageEvent("edit_part_assign", {"Method", "Section"}, {"SectionEditor::assignPart"});
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  ASSERT_TRUE(server_.waitForRequests(1, 5000));
  EXPECT_FALSE(server_.waitForRequests(2, 300));
  EXPECT_EQ(nameAndStamp(server_.requests()[0].path).first, "manual_open");
}

TEST_F(UsageEventsTest, AnEventFromAWorkerThreadLeavesFromTheUiThread) {
  // The worker ends before the UI thread runs its loop: only a hop to the UI thread can
  // still send the event.
  std::thread worker([] {
    logUsageEvent("model_name", {"Method", "ModelName"}, {"STYUiLogic_GetModelName", "X"});
  });
  worker.join();
  ASSERT_TRUE(server_.waitForRequests(1, 5000));
  EXPECT_EQ(nameAndStamp(server_.requests()[0].path).first, "model_name");
}

// A window that starts on a loaded machine holds its thread for seconds after its first events:
// their time limit used to run from the call, before the request had even left, and cut them off.
TEST_F(UsageEventsTest, AnEventSentBeforeTheThreadIsHeldBusyStillLeaves) {
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  QElapsedTimer busy;
  busy.start();
  while (!busy.hasExpired(UsageEventSender::kReplyTimeoutMs + 1000)) {
  }
  ASSERT_TRUE(server_.waitForRequests(1, 5000));
  EXPECT_EQ(nameAndStamp(server_.requests()[0].path).first, "manual_open");
}

// A window held by other work once an event's request has started, past the event's whole time
// limit, still lets the event leave: the held time used to count, and the time limit cut the
// request off on the window's first free moment, before it was written.
TEST_F(UsageEventsTest, AnEventWhoseWindowIsHeldBusyOnceItStartedStillLeaves) {
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  QCoreApplication::processEvents();
  QElapsedTimer busy;
  busy.start();
  while (!busy.hasExpired(UsageEventSender::kReplyTimeoutMs + 1000)) {
  }
  ASSERT_TRUE(server_.waitForRequests(1, 5000));
  EXPECT_EQ(nameAndStamp(server_.requests()[0].path).first, "manual_open");
}

TEST_F(UsageEventsTest, TheWaitingFormGivesUpOnASilentServer) {
  testsupport::LoopbackHttpServer silent(true);
  sender_->setBaseAddress(silent.baseAddress("usage"));
  QElapsedTimer clock;
  clock.start();
  logUsageEventAndWait("app_exit", "Method", "MainWindow::closeEvent");
  const qint64 waited = clock.elapsed();
  EXPECT_GE(waited, UsageEventSender::kWaitTimeoutMs - 50);
  EXPECT_LT(waited, 3 * UsageEventSender::kWaitTimeoutMs);
  ASSERT_EQ(silent.requests().size(), 1);
  EXPECT_EQ(nameAndStamp(silent.requests()[0].path).first, "app_exit");
}

// The application's quit while events wait on a server that never answers. The waiting event's
// exchange, left running when the quit ended its loop, was destroyed still connected and quit
// that loop, already gone; a queued one held its connection until its own time limit, and with
// no loop after the quit, as in the program, it was never freed; one sent after the quit was
// started, and left so.
TEST_F(UsageEventsTest, TheQuitLetsGoOfTheEventsStillRunningAndStartsNoMore) {
  LoopbackHttpServer silent(true);
  sender_->setBaseAddress(silent.baseAddress("usage"));
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  QTimer::singleShot(0,
                     [] { logUsageEventAndWait("app_exit", "Method", "MainWindow::closeEvent"); });
  silent.onRequests(2, [] { QCoreApplication::quit(); });
  ASSERT_TRUE(testsupport::runApplicationUntilQuit());
  // Well inside the queued event's time limit, at which it would close its connection anyway.
  EXPECT_TRUE(silent.waitForClosedConnections(2, UsageEventSender::kReplyTimeoutMs / 2));
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  EXPECT_FALSE(silent.waitForRequests(3, 300));
}

TEST_F(UsageEventsTest, TheUserIdIsMadeOnceAndKept) {
  bool firstStart = false;
  const QString id = usageUserId(&firstStart);
  EXPECT_TRUE(firstStart);
  EXPECT_TRUE(kTimeStamp.match(id).hasMatch()) << id.toStdString();
  QString stored;
  EXPECT_TRUE(CalventoSettings().getString("userID", &stored));
  EXPECT_EQ(stored, id);
  EXPECT_EQ(usageUserId(&firstStart), id);
  EXPECT_FALSE(firstStart);
}

TEST_F(UsageEventsTest, AMalformedStoredIdIsMadeAnewAsOnAFirstStart) {
  for (const QString& stored :
       {QStringLiteral("../../other?x=1#frag"), QStringLiteral("a/b"), QStringLiteral(".."),
        QStringLiteral("id with blanks"), QString(65, 'x')}) {
    CalventoSettings().setString("userID", stored);
    bool firstStart = false;
    const QString id = usageUserId(&firstStart);
    EXPECT_TRUE(firstStart) << stored.toStdString();
    EXPECT_TRUE(kTimeStamp.match(id).hasMatch()) << id.toStdString();
    QString kept;
    CalventoSettings().getString("userID", &kept);
    EXPECT_EQ(kept, id);
  }
  // What an earlier start made is kept.
  CalventoSettings().setString("userID", "2020_01_02_03_04_05_006");
  bool firstStart = true;
  EXPECT_EQ(usageUserId(&firstStart), "2020_01_02_03_04_05_006");
  EXPECT_FALSE(firstStart);
}

// Whatever id the sender is handed, the event lands in one folder below the base address.
TEST_F(UsageEventsTest, TheUserIdIsOnePathSegment) {
  sender_->setUserId("../../other?x=1#frag");
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
  ASSERT_TRUE(server_.waitForRequests(1, 5000));
  const QStringList parts = QString::fromUtf8(server_.requests()[0].path).split('/');
  ASSERT_EQ(parts.size(), 5) << server_.requests()[0].path.toStdString();
  EXPECT_EQ(parts[1], "usage");
  EXPECT_EQ(QUrl::fromPercentEncoding(parts[2].toUtf8()), "../../other?x=1#frag");
  EXPECT_EQ(parts[3], "manual_open");
  EXPECT_TRUE(kTimeStamp.match(parts[4].chopped(5)).hasMatch());
}

TEST_F(UsageEventsTest, ARedirectIsAnAnswerNotAnAddressToSendTo) {
  testsupport::LoopbackHttpServer elsewhere;
  server_.setRawResponse("HTTP/1.1 307 Temporary Redirect\r\nLocation: " +
                         elsewhere.baseAddress("usage/taken.json").toUtf8() +
                         "\r\nContent-Length: 0\r\n\r\n");
  // The waiting form returns once the reply is done with, a redirect followed included.
  logUsageEventAndWait("app_exit", "Method", "MainWindow::closeEvent");
  EXPECT_EQ(server_.requests().size(), 1);
  EXPECT_FALSE(elsewhere.waitForRequests(1, 300));
}

// A server that streams without end is cut off after a few kilobytes, by either form, and the
// connection closes, at the latest at the form's time limit, whatever the framing and however
// busy the window's thread was while the answer poured in. The body used to
// be read whole, gigabytes of it, before the event was let go; a chunked one went on being read
// on Qt's network thread past the abort, and a waiting event's connection outlived its wait.
struct SendForm {
  const char* name;
  void (*send)();
  LoopbackHttpServer::Endless framing;
  int busyMs;
};

void sendQueued() {
  logUsageEventWithText("manual_open", "Method", "MainWindow::onActionOpenManual");
}

void sendWaiting() {
  logUsageEventAndWait("app_exit", "Method", "MainWindow::closeEvent");
}

// Long enough for a network thread to take in the stream before any cut can reach it.
constexpr int kBusyMs = 300;

class EndlessReplyTest : public UsageEventsTest, public testing::WithParamInterface<SendForm> {};

TEST_P(EndlessReplyTest, IsCutOffUnread) {
  LoopbackHttpServer endless;
  endless.setEndlessBody(GetParam().framing);
  endless.setBusyAfterEndlessAnswer(GetParam().busyMs);
  sender_->setBaseAddress(endless.baseAddress("usage"));
  GetParam().send();
  ASSERT_TRUE(endless.waitForClosedConnections(1, 20000));
  EXPECT_LT(endless.bytesStreamed(), LoopbackHttpServer::kCutOffBound);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EndlessReplyTest,
    testing::Values(SendForm{.name = "queued",
                             .send = sendQueued,
                             .framing = LoopbackHttpServer::Endless::kLengthFramed,
                             .busyMs = 0},
                    SendForm{.name = "waiting",
                             .send = sendWaiting,
                             .framing = LoopbackHttpServer::Endless::kLengthFramed,
                             .busyMs = 0},
                    SendForm{.name = "queuedChunkedWhileBusy",
                             .send = sendQueued,
                             .framing = LoopbackHttpServer::Endless::kChunked,
                             .busyMs = kBusyMs},
                    SendForm{.name = "waitingChunkedWhileBusy",
                             .send = sendWaiting,
                             .framing = LoopbackHttpServer::Endless::kChunked,
                             .busyMs = kBusyMs},
                    SendForm{.name = "waitingDripping",
                             .send = sendWaiting,
                             .framing = LoopbackHttpServer::Endless::kDripping,
                             .busyMs = 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  int number;
  const char* section;
  const char* part;
};

class ParameterNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ParameterNameTest, FollowsTheTables) {
  std::string section = "stale";
  std::string part = "stale";
  usageSectionName(GetParam().number, &section);
  usagePartName(GetParam().number, &part);
  EXPECT_EQ(section, GetParam().section);
  EXPECT_EQ(part, GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ParameterNameTest,
                         testing::Values(NameCase{-1, "", ""}, NameCase{0, "MainA", ""},
                                         NameCase{7, "FillD", ""}, NameCase{8, "IntroI", "Rhythm1"},
                                         NameCase{11, "", "Chord1"},
                                         NameCase{14, "EndingIII", "Phrase1"},
                                         NameCase{15, "", "Phrase2"}, NameCase{16, "", ""},
                                         NameCase{17, "Break", ""}, NameCase{18, "", ""}));

}  // namespace

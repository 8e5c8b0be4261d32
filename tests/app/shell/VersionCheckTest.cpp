#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTcpServer>

#include "app/shell/LatestVersionGetter.h"
#include "app/shell/UpdateNotificationDialogModel.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/UrlRecorder.h"

namespace {

struct ParseCase {
  const char* name;
  const char* json;
  int32_t code;
  VersionRecord record;
};

const char* const kThree = R"({"ID":3,"major":1,"minor":3,"patch":0,"build":7})";

class ParseVersionJson : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseVersionJson, GivesTheCodeAndTheLatestRecord) {
  VersionRecord record;
  EXPECT_EQ(LatestVersionGetter::parseVersionJson(GetParam().json, record), GetParam().code);
  const VersionRecord& want = GetParam().record;
  EXPECT_EQ(std::tuple(record.id, record.major, record.minor, record.patch, record.build),
            std::tuple(want.id, want.major, want.minor, want.patch, want.build));
}

INSTANTIATE_TEST_SUITE_P(
    Releases, ParseVersionJson,
    testing::Values(
        ParseCase{"HigherIdFirst",
                  "[{\"ID\":3,\"major\":1,\"minor\":3,\"patch\":0,\"build\":7},"
                  "{\"ID\":2,\"major\":1,\"minor\":2,\"patch\":5,\"build\":1}]",
                  0,
                  {3, 1, 3, 0, 7}},
        ParseCase{"HigherIdLast",
                  "[{\"ID\":2,\"major\":1,\"minor\":2,\"patch\":5,\"build\":1},"
                  "{\"ID\":3,\"major\":1,\"minor\":3,\"patch\":0,\"build\":7}]",
                  0,
                  {3, 1, 3, 0, 7}},
        ParseCase{"IdAsString", R"([{"ID":"3","major":1,"minor":3,"patch":0,"build":7}])", 5, {}},
        ParseCase{"NoBuild", R"([{"ID":3,"major":1,"minor":3,"patch":0}])", 3, {}},
        ParseCase{
            "MinorAsString", R"([{"ID":3,"major":1,"minor":"3","patch":0,"build":7}])", 4, {}},
        ParseCase{"AnObject", R"({"ID":3,"major":1,"minor":3,"patch":0,"build":7})", 4, {}},
        ParseCase{"EmptyArray", "[]", 2, {}},
        ParseCase{
            "OnlyIdMinusOne", R"([{"ID":-1,"major":1,"minor":3,"patch":0,"build":7}])", 2, {}},
        ParseCase{"EqualIdsTheFirstWins",
                  "[{\"ID\":4,\"major\":2,\"minor\":0,\"patch\":0,\"build\":1},"
                  "{\"ID\":4,\"major\":3,\"minor\":0,\"patch\":0,\"build\":1}]",
                  0,
                  {4, 2, 0, 0, 1}},
        ParseCase{"NotWholeReadsAsZero",
                  R"([{"ID":2.7,"major":1.5,"minor":3,"patch":0,"build":7}])",
                  0,
                  {0, 0, 3, 0, 7}},
        // A later bad entry stops the walk but keeps what was taken.
        ParseCase{"BadEntryAfterAGoodOne",
                  "[{\"ID\":3,\"major\":1,\"minor\":3,\"patch\":0,\"build\":7},{\"ID\":4}]",
                  3,
                  {3, 1, 3, 0, 7}},
        ParseCase{"NotJson", "not json", 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The model's choice is stored only when the box is ticked and the release is known; the
// download page goes to the desktop's URL handler, recorded here.
class UpdateNotice : public MainWindowHarness {
 protected:
  static int storedId() {
    int id = -100;
    CalventoSettings().getInt("not_show_update_notification", &id);
    return id;
  }
  bool noticeShown() const {
    auto* dialog = qobject_cast<QQuickItem*>(findQuickItemByObjectName(
        window_->quickWidget()->rootObject(), QStringLiteral("updateNotificationDialog")));
    EXPECT_NE(dialog, nullptr);
    return dialog != nullptr && dialog->isVisible();
  }

  testsupport::UrlRecorder pages_{QStringLiteral("https")};
};

TEST_F(UpdateNotice, LaterStoresTheIdOnlyWhenTickedAndKnown) {
  UpdateNotificationDialogModel model;
  model.setIsNotShowUpdateNotification(true);
  model.pushLater();
  EXPECT_EQ(storedId(), -100);
  model.setReleaseId(5);
  model.setIsNotShowUpdateNotification(false);
  model.pushLater();
  EXPECT_EQ(storedId(), -100);
  model.setIsNotShowUpdateNotification(true);
  model.pushLater();
  EXPECT_EQ(storedId(), 5);
  model.setReleaseId(6);
  model.pushGoToDownloadPage();
  EXPECT_EQ(storedId(), 6);
  ASSERT_EQ(pages_.urls.size(), 1);
  EXPECT_EQ(pages_.urls[0], UpdateNotificationDialogModel::downloadPageUrl());
}

TEST_F(UpdateNotice, ARefusedConnectionGivesOneAndASilentServerTwoAfterASecond) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QUrl refused(QStringLiteral("http://127.0.0.1:%1/version.json").arg(closed.serverPort()));
  closed.close();
  VersionRecord record;
  EXPECT_EQ(LatestVersionGetter().getLatestVersion(record, refused), 1);
  testsupport::LoopbackHttpServer silent(true);
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_EQ(LatestVersionGetter().getLatestVersion(record, silent.baseAddress("version.json")), 2);
  EXPECT_GE(elapsed.elapsed(), 1000);
}

// A release list padded with blanks to a given length: still a valid list.
QByteArray paddedList(qsizetype length) {
  QByteArray list = QByteArray("[") + kThree + "]";
  return list + QByteArray(length - list.size(), ' ');
}

TEST_F(UpdateNotice, AReplyBeyondTheLimitIsAFailedCheck) {
  testsupport::LoopbackHttpServer server;
  VersionRecord record;
  server.setResponseBody(paddedList(LatestVersionGetter::kBodyLimit));
  EXPECT_EQ(LatestVersionGetter().getLatestVersion(record, server.baseAddress("version.json")), 0);
  EXPECT_EQ(record.id, 3);
  server.setResponseBody(paddedList(LatestVersionGetter::kBodyLimit + 1));
  EXPECT_EQ(LatestVersionGetter().getLatestVersion(record, server.baseAddress("version.json")), 1);
}

// The whole stream used to be taken in while the check held the window.
TEST_F(UpdateNotice, AReplyThatNeverEndsIsCutOffAtTheLimit) {
  testsupport::LoopbackHttpServer endless;
  endless.setEndlessBody();
  VersionRecord record;
  EXPECT_EQ(LatestVersionGetter().getLatestVersion(record, endless.baseAddress("version.json")), 1);
  ASSERT_TRUE(endless.waitForClosedConnections(1, 5000));
  EXPECT_LT(endless.bytesStreamed(), testsupport::LoopbackHttpServer::kCutOffBound);
}

// Answers whose framing does not say they are whole, each carrying a list that names a newer
// release. An answer cut off at the time limit used to be read as the list; an empty first
// length hid the second; only the first coding was read, so "gzip" then "chunked" gave the chunk
// lines as the body; and a length beside chunks was dropped.
struct FramingCase {
  const char* name;
  // The status line and headers, without the blank line after them.
  const char* head;
  // The list goes in one chunk, then the last chunk.
  bool chunked;
  // The server closes the connection after the answer, or holds it.
  bool thenClose;
  int32_t code;
};

class VersionFraming : public UpdateNotice, public testing::WithParamInterface<FramingCase> {};

TEST_P(VersionFraming, OnlyAWholeAnswerIsTheList) {
  start();
  const QByteArray list = QByteArray("[") + kThree + "]";
  const QByteArray body =
      GetParam().chunked ? QByteArray::number(list.size(), 16) + "\r\n" + list + "\r\n0\r\n\r\n"
                         : list;
  testsupport::LoopbackHttpServer server;
  server.setRawResponse(GetParam().head + QByteArray("\r\n\r\n") + body, GetParam().thenClose);
  const QUrl endpoint(server.baseAddress("version.json"));
  VersionRecord record;
  EXPECT_EQ(LatestVersionGetter().getLatestVersion(record, endpoint), GetParam().code);
  window_->checkLatestVersion(endpoint);
  EXPECT_FALSE(noticeShown());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VersionFraming,
    testing::Values(
        FramingCase{.name = "CutAtTheTimeLimit",
                    .head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                            "Content-Length: 150",
                    .chunked = false,
                    .thenClose = false,
                    .code = LatestVersionGetter::kEmpty},
        FramingCase{.name = "EmptyLengthBeforeAnother",
                    .head = "HTTP/1.1 200 OK\r\nContent-Length:\r\nContent-Length: 2",
                    .chunked = false,
                    .thenClose = true,
                    .code = LatestVersionGetter::kNetworkError},
        FramingCase{.name = "CodingThenChunkedHeaders",
                    .head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n"
                            "Transfer-Encoding: chunked",
                    .chunked = true,
                    .thenClose = true,
                    .code = LatestVersionGetter::kNetworkError},
        FramingCase{.name = "LengthBesideChunked",
                    .head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked",
                    .chunked = true,
                    .thenClose = true,
                    .code = LatestVersionGetter::kNetworkError}),
    [](const auto& info) { return std::string(info.param.name); });

// The window closed during the check's second, while the server held the request unanswered:
// the quit ended the check's loop, and the exchange it left running heard its connection close
// as it was destroyed, and quit the check's loop, already gone.
TEST_F(UpdateNotice, ClosingTheWindowDuringTheCheckEndsItQuietly) {
  start();
  testsupport::LoopbackHttpServer silent(true);
  window_->setVersionEndpoint(silent.baseAddress("version.json"));
  silent.onRequests(1, [this] { window_->close(); });
  window_->show();
  ASSERT_TRUE(testsupport::runApplicationUntilQuit());
  EXPECT_EQ(silent.requests().size(), 1);
  EXPECT_TRUE(silent.waitForClosedConnections(1, kDeadlineMs));
  EXPECT_FALSE(noticeShown());
}

struct Offer {
  const char* name;
  const char* release;
  int silenced;
  bool shown;
};

class VersionOffers : public UpdateNotice, public testing::WithParamInterface<Offer> {};

TEST_P(VersionOffers, OnlyANewerUnsilencedReleaseOpensTheNotice) {
  start();
  CalventoSettings().setInt("not_show_update_notification", GetParam().silenced);
  testsupport::LoopbackHttpServer server;
  server.setResponseBody(QByteArray("[") + GetParam().release + "]");
  window_->checkLatestVersion(server.baseAddress("version.json"));
  EXPECT_EQ(noticeShown(), GetParam().shown);
  if (GetParam().shown) {
    EXPECT_EQ(window_->updateNotificationDialogModel().newVersionStr(), "v1.3.0");
    EXPECT_EQ(window_->updateNotificationDialogModel().currentVersionStr(), "v1.2.0");
    EXPECT_EQ(window_->updateNotificationDialogModel().releaseId(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, VersionOffers,
    testing::Values(Offer{"Newer", kThree, 0, true}, Offer{"Silenced", kThree, 3, false},
                    Offer{"Older", R"({"ID":8,"major":1,"minor":1,"patch":9,"build":1})", 0, false},
                    Offer{"Same", R"({"ID":9,"major":1,"minor":2,"patch":0,"build":1})", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the version endpoint's 307 points: another port, another host name for the same
// machine, or the endpoint itself. The redirect's own body and the other server's answer both
// offer a newer release, so a redirect taken in any way would open the notice.
struct RedirectCase {
  const char* name;
  const char* host;
  bool toItself;
};

class VersionRedirects : public UpdateNotice, public testing::WithParamInterface<RedirectCase> {};

// A redirect used to be followed to whatever it named, loops included until Qt gave up.
TEST_P(VersionRedirects, AreNotFollowedAndFailTheCheckWithoutANotice) {
  start();
  const QByteArray release = QByteArray("[") + kThree + "]";
  testsupport::LoopbackHttpServer endpoint;
  testsupport::LoopbackHttpServer elsewhere;
  elsewhere.setResponseBody(release);
  const testsupport::LoopbackHttpServer& target = GetParam().toItself ? endpoint : elsewhere;
  QUrl location(target.baseAddress("version.json"));
  location.setHost(QString::fromLatin1(GetParam().host));
  endpoint.setRawResponse("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + location.toEncoded() +
                          "\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(release.size()) + "\r\n\r\n" + release);
  const QUrl endpointUrl(endpoint.baseAddress("version.json"));

  VersionRecord record;
  EXPECT_EQ(LatestVersionGetter().getLatestVersion(record, endpointUrl), 1);
  window_->checkLatestVersion(endpointUrl);
  EXPECT_FALSE(noticeShown());
  // Both checks have finished: a request they sent on has arrived and been answered.
  EXPECT_EQ(endpoint.requests().size(), 2);
  EXPECT_TRUE(elsewhere.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, VersionRedirects,
    testing::Values(RedirectCase{.name = "AnotherPort", .host = "127.0.0.1", .toItself = false},
                    RedirectCase{.name = "AnotherHost", .host = "localhost", .toItself = false},
                    RedirectCase{.name = "Loop", .host = "127.0.0.1", .toItself = true}),
    [](const auto& info) { return std::string(info.param.name); });

// The first show arms the check for the end of the next connection attempt; it asks once, and
// neither later attempts nor a second show ask again.
TEST_F(UpdateNotice, TheCheckAsksOnceAfterTheFirstConnectionAttempt) {
  start();
  testsupport::LoopbackHttpServer versions;
  versions.setResponseBody("[]");
  window_->setVersionEndpoint(versions.baseAddress("version.json"));
  MidiDeviceConnectionDialog& connection = window_->midiDeviceConnectionDialog();
  connection.onStartMIDIConnection();
  EXPECT_TRUE(versions.requests().isEmpty()) << "asked before the window was shown";
  window_->show();
  connection.onStartMIDIConnection();
  ASSERT_EQ(versions.requests().size(), 1);
  EXPECT_TRUE(versions.requests()[0].path.endsWith("/version.json"));
  connection.onStartMIDIConnection();
  window_->hide();
  window_->show();
  connection.onStartMIDIConnection();
  EXPECT_EQ(versions.requests().size(), 1);
}

}  // namespace

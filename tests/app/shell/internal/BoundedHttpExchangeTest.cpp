#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpServer>
#include <QUrl>
#include <memory>
#include <string>

#include "app/shell/internal/BoundedHttpExchange.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using testsupport::LoopbackHttpServer;

// How far an exchange got when its owner lets it go.
enum class ExchangeMoment {
  kLookingUp,    // the host's name is still being looked up
  kConnecting,   // the connection is on its way
  kHandshaking,  // the server took the connection and never answers the TLS greeting
  kUnanswered,   // the server took the request and never answers
  kMidBody,      // the head and part of the body are in, the server holds the rest
  kFinished,     // the answer is in and done has run
};

struct ExchangeLifetimeCase {
  const char* name;
  ExchangeMoment moment;
  // The server saw the connection, so it must see it close.
  bool connected;
  // The runs of done: only an exchange that got to its end calls it.
  int calls;
};

void PrintTo(const ExchangeLifetimeCase& lifetime, std::ostream* out) {
  *out << lifetime.name;
}

// What the owner of an exchange holds for done, as the version check and the waiting usage
// event do: the loop done quits, which goes before the exchange, and here done's count.
struct ExchangeOwner {
  explicit ExchangeOwner(int* count) : calls(count) {}
  QEventLoop loop;
  int* calls;
};

// A name's lookup goes on in Qt's pool after the socket that asked for it is gone, and one still
// running when a test process exits (its application never freed) crashes in Qt's exit. A second
// lookup of the same name is held until the first ends, so its answer marks that end.
void waitForTheLookupOf(const QString& name) {
  bool answered = false;
  QObject context;
  QHostInfo::lookupHost(name, &context, [&answered](const QHostInfo&) { answered = true; });
  EXPECT_TRUE(testsupport::runEventsUntil([&answered] { return answered; }));
}

const QString kLookedUpHost = QStringLiteral("localhost");

// Far past every wait here: no exchange ends by its time limit.
constexpr int kExchangeTimeLimitMs = 60000;

class ExchangeLifetime : public testing::TestWithParam<ExchangeLifetimeCase> {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  // The exchange, started against server_ and brought to the case's moment.
  std::unique_ptr<BoundedHttpExchange> reach(ExchangeMoment moment) {
    QUrl url(server_->baseAddress(QStringLiteral("version.json")));
    if (moment == ExchangeMoment::kLookingUp) url.setHost(kLookedUpHost);
    if (moment == ExchangeMoment::kHandshaking) url.setScheme(QStringLiteral("https"));
    auto exchange = std::make_unique<BoundedHttpExchange>("GET", url, 1024);
    exchange->start(kExchangeTimeLimitMs, [owner = owner_.get()] {
      ++*owner->calls;
      owner->loop.quit();
    });
    const BoundedHttpExchange& started = *exchange;
    bool reached = true;
    switch (moment) {
      case ExchangeMoment::kLookingUp:
      case ExchangeMoment::kConnecting:
        break;
      case ExchangeMoment::kHandshaking:
        reached = testsupport::runEventsUntil([this] { return server_->bytesReceived() > 0; });
        break;
      case ExchangeMoment::kUnanswered:
        reached = server_->waitForRequests(1, 10000);
        break;
      case ExchangeMoment::kMidBody:
        reached = testsupport::runEventsUntil([&started] { return started.status() == 200; });
        break;
      case ExchangeMoment::kFinished:
        reached = testsupport::runEventsUntil([this] { return calls_ == 1; });
        break;
    }
    EXPECT_TRUE(reached);
    return exchange;
  }

  void SetUp() override {
    const ExchangeMoment moment = GetParam().moment;
    server_ = std::make_unique<LoopbackHttpServer>(moment == ExchangeMoment::kHandshaking ||
                                                   moment == ExchangeMoment::kUnanswered);
    if (moment == ExchangeMoment::kMidBody) {
      server_->setRawResponse("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
    }
  }

  std::unique_ptr<LoopbackHttpServer> server_;
  int calls_ = 0;
  std::unique_ptr<ExchangeOwner> owner_ = std::make_unique<ExchangeOwner>(&calls_);
};

// An exchange destroyed with its connection up heard its socket's close as it went: it stopped
// its destroyed timer and called done after done was gone, and done quit the owner's event loop,
// which its owner had destroyed first.
TEST_P(ExchangeLifetime, DestroyedItClosesItsConnectionAndCallsNothing) {
  std::unique_ptr<BoundedHttpExchange> exchange = reach(GetParam().moment);
  owner_.reset();
  exchange.reset();
  EXPECT_EQ(calls_, GetParam().calls);
  if (GetParam().moment == ExchangeMoment::kLookingUp) waitForTheLookupOf(kLookedUpHost);
  if (GetParam().connected) {
    EXPECT_TRUE(server_->waitForClosedConnections(1, 10000));
  }
  EXPECT_EQ(calls_, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Moments, ExchangeLifetime,
                         testing::Values(ExchangeLifetimeCase{.name = "LookingUp",
                                                              .moment = ExchangeMoment::kLookingUp,
                                                              .connected = false,
                                                              .calls = 0},
                                         ExchangeLifetimeCase{.name = "Connecting",
                                                              .moment = ExchangeMoment::kConnecting,
                                                              .connected = false,
                                                              .calls = 0},
                                         ExchangeLifetimeCase{
                                             .name = "Handshaking",
                                             .moment = ExchangeMoment::kHandshaking,
                                             .connected = true,
                                             .calls = 0},
                                         ExchangeLifetimeCase{.name = "Unanswered",
                                                              .moment = ExchangeMoment::kUnanswered,
                                                              .connected = true,
                                                              .calls = 0},
                                         ExchangeLifetimeCase{.name = "MidBody",
                                                              .moment = ExchangeMoment::kMidBody,
                                                              .connected = true,
                                                              .calls = 0},
                                         ExchangeLifetimeCase{.name = "Finished",
                                                              .moment = ExchangeMoment::kFinished,
                                                              .connected = true,
                                                              .calls = 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each road by which an exchange comes to its end, and what the server does on it.
enum class EndingRoad {
  kAnswered,     // a whole answer framed by its length
  kServerClose,  // an answer whose body runs until the server closes
  kTooLong,      // a body past the exchange's limit
  kMalformed,    // bytes that are no HTTP answer
  kTimeLimit,    // a server that never answers
  kRefused,      // no server at the port
  kNoHost,       // an address without a host, whose lookup fails
};

struct EndingRoadCase {
  const char* name;
  EndingRoad road;
  BoundedHttpExchange::Outcome outcome;
  // The exchange's end closes a connection the server holds, which the server must see close.
  bool closesConnection;
};

void PrintTo(const EndingRoadCase& road, std::ostream* out) {
  *out << road.name;
}

constexpr qint64 kEndingBodyLimit = 1024;
// The time limit's road ends by it, well within the waits; the others never meet theirs.
constexpr int kEndingTimeLimitMs = 300;

class ExchangeDeletedByItsDone : public testing::TestWithParam<EndingRoadCase> {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  void SetUp() override {
    const EndingRoad road = GetParam().road;
    server_ = std::make_unique<LoopbackHttpServer>(road == EndingRoad::kTimeLimit);
    switch (road) {
      case EndingRoad::kServerClose:
        server_->setRawResponse("HTTP/1.1 200 OK\r\n\r\nnull", true);
        break;
      case EndingRoad::kTooLong:
        server_->setResponseBody(QByteArray(2 * kEndingBodyLimit, '7'));
        break;
      case EndingRoad::kMalformed:
        server_->setRawResponse("not an answer\r\n\r\n");
        break;
      default:
        break;
    }
  }

  QUrl address() const {
    QUrl url(server_->baseAddress(QStringLiteral("version.json")));
    if (GetParam().road == EndingRoad::kRefused) {
      // A port just given up by a listener of this test, which nothing else has taken yet.
      QTcpServer closed;
      EXPECT_TRUE(closed.listen(QHostAddress::LocalHost));
      url.setPort(closed.serverPort());
    }
    if (GetParam().road == EndingRoad::kNoHost) url.setHost(QString());
    return url;
  }

  std::unique_ptr<LoopbackHttpServer> server_;
};

// done deleting its exchange used to free it under its own reading loop, which then read the
// freed outcome, and under the socket's and the timer's signals, whose code went on in them.
TEST_P(ExchangeDeletedByItsDone, EndsWithoutTouchingItselfAfterDone) {
  auto* exchange = new BoundedHttpExchange("GET", address(), kEndingBodyLimit);
  int calls = 0;
  BoundedHttpExchange::Outcome outcome = BoundedHttpExchange::Outcome::kRunning;
  const bool timed = GetParam().road == EndingRoad::kTimeLimit;
  exchange->start(timed ? kEndingTimeLimitMs : kExchangeTimeLimitMs, [exchange, &calls, &outcome] {
    ++calls;
    outcome = exchange->outcome();
    delete exchange;
  });
  ASSERT_TRUE(testsupport::runEventsUntil([&calls] { return calls > 0; }));
  EXPECT_EQ(outcome, GetParam().outcome);
  // What the socket still reports of its close reaches no one.
  if (GetParam().closesConnection) {
    EXPECT_TRUE(server_->waitForClosedConnections(1, 10000));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ExchangeDeletedByItsDone,
    testing::Values(EndingRoadCase{.name = "Answered",
                                   .road = EndingRoad::kAnswered,
                                   .outcome = BoundedHttpExchange::Outcome::kAnswered,
                                   .closesConnection = true},
                    EndingRoadCase{.name = "ServerClose",
                                   .road = EndingRoad::kServerClose,
                                   .outcome = BoundedHttpExchange::Outcome::kAnswered,
                                   .closesConnection = false},
                    EndingRoadCase{.name = "TooLong",
                                   .road = EndingRoad::kTooLong,
                                   .outcome = BoundedHttpExchange::Outcome::kTooLong,
                                   .closesConnection = true},
                    EndingRoadCase{.name = "Malformed",
                                   .road = EndingRoad::kMalformed,
                                   .outcome = BoundedHttpExchange::Outcome::kFailed,
                                   .closesConnection = true},
                    EndingRoadCase{.name = "TimeLimit",
                                   .road = EndingRoad::kTimeLimit,
                                   .outcome = BoundedHttpExchange::Outcome::kTimedOut,
                                   .closesConnection = true},
                    EndingRoadCase{.name = "Refused",
                                   .road = EndingRoad::kRefused,
                                   .outcome = BoundedHttpExchange::Outcome::kFailed,
                                   .closesConnection = false},
                    EndingRoadCase{.name = "NoHost",
                                   .road = EndingRoad::kNoHost,
                                   .outcome = BoundedHttpExchange::Outcome::kFailed,
                                   .closesConnection = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

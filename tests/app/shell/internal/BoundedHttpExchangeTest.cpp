#include <gtest/gtest.h>

#include <QEventLoop>
#include <QHostInfo>
#include <QUrl>
#include <memory>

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

}  // namespace

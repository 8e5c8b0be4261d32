#include "app/shell/internal/BoundedHttpExchange.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>

namespace {

// What the socket holds between two reads, and what one read takes.
constexpr qint64 kReadStep = 16 * 1024;
// The time limit's step: a gap between two ticks counts as no more than two of them.
constexpr int kTickMs = 50;

}  // namespace

BoundedHttpExchange::BoundedHttpExchange(QByteArray method, QUrl url, qint64 bodyLimit)
    : method_(std::move(method)), url_(std::move(url)), answer_(bodyLimit, method_ == "HEAD") {
  connect(&ticks_, &QTimer::timeout, this, [this] { tick(); });
}

// The socket still reports its close as it goes, after this exchange's members are gone:
// unheard, it reaches neither the half-destroyed exchange nor done, whose loop may be gone.
BoundedHttpExchange::~BoundedHttpExchange() {
  if (socket_) socket_->disconnect(this);
}

void BoundedHttpExchange::setHeader(const QByteArray& name, const QByteArray& value) {
  headers_.append({name, value});
}

QByteArray BoundedHttpExchange::requestBytes() const {
  QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url_.hasQuery()) target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  if (url_.port() != -1) host += ':' + QByteArray::number(url_.port());
  QByteArray request = method_ + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
  for (const auto& [name, value] : headers_) request += name + ": " + value + "\r\n";
  if (!body_.isEmpty() || method_ == "PUT" || method_ == "POST") {
    request += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n";
  }
  // One answer a connection, in the plain form the reader's limits count.
  request += "Accept-Encoding: identity\r\nConnection: close\r\n\r\n";
  return request + body_;
}

void BoundedHttpExchange::start(int timeoutMs, std::function<void()> done) {
  done_ = std::move(done);
  limitMs_ = timeoutMs;
  clock_.start();
  ticks_.start(kTickMs);
  const bool encrypted = url_.scheme() == QLatin1String("https");
  if (!encrypted && url_.scheme() != QLatin1String("http")) {
    finish(Outcome::kFailed, QStringLiteral("Not an HTTP address: ") + url_.toDisplayString());
    return;
  }
  socket_ = encrypted ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
  // Qt's socket stops taking bytes from the system once this much waits unread.
  socket_->setReadBufferSize(kReadStep);
  const auto send = [this] { socket_->write(requestBytes()); };
  connect(socket_.get(), &QTcpSocket::readyRead, this, [this] { readArrived(); });
  connect(socket_.get(), &QTcpSocket::disconnected, this, [this] { connectionEnded(); });
  connect(socket_.get(), &QTcpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) {
              connectionEnded();
            } else {
              finish(Outcome::kFailed, socket_->errorString());
            }
          });
  if (encrypted) {
    auto* secure = static_cast<QSslSocket*>(socket_.get());
    connect(secure, &QSslSocket::encrypted, this, send);
    secure->connectToHostEncrypted(url_.host(), static_cast<quint16>(url_.port(443)));
  } else {
    connect(socket_.get(), &QTcpSocket::connected, this, send);
    socket_->connectToHost(url_.host(), static_cast<quint16>(url_.port(80)));
  }
}

// Counts what passed since the last tick, a gap the thread spent elsewhere as two ticks; the
// count never runs ahead of the clock, so the limit is never cut short.
void BoundedHttpExchange::tick() {
  const qint64 now = clock_.elapsed();
  freeMs_ += std::min<qint64>(now - lastTickMs_, 2 * kTickMs);
  lastTickMs_ = now;
  if (freeMs_ >= limitMs_) finish(Outcome::kTimedOut, QStringLiteral("Request timed out."));
}

void BoundedHttpExchange::readArrived() {
  while (outcome_ == Outcome::kRunning && socket_->bytesAvailable() > 0) {
    switch (answer_.feed(socket_->read(kReadStep))) {
      case HttpAnswerParser::State::kReading:
        break;
      case HttpAnswerParser::State::kComplete:
        finish(Outcome::kAnswered, {});
        break;
      case HttpAnswerParser::State::kTooLong:
        finish(Outcome::kTooLong, answer_.problem());
        break;
      case HttpAnswerParser::State::kMalformed:
        finish(Outcome::kFailed, answer_.problem());
        break;
    }
  }
}

void BoundedHttpExchange::connectionEnded() {
  readArrived();
  if (outcome_ != Outcome::kRunning) return;
  if (answer_.close() == HttpAnswerParser::State::kComplete) {
    finish(Outcome::kAnswered, {});
  } else {
    finish(Outcome::kFailed, answer_.problem());
  }
}

void BoundedHttpExchange::finish(Outcome outcome, const QString& error) {
  if (outcome_ != Outcome::kRunning) return;
  outcome_ = outcome;
  errorString_ = error;
  ticks_.stop();
  // Closes the connection at once and drops whatever the socket still holds.
  if (socket_) socket_->abort();
  // Queued, with the exchange as its context: done may delete the exchange, and it runs with
  // none of the exchange's own code, nor its socket's or timer's, left to return into. An
  // exchange deleted before done's turn drops the call.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (const std::function<void()> done = std::exchange(done_, nullptr)) done();
      },
      Qt::QueuedConnection);
}

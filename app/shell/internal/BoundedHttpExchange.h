#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

#include "app/shell/internal/HttpAnswerParser.h"

class QTcpSocket;

// One HTTP/1.1 request on a connection of its own, its answer read on the calling thread and
// never past its limits: at a limit or at the time limit the connection is cut on the spot and
// nothing more is read. Qt's network access goes on reading a chunked body on its own thread
// for as long as a server sends one, past an abort and the deletion of its manager, so no
// answer that may be hostile is read through it.
class BoundedHttpExchange : public QObject {
 public:
  enum class Outcome {
    kRunning,
    kAnswered,  // the whole answer arrived within the limits
    kFailed,    // no connection, a broken one, or an answer that is no HTTP
    kTooLong,   // cut off at a limit
    kTimedOut,  // cut off at the time limit; body() holds what had arrived
  };

  BoundedHttpExchange(QByteArray method, QUrl url, qint64 bodyLimit);
  // At any point of the exchange: closes the connection and calls nothing.
  ~BoundedHttpExchange() override;

  // Beside Host, Content-Length, Accept-Encoding and Connection, which the exchange writes.
  void setHeader(const QByteArray& name, const QByteArray& value);
  void setBody(const QByteArray& body) { body_ = body; }
  // Connects and sends; done runs once, with the connection already closed, when the answer is
  // in or cut off, at the latest once the calling thread has been free for timeoutMs. Time in
  // which other work holds the thread counts as no more than two ticks: the exchange makes no
  // progress then, and a window busy for seconds would otherwise cut its request off on its
  // first free moment, before it was even written. done runs from the thread's event loop in a
  // turn of its own, never from inside start or the exchange's own handling, so done, like any
  // other code, may delete the exchange outright; outcome() holds the end as soon as it is known.
  void start(int timeoutMs, std::function<void()> done);

  Outcome outcome() const { return outcome_; }
  QString errorString() const { return errorString_; }
  // 0 until the status line has arrived.
  int status() const { return answer_.status(); }
  QByteArray header(QByteArrayView name) const { return answer_.header(name); }
  const QByteArray& body() const { return answer_.body(); }

 private:
  QByteArray requestBytes() const;
  void readArrived();
  void connectionEnded();
  void finish(Outcome outcome, const QString& error);
  void tick();

  const QByteArray method_;
  const QUrl url_;
  QList<std::pair<QByteArray, QByteArray>> headers_;
  QByteArray body_;
  HttpAnswerParser answer_;
  std::unique_ptr<QTcpSocket> socket_;
  QTimer ticks_;
  QElapsedTimer clock_;
  qint64 lastTickMs_ = 0;
  // Time the thread was free for the exchange, and the limit on it.
  qint64 freeMs_ = 0;
  qint64 limitMs_ = 0;
  std::function<void()> done_;
  Outcome outcome_ = Outcome::kRunning;
  QString errorString_;
};

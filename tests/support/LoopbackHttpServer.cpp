#include "tests/support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace testsupport {

LoopbackHttpServer::LoopbackHttpServer(bool silent) : silent_(silent) {
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    }
  });
}

QString LoopbackHttpServer::baseAddress(const QString& prefix) const {
  return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()) + prefix;
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
  QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
  for (;;) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) break;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) {
        request.headers[lines[i].left(colon).trimmed().toLower()] =
            lines[i].mid(colon + 1).trimmed();
      }
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length) break;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    requests_.append(request);
    if (!silent_) answer(socket);
  }
  socket->setProperty("pending", buffer);
}

void LoopbackHttpServer::answer(QTcpSocket* socket) {
  if (!rawResponse_.isEmpty()) {
    socket->write(rawResponse_);
  } else if (endlessBody_) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(Q_INT64_C(1) << 32) + "\r\n\r\n");
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { streamTo(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { ++closedStreams_; });
    streamTo(socket);
  } else {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(responseBody_.size()) + "\r\n\r\n" + responseBody_);
  }
}

// Keeps a little queued, so what was streamed is what the client let through.
void LoopbackHttpServer::streamTo(QTcpSocket* socket) {
  static const QByteArray kChunk(64 * 1024, '7');
  while (socket->state() == QAbstractSocket::ConnectedState &&
         socket->bytesToWrite() < kChunk.size()) {
    socket->write(kChunk);
    bytesStreamed_ += kChunk.size();
  }
}

// The server's waits poll the loop rather than sleep in it: a sleeping wait (the suites' shared
// one) missed the close of a stream the client had cut off, under ThreadSanitizer.
bool LoopbackHttpServer::waitForClosedStreams(int count, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (closedStreams_ < count && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return closedStreams_ >= count;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (requests_.size() < count && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return requests_.size() >= count;
}

}  // namespace testsupport

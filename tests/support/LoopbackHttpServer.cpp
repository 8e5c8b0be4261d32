/*
 * Serves scripted HTTP answers over loopback sockets. Arriving bytes collect per socket until a
 * whole request is there, which is recorded and then, unless the server is silent, answered with
 * raw bytes, an endless stream or a 200 with the set body. Sockets, requests and waits belong to
 * the event loop's thread; an endless answer moves to a thread of its own, which shares only
 * atomic counters and the stop flag with it. The waits spin that loop, since nothing is read or
 * recorded without it.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <utility>

namespace testsupport {

LoopbackHttpServer::LoopbackHttpServer(bool silent) : silent_(silent) {
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this] { ++closedConnections_; });
    }
  });
}

// The flag must be set before the joins: a stream whose client stays connected ends only when it
// sees it.
LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  for (std::thread& streamer : streamers_) streamer.join();
}

QString LoopbackHttpServer::baseAddress(const QString& prefix) const {
  return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()) + prefix;
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
  const QByteArray arrived = socket->readAll();
  bytesReceived_ += arrived.size();
  // A request may arrive in several reads, so the unfinished rest waits in a property of its
  // socket and is put before the new bytes.
  QByteArray buffer = socket->property("pending").toByteArray() + arrived;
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
    // The body is not all here yet: the buffer stays whole and the head is parsed again at the
    // next read. With headEnd at 100 and a length of 20, the request needs 124 bytes.
    if (buffer.size() < headEnd + 4 + length) break;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    requests_.append(request);
    // The exchange empties then_, so it runs once; the zero timer delays it until the event loop
    // is back in control, after this read is handled.
    if (then_ && requests_.size() == thenCount_)
      QTimer::singleShot(0, this, std::exchange(then_, {}));
    if (!silent_) answer(socket);
  }
  socket->setProperty("pending", buffer);
}

void LoopbackHttpServer::answer(QTcpSocket* socket) {
  if (!rawResponse_.isEmpty()) {
    socket->write(rawResponse_);
    if (closeAfterRaw_) {
      // The server's own close is no client's.
      socket->disconnect(this);
      socket->disconnectFromHost();
    }
  } else if (endless_) {
    // The connection passes to the streaming thread, which holds a descriptor of its own and
    // counts the client's close.
    const int descriptor = ::dup(static_cast<int>(socket->socketDescriptor()));
    socket->disconnect(this);
    socket->abort();
    // Deletion has to wait for the event loop, as readFrom still sets a property on this socket
    // after the answer.
    socket->deleteLater();
    if (descriptor >= 0) {
      streamers_.emplace_back(
          [this, descriptor, framing = framing_] { stream(descriptor, framing); });
    }
    // Held as a window's work would hold it, while the stream pours in.
    QElapsedTimer busy;
    busy.start();
    // Spins without processing events, so nothing else on this thread runs until busyMs_ has
    // passed.
    while (!busy.hasExpired(busyMs_)) {
    }
  } else {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(responseBody_.size()) + "\r\n\r\n" + responseBody_);
  }
}

namespace {

QByteArray endlessHead(LoopbackHttpServer::Endless framing) {
  QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
  if (framing == LoopbackHttpServer::Endless::kLengthFramed) {
    head += "Content-Length: " + QByteArray::number(Q_INT64_C(1) << 32) + "\r\n";
  } else {
    head += "Transfer-Encoding: chunked\r\n";
  }
  return head + "\r\n";
}

// What the stream sends next: the drip is one byte of body in a chunk of its own.
QByteArray nextPiece(LoopbackHttpServer::Endless framing) {
  static const QByteArray kBody(1024 * 1024, '7');
  static const QByteArray kChunk = QByteArray::number(kBody.size(), 16) + "\r\n" + kBody + "\r\n";
  switch (framing) {
    case LoopbackHttpServer::Endless::kLengthFramed:
      return kBody;
    case LoopbackHttpServer::Endless::kChunked:
      return kChunk;
    case LoopbackHttpServer::Endless::kDripping:
      return "1\r\n7\r\n";
  }
  return {};
}

// True once the client closed or reset the connection.
bool clientGone(int descriptor, short events) {
  if (events & (POLLERR | POLLHUP | POLLRDHUP)) return true;
  if (!(events & POLLIN)) return false;
  char byte = 0;
  // Readable can mean more data or the end of the stream: recv returns 0 only for the end. A byte
  // it does read is dropped.
  const ssize_t got = ::recv(descriptor, &byte, 1, MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

// Runs on a streamer thread and owns the descriptor, which it closes at the end. Non-blocking
// sends keep a client that stops reading from holding up the check of stopping_.
void LoopbackHttpServer::stream(int descriptor, Endless framing) {
  using Clock = std::chrono::steady_clock;
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  QByteArray pending = endlessHead(framing);
  qsizetype sent = 0;
  qint64 streamed = 0;
  Clock::time_point nextDrip = Clock::now();
  bool gone = false;
  while (!gone && !stopping_) {
    const bool capped = streamed >= kStreamCap;
    // The next piece is taken only once the last went out whole, so a partial send never breaks
    // the chunk framing.
    if (sent == pending.size() && !capped &&
        (framing != Endless::kDripping || Clock::now() >= nextDrip)) {
      pending = nextPiece(framing);
      sent = 0;
      nextDrip = Clock::now() + std::chrono::milliseconds(kDripIntervalMs);
    }
    // Past the cap nothing more is sent, but the loop goes on watching for the client's close.
    const bool writing = sent < pending.size() && !capped;
    pollfd watch{descriptor, static_cast<short>(POLLIN | POLLRDHUP | (writing ? POLLOUT : 0)), 0};
    // Short waits: a stop of the server and the next drip are never far off.
    ::poll(&watch, 1, writing ? 50 : 10);
    if (clientGone(descriptor, watch.revents)) break;
    if (!writing || !(watch.revents & POLLOUT)) continue;
    const ssize_t written =
        ::send(descriptor, pending.constData() + sent, pending.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += written;
      streamed += written;
      bytesStreamed_ += written;
    } else if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      gone = true;
    }
  }
  ::close(descriptor);
  // When the server is stopping, the close is its own and is not counted.
  if (!stopping_) ++closedConnections_;
}

// The server's waits poll the loop rather than sleep in it: a sleeping wait (the suites' shared
// one) missed the close of a stream the client had cut off, under ThreadSanitizer.
bool LoopbackHttpServer::waitForClosedConnections(int count, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (closedConnections_ < count && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return closedConnections_ >= count;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (requests_.size() < count && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return requests_.size() >= count;
}

}  // namespace testsupport

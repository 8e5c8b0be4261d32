#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QTcpSocket;

namespace testsupport {

// An HTTP server on 127.0.0.1 that records each request and answers 200 with "null", or,
// when silent, reads requests and never answers. A test may script another answer: bytes
// sent as they stand, or a body that never ends. It runs on the thread that made it, so the
// code under test must let that thread's event loop run; a body that never ends is written by
// a thread of its own, as fast as the client takes it, whatever that event loop does.
class LoopbackHttpServer : public QObject {
 public:
  struct Request {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };
  // How an endless answer frames its body: behind a Content-Length of 4 GiB, in chunks of
  // 64 KiB, or one byte a chunk every kDripIntervalMs.
  enum class Endless { kLengthFramed, kChunked, kDripping };

  explicit LoopbackHttpServer(bool silent = false);
  ~LoopbackHttpServer() override;

  // What later answers carry in place of "null".
  void setResponseBody(const QByteArray& body) { responseBody_ = body; }
  // Later answers are these bytes, status line and headers included; the server then holds
  // the connection, or closes it.
  void setRawResponse(const QByteArray& response, bool thenClose = false) {
    rawResponse_ = response;
    closeAfterRaw_ = thenClose;
  }
  // Later answers stream a body that never ends, for as long as the client reads, but stop
  // sending once kStreamCap bytes went out, so a client that never cuts it costs a test no
  // more than that.
  void setEndlessBody(Endless framing = Endless::kLengthFramed) {
    endless_ = true;
    framing_ = framing;
  }
  static constexpr qint64 kStreamCap = qint64{256} << 20;
  // After it starts an endless answer, holds its thread busy for ms, as a window busy with
  // other work would be while the answer pours in.
  void setBusyAfterEndlessAnswer(int ms) { busyMs_ = ms; }
  static constexpr int kDripIntervalMs = 20;
  // Far above the kernel's buffers of a loopback connection and the few kilobytes a client
  // reads before its cut, far below kStreamCap: the most a stream that was cut off at its limit
  // can have handed over.
  static constexpr qint64 kCutOffBound = qint64{48} << 20;
  // Bytes handed to the sockets of endless answers so far.
  qint64 bytesStreamed() const { return bytesStreamed_; }
  // Runs the event loop until count clients closed their connection (an endless answer's
  // included) or timeoutMs passed.
  bool waitForClosedConnections(int count, int timeoutMs);
  // Bytes the clients sent so far, whole requests or not.
  qint64 bytesReceived() const { return bytesReceived_; }
  // "http://127.0.0.1:<port>/" + prefix.
  QString baseAddress(const QString& prefix) const;
  const QList<Request>& requests() const { return requests_; }
  // Runs the event loop until count requests arrived or timeoutMs passed; false on timeout.
  bool waitForRequests(int count, int timeoutMs);
  // Runs then from the event loop once count requests have arrived, as a user acting while the
  // server holds them would.
  void onRequests(int count, std::function<void()> then) {
    thenCount_ = count;
    then_ = std::move(then);
  }

 private:
  void readFrom(QTcpSocket* socket);
  void answer(QTcpSocket* socket);
  // Writes an endless answer on a copy of the socket's descriptor until the client closes it
  // or the server goes.
  void stream(int descriptor, Endless framing);

  QTcpServer server_;
  bool silent_;
  QByteArray responseBody_ = "null";
  QByteArray rawResponse_;
  bool closeAfterRaw_ = false;
  bool endless_ = false;
  Endless framing_ = Endless::kLengthFramed;
  int busyMs_ = 0;
  std::atomic<qint64> bytesStreamed_{0};
  std::atomic<int> closedConnections_{0};
  qint64 bytesReceived_ = 0;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> streamers_;
  QList<Request> requests_;
  int thenCount_ = 0;
  std::function<void()> then_;
};

}  // namespace testsupport

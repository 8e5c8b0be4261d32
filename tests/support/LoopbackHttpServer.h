#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

// An HTTP server on 127.0.0.1 that records each request and answers 200 with "null", or,
// when silent, reads requests and never answers. A test may script another answer: bytes
// sent as they stand, or a body that never ends. It runs on the thread that made it, so the
// code under test must let that thread's event loop run.
class LoopbackHttpServer : public QObject {
 public:
  struct Request {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };

  explicit LoopbackHttpServer(bool silent = false);

  // What later answers carry in place of "null".
  void setResponseBody(const QByteArray& body) { responseBody_ = body; }
  // Later answers are these bytes, status line and headers included.
  void setRawResponse(const QByteArray& response) { rawResponse_ = response; }
  // Later answers promise a body of 4 GiB and stream it for as long as the client reads.
  void setEndlessBody() { endlessBody_ = true; }
  // Far below the endless body's 4 GiB and far above what the kernel's buffers and a network
  // thread reading on before a busy client's cut reaches it take in: the most a stream that
  // was cut off can have handed over.
  static constexpr qint64 kCutOffBound = qint64{512} << 20;
  // Body bytes handed to the sockets of endless answers so far.
  qint64 bytesStreamed() const { return bytesStreamed_; }
  // Runs the event loop until count clients closed an endless answer or timeoutMs passed.
  bool waitForClosedStreams(int count, int timeoutMs);
  // "http://127.0.0.1:<port>/" + prefix.
  QString baseAddress(const QString& prefix) const;
  const QList<Request>& requests() const { return requests_; }
  // Runs the event loop until count requests arrived or timeoutMs passed; false on timeout.
  bool waitForRequests(int count, int timeoutMs);

 private:
  void readFrom(QTcpSocket* socket);
  void answer(QTcpSocket* socket);
  void streamTo(QTcpSocket* socket);

  QTcpServer server_;
  bool silent_;
  QByteArray responseBody_ = "null";
  QByteArray rawResponse_;
  bool endlessBody_ = false;
  qint64 bytesStreamed_ = 0;
  int closedStreams_ = 0;
  QList<Request> requests_;
};

}  // namespace testsupport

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
// when silent, reads requests and never answers. It runs on the thread that made it, so the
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
  // "http://127.0.0.1:<port>/" + prefix.
  QString baseAddress(const QString& prefix) const;
  const QList<Request>& requests() const { return requests_; }
  // Runs the event loop until count requests arrived or timeoutMs passed; false on timeout.
  bool waitForRequests(int count, int timeoutMs);

 private:
  void readFrom(QTcpSocket* socket);

  QTcpServer server_;
  bool silent_;
  QByteArray responseBody_ = "null";
  QList<Request> requests_;
};

}  // namespace testsupport

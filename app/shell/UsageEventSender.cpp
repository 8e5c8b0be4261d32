#include "app/shell/UsageEventSender.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "app/shell/internal/shellLog.h"

namespace {

const QString kTimeFormat = QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz");

// One path segment whatever the text holds: "/", "?", "#" and "%" are escaped, and dots too,
// so no id can climb out of its own folder.
QString pathSegment(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), "."));
}

}  // namespace

std::shared_ptr<UsageEventSender> UsageEventSender::instance() {
  static const std::shared_ptr<UsageEventSender> sender(new UsageEventSender);
  return sender;
}

UsageEventSender::UsageEventSender() : baseAddress_(QStringLiteral(SF_USAGE_EVENT_BASE_ADDRESS)) {
  setBaseAddress(baseAddress_);
}

void UsageEventSender::setBaseAddress(const QString& address) {
  baseAddress_ = address;
  if (!baseAddress_.isEmpty() && !baseAddress_.endsWith('/')) baseAddress_ += '/';
}

bool UsageEventSender::mustDrop(const QStringList& keys, const QStringList& values) const {
  return !sendingAllowed_ || keys.size() != values.size() || baseAddress_.isEmpty();
}

QNetworkRequest UsageEventSender::makeRequest(const QString& name) const {
  const QString address = baseAddress_ + pathSegment(userId_) + "/" + pathSegment(name) + "/" +
                          QDateTime::currentDateTime().toString(kTimeFormat) + ".json";
  QNetworkRequest request{QUrl(address)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
  // An event goes to the database it was meant for or nowhere: a redirect is an answer.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  return request;
}

QByteArray UsageEventSender::makeBody(const QStringList& keys, const QStringList& values) {
  QJsonObject object;
  for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) object[keys[i]] = values[i];
  return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void UsageEventSender::logReply(QNetworkReply* reply) {
  if (reply == nullptr) return;
  if (reply->error() != QNetworkReply::NoError) {
    qCDebug(usageLog) << reply->errorString();
  } else {
    qCDebug(usageLog) << QString::fromUtf8(reply->read(kReplyBodyLimit));
  }
}

QNetworkReply* UsageEventSender::put(QNetworkAccessManager& network, const QString& name,
                                     const QStringList& keys, const QStringList& values) const {
  QNetworkReply* reply = network.put(makeRequest(name), makeBody(keys, values));
  // The network stops reading once the buffer is full, so a reply that streams on costs
  // nothing while it waits to be cut off here.
  reply->setReadBufferSize(kReplyBodyLimit);
  connect(reply, &QNetworkReply::readyRead, reply, [reply] {
    if (reply->bytesAvailable() >= kReplyBodyLimit) {
      qCDebug(usageLog) << "Reply too long, cut off.";
      reply->abort();
    }
  });
  return reply;
}

void UsageEventSender::sendEvent(const QString& name, const QStringList& keys,
                                 const QStringList& values) {
  if (mustDrop(keys, values)) return;
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, name, keys, values] { sendEvent(name, keys, values); }, Qt::QueuedConnection);
    return;
  }
  auto* network = new QNetworkAccessManager;
  QNetworkReply* reply = put(*network, name, keys, values);
  QPointer<QTimer> timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(reply, &QNetworkReply::finished, this, [reply, network, timer] {
    logReply(reply);
    if (timer) {
      timer->stop();
      timer->deleteLater();
    }
    reply->deleteLater();
    network->deleteLater();
  });
  connect(timer, &QTimer::timeout, this, [reply, timer] {
    if (reply->isRunning()) {
      qCDebug(usageLog) << "Request timed out.";
      // Aborting finishes the reply, whose handler releases the rest.
      reply->abort();
    }
    timer->deleteLater();
  });
  // The request starts only when this thread's event loop runs again, which a busy start of
  // the window may hold back for seconds: the time limit counts from then, or a request could be
  // cut off before it was ever sent.
  QMetaObject::invokeMethod(
      timer, [timer] { timer->start(kReplyTimeoutMs); }, Qt::QueuedConnection);
}

void UsageEventSender::sendEventAndWait(const QString& name, const QStringList& keys,
                                        const QStringList& values) {
  if (mustDrop(keys, values)) return;
  auto* network = new QNetworkAccessManager;
  QNetworkReply* reply = put(*network, name, keys, values);
  QEventLoop loop;
  QTimer::singleShot(kWaitTimeoutMs, &loop, &QEventLoop::quit);
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (reply->isRunning()) loop.exec();
  logReply(reply);
  // The manager owns the reply and takes it along.
  network->deleteLater();
}

/*
 * Builds a JSON document and a PUT address for each usage event and runs the request in one of two
 * ways. sendEvent moves to the sender's thread, keeps the running exchange in running_ and lets
 * its completion remove it; sendEventAndWait runs a local event loop on the caller's thread. Both
 * pass mustDrop first, and quitting the application closes that gate and deletes what still runs.
 */
#include "app/shell/UsageEventSender.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>
#include <utility>

#include "app/shell/internal/BoundedHttpExchange.h"
#include "app/shell/internal/shellLog.h"

namespace {

// The time names the document, largest unit first so that names sort by time. The milliseconds
// keep quick repeats of one event apart.
const QString kTimeFormat = QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz");

// One path segment whatever the text holds: "/", "?", "#" and "%" are escaped, and dots too,
// so no id can climb out of its own folder.
QString pathSegment(const QString& text) {
  // For example, "a/../b" becomes "a%2F%2E%2E%2Fb".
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
  // makeRequest appends the id directly, so the slash must be there. An empty address stays empty,
  // which mustDrop relies on.
  if (!baseAddress_.isEmpty() && !baseAddress_.endsWith('/')) baseAddress_ += '/';
}

bool UsageEventSender::mustDrop(const QStringList& keys, const QStringList& values) const {
  return !sendingAllowed_ || keys.size() != values.size() || baseAddress_.isEmpty();
}

std::unique_ptr<BoundedHttpExchange> UsageEventSender::makeRequest(const QString& name,
                                                                   const QByteArray& body) const {
  // The id and the time are read here, so an event from another thread carries the time it reached
  // this one.
  const QString address = baseAddress_ + pathSegment(userId_) + "/" + pathSegment(name) + "/" +
                          QDateTime::currentDateTime().toString(kTimeFormat) + ".json";
  // An event goes to the database it was meant for or nowhere: a redirect is an answer, never
  // followed.
  auto exchange = std::make_unique<BoundedHttpExchange>("PUT", QUrl(address), kReplyBodyLimit);
  exchange->setHeader("Content-Type", "text/plain");
  exchange->setBody(body);
  return exchange;
}

QByteArray UsageEventSender::makeBody(const QStringList& keys, const QStringList& values) {
  QJsonObject object;
  // A repeated key keeps its last value, and every value is written as a JSON string.
  for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) object[keys[i]] = values[i];
  return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void UsageEventSender::logReply(const BoundedHttpExchange& exchange) {
  switch (exchange.outcome()) {
    case BoundedHttpExchange::Outcome::kAnswered:
      qCDebug(usageLog) << exchange.status() << QString::fromUtf8(exchange.body());
      break;
    case BoundedHttpExchange::Outcome::kTooLong:
      qCDebug(usageLog) << "Reply too long, cut off.";
      break;
    case BoundedHttpExchange::Outcome::kRunning:
    case BoundedHttpExchange::Outcome::kFailed:
    case BoundedHttpExchange::Outcome::kTimedOut:
      qCDebug(usageLog) << exchange.errorString();
      break;
  }
}

void UsageEventSender::sendEvent(const QString& name, const QStringList& keys,
                                 const QStringList& values) {
  if (mustDrop(keys, values)) return;
  if (QThread::currentThread() != thread()) {
    // The lambda holds copies, since the caller's lists may be gone when it runs. The second call
    // passes mustDrop again, so an event still queued when sending is turned off is dropped.
    QMetaObject::invokeMethod(
        this, [this, name, keys, values] { sendEvent(name, keys, values); }, Qt::QueuedConnection);
    return;
  }
  watchForQuit();
  // Its own end lets it go, within its time limit.
  BoundedHttpExchange* exchange =
      running_.emplace_back(makeRequest(name, makeBody(keys, values)).release());
  exchange->start(kReplyTimeoutMs, [this, exchange] {
    logReply(*exchange);
    // Taken off the list before the deletion, so stopAtQuit cannot delete it a second time.
    // deleteLater is needed because this callback belongs to the exchange itself.
    std::erase(running_, exchange);
    exchange->deleteLater();
  });
}

// The sender may be made before the application, which exists once an event leaves.
void UsageEventSender::watchForQuit() {
  if (quitWatch_) return;
  quitWatch_ = connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                       [this] { stopAtQuit(); });
}

void UsageEventSender::stopAtQuit() {
  sendingAllowed_ = false;
  // The list is emptied before the deletions, so nothing they set off can change it during the
  // loop. They are immediate because deleteLater would need an event loop.
  for (BoundedHttpExchange* exchange : std::exchange(running_, {})) delete exchange;
}

void UsageEventSender::sendEventAndWait(const QString& name, const QStringList& keys,
                                        const QStringList& values) {
  if (mustDrop(keys, values)) return;
  const std::unique_ptr<BoundedHttpExchange> exchange = makeRequest(name, makeBody(keys, values));
  QEventLoop loop;
  exchange->start(kWaitTimeoutMs, [&loop] { loop.quit(); });
  // A quit before exec has no effect, so an exchange that ended inside start would otherwise leave
  // the loop waiting for good.
  if (exchange->outcome() == BoundedHttpExchange::Outcome::kRunning) loop.exec();
  logReply(*exchange);
}

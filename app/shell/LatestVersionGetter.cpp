#include "app/shell/LatestVersionGetter.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "app/shell/internal/shellLog.h"

namespace {

const char* const kVersionKeys[] = {"major", "minor", "patch", "build"};

// JSON numbers that are not whole read as 0, like the integer conversion does.
int32_t wholeNumber(const QJsonValue& value) {
  return value.toInt(0);
}

}  // namespace

QUrl LatestVersionGetter::endpointUrl() {
  if (QStringLiteral(SF_VERSION_HOST).isEmpty()) return {};
  return QUrl(QStringLiteral("https://%1/version.json").arg(QStringLiteral(SF_VERSION_HOST)));
}

int32_t LatestVersionGetter::getLatestVersion(VersionRecord& version, const QUrl& endpoint) {
  QNetworkAccessManager manager;
  QNetworkRequest request(endpoint);
  // The list comes from the endpoint the build names or from nowhere: a redirect is taken as
  // the answer, and an answer that is no success fails the check below.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = manager.get(request);
  // The network stops reading once this much waits unread, so a reply that streams on is
  // never held in memory beyond the limit.
  reply->setReadBufferSize(kBodyLimit + 1);
  QByteArray bytes;
  const auto takeArrived = [&] { bytes += reply->read(kBodyLimit + 1 - bytes.size()); };
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  // A coarse timer may fire up to 5% early; the wait is a promise to the caller.
  timer.setTimerType(Qt::PreciseTimer);
  connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    takeArrived();
    if (bytes.size() > kBodyLimit) loop.quit();
  });
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(kTimeoutMs);
  if (!reply->isFinished()) loop.exec();
  takeArrived();
  reply->deleteLater();
  if (bytes.size() > kBodyLimit) {
    reply->abort();
    qCDebug(versionLog) << "response is too large";
    return kNetworkError;
  }
  if (reply->error() != QNetworkReply::NoError) {
    qCDebug(versionLog) << "network error:"
                        << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                               reply->error())
                        << reply->errorString();
    return kNetworkError;
  }
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
    qCDebug(versionLog) << "network error: status" << status.toInt()
                        << reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    return kNetworkError;
  }
  if (bytes.isEmpty()) {
    qCDebug(versionLog) << "response is empty";
    return kEmpty;
  }
  return parseVersionJson(bytes, version);
}

int32_t LatestVersionGetter::parseVersionJson(const QByteArray& bytes, VersionRecord& version) {
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isArray()) {
    qCDebug(versionLog) << "json is not array";
    return kNotNumber;
  }
  const QJsonArray entries = document.array();
  if (entries.isEmpty()) {
    qCDebug(versionLog) << "json is empty";
    return kEmpty;
  }
  int32_t bestId = -1;
  for (const QJsonValue& value : entries) {
    const QJsonObject entry = value.toObject();
    if (!entry.value("ID").isDouble()) {
      qCDebug(versionLog) << "id not found";
      return kIdMissing;
    }
    if (!hasVersionKeys(entry)) return kKeyMissing;
    if (!hasIntValues(entry)) return kNotNumber;
    const int32_t id = wholeNumber(entry.value("ID"));
    if (id > bestId) {
      bestId = id;
      version = {id, wholeNumber(entry.value("major")), wholeNumber(entry.value("minor")),
                 wholeNumber(entry.value("patch")), wholeNumber(entry.value("build"))};
    }
  }
  if (bestId == -1) {
    qCDebug(versionLog) << "version is not updated";
    return kEmpty;
  }
  return kFound;
}

bool LatestVersionGetter::hasVersionKeys(const QJsonObject& entry) {
  for (const char* key : kVersionKeys) {
    if (!entry.contains(QLatin1String(key))) {
      qCDebug(versionLog) << "key not found";
      return false;
    }
  }
  return true;
}

bool LatestVersionGetter::hasIntValues(const QJsonObject& entry) {
  for (const char* key : kVersionKeys) {
    if (!entry.value(QLatin1String(key)).isDouble()) {
      qCDebug(versionLog) << "value is not int";
      return false;
    }
  }
  return true;
}

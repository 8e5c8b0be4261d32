#include "app/shell/LatestVersionGetter.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>

#include "app/shell/internal/BoundedHttpExchange.h"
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
  // The list comes from the endpoint the build names or from nowhere: a redirect is taken as
  // the answer, and an answer that is no success fails the check below.
  BoundedHttpExchange exchange("GET", endpoint, kBodyLimit);
  QEventLoop loop;
  exchange.start(kTimeoutMs, [&loop] { loop.quit(); });
  if (exchange.outcome() == BoundedHttpExchange::Outcome::kRunning) loop.exec();
  switch (exchange.outcome()) {
    case BoundedHttpExchange::Outcome::kAnswered:
      break;
    case BoundedHttpExchange::Outcome::kTooLong:
      qCDebug(versionLog) << "response is too large";
      return kNetworkError;
    case BoundedHttpExchange::Outcome::kFailed:
      qCDebug(versionLog) << "network error:" << exchange.errorString();
      return kNetworkError;
    // Cut off at the time limit, or still running when the application's quit ended the loop:
    // what arrived may be the head of a longer list, naming a release the rest would not.
    case BoundedHttpExchange::Outcome::kTimedOut:
    case BoundedHttpExchange::Outcome::kRunning:
      qCDebug(versionLog) << "response is empty";
      return kEmpty;
  }
  const int status = exchange.status();
  if (status < 200 || status > 299) {
    qCDebug(versionLog) << "network error: status" << status << exchange.header("location");
    return kNetworkError;
  }
  if (exchange.body().isEmpty()) {
    qCDebug(versionLog) << "response is empty";
    return kEmpty;
  }
  return parseVersionJson(exchange.body(), version);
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

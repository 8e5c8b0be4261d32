#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <cstdint>

// One release as the version endpoint lists it.
struct VersionRecord {
  int32_t id = 0;
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;
  int32_t build = 0;
};

// Fetches the release list and picks the latest release, for one check. UI thread; the fetch
// lets the event loop run for at most a second and reads the reply as it arrives.
class LatestVersionGetter : public QObject {
 public:
  static constexpr int kTimeoutMs = 1000;
  // A release list is a few hundred bytes a release; a reply beyond this is no list: it fails
  // the check and its connection is closed on the spot, whatever its framing.
  static constexpr qint64 kBodyLimit = 16 * 1024;
  enum Code : int32_t {
    kFound = 0,
    kNetworkError = 1,
    kEmpty = 2,
    kKeyMissing = 3,
    kNotNumber = 4,
    kIdMissing = 5,
  };

  // The endpoint the build names, "https://<host>/version.json"; empty when it names no host.
  static QUrl endpointUrl();
  // 0 with the latest release, or a code; failures go to the debug log only. A reply over
  // kBodyLimit, and an HTTP answer other than a success (a redirect included, which is never
  // followed), is a failed request (kNetworkError); an answer not whole within the time limit
  // is taken as none (kEmpty).
  int32_t getLatestVersion(VersionRecord& version, const QUrl& endpoint = endpointUrl());
  // Entries taken before a bad one stay in version.
  static int32_t parseVersionJson(const QByteArray& bytes, VersionRecord& version);
  static bool hasVersionKeys(const QJsonObject& entry);
  static bool hasIntValues(const QJsonObject& entry);
};

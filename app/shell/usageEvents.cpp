/*
 * Converts event names and UTF-8 parameters to Qt strings and hands them to the one shared
 * UsageEventSender. At start, usageUserId supplies the id and the first-start flag that
 * startUsageLogging takes; that function sets the id on the sender before it logs anything. The
 * section and part functions send nothing: they only produce texts that can serve as event
 * parameters.
 */
#include "app/shell/usageEvents.h"

#include <QDateTime>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QStringList>
#include <array>

#include "app/qml/StylePartNames.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/UsageEventSender.h"

namespace {

const QString kUserIdKey = QStringLiteral("userID");

// Ids this program makes are time stamps of digits and "_"; a stored id of anything but a
// short run of letters, digits, "_" and "-" was not made here and is made anew.
bool isWellFormedUserId(const QString& id) {
  // Built once and kept for later calls. An empty id fails the minimum length of 1, so it is
  // replaced like a malformed one.
  static const QRegularExpression kForm(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return kForm.match(id).hasMatch();
}

QStringList texts(const std::vector<std::string>& list) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(list.size()));
  for (const std::string& text : list) out.append(QString::fromStdString(text));
  return out;
}

// The index is the section number, so the empty entries at 11, 15 and 16 must stay: they keep
// "EndingI" at 12 and "Break" at 17.
constexpr std::array<const char*, 18> kSectionNames = {
    "MainA",   "MainB",    "MainC", "MainD",   "FillA",    "FillB",     "FillC", "FillD", "IntroI",
    "IntroII", "IntroIII", "",      "EndingI", "EndingII", "EndingIII", "",      "",      "Break"};

// The bound comes from the array type and so follows the table: with 18 entries, 17 is the last
// number found and 18 or -1 gives an empty text.
template <size_t N>
void lookUp(const std::array<const char*, N>& table, int number, std::string* out) {
  if (out == nullptr) return;
  *out = number >= 0 && static_cast<size_t>(number) < N ? table[static_cast<size_t>(number)] : "";
}

}  // namespace

// Keys and values pair up by position; their lengths are not compared here.
void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                   const std::vector<std::string>& values) {
  UsageEventSender::instance()->sendEvent(QString::fromStdString(name), texts(keys), texts(values));
}

void logUsageEventWithText(const std::string& name, const std::string& key,
                           const std::string& value) {
  logUsageEvent(name, {key}, {value});
}

void logUsageEventAndWait(const std::string& name, const std::string& key,
                          const std::string& value) {
  UsageEventSender::instance()->sendEventAndWait(QString::fromStdString(name), texts({key}),
                                                 texts({value}));
}

QString usageUserId(bool* firstStart) {
  CalventoSettings settings;
  QString id;
  settings.getString(kUserIdKey, &id);
  const bool made = !isWellFormedUserId(id);
  if (made) {
    // The result has 23 characters, all digits and "_", so it passes isWellFormedUserId and is
    // kept at the next start.
    id = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz"));
    settings.setString(kUserIdKey, id);
  }
  // Also true when a malformed id was replaced, in which case startUsageLogging sends the
  // environment event again.
  if (firstStart != nullptr) *firstStart = made;
  return id;
}

void startUsageLogging(const QString& userId, bool firstStart) {
  UsageEventSender::instance()->setUserId(userId);
  logUsageEvent("app_start", {"Method", "Version"}, {"LF_Log_Init", "1.2.0"});
  if (firstStart) logEnvironmentInfo();
}

void logEnvironmentInfo() {
  const QOperatingSystemVersion os = QOperatingSystemVersion::current();
  // Name and version are joined without a space: "Windows" with 10 and 0 becomes "Windows10.0".
  const QString system =
      os.name() + QString::number(os.majorVersion()) + "." + QString::number(os.minorVersion());
  logUsageEvent("environment_info", {"OS", "Language"},
                {system.toStdString(), QLocale::system().name().toStdString()});
}

void usageSectionName(int section, std::string* out) {
  lookUp(kSectionNames, section, out);
}

void usagePartName(int part, std::string* out) {
  if (out != nullptr) *out = stylePartLongName(part);
}

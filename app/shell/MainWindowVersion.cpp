/*
 * Compares the newest published release with the running version and opens the update dialog when
 * the release is newer and the user has not silenced it. A failed lookup is logged and otherwise
 * passes without a message.
 */
#include <QDebug>
#include <tuple>

#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/internal/shellLog.h"

void MainWindow::checkLatestVersion(const QUrl& endpoint) {
  if (endpoint.isEmpty()) return;  // a build without an endpoint checks nothing
  VersionRecord latest;
  LatestVersionGetter getter;
  if (getter.getLatestVersion(latest, endpoint) != LatestVersionGetter::kFound) {
    qCDebug(versionLog) << "Failed to get the latest version.";
    return;
  }
  // Only a newer release is offered: an older one would ask the user to go back.
  if (std::tuple(latest.major, latest.minor, latest.patch) <=
      std::tuple(kVersionMajor, kVersionMinor, kVersionPatch)) {
    return;
  }
  int silenced = 0;
  CalventoSettings().getInt(QStringLiteral("not_show_update_notification"), &silenced);
  // The setting silences a single release by its id: with 12 stored, release 12 stays quiet and a
  // newer release 13 is offered. Without a stored value silenced starts from 0.
  if (silenced == latest.id) return;
  slotUpdateNotification(latest.id, latest.major, latest.minor, latest.patch);
}

void MainWindow::slotUpdateNotification(int32_t id, int32_t major, int32_t minor, int32_t patch) {
  updateNotificationDialogModel_.setReleaseId(id);
  updateNotificationDialogModel_.setCurrentVersion(kVersionMajor, kVersionMinor, kVersionPatch);
  updateNotificationDialogModel_.setNewVersion(major, minor, patch);
  openUpdateNotificationDialog();
}

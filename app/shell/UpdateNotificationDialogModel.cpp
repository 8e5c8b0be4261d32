/*
 * Holds what the update notice shows and passes changes to QML through the notify signals. Both
 * buttons end in the same step, which stores the release id in the settings if the user asked not
 * to be reminded.
 */
#include "app/shell/UpdateNotificationDialogModel.h"

#include <QDesktopServices>
#include <QQmlContext>

#include "app/shell/CalventoSettings.h"

namespace {

QString versionText(int major, int minor, int patch) {
  return QStringLiteral("v%1.%2.%3").arg(major).arg(minor).arg(patch);
}

}  // namespace

QUrl UpdateNotificationDialogModel::downloadPageUrl() {
  return QUrl(QStringLiteral(SF_DOWNLOAD_PAGE));
}

void UpdateNotificationDialogModel::registerContext(QQmlContext* context) {
  // The context does not take ownership, so the model must outlive the scene that reads it.
  context->setContextProperty(QStringLiteral("updateNotificationDialogModel"), this);
}

void UpdateNotificationDialogModel::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  emit visibleChanged();
}

void UpdateNotificationDialogModel::setIsNotShowUpdateNotification(bool notShow) {
  if (isNotShowUpdateNotification_ == notShow) return;
  isNotShowUpdateNotification_ = notShow;
  emit isNotShowUpdateNotificationChanged();
}

void UpdateNotificationDialogModel::setCurrentVersionStr(const QString& text) {
  if (currentVersionStr_ == text) return;
  currentVersionStr_ = text;
  emit currentVersionStrChanged();
}

void UpdateNotificationDialogModel::setNewVersionStr(const QString& text) {
  if (newVersionStr_ == text) return;
  newVersionStr_ = text;
  emit newVersionStrChanged();
}

void UpdateNotificationDialogModel::setCurrentVersion(int major, int minor, int patch) {
  currentVersionStr_ = versionText(major, minor, patch);
  emit currentVersionStrChanged();
}

void UpdateNotificationDialogModel::setNewVersion(int major, int minor, int patch) {
  newVersionStr_ = versionText(major, minor, patch);
  emit newVersionStrChanged();
}

void UpdateNotificationDialogModel::pushLater() {
  saveNotShowChoice();
}

// The choice is stored whether or not a browser opened. Neither button changes visible_, so hiding
// the notice is left to the caller.
void UpdateNotificationDialogModel::pushGoToDownloadPage() {
  QDesktopServices::openUrl(downloadPageUrl());
  saveNotShowChoice();
}

void UpdateNotificationDialogModel::saveNotShowChoice() {
  // An id of 0 counts as known; only negative ones, such as the initial -1, do not. With the box
  // unticked an id stored earlier stays as it is.
  if (releaseId_ < 0 || !isNotShowUpdateNotification_) return;
  CalventoSettings().setInt(QStringLiteral("not_show_update_notification"), releaseId_);
}

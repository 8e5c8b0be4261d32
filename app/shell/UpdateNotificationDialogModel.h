#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>

class QQmlContext;

// The model behind the update notice: the two version texts, the "do not remind me" box and
// the release the notice is about. UI thread only.
class UpdateNotificationDialogModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(bool isNotShowUpdateNotification READ isNotShowUpdateNotification WRITE
                 setIsNotShowUpdateNotification NOTIFY isNotShowUpdateNotificationChanged)
  Q_PROPERTY(QString currentVersionStr READ currentVersionStr WRITE setCurrentVersionStr NOTIFY
                 currentVersionStrChanged)
  Q_PROPERTY(
      QString newVersionStr READ newVersionStr WRITE setNewVersionStr NOTIFY newVersionStrChanged)

 public:
  using QObject::QObject;

  // The download page the build names.
  static QUrl downloadPageUrl();

  void registerContext(QQmlContext* context);
  bool visible() const { return visible_; }
  bool isNotShowUpdateNotification() const { return isNotShowUpdateNotification_; }
  QString currentVersionStr() const { return currentVersionStr_; }
  QString newVersionStr() const { return newVersionStr_; }
  int32_t releaseId() const { return releaseId_; }
  // The setters notify only on a change.
  void setVisible(bool visible);
  void setIsNotShowUpdateNotification(bool notShow);
  void setCurrentVersionStr(const QString& text);
  void setNewVersionStr(const QString& text);
  void setReleaseId(int32_t id) { releaseId_ = id; }
  // "v" + major.minor.patch; these always notify.
  void setCurrentVersion(int major, int minor, int patch);
  void setNewVersion(int major, int minor, int patch);

  Q_INVOKABLE void pushLater();
  Q_INVOKABLE void pushGoToDownloadPage();

 signals:
  void visibleChanged();
  void isNotShowUpdateNotificationChanged();
  void currentVersionStrChanged();
  void newVersionStrChanged();

 private:
  // Stores the release id only while the box is ticked and the id is known.
  void saveNotShowChoice();

  bool visible_ = false;
  bool isNotShowUpdateNotification_ = false;
  QString currentVersionStr_;
  QString newVersionStr_;
  int32_t releaseId_ = -1;
};

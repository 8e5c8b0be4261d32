#pragma once

// Stands in for the scene's root as the dialog layer sees it: records each popup it is asked
// to open and, for the ones that wait, answers from the event loop the caller then runs, with
// the caption (or index text) it is told. Without an answer it never closes the popup.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace testsupport {

class StubDialogRoot : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant dialogResult MEMBER dialogResult_)
  Q_PROPERTY(int dialogState MEMBER dialogState_)

 public:
  struct Alert {
    QVariant level;
    QString title;
    QString message;
    int defaultIndex;
    QStringList captions;
  };

  // answer: the caption a question is answered with; empty leaves it open.
  explicit StubDialogRoot(QString answer = QString());

  void setAnswer(const QString& answer) { answer_ = answer; }
  const std::vector<Alert>& alerts() const { return alerts_; }
  const std::vector<int>& connectionStages() const { return connectionStages_; }
  int updateNotifications() const { return updateNotifications_; }

  Q_INVOKABLE void openAlertDialog(const QVariant& alertLevel, const QVariant& title,
                                   const QVariant& message, const QVariant& defaultButtonId,
                                   const QVariant& buttonList);
  Q_INVOKABLE void openMidiDeviceConnetionDialog(const QVariant& deviceName, const QVariant& stage);
  Q_INVOKABLE void openUpdateNotificationDialog();

 private:
  void answerLater();

  QVariant dialogResult_{QString()};
  int dialogState_ = 0;
  QString answer_;
  std::vector<Alert> alerts_;
  std::vector<int> connectionStages_;
  int updateNotifications_ = 0;
};

}  // namespace testsupport

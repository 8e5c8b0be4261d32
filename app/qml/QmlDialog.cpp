#include "app/qml/QmlDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <optional>

#include "app/qml/DialogProcessThread.h"
#include "app/qml/internal/qmlLog.h"

namespace {

QPointer<QObject>& dialogRoot() {
  static QPointer<QObject> root;
  return root;
}

void assertUiThread() {
  Q_ASSERT(QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread());
}

// Marks the popup open and runs a local event loop until it has closed: QML stays live and
// further dialogs can nest. The popup's answer, or nothing when the wait ended without one:
// the application's exit ends every loop at once, and the root then still holds the answer
// of the popup before, which would answer for the user.
std::optional<QVariant> waitForPopup(QObject* root) {
  const QPointer<QObject> watched(root);
  root->setProperty("dialogState", 1);
  {
    DialogProcessThread watcher(root);
    QEventLoop loop;
    QObject::connect(&watcher, &QThread::finished, &loop, &QEventLoop::quit);
    watcher.start(QThread::InheritPriority);
    loop.exec();
  }
  if (watched == nullptr || watched->property("dialogState").toInt() != 0) return std::nullopt;
  return watched->property("dialogResult");
}

}  // namespace

void setQmlDialogRoot(QObject* root) {
  qRegisterMetaType<AlertLevel>("AlertLevel");
  dialogRoot() = root;
}

QObject* qmlDialogRoot() {
  return dialogRoot();
}

unsigned showQmlAlertDialog(AlertLevel level, const QByteArray& title, const QByteArray& message,
                            const std::vector<QByteArray>& buttons,
                            const QByteArray& defaultButton) {
  assertUiThread();
  Q_ASSERT(!buttons.empty());
  QObject* root = dialogRoot();
  if (root == nullptr || buttons.empty()) return static_cast<unsigned>(buttons.size());

  size_t defaultIndex = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == defaultButton) {
      defaultIndex = i;
      break;
    }
  }
  // QML gets the default last: the popup marks its last caption as the one Return takes.
  QStringList captions;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] != buttons[defaultIndex]) captions.append(QString::fromUtf8(buttons[i]));
  }
  captions.append(QString::fromUtf8(buttons[defaultIndex]));

  QMetaObject::invokeMethod(
      root, "openAlertDialog", Q_ARG(QVariant, QVariant::fromValue(level)),
      Q_ARG(QVariant, QString::fromUtf8(title)), Q_ARG(QVariant, QString::fromUtf8(message)),
      Q_ARG(QVariant,
            QVariant::fromValue<unsigned long>(static_cast<unsigned long>(captions.size() - 1))),
      Q_ARG(QVariant, captions));
  if (level != AlertLevelQuestion) return 0;

  const std::optional<QVariant> popupAnswer = waitForPopup(root);
  const QByteArray answer = popupAnswer ? popupAnswer->toString().toUtf8() : QByteArray();
  unsigned position = popupAnswer ? 0 : static_cast<unsigned>(buttons.size());
  while (position < buttons.size() && buttons[position] != answer) ++position;
  qCDebug(qmlLog) << "QMLDialog: ShowAppDialog result " << position;
  return position;
}

int showQmlMidiDeviceConnectionDialog(const QByteArray& deviceName, int stage) {
  assertUiThread();
  QObject* root = dialogRoot();
  if (root == nullptr) return 0;
  QMetaObject::invokeMethod(root, "openMidiDeviceConnetionDialog",
                            Q_ARG(QVariant, QString::fromUtf8(deviceName)), Q_ARG(QVariant, stage));
  if (stage != 1 && stage != 2) return 0;
  const std::optional<QVariant> popupAnswer = waitForPopup(root);
  bool isIndex = false;
  const int index = popupAnswer ? popupAnswer->toInt(&isIndex) : 0;
  const int answer = isIndex ? index : kNoConnectionAnswer;
  qCDebug(qmlLog) << "QMLDialog: ShowMIDIDeviceConnectionDialog result " << answer;
  return answer;
}

int openUpdateNotificationDialog() {
  assertUiThread();
  if (QObject* root = dialogRoot()) QMetaObject::invokeMethod(root, "openUpdateNotificationDialog");
  return 0;
}

MessageDialogHandler installQmlMessageDialog() {
  return setMessageDialogHandler([](int level, const QString& title, const QString& message,
                                    const QString& firstButton, const QString& secondButton) {
    std::vector<QByteArray> buttons{firstButton.toUtf8()};
    if (secondButton != firstButton) buttons.push_back(secondButton.toUtf8());
    // No default text: the first button is the default.
    return static_cast<int>(showQmlAlertDialog(static_cast<AlertLevel>(level), title.toUtf8(),
                                               message.toUtf8(), buttons, QByteArray()));
  });
}

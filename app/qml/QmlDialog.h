#pragma once

// Questions, warnings and notices as popups of the QML scene: the functions call the root
// object's dialog functions by name and, for a question, wait in a local event loop until the
// popup has closed. UI thread only; the root must be set first.

#include <QByteArray>
#include <QMetaType>
#include <vector>

#include "app/qml/MessageDialog.h"

class QObject;

// Only a question waits for its answer; the other levels return at once.
enum AlertLevel : unsigned {
  AlertLevelQuestion = 0,
  AlertLevelWarning = 1,
  AlertLevelNotice = 2,
  AlertLevelError = 3,
};
Q_DECLARE_METATYPE(AlertLevel)

// The scene's root ("mainview"), or a stand-in with the same functions and properties.
void setQmlDialogRoot(QObject* root);
QObject* qmlDialogRoot();

// Texts are UTF-8. The index of the chosen button in buttons (at least one); the number of
// buttons when the popup's answer names none of them or the wait ended without an answer (the
// application's exit). A default text that names no button makes the first one the default.
unsigned showQmlAlertDialog(AlertLevel level, const QByteArray& title, const QByteArray& message,
                            const std::vector<QByteArray>& buttons,
                            const QByteArray& defaultButton);
// Stages 1 and 2 ask and wait for the chosen index, kNoConnectionAnswer when the wait ended
// without one; the others show (a negative one closes) and return 0.
constexpr int kNoConnectionAnswer = -1;
int showQmlMidiDeviceConnectionDialog(const QByteArray& deviceName, int stage);
int openUpdateNotificationDialog();

// Makes showMessageDialog ask through the scene's alert popup; returns the handler replaced.
MessageDialogHandler installQmlMessageDialog();

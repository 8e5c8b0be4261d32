#include "app/shell/ShortCutReceiver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVariant>

#include "app/qml/ScreenArrangement.h"

namespace {

// The text a key types, as the keyboard's own event carries it: none with Ctrl, Alt or Meta.
QString typedText(QKeyCombination key) {
  const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
  const int code = key.key();
  if ((modifiers & ~Qt::ShiftModifier) != 0 || code < Qt::Key_Space || code > Qt::Key_AsciiTilde) {
    return {};
  }
  const QChar character(code);
  return (modifiers & Qt::ShiftModifier) != 0 ? QString(character) : QString(character.toLower());
}

// The item with the keyboard: the main window's scene lies in a quick widget, which is the
// focus object of its window in place of the scene's own focused item.
QQuickItem* focusedItem() {
  QObject* focus = QGuiApplication::focusObject();
  if (auto* host = qobject_cast<QQuickWidget*>(focus)) {
    return host->quickWindow()->activeFocusItem();
  }
  return qobject_cast<QQuickItem*>(focus);
}

}  // namespace

ShortCutReceiver::ShortCutReceiver(const ScreenArrangement* screenArrangement)
    : screenArrangement_(screenArrangement) {}

void ShortCutReceiver::setSceneOwnsKeys(bool owns) {
  if (owns == sceneOwnsKeys_) return;
  sceneOwnsKeys_ = owns;
  emit sceneOwnsKeysChanged();
}

bool ShortCutReceiver::interfaceFree() const {
  return screenArrangement_->uiStatus() == 0;
}

bool ShortCutReceiver::focusTakes(const QString& key) const {
  const QKeySequence sequence(key);
  QQuickItem* focus = focusedItem();
  if (focus == nullptr || sequence.isEmpty()) return false;
  // A button keeps the focus a click gave it but shows none, and whoever clicked it and then
  // presses Space means the song, not the button again: a button takes keys only while it
  // shows the focus, which Tab gives it.
  if (focus->inherits("QQuickAbstractButton") && !focus->property("visualFocus").toBool()) {
    return false;
  }
  const QKeyCombination combination = sequence[0];
  QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers(),
                  typedText(combination));
  for (QPointer<QQuickItem> item = focus; item != nullptr; item = item->parentItem()) {
    // A combo box picks the entry that a typed character begins, and still passes the key
    // on: a pick is its taking the key.
    const bool searches = !press.text().isEmpty() && item->inherits("QQuickComboBox");
    const QVariant picked = searches ? item->property("currentIndex") : QVariant();
    press.setAccepted(true);
    QCoreApplication::sendEvent(item, &press);
    // An item gone with the key was changed by it.
    if (press.isAccepted() || item == nullptr) return true;
    if (searches && item->property("currentIndex") != picked) return true;
  }
  return false;
}

void ShortCutReceiver::space() {
  if (interfaceFree()) emit signalSpace();
}

void ShortCutReceiver::shiftSpace() {
  if (interfaceFree()) emit signalShiftSpace();
}

void ShortCutReceiver::left() {
  if (interfaceFree()) emit signalLeft();
}

void ShortCutReceiver::right() {
  if (interfaceFree()) emit signalRight();
}

void ShortCutReceiver::controlSpace() {
  if (interfaceFree()) emit signalControlSpace();
}

void ShortCutReceiver::controlZ() {
  if (interfaceFree()) emit signalControlZ();
}

void ShortCutReceiver::controlShiftZ() {
  if (interfaceFree()) emit signalControlShiftZ();
}

void ShortCutReceiver::controlO() {
  if (interfaceFree()) emit signalControlO();
}

void ShortCutReceiver::controlShiftO() {
  if (interfaceFree()) emit signalControlShiftO();
}

void ShortCutReceiver::controlS() {
  if (interfaceFree()) emit signalControlS();
}

void ShortCutReceiver::controlShiftS() {
  if (interfaceFree()) emit signalControlShiftS();
}

void ShortCutReceiver::controlShiftD() {
  if (interfaceFree()) emit signalControlShiftD();
}

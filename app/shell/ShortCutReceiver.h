#pragma once

#include <QObject>

class ScreenArrangement;

// The QML scene's keyboard shortcuts, published as "shortCutDistributor": each invokable turns
// its key into the signal of the same name, but only while no popup or dialog holds the
// interface, so a key pressed behind a popup never reaches a menu action. Before that, the
// scene's shortcuts offer their key to the focused control (focusTakes). UI thread only.
class ShortCutReceiver : public QObject {
  Q_OBJECT
  // Whether the scene's shortcuts own their keys; false while the menu bar or the widget
  // editor has the keyboard, whose actions then answer the same keys.
  Q_PROPERTY(bool sceneOwnsKeys READ sceneOwnsKeys NOTIFY sceneOwnsKeysChanged)

 public:
  explicit ShortCutReceiver(const ScreenArrangement* screenArrangement);

  bool sceneOwnsKeys() const { return sceneOwnsKeys_; }
  void setSceneOwnsKeys(bool owns);

  // Offers the key to the keyboard's holder as Qt delivers a key that no shortcut holds: to
  // the focused item of the active window, then to each item it sits in, until one accepts
  // it. True when one took it; the scene's shortcut then leaves the key to it. A button is a
  // holder only while it shows the focus. An item that acts on a key without accepting it
  // lets the scene act as well (a combo box's pick by a typed letter is the one such act
  // known here), and one that accepts keys it does not use keeps them from the scene while it
  // has the focus.
  Q_INVOKABLE bool focusTakes(const QString& key) const;

  Q_INVOKABLE void space();
  Q_INVOKABLE void shiftSpace();
  Q_INVOKABLE void left();
  Q_INVOKABLE void right();
  Q_INVOKABLE void controlSpace();
  Q_INVOKABLE void controlZ();
  Q_INVOKABLE void controlShiftZ();
  Q_INVOKABLE void controlO();
  Q_INVOKABLE void controlShiftO();
  Q_INVOKABLE void controlS();
  Q_INVOKABLE void controlShiftS();
  Q_INVOKABLE void controlShiftD();

 signals:
  void sceneOwnsKeysChanged();
  void signalSpace();
  void signalShiftSpace();
  void signalLeft();
  void signalRight();
  void signalControlSpace();
  void signalControlZ();
  void signalControlShiftZ();
  void signalControlO();
  void signalControlShiftO();
  void signalControlS();
  void signalControlShiftS();
  void signalControlShiftD();

 private:
  bool interfaceFree() const;

  const ScreenArrangement* screenArrangement_;
  bool sceneOwnsKeys_ = true;
};

#pragma once

#include <QObject>

class ScreenArrangement;

// The QML scene's keyboard shortcuts, published as "shortCutDistributor": each invokable turns
// its key into the signal of the same name, but only while no popup or dialog holds the
// interface, so a key pressed behind a popup never reaches a menu action. UI thread only.
class ShortCutReceiver : public QObject {
  Q_OBJECT
  // Whether the scene's shortcuts own their keys; false while the menu bar or the widget
  // editor has the keyboard, whose actions then answer the same keys.
  Q_PROPERTY(bool sceneOwnsKeys READ sceneOwnsKeys NOTIFY sceneOwnsKeysChanged)

 public:
  explicit ShortCutReceiver(const ScreenArrangement* screenArrangement);

  bool sceneOwnsKeys() const { return sceneOwnsKeys_; }
  void setSceneOwnsKeys(bool owns);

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

#pragma once

#include <QObject>

class MainWindow;
class QAction;
class ShortCutReceiver;

// Runs the main window's operation for each key the QML scene reports. Menu keys go through
// their menu action, after the edit menu's enabling is refreshed, so a key never does what the
// disabled menu entry would refuse. UI thread only.
class ShortCutConnector : public QObject {
  Q_OBJECT

 public:
  ShortCutConnector(MainWindow* window, ShortCutReceiver* receiver);

  // Once, right after construction: the nine keys that have an operation; left, right and
  // control-space stay unconnected.
  void connectReceiver();

 public slots:
  void slotToggleSmfPlay();
  void slotToggleSectionPlay();
  void slotUndo();
  void slotRedo();
  void slotOpenProject();
  void slotOpenSmf();
  void slotSaveProject();
  void slotSaveStyleFile();
  void slotOpenDetailEdit();

 private:
  void triggerWhenEnabled(QAction* action);

  MainWindow* window_;
  ShortCutReceiver* receiver_;
};

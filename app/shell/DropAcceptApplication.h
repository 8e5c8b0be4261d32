#pragma once

#include <QApplication>

class QWidget;

// The application object. Files the operating system asks it to open (dropped on its icon,
// opened with it) go to the main window as posted events, once it exists; before that they
// are consumed and lost.
class DropAcceptApplication : public QApplication {
 public:
  DropAcceptApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  void setMainWindow(QWidget* window) { mainWindow_ = window; }
  bool event(QEvent* event) override;

 private:
  QWidget* mainWindow_ = nullptr;
};

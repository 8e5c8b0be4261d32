#pragma once

#include <QString>

#include <functional>

#include "app/device/JoinableThread.h"

// The thread one transfer runs on, so that the window stays responsive.
class FileTransferProcessThread : public JoinableThread {
 public:
  using Task = std::function<void(const QString& name, bool overwrite)>;

  // Call only while the thread is not running.
  void setTask(Task task, const QString& name, bool overwrite);

 protected:
  void work() override;

 private:
  Task task_;
  QString name_;
  bool overwrite_ = false;
};

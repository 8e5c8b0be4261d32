#pragma once

#include <QString>
#include <QThread>

#include <functional>

// The thread one transfer runs on, so that the window stays responsive.
class FileTransferProcessThread : public QThread {
 public:
  using Task = std::function<void(const QString& name, bool overwrite)>;

  // Call only while the thread is not running.
  void setTask(Task task, const QString& name, bool overwrite);

 protected:
  void run() override;

 private:
  Task task_;
  QString name_;
  bool overwrite_ = false;
};

/*
 * Runs one stored task: setTask fills the fields, and work passes the task its own copies of them.
 */
#include "app/device/transfer/FileTransferProcessThread.h"

void FileTransferProcessThread::setTask(Task task, const QString& name, bool overwrite) {
  task_ = std::move(task);
  name_ = name;
  overwrite_ = overwrite;
}

void FileTransferProcessThread::work() {
  const QString name = name_;
  const bool overwrite = overwrite_;
  if (task_) task_(name, overwrite);
}

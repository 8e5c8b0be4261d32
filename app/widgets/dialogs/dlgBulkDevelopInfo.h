#pragma once

// Collects the input and output folders, a name prefix and three options for a developer batch
// run over many songs. The run itself is not part of this system: "procces" and "Abort" do
// nothing and no value is read.

#include <QDialog>
#include <QString>

#include "ui_dlgBulkDevelopInfo.h"

class dlgBulkDevelopInfo : public QDialog, public Ui::dlgBulkDevelopInfo {
  Q_OBJECT

 public:
  explicit dlgBulkDevelopInfo(const QString& startFolder, QWidget* parent = nullptr);

 public slots:
  virtual void closed();
  void pressedBtnInputFolder();
  void pressedBtnOutputFolder();
  void releasedBtnProc();
  void releasedBtnAbort();

 private:
  QString startFolder_;
};

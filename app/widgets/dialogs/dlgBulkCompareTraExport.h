#pragma once

// Collects the input and output folders for a developer batch run of the two-variation mode.
// The run itself is not part of this system: "procces" and "Abort" do nothing.

#include <QDialog>
#include <QString>

#include "ui_dlgBulkCompareTraExport.h"

class dlgBulkCompareTraExport : public QDialog, public Ui::dlgBulkCompareTraExport {
  Q_OBJECT

 public:
  explicit dlgBulkCompareTraExport(const QString& startFolder, QWidget* parent = nullptr);

 public slots:
  virtual void closed();
  void pressedBtnInputFolder();
  void pressedBtnOutputFolder();
  void releasedBtnProc();
  void releasedBtnAbort();

 private:
  QString startFolder_;
};

#pragma once

// Shows a developer report, one paragraph per line, from its top.

#include <QDialog>

#include <string>
#include <vector>

#include "ui_dlgInfo.h"

class dlgInfo : public QDialog, public Ui::dlgInfo {
  Q_OBJECT

 public:
  // lines: UTF-8; read while the dialog is built.
  explicit dlgInfo(const std::vector<std::string>* lines, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
};

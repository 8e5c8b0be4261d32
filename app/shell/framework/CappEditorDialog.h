#pragma once

#include <QDialog>

namespace Meridel {

// A dialog around one editor; it stays open while the editor refuses to close.
class CappEditorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CappEditorDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  void setEditor(QWidget* editor);
  void done(int result) override;

 private:
  QWidget* editor_ = nullptr;
};

}  // namespace Meridel

#pragma once

#include <QMainWindow>

namespace Meridel {

// A window around one editor, its central widget; it closes only when the editor agrees.
class CappEditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit CappEditorWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace Meridel

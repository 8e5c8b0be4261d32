#pragma once

#include <QMainWindow>
#include <QSharedPointer>

namespace Meridel {

class CappMainWindowPrivateIF;

// Main window that hosts editors in one of three arrangements: 1 a multiple-document area,
// 2 an invisible main window whose editors are windows of their own, anything else a single
// window whose first editor becomes the central widget.
class CappMainWindowBase : public QMainWindow {
  Q_OBJECT

 public:
  explicit CappMainWindowBase(int arrangement = 2, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = {});
  ~CappMainWindowBase() override;

  void setVisible(bool visible) override;

  // Each answers the window that holds the widget afterwards.
  QWidget* openWindow(QWidget* widget);
  QWidget* openEditorWindow(QWidget* widget, const QString& title);
  QWidget* openEditorTool(QWidget* widget, const QString& title);
  QWidget* execEditorDialog(QWidget* widget, const QString& title);
  QWidget* activeEditor();

 public slots:
  void doOpenWindow(QWidget* widget);
  void doOpenEditorWindow(QWidget* widget, QString title);
  void doOpenEditorTool(QWidget* widget, QString title);
  void doExecEditorDialog(QWidget* widget, QString title);

 protected:
  // Closing asks every other window first; one refusal keeps the application running.
  void closeEvent(QCloseEvent* event) override;

 private:
  QSharedPointer<CappMainWindowPrivateIF> arrangement_;
};

}  // namespace Meridel

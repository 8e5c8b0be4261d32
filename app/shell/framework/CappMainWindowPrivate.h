#pragma once

#include <QString>

class QMainWindow;
class QMdiArea;
class QWidget;

namespace Meridel {

// One way of arranging a main window's editors.
class CappMainWindowPrivateIF {
 public:
  virtual ~CappMainWindowPrivateIF() = default;
  virtual bool setVisible(bool visible) = 0;
  virtual bool openWindow(QWidget* widget) = 0;
  virtual bool openEditorWindow(QWidget* widget, const QString& title) = 0;
  virtual bool openEditorTool(QWidget* widget, const QString& title) = 0;
  virtual bool execEditorDialog(QWidget* widget, const QString& title) = 0;
  // Asks the windows to close; false at the first refusal.
  virtual bool closeAll() = 0;
  virtual QWidget* activeEditor() = 0;
};

// Single window: the first editor becomes the main window's central widget.
class CappMainWindowPrivate_sdi : public CappMainWindowPrivateIF {
 public:
  explicit CappMainWindowPrivate_sdi(QMainWindow* window) : window_(window) {}
  bool setVisible(bool) override { return true; }
  bool openWindow(QWidget* widget) override;
  bool openEditorWindow(QWidget* widget, const QString& title) override;
  bool openEditorTool(QWidget* widget, const QString& title) override;
  bool execEditorDialog(QWidget* widget, const QString& title) override;
  bool closeAll() override;
  QWidget* activeEditor() override;

 protected:
  QMainWindow* window_;
};

// Multiple documents: editor windows become sub-windows of an area that fills the main window.
class CappMainWindowPrivate_mdi : public CappMainWindowPrivate_sdi {
 public:
  explicit CappMainWindowPrivate_mdi(QMainWindow* window);
  ~CappMainWindowPrivate_mdi() override;
  bool setVisible(bool visible) override;
  bool openWindow(QWidget* widget) override;
  bool openEditorWindow(QWidget* widget, const QString& title) override;
  bool closeAll() override;
  QWidget* activeEditor() override;

 private:
  QMdiArea* area_;
};

// The main window only anchors the application: transparent and 1 x 1 pixel, while every
// editor is a window of its own.
class CappMainWindowPrivate_sys : public CappMainWindowPrivate_sdi {
 public:
  explicit CappMainWindowPrivate_sys(QMainWindow* window);
  bool openEditorWindow(QWidget* widget, const QString& title) override;
  bool closeAll() override;
};

}  // namespace Meridel

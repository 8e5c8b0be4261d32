#pragma once

// A text field that takes dropped files whose suffix is on its list (and folders when allowed)
// and reports drops and double clicks. Text drags are never taken: the base handlers stay unused.

#include <QStringList>
#include <QTextEdit>

class QMimeData;

class CTextEditDrop : public QTextEdit {
  Q_OBJECT

 public:
  explicit CTextEditDrop(QWidget* parent = nullptr);

  void addAcceptSuffix(const QString& suffix);
  void setAcceptSuffixes(const QStringList& suffixes);
  void setAcceptDir(bool accept);
  bool canAccept(const QMimeData* mimeData) const;

 signals:
  void acceptDrop(const QMimeData* inMimeData);
  void mouseDoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool acceptsUrls(const QMimeData* mimeData) const;

  QStringList acceptedSuffixes_;
  bool acceptFolders_ = false;
};

#include "app/widgets/views/CTextEditDrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

CTextEditDrop::CTextEditDrop(QWidget* parent) : QTextEdit(parent) {}

void CTextEditDrop::addAcceptSuffix(const QString& suffix) {
  acceptedSuffixes_.append(suffix);
}

void CTextEditDrop::setAcceptSuffixes(const QStringList& suffixes) {
  for (const QString& suffix : suffixes) addAcceptSuffix(suffix);
}

void CTextEditDrop::setAcceptDir(bool accept) {
  acceptFolders_ = accept;
}

bool CTextEditDrop::canAccept(const QMimeData* mimeData) const {
  if (mimeData == nullptr) return false;
  for (const QUrl& url : mimeData->urls()) {
    // A URL that is not local has an empty path here, which never exists.
    const QFileInfo info(url.toLocalFile());
    if (url.toLocalFile().isEmpty() || !info.exists()) continue;
    // A folder named like a song is still a folder: only the folder switch lets it in.
    if (info.isDir()) {
      if (acceptFolders_) return true;
      continue;
    }
    if (acceptedSuffixes_.contains(info.suffix(), Qt::CaseInsensitive)) return true;
  }
  return false;
}

bool CTextEditDrop::acceptsUrls(const QMimeData* mimeData) const {
  return mimeData != nullptr && mimeData->hasUrls() && canAccept(mimeData);
}

void CTextEditDrop::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
  emit mouseDoubleClicked();
}

void CTextEditDrop::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptsUrls(event->mimeData())) event->accept();
}

void CTextEditDrop::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptsUrls(event->mimeData())) event->accept();
}

void CTextEditDrop::dropEvent(QDropEvent* event) {
  if (!acceptsUrls(event->mimeData())) return;
  event->accept();
  emit acceptDrop(event->mimeData());
}

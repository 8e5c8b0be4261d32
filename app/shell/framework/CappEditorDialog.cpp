#include "app/shell/framework/CappEditorDialog.h"

namespace Meridel {

CappEditorDialog::CappEditorDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags) {}

// An editor placed away from the origin takes the dialog with it: the dialog moves to
// where the editor was and the editor sits at the dialog's origin.
void CappEditorDialog::setEditor(QWidget* editor) {
  if (editor_ != nullptr) editor_->setParent(nullptr);
  editor_ = editor;
  if (editor_ == nullptr) return;
  const QPoint where = editor_->pos();
  if (!where.isNull()) {
    editor_->move(0, 0);
    move(where);
  }
  editor_->setParent(this);
}

void CappEditorDialog::done(int result) {
  if (editor_ != nullptr && !editor_->close()) return;
  QDialog::done(result);
}

}  // namespace Meridel

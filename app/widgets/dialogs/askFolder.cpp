/*
 * Opens Qt's folder chooser with the given dialog as parent.
 */
#include "app/widgets/dialogs/askFolder.h"

#include <QCoreApplication>
#include <QFileDialog>

QString askFolder(QWidget* dialog, const char* caption, const QString& startFolder) {
  // metaObject() is virtual, so className() names the derived dialog's class, the context its
  // captions are translated in.
  return QFileDialog::getExistingDirectory(
      dialog, QCoreApplication::translate(dialog->metaObject()->className(), caption), startFolder,
      QFileDialog::ShowDirsOnly | QFileDialog::HideNameFilterDetails |
          QFileDialog::DontUseCustomDirectoryIcons);
}

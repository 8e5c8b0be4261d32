/*
 * Appends lines in file order, without their line ends, after whatever the list already holds; an
 * empty file adds nothing.
 */
#include "app/widgets/dialogs/readTextList.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include "app/widgets/internal/widgetsLog.h"

void readTextList(const QString& folder, const QString& fileName, QStringList& list) {
  QFile file(folder + "/" + fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    qCDebug(widgetsLog) << "open error:" << file.errorString();
    return;
  }
  QTextStream in(&file);
  while (!in.atEnd()) list.append(in.readLine());
}

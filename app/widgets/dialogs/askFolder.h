#pragma once

// The developer dialogs' folder choice: the system's folder chooser, folders only, starting in
// the given folder. An empty text when the user cancels.

#include <QString>
#include <QWidget>

// caption is translated in the context of the dialog's class.
QString askFolder(QWidget* dialog, const char* caption, const QString& startFolder);

#pragma once

// Reads a text file of the batch dialogs' input folder line by line. Nothing in the dialogs
// calls it yet; a batch run would read its song lists so.

#include <QString>
#include <QStringList>

// Appends the lines of folder/fileName to list; a file that cannot be opened leaves the list as
// it was and is reported to the debug log.
void readTextList(const QString& folder, const QString& fileName, QStringList& list);

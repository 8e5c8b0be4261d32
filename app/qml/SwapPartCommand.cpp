/*
 * Ends undo and redo by showing the part editor for the command's section.
 */
#include "app/qml/SwapPartCommand.h"

#include "app/qml/SectionEditViews.h"

void SwapPartCommand::refresh() {
  views().showPartEdit(sectionId_);
}

#include "app/qml/SwapSectionCommand.h"

#include "app/qml/SectionEditViews.h"

void SwapSectionCommand::undo() {
  restoreThenSelect(beforeXml(), dstSectionID_);
}

void SwapSectionCommand::redo() {
  restoreThenSelect(afterXml(), srcSectionID_);
}

void SwapSectionCommand::refresh() {
  views().closePanel();
  views().resendVolumes();
  views().updateDetailWindows();
}

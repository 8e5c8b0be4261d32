#include "app/qml/SwapSectionCommand.h"

#include "app/qml/SectionEditViews.h"

void SwapSectionCommand::undo() {
  restoreThenSelect(beforeXml(), dstSectionID_);
}

void SwapSectionCommand::redo() {
  restoreThenSelect(afterXml(), srcSectionID_);
}

// A band dragged before the step would outlast the sections it was drawn over.
void SwapSectionCommand::refresh() {
  views().resetAreaSelector();
  views().closePanel();
  views().resendVolumes();
  views().updateDetailWindows();
}

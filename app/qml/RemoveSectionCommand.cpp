#include "app/qml/RemoveSectionCommand.h"

#include "app/qml/SectionEditViews.h"

void RemoveSectionCommand::undo() {
  restoreThenSelect(beforeXml(), sectionId_);
}

void RemoveSectionCommand::redo() {
  restoreThenSelect(afterXml(), -1);
}

// A band dragged before the step would outlast the sections it was drawn over.
void RemoveSectionCommand::refresh() {
  views().resetAreaSelector();
  views().closePanel();
  views().resendVolumes();
  views().updateDetailWindows();
}

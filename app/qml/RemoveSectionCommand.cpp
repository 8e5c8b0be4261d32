#include "app/qml/RemoveSectionCommand.h"

#include "app/qml/SectionEditViews.h"

void RemoveSectionCommand::undo() {
  restoreThenSelect(beforeXml(), sectionId_);
}

void RemoveSectionCommand::redo() {
  restoreThenSelect(afterXml(), -1);
}

void RemoveSectionCommand::refresh() {
  views().closePanel();
  views().resendVolumes();
  views().updateDetailWindows();
}

#include "app/qml/AssignSectionCommand.h"

#include "app/qml/SectionEditViews.h"
#include "app/qml/SectionEditor.h"
#include "core/convert/TavirelCore.h"

void AssignSectionCommand::undo() {
  editor_->beginEdit(0, 0);
  if (previousSectionId_ == -1 && core().clearSectionByIdx(sectionId_) != kOk) return;
  restoreInto(core(), beforeXml());
  refresh();
  views().reselect(previousSectionId_);
}

void AssignSectionCommand::redo() {
  stopAndRestore(afterXml());
  refresh();
  views().reselect(sectionId_);
}

// The dragged area became the section: its band and play range go with the step.
void AssignSectionCommand::refresh() {
  views().relayerLabels();
  views().resetAreaSelector();
  views().closePanel();
  views().resendVolumes();
  views().updateDetailWindows();
}

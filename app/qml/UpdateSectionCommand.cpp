/*
 * Gives section commands their shared undo and redo: beginEdit, restoring the snapshot, then the
 * refresh of the concrete command. Views and core are reached through the editor, which the
 * command does not own and which must outlive it.
 */
#include "app/qml/UpdateSectionCommand.h"

#include "app/qml/SectionEditViews.h"
#include "app/qml/SectionEditor.h"

UpdateSectionCommand::UpdateSectionCommand(int section, const std::string& before,
                                           const std::string& after, SectionEditor* editor)
    : TavirelUndoCommandZlib(before, after), sectionId_(section), editor_(editor) {}

void UpdateSectionCommand::undo() {
  stopAndRestore(beforeXml());
  refresh();
}

void UpdateSectionCommand::redo() {
  stopAndRestore(afterXml());
  refresh();
}

void UpdateSectionCommand::stopAndRestore(const std::vector<char>& snapshot) {
  editor_->beginEdit(0, 0);
  restoreInto(core(), snapshot);
}

// Selection and labels come before refresh, so an override works on the section chosen here.
void UpdateSectionCommand::restoreThenSelect(const std::vector<char>& snapshot, int section) {
  stopAndRestore(snapshot);
  views().reselect(section);
  views().relayerLabels();
  refresh();
}

SectionEditViews& UpdateSectionCommand::views() {
  return editor_->views();
}

TavirelCore& UpdateSectionCommand::core() {
  return editor_->views().core();
}

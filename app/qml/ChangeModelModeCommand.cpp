/*
 * Undo and redo share one path that differs only in the snapshot: it is parsed into nodes, the
 * mode found in its style settings is announced, and only then is the snapshot itself restored
 * from the same nodes.
 */
#include "app/qml/ChangeModelModeCommand.h"

#include "app/qml/ModelModeUndoTargetIF.h"
#include "app/qml/SectionEditViews.h"
#include "core/convert/modelModeMngr.h"
#include "core/project/XmlNodes.h"

void ChangeModelModeCommand::undo() {
  restoreMode(beforeXml());
}

void ChangeModelModeCommand::redo() {
  restoreMode(afterXml());
}

void ChangeModelModeCommand::restoreMode(const std::vector<char>& snapshot) {
  editor_->beginEdit(0, 0);
  XmlNodes nodes;
  if (readSnapshot(snapshot, nodes)) {
    // This is the value announced if the parse leaves the mode unset.
    int mode = -1;
    editor_->modelModes().parseXmlOnlyStyleEnv(nodes, mode);
    editor_->announceModelMode(mode);
    editor_->modelModes().parseXmlForUndo(nodes);
  }
  // Runs for an unreadable snapshot too, so the views are redrawn after beginEdit either way.
  refresh();
}

void ChangeModelModeCommand::refresh() {
  refreshViews(editor_->views());
}

void ChangeModelModeCommand::refreshViews(SectionEditViews& views) {
  views.resetAreaSelector();
  views.updateDetailWindows();
  views.closePanel();
  views.reselect(-1);
  views.relayerLabels();
  views.resendVolumes();
}

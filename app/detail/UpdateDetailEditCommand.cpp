/*
 * Undo and redo share one path and differ only in the snapshot they pass to restore(). The window
 * is held as a plain pointer and must outlive the command.
 */
#include "app/detail/UpdateDetailEditCommand.h"

#include "app/detail/AssignPartModel.h"
#include "app/detail/MelodyPartModel.h"
#include "app/detail/ReanalyzeSettingWindow.h"

namespace DetailEdit {

UpdateDetailEditCommand::UpdateDetailEditCommand(const std::string& before,
                                                 const std::string& after,
                                                 ReanalyzeSettingWindow* window)
    : TavirelUndoCommandZlib(before, after), window_(window) {}

void UpdateDetailEditCommand::undo() {
  restore(beforeXml());
}

void UpdateDetailEditCommand::redo() {
  restore(afterXml());
}

void UpdateDetailEditCommand::restore(const std::vector<char>& snapshot) {
  // Comes first, so playback has stopped before the core's project is replaced.
  window_->beginEdit(0, 0);
  restoreInto(window_->core(), snapshot);
  refresh();
}

void UpdateDetailEditCommand::refresh() {
  window_->melodyPartModel().update();
  window_->assignPartModel().update();
  // Sent last, so its slots find both part models updated.
  emit window_->signalFinishReanalyze();
}

}  // namespace DetailEdit

#pragma once

#include "app/qml/TavirelUndoCommandZlib.h"

namespace DetailEdit {

class ReanalyzeSettingWindow;

// One re-analysis: the project before and after it. Undo and redo stop playback, restore a
// snapshot, re-read the channel flags and end the progress display again.
class UpdateDetailEditCommand : public TavirelUndoCommandZlib {
 public:
  UpdateDetailEditCommand(const std::string& before, const std::string& after,
                          ReanalyzeSettingWindow* window);

  void undo() override;
  void redo() override;
  void refresh() override;

 private:
  void restore(const std::vector<char>& snapshot);

  ReanalyzeSettingWindow* window_;
};

}  // namespace DetailEdit

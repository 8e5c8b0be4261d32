#pragma once

#include "app/qml/TavirelUndoCommandZlib.h"

namespace DetailEdit {

class DetailEditWindow;

// One OK of the detail-edit window: the project before the window's edits and after them.
// Undo and redo stop the preview, restore a snapshot and bring the window's models, the
// players' mixer and the style volumes up to date, whether the window is open or not.
class UpdateDetailEditWindowCommand : public TavirelUndoCommandZlib {
 public:
  UpdateDetailEditWindowCommand(const std::string& before, const std::string& after,
                                DetailEditWindow* window);

  void undo() override;
  void redo() override;
  void refresh() override;

 private:
  void restore(const std::vector<char>& snapshot);

  DetailEditWindow* window_;
};

}  // namespace DetailEdit

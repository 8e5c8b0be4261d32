#pragma once

#include "app/qml/TavirelUndoCommandZlib.h"

namespace DetailEdit {

class DetailParameterWindow;

// One OK of the parameter popup: the project before and after the popup's edits. Undo and
// redo stop the preview, restore a snapshot, select the edited section again and bring the
// labels, the detail-edit window's part tables and the style volumes up to date.
class UpdateDetailParameterCommand : public TavirelUndoCommandZlib {
 public:
  UpdateDetailParameterCommand(int sectionId, const std::string& before, const std::string& after,
                               DetailParameterWindow* window);

  void undo() override;
  void redo() override;
  void refresh() override;

 private:
  void restore(const std::vector<char>& snapshot);

  int sectionId_;
  DetailParameterWindow* window_;
};

}  // namespace DetailEdit

#pragma once

#include "app/qml/TavirelUndoCommandZlib.h"

class ModelModeUndoTargetIF;
class SectionEditViews;

// A change of the keyboard model mode, which converts the whole style: undo and redo pick the
// mode whose style settings match the snapshot, then restore it.
class ChangeModelModeCommand : public TavirelUndoCommandZlib {
 public:
  ChangeModelModeCommand(const std::string& before, const std::string& after,
                         ModelModeUndoTargetIF* editor)
      : TavirelUndoCommandZlib(before, after), editor_(editor) {}

  void undo() override;
  void redo() override;
  void refresh() override;
  // What a change of the mode leaves to redraw: every view of the style's sections.
  static void refreshViews(SectionEditViews& views);

 private:
  void restoreMode(const std::vector<char>& snapshot);

  ModelModeUndoTargetIF* editor_;
};

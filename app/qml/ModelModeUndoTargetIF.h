#pragma once

class SectionEditViews;
class modelModeMngr;

// What a model-mode undo step needs of the editor that pushed it. UI thread only.
class ModelModeUndoTargetIF {
 public:
  virtual ~ModelModeUndoTargetIF() = default;

  // Type 0 stops the preview and the song player.
  virtual int beginEdit(int editType, int inSectionID) = 0;
  virtual modelModeMngr& modelModes() = 0;
  virtual SectionEditViews& views() = 0;
  // Tells the menus which mode the restored style matches; -1 for none.
  virtual void announceModelMode(int mode) = 0;
};

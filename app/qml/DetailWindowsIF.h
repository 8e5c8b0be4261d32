#pragma once

// The separate detail windows as the section edits reach them: after each edit or undo step
// their part lists are read again, and the parameter popup closes, since the section it shows
// may have changed under it.
class DetailWindowsIF {
 public:
  virtual ~DetailWindowsIF() = default;
  virtual void updateDetailPartModels() = 0;
  virtual void closeDetailParameterWindow() = 0;
};

#pragma once

// What the preferences ask of the current keyboard model mode. The model-mode manager
// implements it; tests fake it.
class ModelModeIF {
 public:
  virtual ~ModelModeIF() = default;

  // True where the user chooses the style size limit (the larger keyboards).
  virtual bool isMutableStyleSizeLimit() = 0;
  // The mode's fixed limit in KB, -1 where the user chooses it.
  virtual int getStyleSizeLimit() = 0;
};

#pragma once

#include "app/shell/ModelModeIF.h"

class modelModeMngr;

// The preferences' view of the model-mode manager's current mode.
class ModelModeOfManager : public ModelModeIF {
 public:
  explicit ModelModeOfManager(const modelModeMngr& modes) : modes_(modes) {}

  bool isMutableStyleSizeLimit() override;
  int getStyleSizeLimit() override;

 private:
  const modelModeMngr& modes_;
};

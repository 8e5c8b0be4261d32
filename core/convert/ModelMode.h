#pragma once

// A line of target keyboards: the style environment it needs and its size
// limit. The mode manager reads modes only through these four operations.

#include <string>

#include "core/model/types.h"

// Index of a mode in the manager's list; no other value is valid.
enum ModelModeType : int { kModelModeTra = 0, kModelModeTrb = 1 };

class ModelMode {
 public:
  virtual ~ModelMode() = default;
  virtual std::string getName() const { return {}; }
  // Packed style environment (styleEnvPrm::pack).
  virtual u32 getStyleEnvPrm() const { return 0x00000101; }
  virtual bool isMutableStyleSizeLimit() const { return false; }
  // Kilobytes; -1 when the mode sets none.
  virtual int getStyleSizeLimit() const { return -1; }
};

#pragma once

// The stateless utility class of the file model. It has no fields: callers build
// one on the stack, call the operations they need and drop it. The class is
// large, so its definitions are split by responsibility over several source
// files named infoCommonDecorator<Topic>.cpp; each group of declarations below
// names its file.

#include "core/model/result.h"
#include "core/model/types.h"

class infoCommonDecorator {
 public:
  infoCommonDecorator() = default;
  ~infoCommonDecorator() = default;

  // --- Chord names and chord text (infoCommonDecoratorChordText.cpp) ---

  // --- XML attribute value forms and readers (infoCommonDecoratorXmlValue.cpp) ---

  // --- Base64 and compressed strings (infoCommonDecoratorBase64.cpp) ---
};

/*
 * Forwards both questions to the referenced manager, which has to outlive this object.
 */
#include "app/shell/ModelModeOfManager.h"

#include "core/convert/modelModeMngr.h"

bool ModelModeOfManager::isMutableStyleSizeLimit() {
  return modes_.isMutableStyleSizeLimit();
}

int ModelModeOfManager::getStyleSizeLimit() {
  return modes_.getStyleSizeLimit();
}

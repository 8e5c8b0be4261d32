#include "engine/acc/accObjects.h"

namespace fw {

ObjectState objectState;

}  // namespace fw

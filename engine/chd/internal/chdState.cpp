/*
 * Defines the one shared chord detector record and its full reset.
 */
#include "engine/chd/internal/chdState.h"

namespace fw {

ChdState chdState;

void chd_VResetState() {
  chdState = ChdState{};
}

}  // namespace fw

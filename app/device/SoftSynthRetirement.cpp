/*
 * Defines the one process-wide queue that share's owners fill and freeRetired empties.
 */
#include "app/device/SoftSynthRetirement.h"

constinit RetiredList<SoftSynthRetirement::Retired> SoftSynthRetirement::retired_;

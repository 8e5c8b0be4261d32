#pragma once

// Puts the device layer's process-wide state back to program start: no device owner and no
// input callbacks, no identity reply receiver, the transfer module and its usage logger
// cleared. Test fixtures call it, or the reset of a layer above, between cases.
void device_ResetModules();

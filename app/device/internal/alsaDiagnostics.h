#pragma once

namespace Meridel {

// Sends alsa-lib's error lines to a Qt debug category instead of standard error, so probing
// a machine without a sound card prints nothing the user sees. Safe to call repeatedly.
void routeAlsaErrorsToDebugLog();

}  // namespace Meridel

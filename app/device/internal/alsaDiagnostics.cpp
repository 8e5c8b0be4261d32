#include "app/device/internal/alsaDiagnostics.h"

#include <QLoggingCategory>

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Meridel {

namespace {

// Off unless enabled (QT_LOGGING_RULES="tavirel.device.alsa.debug=true"): probing a machine
// without a sound card produces many lines.
Q_LOGGING_CATEGORY(alsaLog, "tavirel.device.alsa", QtWarningMsg)

void toDebugLog(const char* file, int line, const char* function, int, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  qCDebug(alsaLog, "%s:%d (%s): %s", file, line, function, text);
}

}  // namespace

void routeAlsaErrorsToDebugLog() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(toDebugLog); });
}

}  // namespace Meridel

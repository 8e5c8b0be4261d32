#include "app/playback/debugPrint.h"

#include <QString>
#include <cstdarg>

#include "app/playback/internal/playbackLog.h"

void debugPrint(const char* format, ...) {
  // The players trace per pass; nothing is formatted while nobody listens.
  if (!playerTrace().isDebugEnabled()) return;
  va_list arguments;
  va_start(arguments, format);
  const QString text = QString::vasprintf(format, arguments);
  va_end(arguments);
  qCDebug(playerTrace).noquote() << text;
}

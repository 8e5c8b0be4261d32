/*
 * Registers its open slot as the handler of one URL scheme and unregisters it on destruction.
 */
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>

namespace testsupport {

UrlRecorder::UrlRecorder(const QString& scheme) : scheme_(scheme) {
  // Qt finds the slot by this name, so renaming open must change the string too.
  QDesktopServices::setUrlHandler(scheme_, this, "open");
}

UrlRecorder::~UrlRecorder() {
  QDesktopServices::unsetUrlHandler(scheme_);
}

}  // namespace testsupport

// Feeds arbitrary bytes, as an HTTP answer cut into pieces, to the reader of the application's
// network answers; what it keeps must never pass its limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/shell/internal/HttpAnswerParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the pieces' size and whether the connection closes at the end.
  const qsizetype piece = (data[0] >> 1) + 1;
  const bool closes = (data[0] & 1) != 0;
  const QByteArrayView wire(data + 1, static_cast<qsizetype>(size - 1));
  constexpr qint64 kBodyLimit = 64;
  HttpAnswerParser parser(kBodyLimit);
  for (qsizetype at = 0; at < wire.size(); at += piece) {
    parser.feed(wire.sliced(at, std::min(piece, wire.size() - at)));
  }
  if (closes) parser.close();
  if (parser.body().size() > kBodyLimit) std::abort();
  return 0;
}

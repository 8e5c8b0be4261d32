// Feeds arbitrary bytes, as an HTTP answer cut into pieces, to the reader of the application's
// network answers; what it keeps must never pass its limits, and where the pieces break must
// not change what it makes of the answer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/shell/internal/HttpAnswerParser.h"

namespace {

constexpr qint64 kBodyLimit = 64;

HttpAnswerParser read(QByteArrayView wire, qsizetype piece, bool closes) {
  HttpAnswerParser parser(kBodyLimit);
  for (qsizetype at = 0; at < wire.size(); at += piece) {
    parser.feed(wire.sliced(at, std::min(piece, wire.size() - at)));
  }
  if (closes) parser.close();
  return parser;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the pieces' size and whether the connection closes at the end.
  const qsizetype piece = (data[0] >> 1) + 1;
  const bool closes = (data[0] & 1) != 0;
  const QByteArrayView wire(data + 1, static_cast<qsizetype>(size - 1));
  const HttpAnswerParser pieces = read(wire, piece, closes);
  if (pieces.body().size() > kBodyLimit) std::abort();
  const HttpAnswerParser whole = read(wire, std::max<qsizetype>(wire.size(), 1), closes);
  if (whole.state() != pieces.state() || whole.status() != pieces.status() ||
      whole.body() != pieces.body()) {
    std::abort();
  }
  return 0;
}

/*
 * Turns the bytes of one HTTP answer, cut at arbitrary points, into a status, headers and a body.
 * feed loops over its input: the current stage picks the step that consumes a piece and returns
 * the rest, so one call may cross several stages. The head chooses the framing; a chunked body
 * then cycles through size line, data and line break until a zero size leads to the trailer. Head
 * and line steps share one buffer for unfinished text, empty at each handover. Once stop has
 * recorded a result, feed and close change nothing.
 */
#include "app/shell/internal/HttpAnswerParser.h"

#include <algorithm>

#include "app/shell/internal/hexDigit.h"

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// "HTTP/1.x NNN", then a reason or nothing; 0 for anything else.
int statusOf(QByteArrayView line) {
  // The length comes first because the fixed positions below rely on it: "HTTP/1.1 204" is exactly
  // 12 characters and gives 204. A code of 000 also yields 0 and so counts as no status line.
  if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ') {
    return 0;
  }
  if (!isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11])) return 0;
  if (line.size() > 12 && line[12] != ' ') return 0;
  return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

}  // namespace

// The bytes on the wire may pass the head and body limits only by what the chunk lines of an
// honest answer take.
HttpAnswerParser::HttpAnswerParser(qint64 bodyLimit, bool bodiless)
    : bodyLimit_(bodyLimit), wireLimit_(2 * (kHeadLimit + bodyLimit)), bodiless_(bodiless) {}

QByteArray HttpAnswerParser::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers_) {
    if (name.compare(key, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

HttpAnswerParser::State HttpAnswerParser::feed(QByteArrayView bytes) {
  if (state_ != State::kReading) return state_;
  // With a body limit of 1000 the wire limit is 2 * (16384 + 1000) = 34768 bytes. Input beyond it
  // is cut off, but the allowed part is still parsed, so an answer that completes within it
  // stands.
  const bool overrun = bytes.size() > wireLimit_ - wireBytes_;
  if (overrun) bytes = bytes.first(wireLimit_ - wireBytes_);
  wireBytes_ += bytes.size();
  while (!bytes.isEmpty() && state_ == State::kReading) {
    switch (stage_) {
      case Stage::kHead:
        bytes = takeHead(bytes);
        break;
      case Stage::kSizedBody:
      case Stage::kBodyToClose:
      case Stage::kChunkData:
        bytes = takeBody(bytes);
        break;
      case Stage::kChunkSize:
      case Stage::kChunkEnd:
      case Stage::kTrailer:
        bytes = takeLine(bytes);
        break;
    }
  }
  if (overrun && state_ == State::kReading) {
    return stop(State::kTooLong, QStringLiteral("The answer goes on past its limit"));
  }
  return state_;
}

HttpAnswerParser::State HttpAnswerParser::close() {
  if (state_ != State::kReading) return state_;
  if (stage_ == Stage::kBodyToClose) return stop(State::kComplete, {});
  return stop(State::kMalformed,
              QStringLiteral("The connection closed before the answer was complete"));
}

QByteArrayView HttpAnswerParser::takeHead(QByteArrayView bytes) {
  const qsizetype before = pending_.size();
  const qsizetype taken = std::min(bytes.size(), kHeadLimit - before);
  pending_.append(bytes.first(taken));
  // The search backs up three bytes because the blank line may be split between calls: with 100
  // bytes held, the last three being CR LF CR, it starts at 97 and matches once the LF arrives.
  const qsizetype end = pending_.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
  if (end < 0) {
    if (pending_.size() >= kHeadLimit) {
      stop(State::kTooLong, QStringLiteral("The answer's head goes on past its limit"));
    }
    return bytes.sliced(taken);
  }
  const QByteArray head = pending_.first(end);
  pending_.clear();
  readHead(head);
  // Skips only the part of this input that belonged to the head: with 100 bytes held before and
  // the blank line found at 98, that is 98 + 4 - 100 = 2 bytes.
  return bytes.sliced(end + 4 - before);
}

void HttpAnswerParser::readHead(QByteArrayView head) {
  QList<QByteArray> lines = head.toByteArray().split('\n');
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  status_ = statusOf(lines.first());
  if (status_ == 0) {
    stop(State::kMalformed, QStringLiteral("The answer has no HTTP status line"));
    return;
  }
  // Drops the headers of an interim answer, so that chooseFraming and header go by the final head
  // alone.
  headers_.clear();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    const QByteArray name = lines[i].left(colon);
    // Refuses a line without a colon, a folded continuation line and a space before the colon.
    if (colon <= 0 || name.contains(' ') || name.contains('\t')) {
      stop(State::kMalformed, QStringLiteral("The answer has a malformed header"));
      return;
    }
    headers_.append({name.toLower(), lines[i].mid(colon + 1).trimmed()});
  }
  if (status_ == 101) {
    stop(State::kMalformed, QStringLiteral("The answer switches protocols"));
  } else if (status_ >= 100 && status_ < 200) {
    // An interim answer: the real one follows.
    status_ = 0;
  } else {
    chooseFraming();
  }
}

// A body is read only by framing no other reader of the same bytes could take another way:
// chunks alone, or one length however often it is repeated, or the end of the connection.
void HttpAnswerParser::chooseFraming() {
  // Decided before the headers are looked at, since the answer to a HEAD or a 304 may announce a
  // length with no body behind it.
  if (bodiless_ || status_ == 204 || status_ == 304) {
    stop(State::kComplete, {});
    return;
  }
  QList<QByteArray> codings;
  QList<QByteArray> lengths;
  for (const auto& [name, value] : headers_) {
    if (name == "transfer-encoding") codings.append(value);
    if (name == "content-length") lengths.append(value);
  }
  if (!codings.isEmpty()) {
    // The request accepts no coding but chunks, and no other is decoded here.
    if (codings.size() > 1 || codings.first().toLower() != "chunked") {
      stop(State::kMalformed,
           QStringLiteral("The answer has a transfer coding it cannot be read in"));
    } else if (!lengths.isEmpty()) {
      stop(State::kMalformed, QStringLiteral("The answer has both a length and chunks"));
    } else {
      stage_ = Stage::kChunkSize;
    }
    return;
  }
  if (lengths.isEmpty()) {
    stage_ = Stage::kBodyToClose;
    return;
  }
  const QByteArray& length = lengths.first();
  const bool digits = !length.isEmpty() && std::all_of(length.begin(), length.end(), isDigit);
  const bool agreed = lengths.count(length) == lengths.size();
  // Lengths are compared as text, so "5" twice agrees while "5" and "05" do not. Eighteen digits
  // stay below the qint64 maximum of about 9.2 * 10^18, so the conversion cannot overflow.
  if (!digits || !agreed || length.size() > 18) {
    stop(State::kMalformed, QStringLiteral("The answer has a malformed length"));
    return;
  }
  due_ = length.toLongLong();
  if (due_ > bodyLimit_) {
    stop(State::kTooLong, QStringLiteral("The answer's body is longer than its limit"));
  } else if (due_ == 0) {
    stop(State::kComplete, {});
  } else {
    stage_ = Stage::kSizedBody;
  }
}

QByteArrayView HttpAnswerParser::takeBody(QByteArrayView bytes) {
  const qsizetype taken =
      stage_ == Stage::kBodyToClose ? bytes.size() : std::min<qint64>(bytes.size(), due_);
  // Sized bodies and chunks are checked against the limit before their first byte, so this stops a
  // body that runs to the close. With a limit of 10 and 8 bytes held, 5 more leave 2 stored.
  if (body_.size() + taken > bodyLimit_) {
    body_.append(bytes.first(bodyLimit_ - body_.size()));
    stop(State::kTooLong, QStringLiteral("The answer's body goes on past its limit"));
    return {};
  }
  body_.append(bytes.first(taken));
  if (stage_ != Stage::kBodyToClose) {
    due_ -= taken;
    if (due_ == 0 && stage_ == Stage::kSizedBody) stop(State::kComplete, {});
    if (due_ == 0 && stage_ == Stage::kChunkData) stage_ = Stage::kChunkEnd;
  }
  return bytes.sliced(taken);
}

QByteArrayView HttpAnswerParser::takeLine(QByteArrayView bytes) {
  const qsizetype newline = bytes.indexOf('\n');
  const qsizetype taken = newline < 0 ? bytes.size() : newline + 1;
  if (pending_.size() + taken > kLineLimit) {
    stop(State::kMalformed, QStringLiteral("A chunk line goes on past its limit"));
    return {};
  }
  pending_.append(bytes.first(taken));
  if (newline < 0) return {};
  QByteArray line = std::exchange(pending_, QByteArray());
  // A bare LF ends a line as well as CR LF does.
  line.chop(line.endsWith("\r\n") ? 2 : 1);
  readLine(line);
  return bytes.sliced(taken);
}

void HttpAnswerParser::readLine(QByteArrayView line) {
  if (stage_ == Stage::kChunkEnd) {
    if (!line.isEmpty()) {
      stop(State::kMalformed, QStringLiteral("A chunk is longer than its size"));
    } else {
      stage_ = Stage::kChunkSize;
    }
    return;
  }
  if (stage_ == Stage::kTrailer) {
    // Trailer lines are dropped; the empty one ends the answer.
    if (line.isEmpty()) stop(State::kComplete, {});
    return;
  }
  const qsizetype extension = line.indexOf(';');
  const QByteArrayView digits = (extension < 0 ? line : line.first(extension)).trimmed();
  // Fifteen hexadecimal digits still fit the size; a longer one is no size a body here has.
  bool valid = !digits.isEmpty() && digits.size() <= 15;
  qint64 size = 0;
  for (qsizetype i = 0; valid && i < digits.size(); ++i) {
    const int digit = hexDigitValue(digits[i]);
    valid = digit >= 0;
    // "1A;x=y" has been cut to "1A" and gives 1 * 16 + 10 = 26.
    size = size * 16 + digit;
  }
  if (!valid) {
    stop(State::kMalformed, QStringLiteral("A chunk has a malformed size"));
  } else if (size == 0) {
    stage_ = Stage::kTrailer;
  } else if (body_.size() + size > bodyLimit_) {
    stop(State::kTooLong, QStringLiteral("The answer's body goes on past its limit"));
  } else {
    due_ = size;
    stage_ = Stage::kChunkData;
  }
}

HttpAnswerParser::State HttpAnswerParser::stop(State state, const QString& problem) {
  state_ = state;
  problem_ = problem;
  return state_;
}

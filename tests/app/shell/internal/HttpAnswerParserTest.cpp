/*
 * Feeds raw HTTP answers to the parser and compares the state, status and body it ends with
 * against a table. A parameterised test runs once per table row and replays that row's bytes
 * through a fresh parser for each of three piece sizes, closing it afterwards where the row says
 * so. The rows cover the three ways a body can be framed (length, chunks, the connection's close),
 * the size limits and contradictory framing. A separate test covers header lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/shell/internal/HttpAnswerParser.h"

namespace {

using State = HttpAnswerParser::State;

// An answer as it comes off the wire, whether the connection then closes, and what the parser
// must make of it. Every case is fed whole, a byte at a time and in uneven pieces: where the
// pieces break must not matter.
struct HttpAnswerCase {
  const char* name;
  // May run on past the answer's end, as in "Sized", where XYZ follows a body of five bytes and
  // must be left out of it.
  QByteArray wire;
  bool closed = false;
  // The defaults describe a complete 200 answer with an empty body, so a row names only what
  // differs from that.
  State state = State::kComplete;
  int status = 200;
  QByteArray body = {};
  // Tells the parser that no body follows whatever the head says: "HeadRequest" announces 900
  // bytes, far past the limit, and is still complete at the end of its head.
  bool bodiless = false;
};

// The body limit of every case.
constexpr qint64 kLimit = 16;

// Has to stay above kCases, which is built from it: objects at namespace scope in one file are
// initialised in the order of their definitions.
const QByteArray kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// The parameter type turns a string literal into a QByteArray, so the table can repeat literals
// directly.
QByteArray repeated(const QByteArray& piece, qsizetype count) {
  return piece.repeated(count);
}

// The expected body of a refused answer shows when the refusal comes. A chunk size of 11 is
// hexadecimal for 17, past the limit of 16, so that chunk is refused on its size line and the body
// stays empty. Five chunks of 4 bytes fill the limit with the fourth, so the fifth is refused and
// 16 bytes remain. Without a declared size, the first 16 bytes are kept and the 17th ends it. A
// status of 0 means that no status line was accepted, while 101 is kept although the answer is
// malformed.
const HttpAnswerCase kCases[] = {
    {.name = "Sized",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloXYZ",
     .body = "hello"},
    {.name = "ChunkedWithExtensionAndTrailer",
     .wire = kChunked + "3;x=1\r\nhel\r\n2\r\nlo\r\n0\r\nX-T: 1\r\n\r\n",
     .body = "hello"},
    {.name = "ChunkedUpperCaseSize",
     .wire = kChunked + "A\r\n0123456789\r\n0\r\n\r\n",
     .body = "0123456789"},
    {.name = "InterimAnswerFirst",
     .wire = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
     .status = 201,
     .body = "ok"},
    {.name = "NoContent",
     .wire = "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n",
     .status = 204},
    {.name = "HeadRequest",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n",
     .bodiless = true},
    {.name = "FramedByTheClose",
     .wire = "HTTP/1.0 200 OK\r\n\r\nhello",
     .closed = true,
     .body = "hello"},
    {.name = "ClosedShortOfItsLength",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello",
     .closed = true,
     .state = State::kMalformed,
     .body = "hello"},
    {.name = "ClosedBeforeTheLastChunk",
     .wire = kChunked + "2\r\nhe\r\n",
     .closed = true,
     .state = State::kMalformed,
     .body = "he"},
    {.name = "LengthAtTheLimit",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n" + QByteArray(16, 'a'),
     .body = QByteArray(16, 'a')},
    // Refused on its head, before a byte of its body is taken.
    {.name = "LengthPastTheLimit",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n" + QByteArray(17, 'a'),
     .state = State::kTooLong},
    {.name = "ChunkPastTheLimit",
     .wire = kChunked + "11\r\n" + QByteArray(17, 'a'),
     .state = State::kTooLong},
    {.name = "ChunksPastTheLimit",
     .wire = kChunked + repeated("4\r\nabcd\r\n", 5),
     .state = State::kTooLong,
     .body = repeated("abcd", 4)},
    {.name = "FramedByTheClosePastTheLimit",
     .wire = "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(17, 'a'),
     .state = State::kTooLong,
     .body = QByteArray(16, 'a')},
    {.name = "EndlessHead",
     .wire = "HTTP/1.1 200 OK\r\nX-A: " + QByteArray(HttpAnswerParser::kHeadLimit, 'a'),
     .state = State::kTooLong,
     .status = 0},
    {.name = "EndlessChunkLine",
     .wire = kChunked + "1;" + QByteArray(HttpAnswerParser::kLineLimit, 'a'),
     .state = State::kMalformed},
    {.name = "EndlessTrailers",
     .wire = kChunked + "0\r\n" + repeated("X-T: 1\r\n", 2 * HttpAnswerParser::kHeadLimit),
     .state = State::kTooLong},
    {.name = "SizeOfSixteenDigits",
     .wire = kChunked + "1000000000000000\r\n",
     .state = State::kMalformed},
    {.name = "SizeNotHexadecimal", .wire = kChunked + "1g\r\n", .state = State::kMalformed},
    {.name = "ChunkLongerThanItsSize",
     .wire = kChunked + "1\r\nab\r\n",
     .state = State::kMalformed,
     .body = "a"},
    {.name = "LengthsThatDisagree",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc",
     .state = State::kMalformed},
    // Framing that another reader of the same bytes could take another way: an empty length
    // used to hide the second one, only the first coding was read (and the chunk lines of
    // "gzip" then "chunked" became the body), and a length beside chunks was dropped.
    {.name = "EmptyLengthBeforeAnother",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length:\r\nContent-Length: 3\r\n\r\nabc",
     .closed = true,
     .state = State::kMalformed},
    {.name = "EmptyLength",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nabc",
     .closed = true,
     .state = State::kMalformed},
    {.name = "CodingThenChunkedHeaders",
     .wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
             "3\r\nabc\r\n0\r\n\r\n",
     .closed = true,
     .state = State::kMalformed},
    {.name = "ChunkedHeaderTwice",
     .wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n"
             "3\r\nabc\r\n0\r\n\r\n",
     .state = State::kMalformed},
    {.name = "CodingBeforeChunked",
     .wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
     .state = State::kMalformed},
    {.name = "CodingAfterChunked",
     .wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\nabc",
     .closed = true,
     .state = State::kMalformed},
    {.name = "EmptyCodingBesideALength",
     .wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\nContent-Length: 3\r\n\r\nabc",
     .state = State::kMalformed},
    {.name = "OtherCodingBesideALength",
     .wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\nabc",
     .closed = true,
     .state = State::kMalformed},
    {.name = "LengthBesideChunked",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
             "3\r\nabc\r\n0\r\n\r\n",
     .state = State::kMalformed},
    {.name = "SignedLength",
     .wire = "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
     .state = State::kMalformed},
    {.name = "NoStatusLine", .wire = "hello\r\n\r\n", .state = State::kMalformed, .status = 0},
    {.name = "ProtocolSwitch",
     .wire = "HTTP/1.1 101 Switching Protocols\r\n\r\n",
     .state = State::kMalformed,
     .status = 101},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const HttpAnswerCase& answer, std::ostream* out) {
  *out << answer.name;
}

class HttpAnswerParserTest : public testing::TestWithParam<HttpAnswerCase> {};

TEST_P(HttpAnswerParserTest, ReadsTheAnswerWithinItsLimits) {
  const HttpAnswerCase& answer = GetParam();
  // The 9 bytes of "NoStatusLine" go in as one piece of 9, as nine of 1, and as 7 and 2, which
  // splits them between the two line ends. The explicit qsizetype keeps the list's elements of one
  // type, which its deduction needs.
  for (const qsizetype piece : {answer.wire.size(), qsizetype{1}, qsizetype{7}}) {
    SCOPED_TRACE(piece);
    // A parser carries its state from one feed to the next, so each piece size needs a new one.
    HttpAnswerParser parser(kLimit, answer.bodiless);
    for (qsizetype at = 0; at < answer.wire.size(); at += piece) {
      // The last piece is cut to what is left, since sliced() must stay within the view. Feeding
      // goes on after the parser has reached its end, so late bytes must change neither state nor
      // body.
      parser.feed(QByteArrayView(answer.wire).sliced(at, std::min(piece, answer.wire.size() - at)));
    }
    // Comes after the last byte: the close completes a body that has no declared length, but makes
    // one that is short of its length malformed.
    if (answer.closed) parser.close();
    EXPECT_EQ(parser.state(), answer.state) << parser.problem().toStdString();
    EXPECT_EQ(parser.status(), answer.status);
    EXPECT_EQ(parser.body(), answer.body);
    // Holds the limit on its own, whatever body a row expects.
    EXPECT_LE(parser.body().size(), kLimit);
  }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, HttpAnswerParserTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A header is found by its name in any case; the first of a name counts.
TEST(HttpAnswerParserHeaders, AreFoundByNameInAnyCase) {
  HttpAnswerParser parser(kLimit);
  // The zero length completes the answer without a close. Both spellings of the name differ from
  // the one looked up below, so an exact match would find neither.
  parser.feed(
      "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://a/\r\nlocation: http://b/\r\n"
      "Content-Length: 0\r\n\r\n");
  EXPECT_EQ(parser.state(), State::kComplete);
  EXPECT_EQ(parser.header("LOCATION"), "http://a/");
  EXPECT_TRUE(parser.header("missing").isEmpty());
}

}  // namespace

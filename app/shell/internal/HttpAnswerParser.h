#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <utility>

// Reads one HTTP/1.1 answer as its bytes arrive and keeps no more of it than its limits allow:
// a head past kHeadLimit, a body past the body limit, or more bytes in all than both with room
// for the chunk lines stop it on the spot. Whatever the framing (a length, chunks, or the end
// of the connection), nothing past a limit is ever stored. Framing that could be read in more
// than one way (lengths that differ or are empty, codings other than chunks alone, a length
// beside chunks) is malformed.
class HttpAnswerParser {
 public:
  enum class State { kReading, kComplete, kTooLong, kMalformed };
  // Status line and headers; the servers asked send a few hundred bytes.
  static constexpr qsizetype kHeadLimit = 16 * 1024;
  // One chunk-size line or trailer line.
  static constexpr qsizetype kLineLimit = 1024;

  // bodiless: the answer to a HEAD request, which has no body whatever its head says.
  explicit HttpAnswerParser(qint64 bodyLimit, bool bodiless = false);

  // Takes the next bytes of the connection; bytes after a complete answer are ignored.
  State feed(QByteArrayView bytes);
  // The connection ended: only an answer framed by that end is complete.
  State close();

  State state() const { return state_; }
  // Why the answer is not complete, for the diagnostics.
  QString problem() const { return problem_; }
  // 0 until the status line has been read.
  int status() const { return status_; }
  // The first header of this name (any case); empty when there is none.
  QByteArray header(QByteArrayView name) const;
  // The body read so far, chunk lines taken out.
  const QByteArray& body() const { return body_; }

 private:
  enum class Stage { kHead, kSizedBody, kBodyToClose, kChunkSize, kChunkData, kChunkEnd, kTrailer };

  QByteArrayView takeHead(QByteArrayView bytes);
  QByteArrayView takeLine(QByteArrayView bytes);
  QByteArrayView takeBody(QByteArrayView bytes);
  void readHead(QByteArrayView head);
  void chooseFraming();
  void readLine(QByteArrayView line);
  State stop(State state, const QString& problem);

  const qint64 bodyLimit_;
  const qint64 wireLimit_;
  const bool bodiless_;
  State state_ = State::kReading;
  Stage stage_ = Stage::kHead;
  QString problem_;
  qint64 wireBytes_ = 0;
  int status_ = 0;
  QList<std::pair<QByteArray, QByteArray>> headers_;
  // The head, or the line, still waiting for its end.
  QByteArray pending_;
  // Body bytes still due in the sized body or in the current chunk.
  qint64 due_ = 0;
  QByteArray body_;
};

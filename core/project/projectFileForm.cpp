/*
 * Classifies a project file from its leading bytes alone. The path variant reads one bounded block
 * and hands it to the buffer variant, which tries the fixed magics first, then a trial inflate,
 * then the plain-text test; the first match decides. The inflate path and the plain path end in
 * the same text test, and nothing is kept between calls.
 */
#include "core/project/projectFileForm.h"

#include <zlib.h>

#include <array>
#include <cstdio>

#include "core/project/RegularFile.h"

namespace {

constexpr std::string_view kOlderMagic = "CLVT";
constexpr std::string_view kSongMagic = "MThd";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A project text starts with its root's tag, after blanks and a byte-order mark.
bool startsAsProjectText(std::string_view text) {
  // The mark is dropped once and only at the very front; one that follows blanks makes the test
  // fail.
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) text.remove_prefix(kUtf8Mark.size());
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return !text.empty() && text.front() == '<';
}

// A zlib stream whose first inflated bytes start as a project text: a header check alone
// also fits some text.
bool inflatesToProjectText(std::string_view head) {
  if (head.size() < 2) return false;
  const auto cmf = static_cast<unsigned char>(head[0]);
  const auto flg = static_cast<unsigned char>(head[1]);
  // Method, window size and checksum must all fit: 0x78 0x9C passes, as 0x789C is 30876, or 31 *
  // 996.
  if ((cmf & 0x0F) != Z_DEFLATED || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0) return false;
  constexpr size_t kTextStart = 64;
  std::array<char, kTextStart> out{};
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(head.data()));
  stream.avail_in = static_cast<uInt>(head.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // The head may stop mid-stream and the output holds 64 bytes, so an unfinished stream is normal
  // and Z_BUF_ERROR is no refusal.
  const int result = inflate(&stream, Z_SYNC_FLUSH);
  const size_t made = out.size() - stream.avail_out;
  // Released before the result is judged, so a refused stream frees its state too.
  inflateEnd(&stream);
  if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
  return startsAsProjectText(std::string_view(out.data(), made));
}

}  // namespace

ProjectFileForm projectFileFormOf(std::string_view head) {
  head = head.substr(0, kProjectFormHeadBytes);
  if (head.empty()) return ProjectFileForm::kEmpty;
  if (head.substr(0, kOlderMagic.size()) == kOlderMagic) return ProjectFileForm::kOlderBinary;
  if (head.substr(0, kSongMagic.size()) == kSongMagic) return ProjectFileForm::kSong;
  if (inflatesToProjectText(head)) return ProjectFileForm::kCompressed;
  if (startsAsProjectText(head)) return ProjectFileForm::kPlain;
  return ProjectFileForm::kUnknown;
}

ProjectFileForm projectFileFormOfFile(const std::wstring& path) {
  const RegularFile file = openRegularFile(path);
  if (!file) return ProjectFileForm::kUnknown;
  std::string head(kProjectFormHeadBytes, '\0');
  // Cut to the bytes read, so a short file's zero padding is not judged and an empty file gives
  // kEmpty.
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  return projectFileFormOf(head);
}

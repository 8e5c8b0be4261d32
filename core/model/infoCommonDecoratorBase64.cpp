#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/infoCommonDecorator.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr u8 kInvalid = 0xFF;

constexpr std::array<u8, 256> makeDecodeTable() {
  std::array<u8, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (u8 value = 0; value < 64; ++value) table[static_cast<u8>(kAlphabet[value])] = value;
  return table;
}
constexpr std::array<u8, 256> kDecode = makeDecodeTable();

// Output of one zlib call; the streams run through a small fixed buffer.
constexpr size_t kChunk = 256;

// zlib counts input in 32-bit units: longer inputs are fed in slices.
uInt nextSlice(size_t remaining) {
  return static_cast<uInt>(remaining < UINT_MAX ? remaining : UINT_MAX);
}

}  // namespace

void infoCommonDecorator::base64_encode(const std::vector<char>& bytes, std::string& text) {
  const size_t n = bytes.size();
  text.resize((n + 2) / 3 * 4);
  size_t out = 0;
  size_t i = 0;
  auto byte = [&bytes](size_t at) { return static_cast<u32>(static_cast<u8>(bytes[at])); };
  for (; i + 3 <= n; i += 3) {
    const u32 group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    text[out++] = kAlphabet[group >> 18 & 0x3F];
    text[out++] = kAlphabet[group >> 12 & 0x3F];
    text[out++] = kAlphabet[group >> 6 & 0x3F];
    text[out++] = kAlphabet[group & 0x3F];
  }
  if (n - i == 1) {
    const u32 group = byte(i) << 16;
    text[out++] = kAlphabet[group >> 18 & 0x3F];
    text[out++] = kAlphabet[group >> 12 & 0x3F];
    text[out++] = '=';
    text[out++] = '=';
  } else if (n - i == 2) {
    const u32 group = byte(i) << 16 | byte(i + 1) << 8;
    text[out++] = kAlphabet[group >> 18 & 0x3F];
    text[out++] = kAlphabet[group >> 12 & 0x3F];
    text[out++] = kAlphabet[group >> 6 & 0x3F];
    text[out++] = '=';
  }
  text.resize(out);
}

void infoCommonDecorator::base64_decode(const std::string& text, std::vector<char>& bytes) {
  bytes.assign(text.size() / 4 * 3, 0);
  size_t out = 0;
  u32 group = 0;
  int collected = 0;
  for (const char c : text) {
    const u8 value = kDecode[static_cast<u8>(c)];
    // Padding, blanks, line breaks and any other byte end the data.
    if (value == kInvalid) break;
    group = group << 6 | value;
    if (++collected == 4) {
      bytes[out++] = static_cast<char>(group >> 16 & 0xFF);
      bytes[out++] = static_cast<char>(group >> 8 & 0xFF);
      bytes[out++] = static_cast<char>(group & 0xFF);
      group = 0;
      collected = 0;
    }
  }
  // A partial group of 2 or 3 values carries 1 or 2 more bytes.
  if (collected == 2) {
    bytes.resize(out + 1);
    bytes[out++] = static_cast<char>(group >> 4 & 0xFF);
  } else if (collected == 3) {
    bytes.resize(out + 2);
    bytes[out++] = static_cast<char>(group >> 10 & 0xFF);
    bytes[out++] = static_cast<char>(group >> 2 & 0xFF);
  }
  bytes.resize(out);
}

size_t infoCommonDecorator::base64_decoded_size(const std::string& text) {
  const auto end = std::find_if(text.begin(), text.end(),
                                [](char c) { return kDecode[static_cast<u8>(c)] == kInvalid; });
  const auto values = static_cast<size_t>(end - text.begin());
  // A partial group of 2 or 3 values carries 1 or 2 more bytes; one value alone, none.
  constexpr size_t kPartialBytes[] = {0, 0, 1, 2};
  return values / 4 * 3 + kPartialBytes[values % 4];
}

namespace {

// The lines joined, handed out one buffer fill at a time; an empty view at the end.
class LineFeed {
 public:
  explicit LineFeed(const std::vector<std::string>& lines) : lines_(lines) {}

  std::string_view operator()() {
    size_t used = 0;
    while (used < buffer_.size() && line_ < lines_.size()) {
      const std::string& line = lines_[line_];
      const size_t count = std::min(line.size() - offset_, buffer_.size() - used);
      std::memcpy(buffer_.data() + used, line.data() + offset_, count);
      used += count;
      offset_ += count;
      if (offset_ == line.size()) {
        ++line_;
        offset_ = 0;
      }
    }
    return {buffer_.data(), used};
  }

 private:
  static constexpr size_t kFill = size_t{64} << 10;
  const std::vector<std::string>& lines_;
  std::vector<char> buffer_ = std::vector<char>(kFill);
  size_t line_ = 0;
  size_t offset_ = 0;
};

// One zlib stream of the pieces next() hands out until it hands out an empty one.
// A piece stays valid until the next call, which comes only once zlib took it all.
template <typename Next>
int deflatePieces(Next next, std::vector<char>& bytes, int level) {
  z_stream stream{};
  int result = deflateInit(&stream, level);
  if (result != Z_OK) return result;
  const size_t originalSize = bytes.size();
  std::string_view piece;
  bool ended = false;
  Bytef chunk[kChunk];
  do {
    if (stream.avail_in == 0 && !ended) {
      if (piece.empty()) piece = next();
      ended = piece.empty();
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
      stream.avail_in = nextSlice(piece.size());
      piece.remove_prefix(stream.avail_in);
    }
    stream.next_out = chunk;
    stream.avail_out = kChunk;
    result = deflate(&stream, ended ? Z_FINISH : Z_NO_FLUSH);
    bytes.insert(bytes.end(), chunk, chunk + (kChunk - stream.avail_out));
  } while (result == Z_OK);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    bytes.resize(originalSize);
    return result;
  }
  return Z_OK;
}

}  // namespace

int infoCommonDecorator::compress_string(const std::string& text, std::vector<char>& bytes,
                                         int level) {
  static_assert(kZlibDefaultLevel == Z_DEFAULT_COMPRESSION);
  bool given = false;
  auto once = [&text, &given]() {
    const std::string_view whole = given ? std::string_view() : std::string_view(text);
    given = true;
    return whole;
  };
  return deflatePieces(once, bytes, level);
}

int infoCommonDecorator::compress_lines(const std::vector<std::string>& lines,
                                        std::vector<char>& bytes, int level) {
  return deflatePieces(LineFeed(lines), bytes, level);
}

int infoCommonDecorator::decompress_string(const std::vector<char>& bytes, std::string& text,
                                           const std::function<bool(std::string_view)>& keep) {
  z_stream stream{};
  int result = inflateInit(&stream);
  if (result != Z_OK) return result;
  const size_t originalSize = text.size();
  const Bytef* next = reinterpret_cast<const Bytef*>(bytes.data());
  size_t remaining = bytes.size();
  Bytef chunk[kChunk];
  size_t inflated = 0;
  do {
    if (stream.avail_in == 0 && remaining != 0) {
      stream.next_in = const_cast<Bytef*>(next);
      stream.avail_in = nextSlice(remaining);
      next += stream.avail_in;
      remaining -= stream.avail_in;
    }
    stream.next_out = chunk;
    stream.avail_out = kChunk;
    result = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = kChunk - stream.avail_out;
    if (result != Z_OK && result != Z_STREAM_END) break;
    inflated += produced;
    if (inflated > kMaxInflatedSize) {
      result = Z_MEM_ERROR;
      break;
    }
    const std::string_view piece(reinterpret_cast<const char*>(chunk), produced);
    if (keep && !keep(piece)) {
      result = Z_DATA_ERROR;
      break;
    }
    text.append(piece);
  } while (result == Z_OK);
  // Bytes after the stream's end (garbage, a second stream appended) make the
  // whole input suspect: it fails like a damaged stream.
  if (result == Z_STREAM_END && (stream.avail_in != 0 || remaining != 0)) result = Z_DATA_ERROR;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    // A stream that did not end (damaged, truncated, not zlib or too large)
    // gives nothing rather than a shortened text.
    text.resize(originalSize);
    return result;
  }
  return Z_OK;
}

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/model/infoCommonDecorator.h"

namespace {

std::vector<char> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

struct Base64Case {
  const char* name;
  const char* bytes;
  const char* text;
};

class Base64 : public testing::TestWithParam<Base64Case> {};

TEST_P(Base64, EncodesAndDecodes) {
  std::string text = "stale";
  infoCommonDecorator::base64_encode(bytesOf(GetParam().bytes), text);
  EXPECT_EQ(text, GetParam().text);
  std::vector<char> bytes = {'x'};
  infoCommonDecorator::base64_decode(text, bytes);
  EXPECT_EQ(bytes, bytesOf(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Base64,
    testing::Values(Base64Case{.name = "Empty", .bytes = "", .text = ""},
                    Base64Case{.name = "One", .bytes = "M", .text = "TQ=="},
                    Base64Case{.name = "Two", .bytes = "Ma", .text = "TWE="},
                    Base64Case{.name = "Three", .bytes = "Man", .text = "TWFu"},
                    Base64Case{.name = "Seven", .bytes = "MThd\1\2\3", .text = "TVRoZAECAw=="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Base64, EveryByteValueRoundTrips) {
  std::vector<char> all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string text;
  infoCommonDecorator::base64_encode(all, text);
  std::vector<char> back;
  infoCommonDecorator::base64_decode(text, back);
  EXPECT_EQ(back, all);
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
  std::vector<char> bytes;
  infoCommonDecorator::base64_decode("TWFuTWFu\nTWFu", bytes);
  EXPECT_EQ(bytes, bytesOf("ManMan"));
  infoCommonDecorator::base64_decode("TWE", bytes);
  EXPECT_EQ(bytes, bytesOf("Ma")) << "padding is not needed";
  infoCommonDecorator::base64_decode("TWFuT", bytes);
  EXPECT_EQ(bytes, bytesOf("Man")) << "a lone fifth character gives nothing";
  infoCommonDecorator::base64_decode("TQ==TWFu", bytes);
  EXPECT_EQ(bytes, bytesOf("M")) << "decoding ends at the first =";
  infoCommonDecorator::base64_decode("!TWFu", bytes);
  EXPECT_TRUE(bytes.empty());
}

// Readers size a value from its text before decoding it: the size must be the decoder's own,
// wherever the data ends.
TEST(Base64, DecodedSizeIsWhatDecodingGives) {
  for (const char* text : {"", "TQ==", "TWE=", "TWFu", "TWE", "TWFuT", "TWFuTWFu\nTWFu", "TQ==TWFu",
                           "!TWFu", "TVRoZAECAw==", "TVRoZAECAwQ"}) {
    std::vector<char> bytes;
    infoCommonDecorator::base64_decode(text, bytes);
    EXPECT_EQ(infoCommonDecorator::base64_decoded_size(text), bytes.size()) << text;
  }
}

std::vector<char> compressed(const std::string& text) {
  std::vector<char> bytes;
  EXPECT_EQ(infoCommonDecorator::compress_string(text, bytes), 0);
  return bytes;
}

// A reader that refuses what it sees stops the inflation there: the rest of the text is never
// made, and what the caller had stays.
TEST(Compression, InflationStopsWhereTheReaderRefuses) {
  const std::string text(1 << 20, 'A');
  const std::vector<char> packed = compressed(text);
  std::string out = "kept";
  size_t seen = 0;
  const auto keep = [&seen](std::string_view piece) {
    seen += piece.size();
    return seen <= 4096;
  };
  EXPECT_NE(infoCommonDecorator::decompress_string(packed, out, keep), 0);
  EXPECT_EQ(out, "kept");
  EXPECT_LT(seen, size_t{8192});
  EXPECT_EQ(
      infoCommonDecorator::decompress_string(packed, out, [](std::string_view) { return true; }),
      0);
  EXPECT_EQ(out, "kept" + text);
}

// Texts whose size, or compressed size, meets the 256-byte output chunk exactly.
std::string textOfCompressedSize(size_t target) {
  std::string text;
  unsigned seed = 1;
  while (compressed(text).size() < target) {
    seed = seed * 1103515245u + 12345u;
    text += static_cast<char>('a' + (seed >> 16) % 26);
  }
  return text;
}

TEST(CompressedString, RoundTripsByteForByte) {
  std::vector<std::string> texts = {"",
                                    "x",
                                    std::string(256, 'a'),
                                    std::string(100000, 'z'),
                                    textOfCompressedSize(256),
                                    textOfCompressedSize(512)};
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>(i * 7919 % 251);
  texts.push_back(binary);
  EXPECT_EQ(compressed(texts[4]).size(), 256u);
  EXPECT_EQ(compressed(texts[5]).size(), 512u);
  for (const std::string& text : texts) {
    const std::vector<char> bytes = compressed(text);
    ASSERT_GE(bytes.size(), 8u) << "header and trailer of a zlib stream";
    EXPECT_EQ(bytes[0], 0x78) << "zlib format, not raw deflate or gzip";
    std::string back;
    ASSERT_EQ(infoCommonDecorator::decompress_string(bytes, back), 0);
    EXPECT_EQ(back, text);
  }
}

TEST(CompressedString, AppendsToWhatTheOutputsHold) {
  std::vector<char> bytes = {'p'};
  ASSERT_EQ(infoCommonDecorator::compress_string("abc", bytes), 0);
  EXPECT_EQ(bytes[0], 'p');
  std::string text = "keep:";
  ASSERT_EQ(infoCommonDecorator::decompress_string(compressed("abc"), text), 0);
  EXPECT_EQ(text, "keep:abc");
}

// The level reaches zlib (its header names the level's class) and every level
// inflates back to the same text.
TEST(CompressedString, TakesTheLevelItIsGiven) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "<note no=\"" + std::to_string(i % 128) + "\">On</note>\n";
  const struct {
    int level;
    u8 header;
  } levels[] = {{1, 0x01}, {2, 0x5E}, {infoCommonDecorator::kZlibDefaultLevel, 0x9C}, {9, 0xDA}};
  for (const auto& c : levels) {
    std::vector<char> bytes;
    ASSERT_EQ(infoCommonDecorator::compress_string(text, bytes, c.level), 0) << c.level;
    EXPECT_EQ(static_cast<u8>(bytes[1]), c.header) << c.level;
    std::string back;
    ASSERT_EQ(infoCommonDecorator::decompress_string(bytes, back), 0) << c.level;
    EXPECT_EQ(back, text) << c.level;
  }
}

// Lines are fed to zlib through a buffer of their own: lines longer than it,
// lines that end exactly at its end, and empty lines must all come back joined.
TEST(CompressedString, LinesInflateToTheirJoinedText) {
  std::vector<std::string> many;
  for (int i = 0; i < 20000; ++i) {
    many.push_back("    <note no=\"" + std::to_string(i) + "\">On</note>\n");
  }
  std::string binary;
  for (int i = 0; i < 200000; ++i) binary += static_cast<char>(i * 7919 % 251);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"", "<a>\n", "", "</a>\n"},
      many,
      {"<a>\n", std::string(65532, 'x'), "<b>\n"},
      {"<head>\n", binary, "", binary.substr(0, 1000), "<tail>\n"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string joined;
    for (const std::string& line : cases[i]) joined += line;
    std::vector<char> bytes;
    ASSERT_EQ(infoCommonDecorator::compress_lines(cases[i], bytes, 1), 0) << i;
    std::string back;
    ASSERT_EQ(infoCommonDecorator::decompress_string(bytes, back), 0) << i;
    EXPECT_EQ(back, joined) << i;
  }
}

struct DamageCase {
  const char* name;
  // Turns a good stream into a bad one.
  void (*damage)(std::vector<char>&);
};

class CompressedDamage : public testing::TestWithParam<DamageCase> {};

// Guards decompress_string: it reported success for any input and returned
// what it inflated so far, so a damaged project opened empty or shortened.
TEST_P(CompressedDamage, FailsAndLeavesTheTextUnchanged) {
  std::string source;
  for (int i = 0; i < 5000; ++i) source += "<line no=\"" + std::to_string(i) + "\">text</line>\n";
  std::vector<char> bytes = compressed(source);
  GetParam().damage(bytes);
  std::string text = "before";
  EXPECT_NE(infoCommonDecorator::decompress_string(bytes, text), 0);
  EXPECT_EQ(text, "before");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompressedDamage,
    testing::Values(
        DamageCase{"Truncated", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        DamageCase{"MissingTrailer", [](std::vector<char>& b) { b.resize(b.size() - 4); }},
        DamageCase{"ChecksumFlipped", [](std::vector<char>& b) { b.back() ^= 0x01; }},
        DamageCase{"BodyFlipped", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x55; }},
        DamageCase{"NotZlib",
                   [](std::vector<char>& b) {
                     b.assign({'<', 'T', 'a', 'v'});
                   }},
        DamageCase{"Empty", [](std::vector<char>& b) { b.clear(); }},
        DamageCase{"RawDeflate", [](std::vector<char>& b) { b.erase(b.begin(), b.begin() + 2); }},
        // Bytes after the stream's end used to be ignored, so a project with
        // garbage or a second project appended opened as the first alone.
        DamageCase{"GarbageAfterTheEnd", [](std::vector<char>& b) { b.push_back('x'); }},
        DamageCase{"SecondStreamAppended",
                   [](std::vector<char>& b) {
                     const std::vector<char> first = b;
                     b.insert(b.end(), first.begin(), first.end());
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A zlib stream of `size` zero bytes, built without holding them in memory.
std::vector<char> zerosStream(size_t size) {
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
  std::vector<char> zeros(1 << 20, 0);
  std::vector<char> out;
  std::vector<unsigned char> chunk(1 << 16);
  size_t left = size;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (stream.avail_in == 0 && left != 0) {
      const size_t slice = left < zeros.size() ? left : zeros.size();
      stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
      stream.avail_in = static_cast<uInt>(slice);
      left -= slice;
    }
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    out.insert(out.end(), chunk.begin(), chunk.begin() + (chunk.size() - stream.avail_out));
  }
  deflateEnd(&stream);
  return out;
}

// Guards memory: a crafted stream that inflates without end must fail at the
// bound instead of exhausting memory.
TEST(CompressedString, InflatingPastTheBoundFails) {
  std::string text;
  EXPECT_NE(infoCommonDecorator::decompress_string(
                zerosStream(infoCommonDecorator::kMaxInflatedSize + 1), text),
            0);
  EXPECT_TRUE(text.empty());
}

}  // namespace

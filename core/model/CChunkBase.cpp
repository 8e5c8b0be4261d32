/*
 * Translates between the raw bytes of song and style chunks and plain numbers: four-letter IDs,
 * chunk lengths and variable-length values. Readers check the remaining room, decode at pos and
 * move pos on, so successive calls walk through a chunk from ID to length to content. The class
 * holds no state between calls; position and output belong to the caller.
 */
#include "core/model/CChunkBase.h"

#include <cstring>

#include "core/model/byteOrder.h"

// The rows must number kChunkCheckEntries: one left out would be filled with zeros, and findId
// would then take four zero bytes for a known chunk. Codes are not row numbers, since 3 is
// skipped: CASM sits in row 2 with code 4.
const u8 CChunkBase::s_btChunkCheck[kChunkCheckEntries][5] = {
    {'M', 'T', 'h', 'd', 1},  {'M', 'T', 'r', 'k', 2},  {'C', 'A', 'S', 'M', 4},
    {'C', 'S', 'E', 'G', 5},  {'S', 'd', 'e', 'c', 6},  {'C', 't', 'a', 'b', 7},
    {'C', 'n', 't', 't', 8},  {'M', 'H', 'h', 'd', 9},  {'M', 'H', 't', 'r', 10},
    {'G', 'h', 's', 't', 11}, {'R', 's', 'e', 'c', 12}, {'R', 't', 'r', 'k', 13},
    {'R', 'v', 'c', 'e', 14}, {'T', 'd', 'e', 'c', 15}, {'O', 'T', 'S', 'c', 16},
    {'F', 'N', 'R', 'c', 17}, {'C', 't', 'b', '2', 18}, {'S', 't', 'N', 'm', 19},
    {'A', 'A', 'S', 'M', 20}, {'A', 'S', 'E', 'G', 21}, {'A', 'd', 'e', 'c', 22},
    {'A', 't', 'a', 'b', 23}, {'A', 'M', 'i', 'x', 24}, {'A', 'F', 'i', 'l', 25},
    {'A', 'D', 'S', 'g', 26}, {'A', 'N', 'd', 'c', 27}, {'A', 'W', 'a', 'v', 28},
    {'A', 'f', 'm', 't', 29}, {'S', 'f', 'm', 't', 30}, {'S', 'P', 'n', 't', 31},
    {'A', 'd', 'a', 't', 32}, {'A', 'I', 'n', 'f', 33}, {'B', 'P', 'n', 't', 34},
    {'O', 'P', 'n', 't', 35}, {'A', 'P', 'n', 't', 36}, {'A', 'T', 'm', 'p', 37},
    {'A', 'P', 't', '2', 38}, {'R', 'I', 'F', 'F', 39}, {'f', 'm', 't', ' ', 40},
    {'d', 'a', 't', 'a', 41},
};

namespace {

// An unsigned number of `width` bytes at pos.
Result readUnsigned(const u8* data, u64 len, u64& pos, u64 width, bool bigEndian, u64& value) {
  value = 0;
  if (data == nullptr) return failStep(CChunkBase::ReadStep::kNoData);
  if (!CChunkBase::hasBytes(len, pos, width)) return failStep(CChunkBase::ReadStep::kPastData);
  value = bigEndian ? loadBig(data + pos, width) : loadLittle(data + pos, width);
  // pos moves on success alone, so after a failure the caller still stands at the start of the
  // field. Big-endian 00 00 01 02 gives 258.
  pos += width;
  return kOk;
}

}  // namespace

int CChunkBase::findId(const u8* id) {
  for (int row = 0; row < kChunkCheckEntries; ++row) {
    if (std::memcmp(s_btChunkCheck[row], id, kIdBytes) == 0) return row;
  }
  return -1;
}

int CChunkBase::findCode(u8 code) {
  for (int row = 0; row < kChunkCheckEntries; ++row) {
    if (s_btChunkCheck[row][4] == code) return row;
  }
  return -1;
}

bool CChunkBase::isChunkType(const u8* p, u64 len, u8 code) const {
  if (p == nullptr || len < kIdBytes) return false;
  const int row = findId(p);
  return row >= 0 && s_btChunkCheck[row][4] == code;
}

Result CChunkBase::getChunkType(const u8* data, u64 len, u64& pos, u8& code) const {
  code = kChunkUnknown;
  if (data == nullptr) return failStep(ReadStep::kNoData);
  if (!hasBytes(len, pos, kIdBytes)) return failStep(ReadStep::kPastData);
  const int row = findId(data + pos);
  // Leaves before pos moves, so the caller still stands on the unrecognised ID; getChunkType2
  // steps over it instead, which lets a caller read the length that follows.
  if (row < 0) return failStep(ReadStep::kUnknownId);
  code = s_btChunkCheck[row][4];
  pos += kIdBytes;
  return kOk;
}

Result CChunkBase::getChunkType2(const u8* data, u64 len, u64& pos, u8& code) const {
  code = kChunkUnknown;
  if (data == nullptr) return failStep(ReadStep::kNoData);
  if (!hasBytes(len, pos, kIdBytes)) return failStep(ReadStep::kPastData);
  const int row = findId(data + pos);
  if (row >= 0) code = s_btChunkCheck[row][4];
  pos += kIdBytes;
  return kOk;
}

Result CChunkBase::getChunkTypeString(u8 code, u8* out, u64* n) const {
  if (code == kChunkUnknown) return failStep(IdStep::kNoneCode);
  if (out == nullptr || n == nullptr) return failStep(IdStep::kNoOutput);
  if (*n < kIdBytes) return failStep(IdStep::kOutputTooSmall);
  const int row = findCode(code);
  // Success does not prove that out was written: with *n = 8 on entry, a code outside the table
  // leaves 8 there, a found one makes it 4.
  if (row < 0) return kOk;
  std::memcpy(out, s_btChunkCheck[row], kIdBytes);
  *n = kIdBytes;
  return kOk;
}

Result CChunkBase::setChunkType(std::vector<u8>& out, u8 code) const {
  if (code == kChunkUnknown) return failStep(IdStep::kNoneCode);
  // Looked up before anything is appended, so a refused code leaves out as it was.
  const int row = findCode(code);
  if (row < 0) return failStep(IdStep::kUnknownCode);
  out.insert(out.end(), s_btChunkCheck[row], s_btChunkCheck[row] + kIdBytes);
  return kOk;
}

Result CChunkBase::getChunkLength(const u8* data, u64 len, u64& pos, u64& value) const {
  return readUnsigned(data, len, pos, 4, true, value);
}

Result CChunkBase::setChunkLength(std::vector<u8>& out, u64 value) const {
  put32(out, value);
  return kOk;
}

Result CChunkBase::setChunkLength(u8* buf, u64 len, u64 index, u64 value) const {
  if (buf == nullptr) return failStep(WriteStep::kNoBuffer);
  if (!hasBytes(len, index, 4)) return failStep(WriteStep::kPastBuffer);
  storeBig(buf + index, value, 4);
  return kOk;
}

Result CChunkBase::getWaveChunkLength(const u8* data, u64 len, u64& pos, u64& value) const {
  return readUnsigned(data, len, pos, 4, false, value);
}

Result CChunkBase::getWaveChunkData(const u8* data, u64 len, u64& pos, u64& value) const {
  return getWaveChunkLength(data, len, pos, value);
}

Result CChunkBase::getWaveChunkData(const u8* data, u64 len, u64& pos, u16& value) const {
  u64 wide = 0;
  const Result result = readUnsigned(data, len, pos, 2, false, wide);
  // readUnsigned clears wide before its checks, so a failed read gives 0 here.
  value = static_cast<u16>(wide);
  return result;
}

Result CChunkBase::getDeltaTime(const u8* data, u64 len, u64& pos, u64& value) const {
  value = 0;
  if (data == nullptr) return failStep(ReadStep::kNoData);
  // Bit 7 says that another byte follows; the other seven bits join value from below: 81 48 gives
  // (1 << 7) | 72 = 200. Unlike the fixed-width readers, a failure in this loop leaves pos behind
  // the bytes already taken and value partly built.
  for (u64 count = 0; count < kMaxVarLenBytes; ++count) {
    if (pos >= len) return failStep(ReadStep::kPastData);
    const u8 byte = data[pos++];
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return kOk;
  }
  return failStep(ReadStep::kTooLong);
}

Result CChunkBase::getLength(const u8* data, u64 len, u64& pos, u64& value) const {
  return getDeltaTime(data, len, pos, value);
}

Result CChunkBase::setDeltaTime(std::vector<u8>& out, u64 value) const {
  // This check also keeps the loop below inside groups, which has room for four times seven bits.
  if (value > kMaxVarLenValue) return failStep(WriteStep::kTooLarge);
  u8 groups[kMaxVarLenBytes];
  int count = 0;
  // Splits from the low end, then writes backwards: 200 is stored as 72 and 1 and goes out as 81
  // 48. The body runs once even for 0, which needs its one byte 00.
  do {
    groups[count++] = static_cast<u8>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(groups[--count] | 0x80);
  out.push_back(groups[0]);
  return kOk;
}

Result CChunkBase::setLength(std::vector<u8>& out, u64 value) const {
  return setDeltaTime(out, value);
}

// Parsers of the instrument's replies. Every length the instrument supplies is checked
// against the reply and the destination before anything is read or written.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/device/transfer/CPathInfoDt.h"
#include "app/device/transfer/CVxdFuncMng.h"
#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/interimString.h"
#include "app/device/transfer/internal/vxdFields.h"
#include "app/device/transfer/vxdPacking.h"

namespace {

constexpr uint32_t kBodyPos = 8;  // support information body
constexpr uint32_t kMinBody = 4;
constexpr uint32_t kSupInfoBytes = 8;
constexpr uint32_t kListingMin = 23;  // a listing entry up to its digit count
constexpr uint32_t kTimeTextLength = 14;
constexpr uint32_t kMediaHead = 11;       // a media-type reply up to its packed name
constexpr uint32_t kWorkAreaSize = 1040;  // decoded media and listing names
constexpr uint32_t kValueBytesMax = 16;   // packed bytes of a dump header's value

const uint8_t* reply() {
  return G_vxdIoCtrl.m_rcvData;
}
// A missing reply counts as size 0, so the parsers' length checks also keep them off a null
// pointer; they must come before the first read of reply().
uint32_t replySize() {
  return G_vxdIoCtrl.m_rcvData == nullptr ? 0 : G_vxdIoCtrl.m_rcvSize;
}

// Decodes `packed` bytes at pos into a NUL-terminated string, refusing what would not fit
// a work area of `room` bytes.
bool decodeText(uint32_t pos, uint32_t packed, uint32_t room, std::string* out) {
  if (!vxd::fits(replySize(), pos, packed) || decodeData7Room(packed) > room) return false;
  std::vector<uint8_t> buffer(decodeData7Room(packed));
  DecodeData7(reply() + pos, packed, buffer.data());
  // Assigned as a C string, so the text ends at its first NUL, and neither the terminator nor the
  // cleared bytes after it count.
  out->assign(reinterpret_cast<const char*>(buffer.data()));
  return true;
}

}  // namespace

bool CVxdFuncMng::anaSupportMsg() {
  if (replySize() <= 8) return false;
  m_supportState = reply()[7];
  m_mediaNum = reply()[8];
  return true;
}

// Reads whatever reply is held, so the answer means something only right after a mode exchange. A
// short or missing reply counts as off.
bool CVxdFuncMng::isModeOn() const {
  return replySize() >= 8 && reply()[7] == vxd::kModeOn;
}

bool CVxdFuncMng::anaSupportInfo() {
  const uint32_t size = replySize();
  if (size <= 7) return false;
  const uint32_t body = reply()[7] & vxd::kDataMask;
  if (body < kMinBody || !vxd::fits(size, kBodyPos, body)) return false;
  const uint8_t* b = reply();
  const uint32_t end = kBodyPos + body;  // fields are read from b[..end) only
  uint32_t q = kBodyPos + kMinBody;
  if (!vxd::fits(end, q, 1)) return false;
  const uint32_t skipped = b[q] & vxd::kDataMask;
  // The count at q gives the 4-byte groups to skip, and the fixed fields follow. With a count of
  // 2, q becomes 12 + 1 + 8 = 21: the support bytes are 21 to 28, the two length limits start at
  // 30 and 34, the timeout at 50, the packet size at 54, and the digit count of the file size is
  // at 58.
  q += 1 + 4 * skipped;
  if (!vxd::fits(end, q, kSupInfoBytes)) return false;
  for (uint32_t i = 0; i < kSupInfoBytes; ++i) m_supInfo[i] = b[q + i] & vxd::kDataMask;
  uint64_t v = 0;
  if (!vxd::readDigits(b, end, q + 9, 4, true, &v)) return false;
  m_maxPathLen = static_cast<uint32_t>(v);
  if (!vxd::readDigits(b, end, q + 13, 4, true, &v)) return false;
  m_maxFileNameLen = static_cast<uint32_t>(v);
  if (!vxd::readDigits(b, end, q + 29, 4, true, &v)) return false;
  // Stored in the shared controller, where waitReply uses it for the waits that follow.
  G_vxdIoCtrl.m_timeOut = static_cast<uint32_t>(v);
  if (!vxd::readDigits(b, end, q + 33, 4, true, &v)) return false;
  // Smaller packets leave no room for data; such a report is refused, not obeyed.
  if (v < kMinPacketSize) return false;
  m_maxPacketSize = static_cast<uint32_t>(v);
  if (!vxd::fits(end, q + 37, 1)) return false;
  if (!vxd::readDigits(b, end, q + 38, b[q + 37] & vxd::kDataMask, true, &v)) return false;
  m_maxFileSize = static_cast<uint32_t>(v);
  return true;
}

bool CVxdFuncMng::anaSupportExInfo() {
  uint32_t packed = 0;
  if (!vxd::read14(reply(), replySize(), 7, &packed)) return false;
  if (!vxd::fits(replySize(), 9, packed)) return false;
  std::vector<uint8_t> text(decodeData7Room(packed));
  uint32_t length = DecodeData7(reply() + 9, packed, text.data());
  if (length > 0) --length;  // the list's last byte is not part of it
  m_limitExt.clear();
  uint32_t start = 0;
  // Running i up to length itself closes the last piece, which has no semicolon after it:
  // "STY;MID" gives pieces at 0 and 4, each 3 long.
  for (uint32_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == ';') {
      addLimitExtension(reinterpret_cast<const char*>(text.data() + start), i - start);
      start = i + 1;
    }
  }
  return true;
}

uint32_t CVxdFuncMng::anaNameReply(char* buffer, uint32_t* length) const {
  if (replySize() < 8) return vxd::kBadReply;
  // A 7-bit count decodes to at most 111 bytes plus 16 cleared: within the caller's 256.
  const uint32_t packed = reply()[7] & vxd::kDataMask;
  if (replySize() < packed + 8) return vxd::kBadReply;
  const uint32_t decoded = DecodeData7(reply() + 8, packed, reinterpret_cast<uint8_t*>(buffer));
  if (decoded == 0) return vxd::kBadReply;
  *length = decoded;
  return vxd::kOk;
}

uint32_t CVxdFuncMng::anaModelNameRequest(char* buffer, uint32_t* length) {
  return anaNameReply(buffer, length);
}

uint32_t CVxdFuncMng::anaModelVerRequest(char* buffer, uint32_t* length) {
  return anaNameReply(buffer, length);
}

bool CVxdFuncMng::anaMediaTypeRequest(uint32_t index) {
  if (replySize() < kMediaHead) return false;
  uint32_t packed = 0;
  // The result can go unchecked, since the size test above already covers bytes 9 and 10.
  vxd::read14(reply(), replySize(), 9, &packed);
  auto media = std::make_unique<MediaTypeInfo>();
  if (!decodeText(kMediaHead, packed, kWorkAreaSize, &media->name)) return false;
  media->mediaKind = reply()[7];
  media->mediaAttr = reply()[8];
  char drive[24];
  std::snprintf(drive, sizeof drive, "%u:", index);
  media->driveId = drive;
  m_mediaType.push_back(std::move(media));
  return true;
}

bool CVxdFuncMng::anaFindFirstNextEx(uint8_t* attribute, std::string* name, uint32_t* size,
                                     std::string* timeText) const {
  const uint32_t total = replySize();
  if (total < kListingMin) return false;
  const uint8_t* b = reply();
  // The name's place depends on this count: with 5 digits at 23 to 27, the packed length sits at
  // 28 and 29 and the name starts at 30.
  const uint32_t digits = b[22] & vxd::kDataMask;
  uint64_t value = 0;
  uint32_t packed = 0;
  if (!vxd::readDigits(b, total, 23, digits, true, &value)) return false;
  if (!vxd::read14(b, total, 23 + digits, &packed)) return false;
  std::string full;
  if (!decodeText(25 + digits, packed, kWorkAreaSize, &full)) return false;
  // Either slash separates, and only the last component is kept: "A:/STY/x.sty" gives "x.sty".
  const size_t separator = full.find_last_of("\\/");
  *name = separator == std::string::npos ? full : full.substr(separator + 1);
  *attribute = b[7];
  *size = static_cast<uint32_t>(value);  // longer sizes keep their low 32 bits
  timeText->assign(reinterpret_cast<const char*>(b + 8), kTimeTextLength);
  return true;
}

bool CVxdFuncMng::setFindFirstNextExResult(CPathInfoDt* record) const {
  uint8_t attribute = 0;
  std::string name;
  std::string timeText;
  uint32_t size = 0;
  if (!anaFindFirstNextEx(&attribute, &name, &size, &timeText)) return false;
  const bool folder = (attribute & vxd::kFolderAttribute) != 0;
  // Skipped entries return true, so a listing can go on past them with nothing added. The log name
  // is skipped only for a folder; a plain file called that is listed.
  if (name == "." || name == ".." || (folder && name == "vxdinfo.log")) return true;
  auto entry = CPathInfoDt::getNewFileInfoDt(attribute, size, name.c_str(), timeText.c_str());
  if (entry == nullptr) return false;
  record->addFileInfoDt(std::move(entry));
  return true;
}

bool CVxdFuncMng::anaMemInfEx(uint64_t* freeBytes) const {
  if (replySize() < 8) return false;
  return vxd::readDigits(reply(), replySize(), 8, reply()[7], false, freeBytes);
}

bool CVxdFuncMng::anaGetDriveCapacity(uint64_t* bytes) const {
  if (replySize() < 8) return false;
  return vxd::readDigits(reply(), replySize(), 8, reply()[7] & vxd::kDataMask, false, bytes);
}

// Up to 127 packed bytes decode to 111 plus 16 cleared ones, so buffer must hold 127 bytes however
// short the expected text is.
bool CVxdFuncMng::anaGetDriveLetter(char* buffer) const {
  if (replySize() < 8) return false;
  const uint32_t packed = reply()[7] & vxd::kDataMask;
  if (!vxd::fits(replySize(), 8, packed)) return false;
  DecodeData7(reply() + 8, packed, reinterpret_cast<uint8_t*>(buffer));
  return true;
}

bool CVxdFuncMng::anaGetPlayStatus(uint8_t* status) const {
  if (replySize() < 8) return false;
  *status = reply()[7];
  return true;
}

// Walks three fields of variable length, moving q past each: size digits, packed value, packed
// name. With 5 digits and a 5-byte value, the value's count is at 13, the name's length at 19 and
// the name at 21. Outputs are written only after the checks pass, and name must hold kNameBufSize
// bytes.
bool CVxdFuncMng::anaFileDumpReqEx(uint32_t* size, uint32_t* value, char* name,
                                   uint32_t* nameLength) const {
  const uint32_t total = replySize();
  const uint8_t* b = reply();
  if (total < 8) return false;
  const uint32_t digits = b[7] & vxd::kDataMask;
  uint64_t fileSize = 0;
  if (!vxd::readDigits(b, total, 8, digits, true, &fileSize)) return false;
  uint32_t q = 8 + digits;
  if (!vxd::fits(total, q, 1)) return false;
  const uint32_t valuePacked = b[q] & vxd::kDataMask;
  if (valuePacked > kValueBytesMax || !vxd::fits(total, q + 1, valuePacked)) return false;
  uint8_t valueBytes[decodeData7Room(kValueBytesMax)];
  const uint32_t valueLength = DecodeData7(b + q + 1, valuePacked, valueBytes);
  uint32_t v = 0;
  // At most four decoded bytes form the value, highest first: 00 01 02 03 gives 0x00010203.
  for (uint32_t i = 0; i < 4 && i < valueLength; ++i) v = (v << 8) | valueBytes[i];
  q += 1 + valuePacked;
  uint32_t packed = 0;
  std::string decoded;
  if (!vxd::read14(b, total, q, &packed)) return false;
  if (!decodeText(q + 2, packed, kNameBufSize, &decoded)) return false;
  *size = static_cast<uint32_t>(fileSize);
  *value = v;
  std::memcpy(name, decoded.c_str(), decoded.size() + 1);
  *nameLength = static_cast<uint32_t>(decoded.size());
  return true;
}

// The count covers two marks, the number and the data, hence the minimum of 3 and the subtraction
// at the end. With a count of 13, bytes 6 to 18 are summed, the checksum is at 19 and the 10 data
// bytes start at 9. *data points into the current reply, so use it before the next wait.
uint32_t CVxdFuncMng::anaPacketReq(const uint8_t** data, uint32_t* length, uint32_t number) const {
  const uint32_t total = replySize();
  const uint8_t* b = reply();
  uint32_t count = 0;
  if (total < 9 || !vxd::read14(b, total, 4, &count) || count < 3 || total < count + 7) {
    return vxd::kBadReply;
  }
  uint32_t sum = 0;
  for (uint32_t i = 6; i <= 5 + count; ++i) sum += b[i];
  if (((0u - sum) & vxd::kDataMask) != b[6 + count]) return vxd::kChecksumError;
  // Tested after the checksum, so a damaged number byte shows up as a checksum error. Masking both
  // sides lets a plain counter be passed: packet 130 carries number 2.
  if ((b[8] & vxd::kDataMask) != (number & vxd::kDataMask)) return vxd::kPacketNumberError;
  *data = b + 9;
  *length = count - 3;
  return vxd::kOk;
}

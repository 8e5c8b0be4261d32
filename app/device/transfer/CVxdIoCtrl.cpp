/*
 * Builds outgoing messages in one send buffer and turns what comes back into result codes. The
 * senders write a four-byte header, add their fields and end in finishAndSend, which hands the
 * bytes to G_vxdModuleIf. The receivers go through waitReply, which leaves the reply in m_rcvData
 * and m_rcvSize for the parsers. The send buffer has a second use, as some replies are checked
 * against the message just sent, so a receiver must run before another message is built. Error
 * details found in replies are kept in the m_cmdErr fields.
 */
#include "app/device/transfer/CVxdIoCtrl.h"

#include <cstring>
#include <initializer_list>

#include "app/device/transfer/CVxdModuleIf.h"
#include "app/device/transfer/internal/vxdFields.h"
#include "app/device/transfer/vxdPacking.h"

CVxdIoCtrl G_vxdIoCtrl;

namespace {

constexpr uint32_t kStatusPos = 7;     // st of a status or mode error reply
constexpr uint32_t kTailPos = 8;       // the error tail after it
constexpr uint32_t kSizeDigits = 5;    // a 32-bit size as base-128 digits
constexpr uint32_t kValueBytes = 4;    // the dump header's 32-bit value, big-endian
constexpr uint32_t kMaxTimeOuts = 2;   // silent waits in a row before giving up
constexpr uint32_t kPacketSumPos = 6;  // the checksum runs from here to the last data byte

bool bytesAre(const uint8_t* b, uint32_t size, uint32_t pos, std::initializer_list<uint8_t> want) {
  if (!vxd::fits(size, pos, static_cast<uint32_t>(want.size()))) return false;
  for (uint8_t w : want) {
    if (b[pos++] != w) return false;
  }
  return true;
}

}  // namespace

uint32_t CVxdIoCtrl::writeHeader(uint8_t kind) {
  m_sendBuf[0] = vxd::kSysExStart;
  m_sendBuf[1] = vxd::kManufacturerId;
  m_sendBuf[2] = vxd::kDeviceByte;
  m_sendBuf[3] = kind;
  return 4;
}

// The argument is the index of the closing byte, so end + 1 bytes go out: with two command bytes
// at 4 and 5, end is 6 and the message is 7 bytes long.
void CVxdIoCtrl::finishAndSend(uint32_t end) {
  m_sendBuf[end] = vxd::kSysExEnd;
  G_vxdModuleIf.callSend(m_sendBuf, static_cast<uint16_t>(end + 1));
}

bool CVxdIoCtrl::sendMidiCtlMsg(uint8_t c1, uint8_t c2) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  m_sendBuf[p++] = c1;
  m_sendBuf[p++] = c2;
  finishAndSend(p);
  return true;
}

bool CVxdIoCtrl::sendMidiCmdMsg(uint8_t c1, uint8_t c2, uint8_t c3) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  for (uint8_t c : {c1, c2, c3}) m_sendBuf[p++] = c;
  finishAndSend(p);
  return true;
}

bool CVxdIoCtrl::sendMidiCmdMsg(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  for (uint8_t c : {c1, c2, c3, c4}) m_sendBuf[p++] = c;
  finishAndSend(p);
  return true;
}

// Returns false, with nothing sent, when the path cannot be packed; true tells only that the
// message was handed over, not that it was answered.
bool CVxdIoCtrl::sendMidiPathMsg(uint8_t c1, uint8_t c2, uint8_t c3, const uint8_t* path,
                                 uint32_t length) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  for (uint8_t c : {c1, c2, c3}) m_sendBuf[p++] = c;
  uint32_t written = 0;
  if (!setDataEncodeData7(m_sendBuf + p, path, length, &written)) return false;
  finishAndSend(p + written);
  return true;
}

bool CVxdIoCtrl::sendMidiFlagAndPathMsg(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4,
                                        const uint8_t* path, uint32_t length) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  for (uint8_t c : {c1, c2, c3, c4}) m_sendBuf[p++] = c;
  uint32_t written = 0;
  if (!setDataEncodeData7(m_sendBuf + p, path, length, &written)) return false;
  finishAndSend(p + written);
  return true;
}

bool CVxdIoCtrl::sendMidiFileMsg(uint8_t op, uint8_t attribute, const uint8_t* name,
                                 uint32_t length) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  for (uint8_t c : {vxd::kGroupFile, op, vxd::kSet, attribute}) m_sendBuf[p++] = c;
  uint32_t written = 0;
  if (!setDataEncodeData7(m_sendBuf + p, name, length, &written)) return false;
  finishAndSend(p + written);
  return true;
}

bool CVxdIoCtrl::sendMidiFileMsg(uint8_t op, uint8_t attribute, const uint8_t* name1,
                                 uint32_t length1, const uint8_t* name2, uint32_t length2) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  for (uint8_t c : {vxd::kGroupFile, op, vxd::kSet, attribute}) m_sendBuf[p++] = c;
  uint32_t first = 0;
  uint32_t second = 0;
  if (!setDataEncodeData7(m_sendBuf + p, name1, length1, &first)) return false;
  // Each name carries its own length, so the second starts right where the first ends.
  if (!setDataEncodeData7(m_sendBuf + p + first, name2, length2, &second)) return false;
  finishAndSend(p + first + second);
  return true;
}

// From byte 7 on the layout is the one anaFileDumpReqEx reads: size digits, value, then path. A
// change to a field's form must be made on both sides.
bool CVxdIoCtrl::sendMidiDumpMsg(uint8_t c1, uint8_t c2, const uint8_t* path, uint32_t length,
                                 uint32_t size, uint32_t value) {
  uint32_t p = writeHeader(vxd::kCommandKind);
  m_sendBuf[p++] = c1;
  m_sendBuf[p++] = c2;
  m_sendBuf[p++] = 0x00;
  p += setFileSize(m_sendBuf + p, size);
  p += setDateEncodeData7(m_sendBuf + p, value);
  uint32_t written = 0;
  if (!setDataEncodeData7(m_sendBuf + p, path, length, &written)) return false;
  finishAndSend(p + written);
  return true;
}

bool CVxdIoCtrl::sendMidiDumpPacketMsg(const uint8_t* packed, uint32_t count, uint8_t number) {
  if (count > vxd::kMaxPacketData) return false;
  uint32_t p = writeHeader(vxd::kPacketKind);
  // The count also covers the two marks and the number: 200 data bytes give 203, sent as 1 and 75,
  // since 128 + 75 = 203.
  const uint32_t c = count + 3;
  m_sendBuf[p++] = (c >> 7) & vxd::kDataMask;
  m_sendBuf[p++] = c & vxd::kDataMask;
  m_sendBuf[p++] = vxd::kPacketMark;
  m_sendBuf[p++] = vxd::kPacketMark;
  m_sendBuf[p++] = number & vxd::kDataMask;
  if (count > 0) std::memcpy(m_sendBuf + p, packed, count);
  p += count;
  uint32_t sum = 0;
  for (uint32_t i = kPacketSumPos; i < p; ++i) sum += m_sendBuf[i];
  // Chosen so that the summed bytes and the checksum add up to 0 in their low 7 bits: a sum of
  // 0x85 gives 0x7B, and together they make 0x100. The two count bytes stay outside the sum, as in
  // anaPacketReq.
  m_sendBuf[p++] = static_cast<uint8_t>(0u - sum) & vxd::kDataMask;
  finishAndSend(p);
  return true;
}

// Writes a 14-bit length, then the packed bytes, which are packed first at out + 2 because their
// length is known only afterwards. 130 packed bytes are announced as 1, 2. An empty source is
// valid, even a null one, and leaves just two zero bytes.
bool CVxdIoCtrl::setDataEncodeData7(uint8_t* out, const uint8_t* source, uint32_t n,
                                    uint32_t* written) {
  if (n > vxd::kNameWorkSize || (source == nullptr && n > 0)) return false;
  const uint32_t packed = n == 0 ? 0 : EncodeData7(source, n, out + 2);
  out[0] = (packed >> 7) & vxd::kDataMask;
  out[1] = packed & vxd::kDataMask;
  *written = packed + 2;
  return true;
}

uint32_t CVxdIoCtrl::setDateEncodeData7(uint8_t* out, uint32_t value) {
  const uint8_t bigEndian[kValueBytes] = {
      static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
      static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  uint8_t packed[encodeData7Room(kValueBytes)];
  const uint32_t n = EncodeData7(bigEndian, kValueBytes, packed);
  out[0] = static_cast<uint8_t>(n);
  std::memcpy(out + 1, packed, n);
  return n + 1;
}

// Writes a fixed five digits, highest first, after their count: 1000 becomes 5, 0, 0, 0, 7, 104,
// as 7 * 128 + 104 = 1000. The top digit needs no mask, because 32 bits shifted by 28 leave at
// most 15.
uint32_t CVxdIoCtrl::setFileSize(uint8_t* out, uint32_t size) {
  out[0] = kSizeDigits;
  out[1] = static_cast<uint8_t>(size >> 28);
  out[2] = (size >> 21) & vxd::kDataMask;
  out[3] = (size >> 14) & vxd::kDataMask;
  out[4] = (size >> 7) & vxd::kDataMask;
  out[5] = size & vxd::kDataMask;
  return kSizeDigits + 1;
}

// Codes 2 to 5 pass through as result codes of their own; higher ones give kBadReply.
uint32_t CVxdIoCtrl::getCmdReplyStatus(uint8_t st) {
  if (st == 0) return vxd::kOk;
  if (st == 1) return vxd::kErrorReply;
  if (st <= 5) return st;
  return vxd::kBadReply;
}

uint32_t CVxdIoCtrl::getFlowControlKind(uint8_t k) {
  return k <= vxd::kFlowKindMax ? k + vxd::kFlowResultBase : vxd::kBadReply;
}

bool CVxdIoCtrl::isActiveMessage(const uint8_t* b, uint32_t size) {
  return size >= 7 &&
         bytesAre(b, size, 3,
                  {vxd::kCommandKind, vxd::kGroupDevice, vxd::kCmdBusy, vxd::kEchoDevice});
}

bool CVxdIoCtrl::isFileExCmdReplyMessage(const uint8_t* b, uint32_t size) {
  return size >= 7 &&
         bytesAre(b, size, 3,
                  {vxd::kCommandKind, vxd::kGroupFile, vxd::kOpReply, vxd::kReplyStatus});
}

// Five bytes are enough here, so a caller that wants the kind at b[5] must check the size itself,
// as rcvMidiMsgFlow does.
bool CVxdIoCtrl::isFlowControlMessage(const uint8_t* b, uint32_t size) {
  return size >= 5 && bytesAre(b, size, 3, {vxd::kCommandKind, vxd::kGroupFlow});
}

// Looks at the kind and the marks only; length, checksum and number are left to anaPacketReq.
bool CVxdIoCtrl::isDumpDataPacketMessage(const uint8_t* b, uint32_t size) {
  return size > 7 && b[3] == vxd::kPacketKind && b[6] == vxd::kPacketMark &&
         b[7] == vxd::kPacketMark;
}

bool CVxdIoCtrl::isEndOfFile(const uint8_t* b, uint32_t size) {
  return size > 5 && b[4] == vxd::kGroupFlow && b[5] == vxd::kFlowEof;
}

void CVxdIoCtrl::clearCmdError() {
  m_cmdErrCode = 0;
  m_cmdErrTextSize = 0;
  std::memset(m_cmdErrText, 0, sizeof m_cmdErrText);
}

// The position is that of the byte after the status. A status of 0 or a reply that ends before it
// succeeds with code 0; the stored text is dropped only by clearCmdError. With pos 8 and two code
// digits at 9 and 10, the text length is at 11 and 12 and the text starts at 13. False means a
// malformed tail.
bool CVxdIoCtrl::getCmdError(uint32_t pos) {
  m_cmdErrCode = 0;
  const uint8_t* b = m_rcvData;
  if (b == nullptr || pos == 0 || pos > m_rcvSize || b[pos - 1] == 0) return true;
  if (!vxd::fits(m_rcvSize, pos, 1)) return false;
  const uint32_t k = b[pos] & vxd::kDataMask;
  uint64_t code = 0;
  uint32_t textLength = 0;
  if (!vxd::readDigits(b, m_rcvSize, pos + 1, k, true, &code)) return false;
  if (!vxd::read14(b, m_rcvSize, pos + 1 + k, &textLength)) return false;
  const uint32_t textPos = pos + 3 + k;
  // The text is kept NUL-terminated, so its buffer holds one byte less than its size.
  if (textLength >= vxd::kErrTextSize || !vxd::fits(m_rcvSize, textPos, textLength)) return false;
  m_cmdErrCode = code;
  std::memcpy(m_cmdErrText, b + textPos, textLength);
  m_cmdErrText[textLength] = '\0';
  m_cmdErrTextSize = textLength;
  return true;
}

// Loops until a reply arrives, a cancel is seen or two waits in a row stay silent. Busy messages
// are swallowed and reset the count, so an instrument that keeps reporting itself busy is not
// timed out. With no receive function set, result keeps its initial kTimedOut and the second pass
// returns it.
uint32_t CVxdIoCtrl::waitReply(bool cancelable) {
  uint32_t timeOuts = 0;
  while (true) {
    uint32_t result = vxd::kTimedOut;
    uint32_t size = 0;
    const uint8_t* reply = G_vxdModuleIf.receive != nullptr
                               ? G_vxdModuleIf.receive(m_timeOut, &result, &size)
                               : nullptr;
    m_rcvData = reply;
    m_rcvSize = reply != nullptr ? size : 0;
    if (result == vxd::kCancelled && cancelable) return vxd::kCancelled;
    // Uncancelable waits count a cancel as silence: the flag stays up and would spin them.
    if (result == vxd::kTimedOut || result == vxd::kCancelled) {
      if (++timeOuts >= kMaxTimeOuts)
        return result == vxd::kCancelled ? vxd::kCancelled : vxd::kTimedOut;
      continue;
    }
    if (result != vxd::kOk || reply == nullptr) continue;
    if (isActiveMessage(reply, m_rcvSize)) {
      timeOuts = 0;
      continue;
    }
    return vxd::kOk;
  }
}

// Expects the message just sent with byte n replaced by v, and writes v into the send buffer to
// compare both in one go. With n = 6, bytes 0 to 5 must match what was sent and byte 6 must be v;
// later bytes are not compared, which leaves them free for the answer's data.
uint32_t CVxdIoCtrl::chkRcvMidiMsg(uint32_t n, uint8_t v) {
  if (n >= vxd::kSendBufSize) return vxd::kBadReply;
  m_sendBuf[n] = v;
  if (m_rcvData == nullptr || m_rcvSize < n + 1) return vxd::kBadReply;
  return std::memcmp(m_rcvData, m_sendBuf, n + 1) == 0 ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdIoCtrl::rcvMidiMsg(uint32_t n, uint8_t v) {
  const uint32_t r = waitReply(true);
  return r == vxd::kOk ? chkRcvMidiMsg(n, v) : r;
}

bool CVxdIoCtrl::isModeErrorReply() const {
  const uint8_t* b = m_rcvData;
  return m_rcvSize > kStatusPos && b[3] == m_sendBuf[3] && b[4] == m_sendBuf[4] &&
         b[5] == vxd::kOpReply && b[6] == vxd::kReplyModeError;
}

uint32_t CVxdIoCtrl::rcvMidiMsgChkErr(uint32_t n, uint8_t v) {
  const uint32_t r = waitReply(true);
  if (r != vxd::kOk) return r;
  // The mode error is looked for first because its code and text must be read from the tail, which
  // the plain comparison does not do.
  if (!isModeErrorReply()) return chkRcvMidiMsg(n, v);
  if (!getCmdError(kTailPos)) return vxd::kBadReply;
  return m_rcvData[kStatusPos] == 1 ? vxd::kErrorReply : vxd::kOk;
}

uint32_t CVxdIoCtrl::statusReplyResult() {
  if (m_rcvSize <= kStatusPos) return vxd::kBadReply;
  const uint32_t result = getCmdReplyStatus(m_rcvData[kStatusPos]);
  // The tail is read for a failing status too, since it holds the error's code and text; a
  // malformed one turns the result into kBadReply.
  if (!getCmdError(kTailPos)) return vxd::kBadReply;
  return result;
}

uint32_t CVxdIoCtrl::rcvMidiMsgCommandRep() {
  const uint32_t r = waitReply(true);
  if (r != vxd::kOk) return r;
  if (m_rcvSize <= 6 || !isFileExCmdReplyMessage(m_rcvData, m_rcvSize)) return vxd::kBadReply;
  return statusReplyResult();
}

// Accepts two kinds of answer: a file status reply, judged by its status byte, or otherwise the
// sent message with v at position n.
uint32_t CVxdIoCtrl::rcvMidiMsgCommandRep(uint32_t n, uint8_t v) {
  const uint32_t r = waitReply(true);
  if (r != vxd::kOk) return r;
  if (isFileExCmdReplyMessage(m_rcvData, m_rcvSize)) return statusReplyResult();
  return chkRcvMidiMsg(n, v);
}

uint32_t CVxdIoCtrl::rcvMidiMsgFlow() {
  const uint32_t r = waitReply(true);
  if (r != vxd::kOk) return r;
  const uint8_t* b = m_rcvData;
  if (m_rcvSize < 5 || b[3] != vxd::kCommandKind) return vxd::kBadReply;
  if (isFileExCmdReplyMessage(b, m_rcvSize)) return statusReplyResult();
  if (isFlowControlMessage(b, m_rcvSize) && m_rcvSize > 5) return getFlowControlKind(b[5]);
  return vxd::kBadReply;
}

uint32_t CVxdIoCtrl::rcvMIdiMsgDumpDataPaket() {
  const uint32_t r = waitReply(true);
  if (r != vxd::kOk) return r;
  const uint8_t* b = m_rcvData;
  if (m_rcvSize < 6) return vxd::kUnexpectedPacket;
  // Tested before the longer forms because an end-of-file message may be just six bytes long,
  // while the tests below read bytes 6 and 7.
  if (b[4] == vxd::kGroupFlow && b[5] == vxd::kFlowEof) return vxd::kFlowEndOfFile;
  if (m_rcvSize == 6) return vxd::kUnexpectedPacket;
  if (isFileExCmdReplyMessage(b, m_rcvSize)) return statusReplyResult();
  if (isDumpDataPacketMessage(b, m_rcvSize)) return vxd::kOk;
  return vxd::kUnexpectedPacket;
}

uint32_t CVxdIoCtrl::rcvMidiMsg() {
  return waitReply(true);
}

// When cancelable is false, a cancel counts as a silent wait, yet it is still returned as
// kCancelled if it is the second in a row.
uint32_t CVxdIoCtrl::rcvMidiMsgBase(bool cancelable) {
  return waitReply(cancelable);
}

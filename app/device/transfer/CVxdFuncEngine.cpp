/*
 * Turns each request of the dialogue into one message and, where an answer is expected, one wait
 * on G_vxdIoCtrl, whose result code is returned unchanged. Requests differ in the message builder
 * and in the kind of wait: plain echo, echo with error check, command reply, flow reply or data
 * packet. No state is kept between calls, so the caller has to keep sequences such as header,
 * packets and end-of-file in order.
 */
#include "app/device/transfer/CVxdFuncEngine.h"

#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "engine/acc/kernelShim.h"

CVxdFuncEngine G_vxdFuncEngine;

namespace {

// Echo positions: device and playback replies mark byte 6, the dump request byte 5.
constexpr uint32_t kEchoPos = 6;
constexpr uint32_t kDumpEchoPos = 5;
constexpr uint32_t kFlowCancelPause = 10;

CVxdIoCtrl& io() {
  return G_vxdIoCtrl;
}

// Called before a send and never between send and wait, because the MIDI input thread may store
// the answer at any moment after the message leaves.
void clearReplies() {
  G_vxdModuleIf.callClearRecvData();
}

const uint8_t* bytes(const char* text) {
  return reinterpret_cast<const uint8_t*>(text);
}

}  // namespace

uint32_t CVxdFuncEngine::sendRcvSupportMsg() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdSupport, vxd::kQuery);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoDevice);
}

// The result tells only how the wait ended; whether the mode is on has to be read from the reply,
// as CVxdFuncMng::isModeOn() does.
uint32_t CVxdFuncEngine::sendRcvModeRequest() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdMode, vxd::kQuery);
  return io().rcvMidiMsgChkErr(kEchoPos, vxd::kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvModeOnMsgRequest() {
  return sendRcvModeOnOffMsgRequest(vxd::kModeOn);
}

uint32_t CVxdFuncEngine::sendRcvModeOffMsgRequest() {
  return sendRcvModeOnOffMsgRequest(vxd::kModeOff);
}

uint32_t CVxdFuncEngine::sendRcvModeOnOffMsgRequest(uint8_t on) {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdMode, vxd::kSet, on);
  return io().rcvMidiMsgChkErr(kEchoPos, vxd::kEchoDevice);
}

// Sends the same message as sendRcvModeOffMsgRequest() but returns at once; an answer that does
// arrive stays stored until something takes or clears it.
void CVxdFuncEngine::sendModeOffMsgRequest() {
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdMode, vxd::kSet, vxd::kModeOff);
}

uint32_t CVxdFuncEngine::sendRcvSupportInfo() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdSupportInfo, vxd::kQuery);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvSupportExInfo() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdSupportExInfo, vxd::kQuery);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvModelNameRequest() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdModelName, vxd::kQuery);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvModelVerRequest() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupDevice, vxd::kCmdModelVersion, vxd::kQuery);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvFileDumpDtPacket(const uint8_t* packed, uint32_t count,
                                                 uint32_t number) {
  clearReplies();
  // The packet number is cut to its low 8 bits, so numbering starts over after 255: packet 256
  // goes out as 0 and 257 as 1.
  if (!io().sendMidiDumpPacketMsg(packed, count, static_cast<uint8_t>(number)))
    return vxd::kBadReply;
  return io().rcvMidiMsgFlow();
}

uint32_t CVxdFuncEngine::sendRcvPacketReq() {
  io().sendMidiCtlMsg(vxd::kGroupFlow, vxd::kFlowPacketReq);
  return io().rcvMIdiMsgDumpDataPaket();
}

// Belongs after the last packet has been answered; CVxdFuncMng counts the file as sent only if the
// result is kFlowConfirm.
uint32_t CVxdFuncEngine::sendRcvEndOfFile() {
  clearReplies();
  io().sendMidiCtlMsg(vxd::kGroupFlow, vxd::kFlowEof);
  return io().rcvMidiMsgFlow();
}

uint32_t CVxdFuncEngine::sendRcvFlowConfirm() {
  io().sendMidiCtlMsg(vxd::kGroupFlow, vxd::kFlowConfirmCmd);
  return io().rcvMidiMsgCommandRep();
}

// No reply is awaited; the pause holds the caller back before it can send its next message.
void CVxdFuncEngine::sendFlowCancel() {
  io().sendMidiCtlMsg(vxd::kGroupFlow, vxd::kFlowCancelCmd);
  fw::sleep(kFlowCancelPause);
}

void CVxdFuncEngine::sendFlowError() {
  io().sendMidiCtlMsg(vxd::kGroupFlow, vxd::kFlowErrorCmd);
}

uint32_t CVxdFuncEngine::sendRcvMakeDirectoryEx(const char* path, uint32_t length,
                                                uint8_t attribute) {
  clearReplies();
  // A false from the builder means nothing went out, so the method returns before a wait for an
  // answer that no request had asked for. The other requests with paths follow the same pattern.
  if (!io().sendMidiFileMsg(vxd::kOpMakeDir, attribute, bytes(path), length)) return vxd::kBadReply;
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvDelFileEx(const char* path, uint32_t length, uint8_t attribute) {
  if (!io().sendMidiFileMsg(vxd::kOpDelFile, attribute, bytes(path), length)) return vxd::kBadReply;
  return io().rcvMidiMsgCommandRep();
}

// Both names travel in one message, old name first, and each length belongs to the name before it;
// swapping the pairs would reverse the rename.
uint32_t CVxdFuncEngine::sendRcvRenameEx(const char* oldName, uint32_t length1, const char* newName,
                                         uint32_t length2, uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(vxd::kOpRename, attribute, bytes(oldName), length1, bytes(newName),
                            length2)) {
    return vxd::kBadReply;
  }
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvDelDirEx(const char* path, uint32_t length, uint8_t attribute) {
  if (!io().sendMidiFileMsg(vxd::kOpDelDir, attribute, bytes(path), length)) return vxd::kBadReply;
  return io().rcvMidiMsgCommandRep();
}

// The answer carries the first matching entry, so the wait looks for kEchoFile at byte 6, while
// rename or make-directory use the command reply without a position.
uint32_t CVxdFuncEngine::sendRcvFindFirstEx(const char* pattern, uint32_t length,
                                            uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(vxd::kOpFindFirst, attribute, bytes(pattern), length))
    return vxd::kBadReply;
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

// Sends neither pattern nor handle, so it continues the search opened by sendRcvFindFirstEx() and
// makes sense only after that call succeeded.
uint32_t CVxdFuncEngine::sendRcvFindNextEx() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupFile, vxd::kOpFindNext, vxd::kSet);
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvMemInfEx(uint8_t drive) {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupFile, vxd::kOpMemInfo, vxd::kSet, drive);
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvMoveEx(const char* from, uint32_t length1, const char* to,
                                       uint32_t length2, uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(vxd::kOpMove, attribute, bytes(from), length1, bytes(to), length2)) {
    return vxd::kBadReply;
  }
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvMediaTypeRequest(uint8_t index) {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupFile, vxd::kOpMediaType, vxd::kSet, index);
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvCopyEx(const char* from, uint32_t length1, const char* to,
                                       uint32_t length2, uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(vxd::kOpCopy, attribute, bytes(from), length1, bytes(to), length2)) {
    return vxd::kBadReply;
  }
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvGetDriveCapacityRequest(uint8_t drive) {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupFile, vxd::kOpDriveCapacity, vxd::kSet, drive);
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvGetDriveLetterRequest(uint8_t drive) {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupFile, vxd::kOpDriveLetter, vxd::kSet, drive);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoFile);
}

// An answer is itself sent as a request, with kAnswerCommand where others put kSet or kQuery, and
// it waits for its own command reply.
uint32_t CVxdFuncEngine::sendRcvFileExCmdAnswer(uint8_t answer) {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupFile, vxd::kOpReply, vxd::kAnswerCommand, answer);
  return io().rcvMidiMsgCommandRep();
}

// Asks the instrument for a file. The expected answer is a dump header, the same code that
// sendRcvFileDumpHeaderEx() sends in the other direction.
uint32_t CVxdFuncEngine::sendRcvFileDumpReqEx(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiPathMsg(vxd::kGroupDump, vxd::kDumpRequest, vxd::kQuery, bytes(path), length)) {
    return vxd::kBadReply;
  }
  return io().rcvMidiMsgCommandRep(kDumpEchoPos, vxd::kDumpHeader);
}

// Announces a file and its size before any data; kFlowPacketRequest as the result is the go-ahead
// for the first packet.
uint32_t CVxdFuncEngine::sendRcvFileDumpHeaderEx(const char* path, uint32_t length, uint32_t size,
                                                 uint32_t value) {
  clearReplies();
  if (!io().sendMidiDumpMsg(vxd::kGroupDump, vxd::kDumpHeader, bytes(path), length, size, value)) {
    return vxd::kBadReply;
  }
  return io().rcvMidiMsgFlow();
}

uint32_t CVxdFuncEngine::sendRcvPlayFile(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiPathMsg(vxd::kGroupPlay, vxd::kPlayFile, vxd::kSet, bytes(path), length))
    return vxd::kBadReply;
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

// Differs from sendRcvPlayFile() in its builder, which takes one more byte, here kQuery, ahead of
// the path; sendRcvPlayFileNormalRequest() changes only the command code.
uint32_t CVxdFuncEngine::sendRcvLoadFileRequest(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiFlagAndPathMsg(vxd::kGroupPlay, vxd::kPlayLoad, vxd::kSet, vxd::kQuery,
                                   bytes(path), length)) {
    return vxd::kBadReply;
  }
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvPlayFileNormalRequest(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiFlagAndPathMsg(vxd::kGroupPlay, vxd::kPlayNormal, vxd::kSet, vxd::kQuery,
                                   bytes(path), length)) {
    return vxd::kBadReply;
  }
  return io().rcvMidiMsgCommandRep(kEchoPos, vxd::kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvPlayStopNormalRequest() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupPlay, vxd::kPlayStop, vxd::kSet);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoFile);
}

// Waits for the plain echo, as the stop request does; the status has to be parsed from the reply
// afterwards.
uint32_t CVxdFuncEngine::sendRcvGetPlayStatusRequest() {
  clearReplies();
  io().sendMidiCmdMsg(vxd::kGroupPlay, vxd::kPlayStatus, vxd::kSet);
  return io().rcvMidiMsg(kEchoPos, vxd::kEchoFile);
}

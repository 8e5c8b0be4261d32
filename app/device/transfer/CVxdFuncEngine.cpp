#include "app/device/transfer/CVxdFuncEngine.h"

#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "engine/acc/kernelShim.h"

CVxdFuncEngine G_vxdFuncEngine;

namespace {

using namespace vxd;

// Echo positions: device and playback replies mark byte 6, the dump request byte 5.
constexpr uint32_t kEchoPos = 6;
constexpr uint32_t kDumpEchoPos = 5;
constexpr uint32_t kFlowCancelPause = 10;

CVxdIoCtrl& io() {
  return G_vxdIoCtrl;
}

void clearReplies() {
  G_vxdModuleIf.callClearRecvData();
}

const uint8_t* bytes(const char* text) {
  return reinterpret_cast<const uint8_t*>(text);
}

}  // namespace

uint32_t CVxdFuncEngine::sendRcvSupportMsg() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupDevice, kCmdSupport, kQuery);
  return io().rcvMidiMsg(kEchoPos, kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvModeRequest() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupDevice, kCmdMode, kQuery);
  return io().rcvMidiMsgChkErr(kEchoPos, kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvModeOnMsgRequest() {
  return sendRcvModeOnOffMsgRequest(kModeOn);
}

uint32_t CVxdFuncEngine::sendRcvModeOffMsgRequest() {
  return sendRcvModeOnOffMsgRequest(kModeOff);
}

uint32_t CVxdFuncEngine::sendRcvModeOnOffMsgRequest(uint8_t on) {
  clearReplies();
  io().sendMidiCmdMsg(kGroupDevice, kCmdMode, kSet, on);
  return io().rcvMidiMsgChkErr(kEchoPos, kEchoDevice);
}

void CVxdFuncEngine::sendModeOffMsgRequest() {
  io().sendMidiCmdMsg(kGroupDevice, kCmdMode, kSet, kModeOff);
}

uint32_t CVxdFuncEngine::sendRcvSupportInfo() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupDevice, kCmdSupportInfo, kQuery);
  return io().rcvMidiMsg(kEchoPos, kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvSupportExInfo() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupDevice, kCmdSupportExInfo, kQuery);
  return io().rcvMidiMsg(kEchoPos, kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvModelNameRequest() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupDevice, kCmdModelName, kQuery);
  return io().rcvMidiMsg(kEchoPos, kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvModelVerRequest() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupDevice, kCmdModelVersion, kQuery);
  return io().rcvMidiMsg(kEchoPos, kEchoDevice);
}

uint32_t CVxdFuncEngine::sendRcvFileDumpDtPacket(const uint8_t* packed, uint32_t count,
                                                 uint32_t number) {
  clearReplies();
  if (!io().sendMidiDumpPacketMsg(packed, count, static_cast<uint8_t>(number))) return kBadReply;
  return io().rcvMidiMsgFlow();
}

uint32_t CVxdFuncEngine::sendRcvPacketReq() {
  io().sendMidiCtlMsg(kGroupFlow, kFlowPacketReq);
  return io().rcvMIdiMsgDumpDataPaket();
}

uint32_t CVxdFuncEngine::sendRcvEndOfFile() {
  clearReplies();
  io().sendMidiCtlMsg(kGroupFlow, kFlowEof);
  return io().rcvMidiMsgFlow();
}

uint32_t CVxdFuncEngine::sendRcvFlowConfirm() {
  io().sendMidiCtlMsg(kGroupFlow, kFlowConfirmCmd);
  return io().rcvMidiMsgCommandRep();
}

void CVxdFuncEngine::sendFlowCancel() {
  io().sendMidiCtlMsg(kGroupFlow, kFlowCancelCmd);
  fw::sleep(kFlowCancelPause);
}

void CVxdFuncEngine::sendFlowError() {
  io().sendMidiCtlMsg(kGroupFlow, kFlowErrorCmd);
}

uint32_t CVxdFuncEngine::sendRcvMakeDirectoryEx(const char* path, uint32_t length,
                                                uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(kOpMakeDir, attribute, bytes(path), length)) return kBadReply;
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvDelFileEx(const char* path, uint32_t length, uint8_t attribute) {
  if (!io().sendMidiFileMsg(kOpDelFile, attribute, bytes(path), length)) return kBadReply;
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvRenameEx(const char* oldName, uint32_t length1, const char* newName,
                                         uint32_t length2, uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(kOpRename, attribute, bytes(oldName), length1, bytes(newName),
                            length2)) {
    return kBadReply;
  }
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvDelDirEx(const char* path, uint32_t length, uint8_t attribute) {
  if (!io().sendMidiFileMsg(kOpDelDir, attribute, bytes(path), length)) return kBadReply;
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvFindFirstEx(const char* pattern, uint32_t length,
                                            uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(kOpFindFirst, attribute, bytes(pattern), length)) return kBadReply;
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvFindNextEx() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupFile, kOpFindNext, kSet);
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvMemInfEx(uint8_t drive) {
  clearReplies();
  io().sendMidiCmdMsg(kGroupFile, kOpMemInfo, kSet, drive);
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvMoveEx(const char* from, uint32_t length1, const char* to,
                                       uint32_t length2, uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(kOpMove, attribute, bytes(from), length1, bytes(to), length2)) {
    return kBadReply;
  }
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvMediaTypeRequest(uint8_t index) {
  clearReplies();
  io().sendMidiCmdMsg(kGroupFile, kOpMediaType, kSet, index);
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvCopyEx(const char* from, uint32_t length1, const char* to,
                                       uint32_t length2, uint8_t attribute) {
  clearReplies();
  if (!io().sendMidiFileMsg(kOpCopy, attribute, bytes(from), length1, bytes(to), length2)) {
    return kBadReply;
  }
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvGetDriveCapacityRequest(uint8_t drive) {
  clearReplies();
  io().sendMidiCmdMsg(kGroupFile, kOpDriveCapacity, kSet, drive);
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvGetDriveLetterRequest(uint8_t drive) {
  clearReplies();
  io().sendMidiCmdMsg(kGroupFile, kOpDriveLetter, kSet, drive);
  return io().rcvMidiMsg(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvFileExCmdAnswer(uint8_t answer) {
  clearReplies();
  io().sendMidiCmdMsg(kGroupFile, kOpReply, kAnswerCommand, answer);
  return io().rcvMidiMsgCommandRep();
}

uint32_t CVxdFuncEngine::sendRcvFileDumpReqEx(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiPathMsg(kGroupDump, kDumpRequest, kQuery, bytes(path), length)) {
    return kBadReply;
  }
  return io().rcvMidiMsgCommandRep(kDumpEchoPos, kDumpHeader);
}

uint32_t CVxdFuncEngine::sendRcvFileDumpHeaderEx(const char* path, uint32_t length, uint32_t size,
                                                 uint32_t value) {
  clearReplies();
  if (!io().sendMidiDumpMsg(kGroupDump, kDumpHeader, bytes(path), length, size, value)) {
    return kBadReply;
  }
  return io().rcvMidiMsgFlow();
}

uint32_t CVxdFuncEngine::sendRcvPlayFile(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiPathMsg(kGroupPlay, kPlayFile, kSet, bytes(path), length)) return kBadReply;
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvLoadFileRequest(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiFlagAndPathMsg(kGroupPlay, kPlayLoad, kSet, kQuery, bytes(path), length)) {
    return kBadReply;
  }
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvPlayFileNormalRequest(const char* path, uint32_t length) {
  clearReplies();
  if (!io().sendMidiFlagAndPathMsg(kGroupPlay, kPlayNormal, kSet, kQuery, bytes(path), length)) {
    return kBadReply;
  }
  return io().rcvMidiMsgCommandRep(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvPlayStopNormalRequest() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupPlay, kPlayStop, kSet);
  return io().rcvMidiMsg(kEchoPos, kEchoFile);
}

uint32_t CVxdFuncEngine::sendRcvGetPlayStatusRequest() {
  clearReplies();
  io().sendMidiCmdMsg(kGroupPlay, kPlayStatus, kSet);
  return io().rcvMidiMsg(kEchoPos, kEchoFile);
}

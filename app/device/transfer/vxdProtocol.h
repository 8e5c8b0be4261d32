#pragma once

#include <cstdint>

// Result codes and wire constants of the instrument file-transfer dialogue. The numbers are
// what the layers above compare against, so they never change.
namespace vxd {

// Result codes shared by the framing, request and transaction layers.
inline constexpr uint32_t kOk = 1;
inline constexpr uint32_t kFlowPacketRequest = 6;
inline constexpr uint32_t kFlowEndOfFile = 8;
inline constexpr uint32_t kFlowConfirm = 9;
inline constexpr uint32_t kFlowCancel = 10;
inline constexpr uint32_t kFlowError = 11;
inline constexpr uint32_t kStopped = 12;
inline constexpr uint32_t kCancelled = 10001;
inline constexpr uint32_t kTimedOut = 10002;
inline constexpr uint32_t kBadReply = 10003;
inline constexpr uint32_t kModeNotConfirmed = 10004;
inline constexpr uint32_t kErrorReply = 10005;
inline constexpr uint32_t kUnexpectedPacket = 10006;
inline constexpr uint32_t kChecksumError = 10007;
inline constexpr uint32_t kPacketNumberError = 10008;
inline constexpr uint32_t kNotSupported = 10009;

// Framing bytes. Outgoing messages carry kDeviceByte; replies may carry any 5n.
inline constexpr uint8_t kSysExStart = 0xF0;
inline constexpr uint8_t kSysExEnd = 0xF7;
inline constexpr uint8_t kManufacturerId = 0x43;
inline constexpr uint8_t kDeviceByte = 0x50;
inline constexpr uint8_t kDeviceNibbleMask = 0xF0;
inline constexpr uint8_t kUniversalNonRealTime = 0x7E;
inline constexpr uint8_t kCommandKind = 0x00;  // byte 3 of commands and replies
inline constexpr uint8_t kPacketKind = 0x01;   // byte 3 of data packets

// Request groups (byte 4) and the echo markers their replies carry.
inline constexpr uint8_t kGroupDevice = 0x00;
inline constexpr uint8_t kGroupFlow = 0x03;
inline constexpr uint8_t kGroupFile = 0x05;
inline constexpr uint8_t kGroupDump = 0x06;
inline constexpr uint8_t kGroupPlay = 0x08;
inline constexpr uint8_t kEchoDevice = 0x02;
inline constexpr uint8_t kEchoFile = 0x01;

// Device-group commands (byte 5).
inline constexpr uint8_t kCmdSupport = 0x00;
inline constexpr uint8_t kCmdMode = 0x01;
inline constexpr uint8_t kCmdSupportInfo = 0x02;
inline constexpr uint8_t kCmdBusy = 0x05;  // the instrument's busy notice: 00 00 05 02
inline constexpr uint8_t kCmdSupportExInfo = 0x06;
inline constexpr uint8_t kCmdModelName = 0x07;
inline constexpr uint8_t kCmdModelVersion = 0x08;
inline constexpr uint8_t kQuery = 0x01;  // byte 6 of a question
inline constexpr uint8_t kSet = 0x00;    // byte 6 of a setting
inline constexpr uint8_t kModeOff = 0x00;
inline constexpr uint8_t kModeOn = 0x01;

// Flow-group commands (byte 5); a flow reply's k is the command minus kFlowResultBase.
inline constexpr uint8_t kFlowPacketReq = 0x00;
inline constexpr uint8_t kFlowEof = 0x02;
inline constexpr uint8_t kFlowConfirmCmd = 0x03;
inline constexpr uint8_t kFlowCancelCmd = 0x04;
inline constexpr uint8_t kFlowErrorCmd = 0x05;
inline constexpr uint32_t kFlowResultBase = 6;
inline constexpr uint8_t kFlowKindMax = 0x05;

// File-group operations (byte 5).
inline constexpr uint8_t kOpMakeDir = 0x00;
inline constexpr uint8_t kOpDelFile = 0x01;
inline constexpr uint8_t kOpRename = 0x02;
inline constexpr uint8_t kOpDelDir = 0x03;
inline constexpr uint8_t kOpFindFirst = 0x04;
inline constexpr uint8_t kOpFindNext = 0x05;
inline constexpr uint8_t kOpMemInfo = 0x06;
inline constexpr uint8_t kOpMove = 0x0A;
inline constexpr uint8_t kOpMediaType = 0x0B;
inline constexpr uint8_t kOpCopy = 0x0C;
inline constexpr uint8_t kOpDriveCapacity = 0x0D;
inline constexpr uint8_t kOpDriveLetter = 0x0E;
inline constexpr uint8_t kOpReply = 0x7F;  // status replies and command answers
inline constexpr uint8_t kReplyStatus = 0x01;
inline constexpr uint8_t kReplyModeError = 0x03;
inline constexpr uint8_t kAnswerCommand = 0x02;

// Dump-group and playback-group commands.
inline constexpr uint8_t kDumpRequest = 0x00;
inline constexpr uint8_t kDumpHeader = 0x01;
inline constexpr uint8_t kPlayFile = 0x00;
inline constexpr uint8_t kPlayLoad = 0x05;
inline constexpr uint8_t kPlayNormal = 0x06;
inline constexpr uint8_t kPlayStop = 0x07;
inline constexpr uint8_t kPlayStatus = 0x08;

// Data packets: bytes 6 and 7 of every packet, and the attribute of a listing request.
inline constexpr uint8_t kPacketMark = 0x02;
inline constexpr uint8_t kListAttributes = 0x3F;
inline constexpr uint32_t kFolderAttribute = 0x10;  // the attribute byte's folder bit
inline constexpr uint32_t kListingEndError = 66;    // error code that closes a folder listing

// Buffer limits of the framing layer.
inline constexpr uint32_t kSendBufSize = 4096;
inline constexpr uint32_t kNameWorkSize = 1056;   // longest name or path a builder packs
inline constexpr uint32_t kMaxPacketData = 4085;  // packet bytes that fit the send buffer
inline constexpr uint32_t kErrTextSize = 4096;
inline constexpr uint32_t kDefaultTimeOutMs = 5000;

}  // namespace vxd

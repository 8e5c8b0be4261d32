/*
 * Checks that the transfer engine's request methods send one message with the expected start,
 * length and end byte, and return the code that the scripted reply earns. A table row couples a
 * call with the bytes it must send and the kind of answer it gets. The parameterised test plants a
 * stale reply in the receive store, makes the call and lets the peer answer through that same
 * store. Whether the stale reply gets in the way tells requests that clear the store first from
 * those that don't. A separate test covers paths that are too long to send.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/device/transfer/CVxdFuncEngine.h"
#include "app/device/transfer/vxdProtocol.h"
#include "tests/app/device/transfer/ScriptedPeer.h"

namespace {

// The reply each request's wait accepts.
enum class Answer { None, Echo6Device, Echo6File, Echo5Dump, Status, Flow0, Flow3, Packet };

// The echo kinds are built from the sent bytes, so one kind can serve many requests; the others
// are fixed messages. None gives an empty vector, which the fixture still delivers, as a message
// of length 0.
Bytes answerFor(Answer answer, const Bytes& sent) {
  // Keeps sent bytes 0 to n, sets byte n to v and closes with 0x00 0xF7. For SupportMsg, n = 6 and
  // v = 0x02 turn F0 43 50 00 00 00 01 F7 into F0 43 50 00 00 00 02 00 F7. The sent message must
  // hold more than n bytes, or the copy reads past its end.
  auto echo = [&](size_t n, uint8_t v) {
    Bytes reply(sent.begin(), sent.begin() + static_cast<long>(n) + 1);
    reply[n] = v;
    reply.push_back(0x00);
    reply.push_back(0xF7);
    return reply;
  };
  switch (answer) {
    case Answer::Echo6Device:
      return echo(6, 0x02);
    case Answer::Echo6File:
      return echo(6, 0x01);
    // Changes byte 5 where the other echoes change byte 6: a DumpRequest starting F0 43 50 00 06
    // 00 is answered with F0 43 50 00 06 01 00 F7.
    case Answer::Echo5Dump:
      return echo(5, 0x01);
    case Answer::Status:
      return {0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x00, 0xF7};
    case Answer::Flow0:
      return {0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7};
    case Answer::Flow3:
      return {0xF0, 0x43, 0x50, 0x00, 0x03, 0x03, 0xF7};
    case Answer::Packet:
      return {0xF0, 0x43, 0x50, 0x01, 0x00, 0x03, 0x02, 0x02, 0x00, 0x7C, 0xF7};
    case Answer::None:
      break;
  }
  return {};
}

struct RequestCase {
  // Becomes the last part of the gtest name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Held as a callable so that nothing is sent while the table is initialised; it runs inside the
  // test, once the fixture has installed its peer.
  std::function<uint32_t()> call;
  Bytes head;     // the first bytes sent
  size_t length;  // bytes sent in all
  bool cleared;   // stale replies are discarded first
  Answer answer;
  // The code the accepted reply gives. For a request that waits without clearing, it is the code
  // that must not come back, because the stale reply is met first.
  uint32_t result;
};

// The rows call the one global engine. Its traffic is caught by replacing G_vxdModuleIf, not by
// handing the engine a peer.
CVxdFuncEngine& e() {
  return G_vxdFuncEngine;
}
const char kPath[] = "0:\\STYLE\\";  // 10 bytes with its NUL: 12 packed
const char kOther[] = "0:\\x";       // 5 bytes with its NUL: 6 packed
// Sent with 129 as the last argument, which doesn't fit in seven bits: the row expects 0x01, that
// is 129 - 128, just before these two bytes.
constexpr uint8_t kDumpData[] = {0x01, 0x02};

// Lets a request that returns nothing fit the table's call type; the 0 is a filler that the test
// doesn't compare.
uint32_t noWait(void (CVxdFuncEngine::*request)()) {
  (e().*request)();
  return 0;
}

// For the requests that carry a path, head covers only the start and length pins the rest.
// MakeDirectory has 10 head bytes ending in the packed size 12, then 12 name bytes and 0xF7, which
// makes 23. Rename adds two bytes and a second name of 6 packed bytes: 10 + 12 + 2 + 6 + 1 = 31.
const RequestCase kRequests[] = {
    {"SupportMsg",
     [] { return e().sendRcvSupportMsg(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x00, 0x01, 0xF7},
     8,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"ModeRequest",
     [] { return e().sendRcvModeRequest(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x01, 0x01, 0xF7},
     8,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"ModeOn",
     [] { return e().sendRcvModeOnMsgRequest(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x01, 0x00, 0x01, 0xF7},
     9,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"ModeOff",
     [] { return e().sendRcvModeOffMsgRequest(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7},
     9,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"ModeOnOff",
     [] { return e().sendRcvModeOnOffMsgRequest(1); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x01, 0x00, 0x01, 0xF7},
     9,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"ModeOffNoWait",
     [] { return noWait(&CVxdFuncEngine::sendModeOffMsgRequest); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7},
     9,
     false,
     Answer::None,
     0},
    {"SupportInfo",
     [] { return e().sendRcvSupportInfo(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x02, 0x01, 0xF7},
     8,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"SupportExInfo",
     [] { return e().sendRcvSupportExInfo(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x06, 0x01, 0xF7},
     8,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"ModelName",
     [] { return e().sendRcvModelNameRequest(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x07, 0x01, 0xF7},
     8,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"ModelVersion",
     [] { return e().sendRcvModelVerRequest(); },
     {0xF0, 0x43, 0x50, 0x00, 0x00, 0x08, 0x01, 0xF7},
     8,
     true,
     Answer::Echo6Device,
     vxd::kOk},
    {"DataPacket",
     [] { return e().sendRcvFileDumpDtPacket(kDumpData, 2, 129); },
     {0xF0, 0x43, 0x50, 0x01, 0x00, 0x05, 0x02, 0x02, 0x01, 0x01, 0x02},
     13,
     true,
     Answer::Flow0,
     vxd::kFlowPacketRequest},
    {"PacketRequest",
     [] { return e().sendRcvPacketReq(); },
     {0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7},
     7,
     false,
     Answer::Packet,
     vxd::kOk},
    {"EndOfFile",
     [] { return e().sendRcvEndOfFile(); },
     {0xF0, 0x43, 0x50, 0x00, 0x03, 0x02, 0xF7},
     7,
     true,
     Answer::Flow3,
     vxd::kFlowConfirm},
    {"FlowConfirm",
     [] { return e().sendRcvFlowConfirm(); },
     {0xF0, 0x43, 0x50, 0x00, 0x03, 0x03, 0xF7},
     7,
     false,
     Answer::Status,
     vxd::kOk},
    {"FlowCancel",
     [] { return noWait(&CVxdFuncEngine::sendFlowCancel); },
     {0xF0, 0x43, 0x50, 0x00, 0x03, 0x04, 0xF7},
     7,
     false,
     Answer::None,
     0},
    {"FlowError",
     [] { return noWait(&CVxdFuncEngine::sendFlowError); },
     {0xF0, 0x43, 0x50, 0x00, 0x03, 0x05, 0xF7},
     7,
     false,
     Answer::None,
     0},
    {"MakeDirectory",
     [] { return e().sendRcvMakeDirectoryEx(kPath, sizeof kPath, 0x10); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x00, 0x00, 0x10, 0x00, 12},
     23,
     true,
     Answer::Status,
     vxd::kOk},
    {"DeleteFile",
     [] { return e().sendRcvDelFileEx(kPath, sizeof kPath, 0x00); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x01, 0x00, 0x00, 0x00, 12},
     23,
     false,
     Answer::Status,
     vxd::kOk},
    {"Rename",
     [] { return e().sendRcvRenameEx(kPath, sizeof kPath, kOther, sizeof kOther, 0x00); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 12},
     31,
     true,
     Answer::Status,
     vxd::kOk},
    {"DeleteFolder",
     [] { return e().sendRcvDelDirEx(kPath, sizeof kPath, 0x00); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 12},
     23,
     false,
     Answer::Status,
     vxd::kOk},
    {"FindFirst",
     [] { return e().sendRcvFindFirstEx(kPath, sizeof kPath, vxd::kListAttributes); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x04, 0x00, 0x3F, 0x00, 12},
     23,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"FindNext",
     [] { return e().sendRcvFindNextEx(); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x05, 0x00, 0xF7},
     8,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"MemoryInfo",
     [] { return e().sendRcvMemInfEx(2); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x06, 0x00, 0x02, 0xF7},
     9,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"Move",
     [] { return e().sendRcvMoveEx(kPath, sizeof kPath, kOther, sizeof kOther, 0x00); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x0A, 0x00, 0x00, 0x00, 12},
     31,
     true,
     Answer::Status,
     vxd::kOk},
    {"MediaType",
     [] { return e().sendRcvMediaTypeRequest(1); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x0B, 0x00, 0x01, 0xF7},
     9,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"Copy",
     [] { return e().sendRcvCopyEx(kPath, sizeof kPath, kOther, sizeof kOther, 0x00); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x0C, 0x00, 0x00, 0x00, 12},
     31,
     true,
     Answer::Status,
     vxd::kOk},
    {"DriveCapacity",
     [] { return e().sendRcvGetDriveCapacityRequest(0); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x0D, 0x00, 0x00, 0xF7},
     9,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"DriveLetter",
     [] { return e().sendRcvGetDriveLetterRequest(0); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x0E, 0x00, 0x00, 0xF7},
     9,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"CommandAnswer",
     [] { return e().sendRcvFileExCmdAnswer(1); },
     {0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x02, 0x01, 0xF7},
     9,
     true,
     Answer::Status,
     vxd::kOk},
    {"DumpRequest",
     [] { return e().sendRcvFileDumpReqEx(kPath, sizeof kPath); },
     {0xF0, 0x43, 0x50, 0x00, 0x06, 0x00, 0x01, 0x00, 12},
     22,
     true,
     Answer::Echo5Dump,
     vxd::kOk},
    {"DumpHeader",
     [] { return e().sendRcvFileDumpHeaderEx(kPath, sizeof kPath, 1, 0); },
     {0xF0, 0x43, 0x50, 0x00, 0x06, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x05},
     34,
     true,
     Answer::Flow0,
     vxd::kFlowPacketRequest},
    {"PlayFile",
     [] { return e().sendRcvPlayFile(kPath, sizeof kPath); },
     {0xF0, 0x43, 0x50, 0x00, 0x08, 0x00, 0x00, 0x00, 12},
     22,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"LoadFile",
     [] { return e().sendRcvLoadFileRequest(kPath, sizeof kPath); },
     {0xF0, 0x43, 0x50, 0x00, 0x08, 0x05, 0x00, 0x01, 0x00, 12},
     23,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"PlayNormal",
     [] { return e().sendRcvPlayFileNormalRequest(kPath, sizeof kPath); },
     {0xF0, 0x43, 0x50, 0x00, 0x08, 0x06, 0x00, 0x01, 0x00, 12},
     23,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"PlayStop",
     [] { return e().sendRcvPlayStopNormalRequest(); },
     {0xF0, 0x43, 0x50, 0x00, 0x08, 0x07, 0x00, 0xF7},
     8,
     true,
     Answer::Echo6File,
     vxd::kOk},
    {"PlayStatus",
     [] { return e().sendRcvGetPlayStatusRequest(); },
     {0xF0, 0x43, 0x50, 0x00, 0x08, 0x08, 0x00, 0xF7},
     8,
     true,
     Answer::Echo6File,
     vxd::kOk},
};

// Gives every row its own SetUp and TearDown, so neither recorded messages nor stored replies
// carry over to the next row.
class RequestSenderTest : public ScriptedPeerTest,
                          public ::testing::WithParamInterface<RequestCase> {};

// A stored reply left from an earlier exchange: no wait accepts it.
const Bytes kStale = {0xF0, 0x43, 0x50, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7};

TEST_P(RequestSenderTest, SendsItsBytesAndWaitsForItsReply) {
  const RequestCase& c = GetParam();
  answerWith([&](const Bytes& sent) { return std::vector<Bytes>{answerFor(c.answer, sent)}; });
  // Has to be in the store before the call, since the test is about what the request does with a
  // reply that is already waiting.
  deliver(kStale);
  const uint32_t result = c.call();
  // Fatal, because front() below needs an element; it also catches a request that sends twice.
  ASSERT_EQ(sent_.size(), 1u);
  const Bytes& m = sent_.front();
  EXPECT_EQ(m.size(), c.length);
  // The min keeps the slice inside a message shorter than head, which then fails the comparison
  // instead of being read past its end.
  EXPECT_EQ(Bytes(m.begin(), m.begin() + static_cast<long>(std::min(c.head.size(), m.size()))),
            c.head);
  EXPECT_EQ(m.back(), 0xF7);
  if (c.answer == Answer::None) {
    // A request that doesn't wait must leave the store alone: the stale reply is still there,
    // neither cleared nor consumed.
    EXPECT_TRUE(store_->IsRecv());
    return;
  }
  if (c.cleared) {
    EXPECT_EQ(result, c.result);
  } else {
    // Without clearing, the stale reply is judged first and refused.
    EXPECT_NE(result, c.result);
    EXPECT_TRUE(result == vxd::kBadReply || result == vxd::kUnexpectedPacket) << result;
  }
}

// Names each test after its row, so a failure shows up as, for example, ModeOn instead of an
// index.
INSTANTIATE_TEST_SUITE_P(AllRequests, RequestSenderTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return info.param.name; });

// Not built on the peer fixture, so it swaps the module interface by hand. The checks are EXPECT,
// not ASSERT, so a failure still reaches the line that puts the saved interface back.
TEST(RequestSenderNames, TooLongAPathIsRefusedUnsent) {
  // Static so that the lambda can use it without a capture.
  static std::vector<Bytes> sent;
  CVxdModuleIf saved = G_vxdModuleIf;
  G_vxdModuleIf = CVxdModuleIf{};
  G_vxdModuleIf.send = [](const uint8_t* b, uint16_t n) { sent.emplace_back(b, b + n); };
  // One character more than kNameWorkSize, before any NUL is counted.
  const std::string path(vxd::kNameWorkSize + 1, 'a');
  EXPECT_EQ(e().sendRcvDelFileEx(path.c_str(), static_cast<uint32_t>(path.size()), 0),
            vxd::kBadReply);
  EXPECT_EQ(e().sendRcvFileDumpHeaderEx(path.c_str(), static_cast<uint32_t>(path.size()), 1, 0),
            vxd::kBadReply);
  // The refusal has the same code as an unacceptable reply, so this empty list is what shows that
  // the path was turned down before sending.
  EXPECT_TRUE(sent.empty());
  G_vxdModuleIf = saved;
}

}  // namespace

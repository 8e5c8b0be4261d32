/*
 * Runs the file transfer functions against a simulated instrument and checks the result codes, the
 * requests the instrument saw and the files it stored. A test usually prepares the simulator,
 * enters transfer mode with FileTransfer_execModeOn and then sends a file, since mode-on has to
 * succeed before a transfer can be judged. script() replaces the simulator's reply to one kind of
 * request, which places a failure at a chosen step. Tests that expect mode-on itself to fail
 * script or change the simulator before that call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/device/transfer/CVxdFuncMng.h"
#include "tests/app/device/transfer/TransferFixture.h"

namespace {

using Sim = InstrumentSimulator;

class FileTransferTest : public TransferFixture {};

// Follows one name through its life: stored new, refused as a duplicate, then replaced. The delete
// counts run over the whole test, so the single delete at the end belongs to the replacement
// alone.
TEST_F(FileTransferTest, StyleTravelsInPacketsAndArrivesWhole) {
  const auto data = style(1000);
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  ASSERT_EQ(send(data, "a.sty"), Tavirel::FileTransfer::kSuccess);
  const auto packets = sim_->packets();
  ASSERT_EQ(packets.size(), 5u);
  // The sizes fit seven data bytes packed into eight. A full packet of 240 carries 210 bytes, so
  // four carry 840 of the 1000. The last 160 are 22 groups of seven, making 176, and six bytes
  // more, which take seven: 183.
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(packets[i].number, i);
    EXPECT_EQ(packets[i].packedBytes, i < 4 ? 240u : 183u);
  }
  EXPECT_EQ(sim_->count(Sim::kEndOfFile), 1u);
  Sim::Bytes stored;
  ASSERT_TRUE(sim_->file(kStyleFolder, "a.sty", &stored));
  EXPECT_EQ(stored, data);

  // Without the replace argument an existing name ends the transfer before anything is deleted, so
  // the stored file survives.
  EXPECT_EQ(send(data, "a.sty"), Tavirel::FileTransfer::kSameFile);
  EXPECT_EQ(sim_->count(Sim::kDelete), 0u);
  const auto replacement = style(700);
  EXPECT_EQ(send(replacement, "a.sty", true), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(sim_->count(Sim::kDelete), 1u);  // the old file goes first
  ASSERT_TRUE(sim_->file(kStyleFolder, "a.sty", &stored));
  EXPECT_EQ(stored, replacement);
}

// The stored names are upper case and the sent ones lower case, so each refusal proves that case
// is ignored. A folder of the same name has its own code, because it is not a file that could be
// replaced.
TEST_F(FileTransferTest, ExistingNameBlocksAnyCase) {
  sim_->addEntry(kStyleFolder, {.name = "A.STY", .folder = false, .data = style(10)});
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(send(style(10), "a.sty"), Tavirel::FileTransfer::kSameFile);
  sim_->addEntry(kStyleFolder, {.name = "B.STY", .folder = true, .data = {}});
  EXPECT_EQ(send(style(10), "b.sty"), Tavirel::FileTransfer::kSameFolder);
  // The instrument refuses the delete, so the replacement must stop there with its own code
  // instead of sending data over the old file.
  sim_->script(Sim::kDelete, Sim::statusReply(1, 4));
  EXPECT_EQ(send(style(10), "a.sty", true), Tavirel::FileTransfer::kDeleteFailed);
}

// The space of the file being replaced counts as available. Growing small.sty from 100 to 300
// bytes needs 200 free: 199 is refused and 200 is enough. Shrinking big.sty from 300 to 100 works
// with nothing free. The free size is set anew before each send, so no check depends on what the
// one before it used up.
TEST_F(FileTransferTest, ReplacingNeedsOnlyTheGrowthInFreeMemory) {
  sim_->addEntry(kStyleFolder, {.name = "big.sty", .folder = false, .data = style(300)});
  sim_->addEntry(kStyleFolder, {.name = "small.sty", .folder = false, .data = style(100)});
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  sim_->setFreeBytes(0);
  EXPECT_EQ(send(style(100), "big.sty", true), Tavirel::FileTransfer::kSuccess);
  sim_->setFreeBytes(199);
  EXPECT_EQ(send(style(300), "small.sty", true), Tavirel::FileTransfer::kOverMemory);
  sim_->setFreeBytes(200);
  EXPECT_EQ(send(style(300), "small.sty", true), Tavirel::FileTransfer::kSuccess);
  sim_->setFreeBytes(50);
  // A new name has no old file to set against its size, so all 51 bytes must be free.
  EXPECT_EQ(send(style(51), "new.sty"), Tavirel::FileTransfer::kOverMemory);
}

// The model mode decides both the medium and the largest file. The first part uses the mode the
// fixture starts with, then the test switches to modes 1 and 5 without entering transfer mode
// again.
TEST_F(FileTransferTest, DriveTypesLimitTheSizeAndChooseTheMedium) {
  sim_->setMedia({{"Flash Memory", 2, 0}, {"USER", 1, 0}});
  // 16 MiB free, so that a refusal below comes from the size limit and not from memory.
  sim_->setFreeBytes(1 << 24);
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(Tavirel::FileTransfer::getTargetDrive()->getStyleFolder(), "1:\\STYLE\\");
  // The limit is inclusive: 204800 bytes pass and one more is refused.
  EXPECT_EQ(send(style(204800), "max.sty"), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(send(style(204801), "over.sty"), Tavirel::FileTransfer::kOverFileSize);

  FileTransfer_setModelMode(1);
  EXPECT_EQ(Tavirel::FileTransfer::getTargetDrive()->getStyleFolder(), "0:\\");
  // The request count is taken after the mode switch, so it shows that the size check alone
  // refused the file.
  const size_t before = sim_->requests().size();
  EXPECT_EQ(send(style(60000), "tra.sty"), Tavirel::FileTransfer::kOverFileSize);
  EXPECT_EQ(sim_->requests().size(), before);  // refused before any message
  EXPECT_EQ(send(style(500), "tra.sty"), Tavirel::FileTransfer::kSuccess);
  Sim::Bytes stored;
  EXPECT_TRUE(sim_->file("0:\\", "tra.sty", &stored));

  FileTransfer_setModelMode(5);
  EXPECT_EQ(Tavirel::FileTransfer::getTargetDrive()->getDriveType(),
            Tavirel::FileTransfer::kNoDrive);
  // With no drive even one byte is too large. Only an empty file gets past the size check, which
  // comes first, and reaches the code for the missing drive.
  EXPECT_EQ(send(style(1), "none.sty"), Tavirel::FileTransfer::kOverFileSize);
  EXPECT_EQ(send({}, "none.sty"), Tavirel::FileTransfer::kNoUserDrive);
}

// Mode-on accepts an instrument that lists no user medium; the lack is reported only when a file
// is sent.
TEST_F(FileTransferTest, WithoutAUserMediumThereIsNoTarget) {
  sim_->setMedia({{"Flash Memory", 2, 0}});
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(send(style(10), "a.sty"), Tavirel::FileTransfer::kNoUserDrive);
}

TEST_F(FileTransferTest, ModeOnAsksOnlyWhatItNeeds) {
  sim_->setModeOn(true);
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(sim_->count(Sim::kModeSet), 0u);  // already in transfer mode

  sim_->setModeOn(false);
  sim_->setSupportState(0);
  const size_t before = sim_->requests().size();
  EXPECT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kModeOnFailed);
  // One request more than before: after the refusal neither the mode nor the media are asked for.
  EXPECT_EQ(sim_->requests().size(), before + 1);  // ends after the support message

  sim_->setSupportState(1);
  // A mode error reply with status 1 means the instrument is busy with something else.
  sim_->script(Sim::kModeSet, Sim::raw({0xF0, 0x43, 0x50, 0x00, 0x00, 0x7F, 0x03, 0x01, 0x01, 0x07,
                                        0x00, 0x00, 0xF7}));
  EXPECT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kInstrumentBusy);
  EXPECT_EQ(FileTransfer_execModeOff(), Tavirel::FileTransfer::kSuccess);
}

TEST_F(FileTransferTest, ModelNameIsRead) {
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  // The call passes no length, so the buffer must have the size the library names for it.
  char name[Tavirel::FileTransfer::kModelNameBufSize] = {};
  EXPECT_EQ(FileTransfer_getModelName(name), Tavirel::FileTransfer::kSuccess);
  EXPECT_STREQ(name, "SIM-1");
}

TEST_F(FileTransferTest, InstrumentLimitsRefuseLongPaths) {
  // "0:\STYLE\" is 9 characters: a 7-character name makes exactly 16.
  sim_->setMaxPathLength(16);
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  // 9 + 7 = 16 is still allowed, so the limit is inclusive; abcd.sty makes 17 and is refused.
  EXPECT_EQ(send(style(10), "abc.sty"), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(send(style(10), "abcd.sty"), Tavirel::FileTransfer::kConditionError);
}

// One failure during a transfer: the reply to requests of this kind is replaced by the override,
// and send must return expected. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct FaultCase {
  const char* name;
  const char* kind;
  Sim::Override override;
  int expected;
};

// The fixture is not itself a parameterized test, so the parameter comes in through the second
// base.
class TransferFaultTest : public TransferFixture,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(TransferFaultTest, EachFailureHasItsCode) {
  const FaultCase& c = GetParam();
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  // Scripted after mode-on, so the override meets the transfer and not the set-up.
  sim_->script(c.kind, c.override);
  EXPECT_EQ(send(style(1000), "f.sty"), c.expected);
  // A failed transfer must also leave the simulator with nothing in progress.
  EXPECT_TRUE(sim_->waitIdle(std::chrono::seconds(10)));
}

const Sim::Bytes kFlowCancel = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x04, 0xF7};
const Sim::Bytes kFlowError = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x05, 0xF7};

// The code tells which step failed: the memory query gives kMemoryGetFailed, the folder listing
// kPathError, and the dump header, a packet or the end of file kSendFailed. A refused end of file
// fails the transfer although all data has gone out by then. Busy replies are the exception, as
// the transfer carries on through them and succeeds.
INSTANTIATE_TEST_SUITE_P(
    Faults, TransferFaultTest,
    ::testing::Values(FaultCase{"flowCancelOnAPacket", Sim::kPacket, Sim::raw(kFlowCancel, 2),
                                Tavirel::FileTransfer::kSendFailed},
                      FaultCase{"flowErrorOnAPacket", Sim::kPacket, Sim::raw(kFlowError),
                                Tavirel::FileTransfer::kSendFailed},
                      FaultCase{"cancelNoticeMidFile", Sim::kPacket, Sim::cancel(1),
                                Tavirel::FileTransfer::kSendFailed},
                      FaultCase{"busyPacketsStillArrive", Sim::kPacket, Sim::busy(-1),
                                Tavirel::FileTransfer::kSuccess},
                      FaultCase{"silentMemoryTimesOut", Sim::kMemory, Sim::silent(),
                                Tavirel::FileTransfer::kMemoryGetFailed},
                      FaultCase{"memoryDigitsPastTen", Sim::kMemory,
                                Sim::raw({0xF0, 0x43, 0x50, 0x00, 0x05, 0x06, 0x01, 11, 0, 0,
                                          0,    0,    0,    0,    0,    0,    0,    0,  1, 0xF7}),
                                Tavirel::FileTransfer::kMemoryGetFailed},
                      FaultCase{"listingNameRunsPastTheReply", Sim::kFindFirst,
                                Sim::raw({0xF0, 0x43, 0x50, 0x00, 0x05, 0x04, 0x01, 0x20, '2', '0',
                                          '2',  '6',  '1',  '2',  '1',  '6',  '1',  '2',  '0', '0',
                                          '0',  '0',  1,    5,    0x00, 0x40, 0x00, 'a',  0xF7}),
                                Tavirel::FileTransfer::kPathError},
                      FaultCase{"listingErrorOtherThanTheEnd", Sim::kFindFirst,
                                Sim::statusReply(1, 3), Tavirel::FileTransfer::kPathError},
                      FaultCase{"endOfFileRefused", Sim::kEndOfFile, Sim::raw(kFlowError),
                                Tavirel::FileTransfer::kSendFailed},
                      FaultCase{"dumpHeaderStatusError", Sim::kDumpHeader, Sim::statusReply(1, 9),
                                Tavirel::FileTransfer::kSendFailed}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileTransferTest, CancelNoticeEndsTheNextWaitAtOnce) {
  sim_->setTimeOutMs(30000);  // a wait that reached its time-out would fail the deadline below
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  sim_->script(Sim::kMemory, Sim::cancel());
  // A time-out at this step gives the same kMemoryGetFailed, so only the elapsed time tells the
  // two apart: under 20 seconds, the 30-second wait cannot have run out.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(send(style(10), "c.sty"), Tavirel::FileTransfer::kMemoryGetFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // Mode-on clears the cancel flag again.
  EXPECT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(send(style(10), "c.sty"), Tavirel::FileTransfer::kSuccess);
}

// A reply that breaks its own format, given in place of the proper answer to requests of this
// kind.
struct MalformedCase {
  const char* name;
  const char* kind;
  Sim::Bytes raw;
};

class MalformedModeOnTest : public TransferFixture,
                            public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedModeOnTest, IsRefusedWithoutReadingPastTheReply) {
  // Scripted before mode-on, because mode-on is what reads these replies.
  sim_->script(GetParam().kind, Sim::raw(GetParam().raw));
  EXPECT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kModeOnFailed);
}

// Each reply keeps its opening bytes and the closing 0xF7, so it arrives as a complete message.
// The refusal has to come from checking the lengths and sizes inside it.
INSTANTIATE_TEST_SUITE_P(
    Replies, MalformedModeOnTest,
    ::testing::Values(
        // A packet size below 24 leaves no room for data.
        MalformedCase{"packetSizeSixteen", Sim::kSupportInfo,
                      [] {
                        // The 44 equals the number of bytes between it and the closing 0xF7: 5
                        // here, then 9, 8, 12 and 10. The length is therefore right, and the reply
                        // can be refused only for its contents. Keep the sum when changing a
                        // piece, or the case tests the length instead.
                        Sim::Bytes r = {0xF0, 0x43, 0x50, 0x00, 0x00, 0x02, 0x02,
                                        44,   0,    0,    0,    0,    0};
                        r.insert(r.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0});
                        r.insert(r.end(), {0, 0, 1, 0x7F, 0, 0, 1, 0x7F});
                        // Twelve zero bytes: this form takes a count and a value, unlike the lists
                        // around it.
                        r.insert(r.end(), 12, 0);
                        // The 16 is the packet size the case is about.
                        r.insert(r.end(), {0, 0, 0, 100, 0, 0, 0, 16, 1, 100, 0xF7});
                        return r;
                      }()},
        MalformedCase{"supportInfoBodyPastTheReply",
                      Sim::kSupportInfo,
                      {0xF0, 0x43, 0x50, 0x00, 0x00, 0x02, 0x02, 0x7F, 0, 0, 0, 0, 0, 0xF7}},
        MalformedCase{"mediaNamePastTheReply",
                      Sim::kMedia,
                      {0xF0, 0x43, 0x50, 0x00, 0x05, 0x0B, 0x01, 1, 0, 0x7F, 0x7F, 0, 'U', 0xF7}},
        MalformedCase{"mediaReplyTooShort",
                      Sim::kMedia,
                      {0xF0, 0x43, 0x50, 0x00, 0x05, 0x0B, 0x01, 1, 0xF7}}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileTransferTest, ModelNameLongerThanItsReplyIsRefused) {
  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  // The reply announces 0x7F characters but holds only one, so copying by the announced length
  // would run past its end.
  sim_->script(Sim::kModelName,
               Sim::raw({0xF0, 0x43, 0x50, 0x00, 0x00, 0x07, 0x02, 0x7F, 0x00, 'S', 0xF7}));
  char name[Tavirel::FileTransfer::kModelNameBufSize] = {};
  EXPECT_EQ(FileTransfer_getModelName(name), Tavirel::FileTransfer::kModelNameFailed);
  sim_->script(Sim::kModelName, Sim::raw({0xF0, 0x43, 0x50, 0x00, 0x00, 0x07, 0x02, 0x00, 0xF7}));
  EXPECT_EQ(FileTransfer_getModelName(name),
            Tavirel::FileTransfer::kModelNameFailed);  // an empty name
}

TEST_F(FileTransferTest, AnEmptySendFunctionTimesOutInsteadOfThrowing) {
  FileTransfer_init(nullptr);
  // No reply can come, so the wait runs its full time; the small value keeps the test short.
  G_vxdIoCtrl.m_timeOut = 20;
  EXPECT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kModeOnFailed);
  EXPECT_TRUE(sim_->requests().empty());
}

// Covers the calls that take a path on disk instead of bytes in memory. The same small file is
// sent three times: stored, refused as a duplicate, then accepted by the variant that replaces.
TEST_F(FileTransferTest, FilesAreReadWholeOrRefused) {
  const auto dir = std::filesystem::temp_directory_path() / "transfer-path-test";
  std::filesystem::create_directories(dir);
  const auto small = dir / "small.sty";
  const auto data = style(2000);
  // The stream is a temporary, so the file is written out and closed at the end of the statement,
  // before the transfer opens it.
  std::ofstream(small, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
  const auto big = dir / "big.sty";
  // One byte over the 204800 limit. Read from a path, such a file counts as unreadable, whereas
  // send reports kOverFileSize for the same size.
  std::ofstream(big, std::ios::binary) << std::string(204801, 'x');

  ASSERT_EQ(FileTransfer_execModeOn(), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(FileTransfer_execWithPath((dir / "missing.sty").c_str(), "m.sty"),
            Tavirel::FileTransfer::kFileUnreadable);
  EXPECT_EQ(FileTransfer_execWithPath(big.c_str(), "b.sty"),
            Tavirel::FileTransfer::kFileUnreadable);
  EXPECT_EQ(FileTransfer_execWithPath(small.c_str(), "s.sty"), Tavirel::FileTransfer::kSuccess);
  EXPECT_EQ(FileTransfer_execWithPath(small.c_str(), "s.sty"), Tavirel::FileTransfer::kSameFile);
  EXPECT_EQ(FileTransfer_execWithPath_SameFileOK(small.c_str(), "s.sty"),
            Tavirel::FileTransfer::kSuccess);
  Sim::Bytes stored;
  // The stored bytes are compared after the replacement, so they show that the last transfer also
  // arrived whole.
  ASSERT_TRUE(sim_->file(kStyleFolder, "s.sty", &stored));
  EXPECT_EQ(stored, data);
  std::filesystem::remove_all(dir);
}

}  // namespace

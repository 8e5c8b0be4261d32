/*
 * Feeds raw MIDI messages to an intake and checks what it decodes, before any tone generator is
 * involved. Most cases hand over a whole message with RcvMsgWhole and then read the words kept by
 * the command object of that message family. Others take single steps themselves: the header walk
 * copies and classifies, and the running-status case stores and checks one byte at a time. The
 * word counts outlive a message, so cases clear them wherever an old count could pass for a new
 * one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "synth/core/msgBuf.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Words = std::vector<std::vector<int>>;

// An intake with no tone generator: command objects decode and keep their words.
std::unique_ptr<Umd> makeIntake() {
  // The intake is given its own address. Returning the unique_ptr moves only the pointer, so that
  // address stays valid.
  auto umd = std::make_unique<Umd>();
  umd->MbufInit(umd.get());
  return umd;
}

// The fields come out as type, data1, data2, part, which is the order of the expected rows. Plain
// ints make a failed comparison print numbers instead of characters.
Words wordsOf(const MidiMsg& cmd) {
  Words out;
  for (int i = 0; i < cmd.wordCount; ++i)
    out.push_back({cmd.words[i].type, cmd.words[i].data1, cmd.words[i].data2, cmd.words[i].part});
  return out;
}

// An empty list of words means that the message must be dropped.
struct WordCase {
  const char* name;
  Bytes message;
  Words words;
};

class MessageWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(MessageWords, DecodeIntoTheseWords) {
  const WordCase& c = GetParam();
  auto umd = makeIntake();
  // Counts start at zero in each family, so a dropped message cannot show words that were there
  // before.
  for (MidiMsg* cmd :
       std::initializer_list<MidiMsg*>{&umd->midiChMsg, &umd->tqExcData, &umd->gmExcData,
                                       &umd->modelExcData, &umd->editorExcData})
    cmd->wordCount = 0;
  umd->RcvMsgWhole(c.message.data(), static_cast<unsigned>(c.message.size()));
  // The words of four families are joined, so a row also proves that the other three stayed
  // silent. The editor family is left out of the list, and its row checks that none of these four
  // picks the message up.
  Words all;
  for (const MidiMsg* cmd : std::initializer_list<const MidiMsg*>{
           &umd->midiChMsg, &umd->tqExcData, &umd->gmExcData, &umd->modelExcData})
    for (auto& w : wordsOf(*cmd)) all.push_back(w);
  EXPECT_EQ(all, c.words);
}

// A parameter change with several data bytes yields one word per byte at rising addresses, as
// multiPartThreeBytes shows with 1, 2 and 3. A missing velocity reads as 0xFF. Part numbers from
// 0x40 mean audio inputs and become 0xE0 plus the input, so 0x45 gives 0xE5, while 0x50 means off
// and gives 0x7F. The pressure message names only destination 2, yet all six are sent: 0x12 gets
// the given 0x20 and the others get their defaults.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageWords,
    ::testing::Values(
        WordCase{"programChange", {0xC3, 0x05}, {{0xC0, 0, 0x05, 0x03}}},
        WordCase{"noteOn", {0x91, 0x3C, 0x64}, {{0x90, 0x3C, 0x64, 0x01}}},
        WordCase{"shortNoteOnReadsFF", {0x92, 0x3C}, {{0x90, 0x3C, 0xFF, 0x02}}},
        WordCase{"systemOn",
                 {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
                 {{0x00, 0x7E, 0, 0}}},
        WordCase{"systemOnWithData1", {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x01, 0xF7}, {}},
        WordCase{"multiPart",
                 {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x02, 0x07, 0x64, 0xF7},
                 {{0x08, 0x07, 0x64, 0x02}}},
        WordCase{"multiPartThreeBytes",
                 {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x05, 0x01, 0x11, 0x22, 0x33, 0xF7},
                 {{0x08, 0x01, 0x11, 0x05}, {0x08, 0x02, 0x22, 0x05}, {0x08, 0x03, 0x33, 0x05}}},
        WordCase{"variationPartAudioInput",
                 {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5B, 0x45, 0xF7},
                 {{0x02, 0x01, 0x5B, 0xE5}}},
        WordCase{"variationPartOff",
                 {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5B, 0x50, 0xF7},
                 {{0x02, 0x01, 0x5B, 0x7F}}},
        WordCase{
            "effectAddressNotInTable", {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x0E, 0x00, 0xF7}, {}},
        WordCase{"audioInputPart",
                 {0xF0, 0x43, 0x10, 0x4C, 0x10, 0x01, 0x0C, 0x40, 0xF7},
                 {{0x10, 0x0C, 0x40, 0xE1}}},
        WordCase{"drumSetup",
                 {0xF0, 0x43, 0x10, 0x4C, 0x31, 0x24, 0x0B, 0x50, 0xF7},
                 {{0x31, 0x24, 0x0B, 0x50}}},
        WordCase{"gmOn", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {{0x70, 0x91, 0, 0}}},
        WordCase{"gmOnWrongLength", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0x00, 0xF7}, {}},
        WordCase{"masterVolume",
                 {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x64, 0xF7},
                 {{0x70, 0x04, 0x64, 0}}},
        WordCase{"pressureDestination",
                 {0xF0, 0x7F, 0x7F, 0x09, 0x01, 0x03, 0x02, 0x20, 0xF7},
                 {{0x72, 0x10, 0x40, 3},
                  {0x72, 0x11, 0x40, 3},
                  {0x72, 0x12, 0x20, 3},
                  {0x72, 0x13, 0, 3},
                  {0x72, 0x14, 0, 3},
                  {0x72, 0x15, 0, 3}}},
        WordCase{"globalReverbTime",
                 {0xF0, 0x7F, 0x7F, 0x04, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x30, 0xF7},
                 {{0x71, 0x01, 0x01, 0x30}}},
        WordCase{"makerMasterTuning",
                 {0xF0, 0x43, 0x10, 0x27, 0x30, 0x00, 0x00, 0x08, 0x00, 0x00, 0xF7},
                 {{0x78, 0, 0, 0}, {0x78, 1, 4, 0}, {0x78, 2, 0, 0}, {0x78, 3, 0, 0}}},
        WordCase{"naturalFourthParameter",
                 {0xF0, 0x43, 0x73, 0x01, 0x50, 0x11, 0x03, 0x05, 0x22, 0xF7},
                 {{0x51, 0x01, 0x22, 0x03}}},
        WordCase{"editorMessage", {0xF0, 0x43, 0x10, 0x47, 0x01, 0x02, 0xF7}, {}},
        WordCase{"wrongDeviceFamily", {0xF0, 0x43, 0x20, 0x4C, 0x08, 0x02, 0x07, 0x64, 0xF7}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageWords, ScaleTuningForAllChannelsFillsTheBuffer) {
  auto umd = makeIntake();
  // The three bytes 03 7F 7F are the channel mask, with 2 + 7 + 7 = 16 bits set for all sixteen
  // channels.
  Bytes m = {0xF0, 0x7E, 0x7F, 0x08, 0x08, 0x03, 0x7F, 0x7F};
  for (int n = 0; n < 12; ++n) m.push_back(static_cast<unsigned char>(0x40 + n));
  m.push_back(0xF7);
  umd->RcvMsgWhole(m.data(), static_cast<unsigned>(m.size()));
  // Twelve notes for sixteen channels make 192 words.
  ASSERT_EQ(umd->gmExcData.wordCount, 192);
  // The last word is note 11 on channel 15: data1 is 0x80 + 11 = 0x8B, and data2 is the tuning
  // byte 0x40 + 11 = 0x4B.
  const UtgMsg last = umd->gmExcData.words[191];
  EXPECT_EQ(last.type, 0x72);
  EXPECT_EQ(last.data1, 0x8B);
  EXPECT_EQ(last.data2, 0x4B);
  EXPECT_EQ(last.part, 15);
  // Beyond 256 words the rest is dropped.
  for (int i = 0; i < 300; ++i) umd->gmExcData.SetMsg({1, 2, 3, 4});
  // Only 64 of the 300 added words still fit behind the first 192.
  EXPECT_EQ(umd->gmExcData.wordCount, 256);
}

struct FamilyCase {
  const char* name;
  Bytes header;
  int excKind;
};

class ExclusiveFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ExclusiveFamilies, HeaderWalk) {
  auto umd = makeIntake();
  Bytes m = GetParam().header;
  // Four zero bytes and the end byte make each header a complete message.
  m.insert(m.end(), {0x00, 0x00, 0x00, 0x00, 0xF7});
  // AnalizeExcHeader works on the intake's own buffer, so the message has to be copied in first.
  // Calling the two steps directly shows the family without decoding any words.
  umd->CopyMsg(m.data(), static_cast<unsigned>(m.size()));
  umd->AnalizeExcHeader();
  EXPECT_EQ(umd->excKind, GetParam().excKind);
}

// The third byte decides within one maker: 0x10 is a parameter change, 0x00 a bulk dump and 0x20
// nothing known. Master tuning shares kind 3 with the universal messages, and 0 means that no
// family claims the header.
INSTANTIATE_TEST_SUITE_P(
    Headers, ExclusiveFamilies,
    ::testing::Values(FamilyCase{"parameterChange", {0xF0, 0x43, 0x10, 0x4C}, 1},
                      FamilyCase{"bulkDump", {0xF0, 0x43, 0x00, 0x4C}, 2},
                      FamilyCase{"masterTuning", {0xF0, 0x43, 0x10, 0x27}, 3},
                      FamilyCase{"universal", {0xF0, 0x7E, 0x7F}, 3},
                      FamilyCase{"model", {0xF0, 0x43, 0x73}, 4},
                      FamilyCase{"editor", {0xF0, 0x43, 0x10, 0x47}, 5},
                      FamilyCase{"unknownDevice", {0xF0, 0x43, 0x20, 0x4C}, 0},
                      FamilyCase{"otherMaker", {0xF0, 0x41, 0x10, 0x42}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiIntake, ModeSwitchesFollowTheResetMessages) {
  auto umd = makeIntake();
  const Bytes gsReset = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
  const Bytes noteOn = {0x90, 0x3C, 0x64};
  const Bytes tqOn = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  const Bytes gmOn = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  const Bytes gmOff = {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7};
  auto send = [&](const Bytes& m) { umd->RcvMsgWhole(m.data(), static_cast<unsigned>(m.size())); };

  send(gsReset);
  EXPECT_EQ(umd->rcvMode, kRcvModeGs);
  // The converter answered the reset with TQ parameter messages, the last of
  // them (a chorus value) read as one word.
  EXPECT_EQ(umd->tqExcData.wordCount, 1);
  umd->midiChMsg.wordCount = 0;
  // GS mode is still on, so the note travels through the converter and must arrive exactly once.
  send(noteOn);  // passes the converter unchanged
  EXPECT_EQ(umd->midiChMsg.wordCount, 1);

  // The reset left a count of 1 here, so without clearing it the check below would pass even if
  // the message were lost.
  umd->tqExcData.wordCount = 0;
  send(tqOn);  // leaves GS mode and is handled directly
  EXPECT_EQ(umd->rcvMode, kRcvModeNormal);
  EXPECT_EQ(umd->tqExcData.wordCount, 1);

  send(gmOn);
  EXPECT_EQ(umd->rcvMode, kRcvModeGm);
  send(gmOff);
  EXPECT_EQ(umd->rcvMode, kRcvModeNormal);

  Bytes shortReset = gsReset;
  // Index 9 is the checksum. Without it the message still ends in F7, so only its length tells it
  // from a real reset.
  shortReset.erase(shortReset.begin() + 9);  // 10 bytes: no switch
  send(shortReset);
  EXPECT_EQ(umd->rcvMode, kRcvModeNormal);
  // One byte too many, seven instead of six, must not switch the mode either.
  const Bytes gmOnLong = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0x00, 0xF7};
  send(gmOnLong);
  EXPECT_EQ(umd->rcvMode, kRcvModeNormal);
}

TEST(MidiIntake, LengthsAreCheckedBeforeAnythingIsRead) {
  auto umd = makeIntake();
  umd->midiChMsg.wordCount = 0;
  // The third byte is surplus: a program change has one data byte, so 0x55 must not show up in the
  // word.
  const unsigned char programChange[3] = {0xC5, 0x10, 0x55};
  umd->RcvMsgWhole(programChange, 3);  // taken as two bytes
  ASSERT_EQ(umd->midiChMsg.wordCount, 1);
  EXPECT_EQ(umd->midiChMsg.words[0].data2, 0x10);
  // A lone program-change status used to be read as two bytes, past its end.
  umd->midiChMsg.wordCount = 0;
  const unsigned char lone[1] = {0xC5};
  umd->RcvMsgWhole(lone, 1);
  EXPECT_EQ(umd->midiChMsg.wordCount, 0);
  // One byte more than 4096, then no bytes at all: both calls must return without adding a word.
  std::vector<unsigned char> huge(4097, 0xF0);
  umd->RcvMsgWhole(huge.data(), 4097);
  umd->RcvMsgWhole(huge.data(), 0);
  EXPECT_EQ(umd->midiChMsg.wordCount, 0);
  EXPECT_EQ(umd->kind, 2);
}

TEST(MidiIntake, ByteAtATimeWithRunningStatus) {
  auto umd = makeIntake();
  // The byte is stored and counted before ChkMsg runs, because the check looks at a buffer that
  // already includes it.
  auto feed = [&](unsigned char b) {
    umd->buffer[umd->received++] = b;
    umd->ChkMsg(b);
  };
  feed(0x90);
  feed(0x3C);
  EXPECT_EQ(umd->midiChMsg.wordCount, 0);
  feed(0xF8);  // clock between data bytes changes nothing
  feed(0x64);
  ASSERT_EQ(umd->midiChMsg.wordCount, 1);
  EXPECT_EQ(umd->midiChMsg.words[0].data1, 0x3C);
  // Clearing the buffer must not forget the running status: the next two data bytes arrive without
  // a status and still decode as a 0x90 note.
  umd->InitMsgBuf();
  umd->midiChMsg.wordCount = 0;
  feed(0x3E);
  feed(0x64);
  ASSERT_EQ(umd->midiChMsg.wordCount, 1);
  EXPECT_EQ(umd->midiChMsg.words[0].type, 0x90);
  EXPECT_EQ(umd->midiChMsg.words[0].data1, 0x3E);
}

}  // namespace

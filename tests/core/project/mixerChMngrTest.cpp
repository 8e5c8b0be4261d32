/*
 * Checks the mixer settings of a channel, kept as three records side by side: set-up, maximum and
 * minimum. setCc and setPro feed them, and the getters choose a record by controller number, so
 * the same call may answer from the set-up or from the maximum. After a reset, 255 marks a value
 * not yet received, which is how the first value can be told from later ones. The records are then
 * written as XML and read back, with only bank, program and volume making the trip.
 */
#include "core/project/mixerChMngr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/project/XmlNodes.h"
#include "tests/support/xmlWellFormed.h"

namespace {

// Starts from fields at 255. A record that was only constructed holds playable defaults instead,
// such as volume 100.
mixerChMngr resetRecord() {
  mixerChMngr mixer;
  mixer.reset(false);
  return mixer;
}

TEST(mixerChMngr, FirstValueSetsAllThreeLaterValuesWidenTheRange) {
  mixerChMngr mixer = resetRecord();
  mixer.setCc(false, 7, 90);
  mixer.setCc(false, 7, 110);
  mixer.setCc(false, 7, 80);
  u8 max = 0, min = 0;
  mixer.getCcMaxMin(7, max, min);
  // The set-up record keeps the first value, 90, while getCc answers with the maximum for volume.
  EXPECT_EQ(mixer.getSetupCc(7), 90);
  EXPECT_EQ(mixer.getCc(7), 110);
  EXPECT_EQ(max, 110);
  EXPECT_EQ(min, 80);
  // With the flag set, the value counts as a new set-up value and overwrites all three records, so
  // the range 80 to 110 is forgotten.
  mixer.setCc(true, 7, 64);
  mixer.getCcMaxMin(7, max, min);
  EXPECT_EQ(mixer.getSetupCc(7), 64);
  EXPECT_EQ(max, 64);
  EXPECT_EQ(min, 64);
}

TEST(mixerChMngr, ControllersSelectTheirRecords) {
  mixerChMngr mixer = resetRecord();
  mixer.setCc(false, 10, 30);
  mixer.setCc(false, 10, 100);
  mixer.setCc(false, 91, 20);
  mixer.setCc(false, 91, 60);
  mixer.setCc(false, 11, 50);
  mixer.setCc(false, 0, 50);
  EXPECT_EQ(mixer.getCc(10), 30) << "pan comes from the set-up record";
  EXPECT_EQ(mixer.getCc(91), 60) << "sends come from the maximum record";
  EXPECT_EQ(mixer.getSetupCc(91), 20);
  EXPECT_EQ(mixer.getCc(11), 0);
  EXPECT_EQ(mixer.getSetupCc(11), 0);
  EXPECT_EQ(mixer.getCc(0), 255) << "controller 0 is recorded with the program only";
  u8 max = 0, min = 0;
  // Pan lives in the set-up record alone, so its extremes still read 255 after two pan values.
  mixer.getCcMaxMin(10, max, min);
  EXPECT_EQ(max, 255);
  EXPECT_EQ(min, 255);
}

TEST(mixerChMngr, ProgramValuesAreTrackedEachOnItsOwn) {
  mixerChMngr mixer = resetRecord();
  mixer.setPro(false, 0, 0, 40);
  mixer.setPro(false, 8, 1, 10);
  u8 msb = 0, lsb = 0, program = 0, max = 0, min = 0;
  mixer.getPro(msb, lsb, program);
  EXPECT_EQ(msb, 0);
  EXPECT_EQ(program, 40);
  // The extremes need not come from one message: 40 is from the first program change, while the
  // highest bank byte, 8, is from the second.
  mixer.getProMaxMin(max, min);
  EXPECT_EQ(max, 40);
  EXPECT_EQ(min, 10);
  mixer.getCcMaxMin(0, max, min);
  EXPECT_EQ(max, 8);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(mixer.getCc(32), 0);
}

TEST(mixerChMngr, NeverResetRecordHoldsTheDefaults) {
  const mixerChMngr mixer;
  EXPECT_EQ(mixer.getCc(10), 0);
  EXPECT_EQ(mixer.getCc(91), 40);
  EXPECT_EQ(mixer.minRecord().reverb, 40);
  EXPECT_EQ(mixer.getSetupCc(7), 100);
}

TEST(mixerChMngr, XmlKeepsBankProgramAndVolumeOfAllRecords) {
  mixerChMngr mixer = resetRecord();
  mixer.setPro(false, 1, 2, 3);
  mixer.setPro(false, 4, 5, 6);
  mixer.setCc(false, 7, 90);
  mixer.setCc(false, 7, 120);
  mixer.setCc(false, 10, 20);
  std::vector<std::string> lines;
  ASSERT_EQ(mixer.convToXml(lines), kOk);
  // Two lines for the root and six for each of three records: an opening tag, four values and a
  // closing tag.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "<mixChMngr>\n");
  EXPECT_EQ(lines[1], "  <mixSetup>\n");
  EXPECT_EQ(lines[2], "    <msb>1</msb>\n");
  EXPECT_EQ(lines[5], "    <volume>90</volume>\n");
  EXPECT_EQ(lines[19], "</mixChMngr>\n");
  std::string text;
  for (const std::string& line : lines) text += line;
  EXPECT_TRUE(isWellFormedXml(text));
  XmlNodes nodes;
  ASSERT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  // Deliberately not reset, so its pan is the default 0 and can be told from the 20 set above.
  mixerChMngr read;
  ASSERT_EQ(read.parseXml(nodes.nodes[0]), kOk);
  for (const auto& [got, want] : {std::pair{read.setupRecord(), mixer.setupRecord()},
                                  std::pair{read.maxRecord(), mixer.maxRecord()},
                                  std::pair{read.minRecord(), mixer.minRecord()}}) {
    EXPECT_EQ(got.msb, want.msb);
    EXPECT_EQ(got.lsb, want.lsb);
    EXPECT_EQ(got.pro, want.pro);
    EXPECT_EQ(got.volume, want.volume);
    EXPECT_EQ(got.pan, 0) << "pan is not in the file; the reader keeps its own";
  }
  // Writing the copy again compares the whole text, tags and order included.
  std::vector<std::string> again;
  read.convToXml(again);
  EXPECT_EQ(again, lines);
}

TEST(mixerChMngr, ReaderSkipsOutOfRangeAndEmptyBlocks) {
  XmlNodes nodes;
  ASSERT_EQ(nodes.remakeXmlNodesFromText("<mixChMngr>\n"
                                         "  <mixSetup>\n"
                                         "    <volume>300</volume>\n"
                                         "    <pro>-1</pro>\n"
                                         "    <msb>7</msb>\n"
                                         "    <pan>5</pan>\n"
                                         "  </mixSetup>\n"
                                         "  <mixMax>9</mixMax>\n"
                                         "  <other>\n    <msb>1</msb>\n  </other>\n"
                                         "</mixChMngr>\n"),
            kOk);
  // The reset puts 255 in the fields, so what the reader leaves alone shows. Only msb arrives: 300
  // and -1 do not fit, pan is not read, mixMax has no child elements and "other" is not a record
  // name.
  mixerChMngr mixer = resetRecord();
  ASSERT_EQ(mixer.parseXml(nodes.nodes[0]), kOk);
  EXPECT_EQ(mixer.setupRecord().volume, 255);
  EXPECT_EQ(mixer.setupRecord().pro, 255);
  EXPECT_EQ(mixer.setupRecord().msb, 7);
  EXPECT_EQ(mixer.setupRecord().pan, 255);
  EXPECT_EQ(mixer.maxRecord().msb, 255);
}

TEST(mixerCh, NumberedElementCarriesTheAttribute) {
  mixerCh channel;
  std::vector<std::string> lines;
  ASSERT_EQ(channel.convToXml("part", 3, lines), kOk);
  EXPECT_EQ(lines.front(), "<part no=\"3\">\n");
  EXPECT_EQ(lines[4], "  <volume>100</volume>\n");
  EXPECT_EQ(lines.back(), "</part>\n");
}

// Guards self-assignment of the record.
TEST(mixerChMngr, SelfAssignmentKeepsTheRecords) {
  mixerChMngr mixer = resetRecord();
  mixer.setCc(false, 7, 70);
  // Source and target are the same object here, so an assignment that cleared its target before
  // copying would lose the 70.
  const mixerChMngr& same = mixer;
  mixer = same;
  EXPECT_EQ(mixer.getSetupCc(7), 70);
}

}  // namespace

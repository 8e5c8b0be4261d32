/*
 * Pins down how a mixer keeps two tables side by side, the song's values in mixOrg and the user's
 * in mixEdit, with per-part flags and one overall flag telling which edits count. The tests start
 * from a reset mixer, change row 20 through setters, a dialog table or XML, then read back
 * volumes, flags or the verdicts given to the event extraction. The overall flag is the gate: it
 * decides whether copyMixEdit may overwrite the edited table, which table an opening dialog gets,
 * and whether checkEventForExtract acts on the part flags.
 */
#include "core/mixer/mixerEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/mixer/chConv.h"
#include "core/project/XmlNodes.h"

namespace {

// The mixers are moved whole with the style records; a declared copy without moves
// would turn each move into a deep copy.
static_assert(std::is_nothrow_move_constructible_v<mixerEditor> &&
              std::is_nothrow_move_assignable_v<mixerEditor> &&
              std::is_nothrow_move_constructible_v<chConv> &&
              std::is_nothrow_move_assignable_v<chConv>);

mixerEditor resetMixer() {
  mixerEditor mixer;
  mixer.resetForNewSmf();
  return mixer;
}

// A reset mixer whose part `p` has song volume `common` in row 20 and `section` in row 0.
mixerEditor mixerWithVolumes(int p, u8 common, u8 section, u8 edited) {
  mixerEditor mixer = resetMixer();
  mixer.mixOrg.rows[mixerData::kCommonRow][p].volume = common;
  mixer.mixOrg.rows[0][p].volume = section;
  // The edited table is levelled with the song's before setVolume runs. Copying afterwards would
  // overwrite the edit, and the ratio under test would always be 1.
  mixer.mixEdit = mixer.mixOrg;
  mixer.setVolume(static_cast<u8>(p), edited);
  return mixer;
}

// Joins the lines, which carry their own newlines, and returns what lies below the first root
// element, the form parseXml takes. A parse failure is recorded without stopping the test, so an
// empty node list has to be caught before index 0 is read.
std::vector<tXmlElement> childrenOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  return nodes.nodes.empty() ? std::vector<tXmlElement>{} : nodes.nodes[0].children;
}

TEST(mixerEditor, ResetGivesTheResetRecordsEverywhere) {
  const mixerEditor mixer = resetMixer();
  // Row 21 lies one past the common row 20 and must still answer 100.
  for (int row = 0; row <= 21; ++row) {
    for (int p = 0; p < 8; ++p) EXPECT_EQ(mixer.getMixerAffectVolume(row, p), 100);
  }
  EXPECT_EQ(mixer.getVolumeEdit(1), 100);
  EXPECT_EQ(mixer.getVolumeEdit(9), 100);
  const mixerCh& drum = mixer.mixOrg.rows[mixerData::kCommonRow][1];
  // In row 20 the bank MSB depends on the part: part 1 resets to 127, while part 3 resets to 0,
  // which is why setPro(3, 0, 0, 0) counts as no change in the setter test.
  EXPECT_EQ(drum.msb, 127);
  EXPECT_EQ(mixer.mixOrg.rows[5][0].msb, 0);
  EXPECT_EQ(drum.pan, 64);
  EXPECT_EQ(drum.reverb, 40);
  EXPECT_EQ(drum.chorus, 0);
  EXPECT_FALSE(mixer.edited);
}

// Guards the section volume scaling, including the fault where a ratio above
// the MIDI range fell back to 100 (quieter than asked) instead of saturating.
TEST(mixerEditor, EffectiveVolumeScalesBySongToEditRatio) {
  struct Case {
    u8 common;
    u8 section;
    u8 edited;
    u8 expected;
  };
  // The result is section * edited / common, cut to a whole number and capped at 127. The first
  // case gives 80 * 50 / 100 = 40; an integer ratio taken first would give 0. Where edited equals
  // common, the section volume passes through unchanged. A common volume of 0 cannot be a divisor
  // and yields 1.
  const Case cases[] = {
      {.common = 100, .section = 80, .edited = 50, .expected = 40},
      {.common = 64, .section = 127, .edited = 127, .expected = 127},  // x ~ 252
      {.common = 64, .section = 64, .edited = 128, .expected = 127},   // x = 128 exactly
      {.common = 100, .section = 127, .edited = 100, .expected = 127},
      {.common = 3, .section = 2, .edited = 2, .expected = 1},  // 1.33 truncates
      {.common = 0, .section = 90, .edited = 50, .expected = 1},
  };
  for (const Case& c : cases) {
    const mixerEditor mixer = mixerWithVolumes(2, c.common, c.section, c.edited);
    EXPECT_EQ(mixer.getMixerAffectVolume(0, 2), c.expected)
        << int(c.common) << " " << int(c.section) << " " << int(c.edited);
    EXPECT_EQ(mixer.getMixerAffectVolume(0, 10), c.expected);  // index taken AND 7
  }
  // Row 20 asked for itself follows the same zero rule: the answer is 1, not the edited 50.
  EXPECT_EQ(mixerWithVolumes(2, 0, 90, 50).getMixerAffectVolume(20, 2), 1);
}

TEST(mixerEditor, SettersMarkOnlyRealChanges) {
  mixerEditor mixer = resetMixer();
  // Part 3 already holds these reset values, so writing them again must set neither its own flag
  // nor the overall one.
  mixer.setVolume(3, 100);
  mixer.setPro(3, 0, 0, 0);
  mixer.setPan(3, 64);
  EXPECT_FALSE(mixer.edited);
  EXPECT_FALSE(mixer.editedVolume[3]);
  mixer.setVolume(3, 90);
  EXPECT_TRUE(mixer.editedVolume[3]);
  EXPECT_TRUE(mixer.edited);
  // Each setter gets its own part, so a setter that marked the wrong flag array or the wrong index
  // would show.
  mixer.setPro(4, 0, 0, 5);
  mixer.setRevSend(5, 10);
  mixer.setChoSend(6, 10);
  mixer.setVarSend(7, 10);
  mixer.setPan(0, 1);
  EXPECT_TRUE(mixer.editedPro[4] && mixer.editedRevSend[5] && mixer.editedChoSend[6] &&
              mixer.editedVarSend[7] && mixer.editedPan[0]);
  EXPECT_EQ(mixer.mixEdit.rows[mixerData::kCommonRow][4].pro, 5);
  mixer.setVolume(8, 1);  // no ninth part: ignored
  // Unlike the volume getter, the setter does not wrap its index: 8 AND 7 would be 0, so part 0 is
  // the one that would have changed.
  EXPECT_EQ(mixer.mixEdit.rows[mixerData::kCommonRow][0].volume, 100);
  // Only row 20 is edited.
  EXPECT_EQ(mixer.mixEdit.rows[0][3].volume, 100);
}

TEST(mixerEditor, ResetPartAndVolumeRestoreRowTwenty) {
  mixerEditor mixer = resetMixer();
  mixer.setVolume(2, 30);
  mixer.setPan(2, 3);
  // Takes back the volume and its flag alone; the pan edit of the same part survives until
  // resetPart.
  mixer.resetVolume(2);
  EXPECT_EQ(mixer.getVolumeEdit(2), 100);
  EXPECT_FALSE(mixer.editedVolume[2]);
  EXPECT_TRUE(mixer.editedPan[2]);
  mixer.resetPart(2);
  EXPECT_EQ(mixer.mixEdit.rows[mixerData::kCommonRow][2].pan, 64);
  EXPECT_FALSE(mixer.editedPan[2]);
  EXPECT_TRUE(mixer.edited);  // the overall flag stays, so copyMixEdit keeps the table
  // Changes the song's table behind the editor's back. The first copyMixEdit must leave the 100 in
  // place because the overall flag is still set; only after resetEditFlag does the 77 come
  // through.
  mixer.mixOrg.rows[3][2].volume = 77;
  mixer.copyMixEdit();
  EXPECT_EQ(mixer.mixEdit.rows[3][2].volume, 100);
  mixer.resetEditFlag();
  mixer.copyMixEdit();
  EXPECT_EQ(mixer.mixEdit.rows[3][2].volume, 77);
}

TEST(mixerEditor, DialogOpenAcceptAndCancel) {
  mixerEditor mixer = resetMixer();
  mixerData data = mixer.mixOrg;
  data.rows[4][0].volume = 50;
  // The table is passed both ways: an unedited mixer takes it as the song's values and hands the
  // same values back.
  mixer.procForOpenMixer(data);
  EXPECT_EQ(mixer.mixOrg.rows[4][0].volume, 50);
  EXPECT_EQ(data.rows[4][0].volume, 50);  // not edited: the edited table follows

  // Taken after opening, so a later cancel returns to the state the dialog started from, including
  // the 50 just loaded.
  const mixerEditor saved = mixer;
  // Accepting an unchanged table still sets the overall flag, though no part is marked.
  mixer.procForAcceptMixer(mixer.mixEdit);
  EXPECT_TRUE(mixer.edited);
  for (int p = 0; p < 8; ++p) EXPECT_FALSE(mixer.editedVolume[p] || mixer.editedPro[p]);

  data = mixer.mixEdit;
  // A changed bank LSB alone is enough to mark the voice, since bank and program share the
  // editedPro flag.
  data.rows[mixerData::kCommonRow][1].lsb = 3;
  data.rows[mixerData::kCommonRow][1].variation = 20;
  data.rows[mixerData::kCommonRow][1].flag = 1;
  data.rows[0][1].volume = 1;  // section rows are copied but never marked
  mixer.procForAcceptMixer(data);
  EXPECT_TRUE(mixer.editedPro[1]);
  EXPECT_TRUE(mixer.editedVarSend[1]);
  EXPECT_FALSE(mixer.editedVolume[1]);
  EXPECT_EQ(mixer.mixEdit.rows[0][1].volume, 1);

  // Once edited, opening hands the edited values back instead of the song's.
  mixerData reopen = mixer.mixOrg;
  // The argument goes in with the song's LSB of 0 and is overwritten with the edited 3.
  mixer.procForOpenMixer(reopen);
  EXPECT_EQ(reopen.rows[mixerData::kCommonRow][1].lsb, 3);

  mixer.restoreMixEditorForCancel(saved);
  EXPECT_FALSE(mixer.editedPro[1]);
  EXPECT_FALSE(mixer.edited);
  EXPECT_EQ(mixer.mixEdit.rows[mixerData::kCommonRow][1].lsb, 0);
  EXPECT_EQ(mixer.mixOrg.rows[4][0].volume, 50);
}

TEST(mixerEditor, EventCheckTable) {
  mixerEditor mixer = resetMixer();
  // Parts 0 to 5 carry one kind of edit each, so a verdict for a part can only stem from that
  // edit.
  mixer.setPro(0, 1, 2, 3);
  mixer.setVolume(1, 70);
  mixer.setPan(2, 10);
  mixer.setRevSend(3, 11);
  mixer.setChoSend(4, 12);
  mixer.setVarSend(5, 13);
  struct Case {
    u8 part;
    u8 status;
    u8 data;
    bool keep;
    bool result;
    int action;  // -1: untouched
    int value;   // -1: untouched
  };
  // A voice is packed as MSB * 65536 + LSB * 256 + program, so 1, 2, 3 gives 66051, and a program
  // change or a bank controller both answer with it. With keep false the event is dropped and the
  // value stays untouched. Volume and variation send ask for kExtractReplaceLevel, the other edits
  // for kExtractReplace. The last five cases are refused: an unedited pan, a controller without an
  // edit, a note event whose data happens to be 7, and a part beyond 7.
  const Case cases[] = {
      {.part = 0,
       .status = 0xC0,
       .data = 9,
       .keep = true,
       .result = true,
       .action = kExtractReplace,
       .value = 65536 + 2 * 256 + 3},
      {.part = 0,
       .status = 0xB0,
       .data = 32,
       .keep = true,
       .result = true,
       .action = kExtractReplace,
       .value = 65536 + 2 * 256 + 3},
      {.part = 0,
       .status = 0xB0,
       .data = 0,
       .keep = false,
       .result = true,
       .action = kExtractDrop,
       .value = -1},
      {.part = 1,
       .status = 0xB0,
       .data = 7,
       .keep = true,
       .result = true,
       .action = kExtractReplaceLevel,
       .value = 70},
      {.part = 2,
       .status = 0xB0,
       .data = 10,
       .keep = true,
       .result = true,
       .action = kExtractReplace,
       .value = 10},
      {.part = 3,
       .status = 0xB0,
       .data = 91,
       .keep = true,
       .result = true,
       .action = kExtractReplace,
       .value = 11},
      {.part = 4,
       .status = 0xB0,
       .data = 93,
       .keep = true,
       .result = true,
       .action = kExtractReplace,
       .value = 12},
      {.part = 5,
       .status = 0xB0,
       .data = 94,
       .keep = true,
       .result = true,
       .action = kExtractReplaceLevel,
       .value = 13},
      {.part = 1,
       .status = 0xB0,
       .data = 10,
       .keep = true,
       .result = false,
       .action = -1,
       .value = -1},
      {.part = 1,
       .status = 0xB0,
       .data = 11,
       .keep = true,
       .result = false,
       .action = -1,
       .value = -1},
      {.part = 1,
       .status = 0x90,
       .data = 7,
       .keep = true,
       .result = false,
       .action = -1,
       .value = -1},
      {.part = 8,
       .status = 0xB0,
       .data = 7,
       .keep = true,
       .result = false,
       .action = -1,
       .value = -1},
  };
  for (const Case& c : cases) {
    int action = -1;
    int value = -1;
    EXPECT_EQ(mixer.checkEventForExtract(c.part, c.status, c.data, c.keep, action, value), c.result)
        << int(c.part) << " " << int(c.data);
    EXPECT_EQ(action, c.action) << int(c.part) << " " << int(c.data);
    EXPECT_EQ(value, c.value) << int(c.part) << " " << int(c.data);
  }
  // The part flags are still set here; clearing the overall flag alone must silence them.
  mixer.edited = false;
  int action = -1;
  int value = -1;
  EXPECT_FALSE(mixer.checkEventForExtract(1, 0xB0, 7, true, action, value));
  EXPECT_EQ(action, -1);
}

// Guards that no verdict ever hands the extraction a value outside 0-127.
TEST(mixerEditor, EditedValueAboveMidiRangeKeepsTheEvent) {
  mixerEditor mixer = resetMixer();
  mixer.setVolume(1, 200);
  // One byte out of range is enough to refuse the whole voice, even though LSB and program are
  // valid.
  mixer.setPro(2, 128, 0, 0);
  int action = -1;
  int value = -1;
  EXPECT_FALSE(mixer.checkEventForExtract(1, 0xB0, 7, true, action, value));
  EXPECT_FALSE(mixer.checkEventForExtract(2, 0xC0, 0, true, action, value));
  EXPECT_EQ(value, -1);
}

// Guards that a project restores the flags, all song rows and the edited row 20.
TEST(mixerEditor, ProjectXmlRoundTrip) {
  mixerEditor mixer = resetMixer();
  for (int row = 0; row < 21; ++row) {
    for (int p = 0; p < 8; ++p) {
      mixerCh& record = mixer.mixOrg.rows[row][p];
      // Volumes run up to 20 * 5 + 7 = 107 and differ between parts of a row and between rows of a
      // part, so swapped rows or parts would be noticed.
      record.volume = static_cast<u8>(row * 5 + p);
      record.pro = static_cast<u8>(row + p);
    }
  }
  mixer.mixEdit = mixer.mixOrg;
  mixer.setVolume(3, 111);
  mixer.setPro(6, 1, 2, 3);
  mixer.setVarSend(7, 9);
  mixer.setPan(0, 9);
  std::vector<std::string> lines;
  ASSERT_EQ(mixer.convToXml(lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  EXPECT_NE(text.find("  <editedVolume part=\"3\">1</editedVolume>\n"), std::string::npos);
  // The row number is part of the element name, and 19 is the last section row.
  EXPECT_NE(text.find("  <mixOrgSec 19>\n"), std::string::npos);
  EXPECT_NE(text.find("    <part no=\"7\">\n"), std::string::npos);

  // Reading into a fresh reset mixer means that values differing from the reset ones can only have
  // come from the text.
  mixerEditor read = resetMixer();
  ASSERT_EQ(read.parseXml(childrenOf(lines)), kOk);
  EXPECT_TRUE(read.edited);
  EXPECT_EQ(read.editedVolume, mixer.editedVolume);
  EXPECT_EQ(read.editedPro, mixer.editedPro);
  EXPECT_EQ(read.editedVarSend, mixer.editedVarSend);
  EXPECT_EQ(read.editedPan, mixer.editedPan);
  for (int row = 0; row < 21; ++row) {
    for (int p = 0; p < 8; ++p) {
      EXPECT_EQ(read.mixOrg.rows[row][p].volume, mixer.mixOrg.rows[row][p].volume);
      EXPECT_EQ(read.mixOrg.rows[row][p].pro, mixer.mixOrg.rows[row][p].pro);
    }
  }
  EXPECT_EQ(read.getVolumeEdit(3), 111);
  EXPECT_EQ(read.mixEdit.rows[mixerData::kCommonRow][6].lsb, 2);
  // Pan and sends are not kept for the style mixer; they keep their prior values.
  EXPECT_EQ(read.mixEdit.rows[mixerData::kCommonRow][0].pan, 64);
}

TEST(mixerEditor, ReaderErrorCodes) {
  struct Case {
    std::string child;
    Result expected;
  };
  // An empty index is an error whose code names the element; inside a table, failStep adds which
  // one failed: 7 for mixOrg, 8 for a section row, 9 for mixEdit. Section 20 is not read as a
  // section row, so its empty part number goes unnoticed. Part 8 is skipped, and an edited value
  // of 2 does not count as set.
  const Case cases[] = {
      {.child = "<editedPro part=\"\">1</editedPro>", .expected = 0x80000001},
      {.child = "<editedVarSend part=\"\">1</editedVarSend>", .expected = 0x80000006},
      {.child = "<mixOrg>\n<part no=\"\">\n<volume>3</volume>\n</part>\n</mixOrg>",
       .expected = failStep(7, 0x80000001)},
      {.child = "<mixOrgSec 2>\n<part no=\"\">\n<volume>3</volume>\n</part>\n</mixOrgSec>",
       .expected = failStep(8, 0x80000001)},
      {.child = "<mixEdit>\n<part no=\"\">\n<volume>3</volume>\n</part>\n</mixEdit>",
       .expected = failStep(9, 0x80000001)},
      {.child = "<mixOrgSec 20>\n<part no=\"\">\n<volume>3</volume>\n</part>\n</mixOrgSec>",
       .expected = kOk},
      {.child = "<editedPro part=\"8\">1</editedPro>\n<edited>2</edited>", .expected = kOk},
  };
  for (const Case& c : cases) {
    mixerEditor mixer = resetMixer();
    XmlNodes nodes;
    ASSERT_EQ(nodes.remakeXmlNodesFromText("<StyleMixer>\n" + c.child + "\n</StyleMixer>\n"), kOk);
    EXPECT_EQ(mixer.parseXml(nodes.nodes[0].children), c.expected) << c.child;
    EXPECT_FALSE(mixer.edited);
  }
}

}  // namespace

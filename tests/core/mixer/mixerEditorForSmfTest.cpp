/*
 * Exercises a mixer that keeps two sets of values for 16 channels, the song's own and the edited
 * ones, with flags for what differs. Song values enter through resetCc, resetPro and updateMaxCc,
 * edits through setCc, setPro and procForAcceptMixer. checkEventForExtract then decides per event
 * whether it is kept, replaced or dropped. The tests read results through snapshot, that verdict
 * or the XML text, and start from a mixer on which reset was called.
 */
#include "core/mixer/mixerEditorForSmf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/project/XmlNodes.h"
#include "tests/support/xmlWellFormed.h"

namespace {

mixerEditorForSmf resetSmfMixer() {
  mixerEditorForSmf mixer;
  mixer.reset();
  return mixer;
}

// parseXml expects the children of the root element, not the root itself. Text without any node
// gives an empty list.
std::vector<tXmlElement> firstChildrenOf(const std::string& text) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  return nodes.nodes.empty() ? std::vector<tXmlElement>{} : nodes.nodes[0].children;
}

// The lines are joined without a separator because they already end in their own line break.
std::string xmlOf(const mixerEditorForSmf& mixer) {
  std::vector<std::string> lines;
  EXPECT_EQ(mixer.convToXml(lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

struct Verdict {
  bool result;
  int action;
  int value;
};

// Action and value start at -1, so a -1 in the result shows that the mixer did not write that
// field.
Verdict check(const mixerEditorForSmf& mixer, u8 ch, u8 status, u8 data, bool keep) {
  Verdict v{false, -1, -1};
  v.result = mixer.checkEventForExtract(ch, status, data, keep, v.action, v.value);
  return v;
}

// 255 means unset; 0 could not serve, being a valid MIDI value. With no edits a check returns
// false and the action is to keep the event.
TEST(mixerEditorForSmf, ResetLeavesEverythingUnsetAndUnedited) {
  const mixerEditorForSmf mixer = resetSmfMixer();
  const auto state = mixer.snapshot();
  for (int ch = 0; ch < 16; ++ch) {
    for (const mixerCh* r : {&state.mixOrg.ch[ch], &state.mixEdit.ch[ch]}) {
      EXPECT_EQ(r->flag, 0);
      for (u8 value :
           {r->msb, r->lsb, r->pro, r->volume, r->pan, r->reverb, r->chorus, r->variation}) {
        EXPECT_EQ(value, 255);
      }
    }
    for (u8 ctrl : {0, 7, 10, 32, 91, 93, 94}) {
      const Verdict v = check(mixer, static_cast<u8>(ch), 0xB0, ctrl, true);
      EXPECT_FALSE(v.result);
      EXPECT_EQ(v.action, kExtractKeep);
    }
    EXPECT_EQ(check(mixer, static_cast<u8>(ch), 0xC0, 1, true).action, kExtractKeep);
  }
  EXPECT_FALSE(state.edited);
}

TEST(mixerEditorForSmf, EventCheckTable) {
  mixerEditorForSmf mixer = resetSmfMixer();
  mixer.setCc(4, 7, 70);
  // Bank and program are handed out as one number, msb << 16 | lsb << 8 | program: 127, 0 and 25
  // give 0x7F0019, which is 8323097. The program change and the bank select both return it.
  mixer.setCc(9, 0, 127);
  mixer.setCc(9, 32, 0);
  mixer.setPro(9, 25);
  mixer.setCc(1, 10, 20);
  mixer.setCc(1, 91, 21);
  mixer.setCc(1, 93, 22);
  mixer.setCc(1, 94, 23);
  struct Case {
    u8 ch;
    u8 status;
    u8 data;
    bool keep;
    Verdict expected;
  };
  // With keep false an edited event is dropped and no value is given. Volume (7) and controller 94
  // answer with kExtractReplaceLevel, the other edited values with kExtractReplace. Channel 16 is
  // refused before the action is written, hence its -1.
  const Case cases[] = {
      {.ch = 4,
       .status = 0xB0,
       .data = 7,
       .keep = true,
       .expected = {true, kExtractReplaceLevel, 70}},
      {.ch = 4, .status = 0xB0, .data = 7, .keep = false, .expected = {true, kExtractDrop, -1}},
      {.ch = 4, .status = 0xB0, .data = 11, .keep = true, .expected = {false, kExtractKeep, -1}},
      {.ch = 4, .status = 0x90, .data = 7, .keep = true, .expected = {false, kExtractKeep, -1}},
      {.ch = 9,
       .status = 0xC0,
       .data = 25,
       .keep = true,
       .expected = {true, kExtractReplace, 8323097}},
      {.ch = 9,
       .status = 0xB0,
       .data = 0,
       .keep = true,
       .expected = {true, kExtractReplace, 8323097}},
      {.ch = 9, .status = 0xB0, .data = 32, .keep = false, .expected = {true, kExtractDrop, -1}},
      {.ch = 1, .status = 0xB0, .data = 10, .keep = true, .expected = {true, kExtractReplace, 20}},
      {.ch = 1, .status = 0xB0, .data = 91, .keep = true, .expected = {true, kExtractReplace, 21}},
      {.ch = 1, .status = 0xB0, .data = 93, .keep = true, .expected = {true, kExtractReplace, 22}},
      {.ch = 1,
       .status = 0xB0,
       .data = 94,
       .keep = true,
       .expected = {true, kExtractReplaceLevel, 23}},
      {.ch = 1, .status = 0xB0, .data = 7, .keep = true, .expected = {false, kExtractKeep, -1}},
      {.ch = 16, .status = 0xB0, .data = 7, .keep = true, .expected = {false, -1, -1}},
  };
  for (const Case& c : cases) {
    const Verdict v = check(mixer, c.ch, c.status, c.data, c.keep);
    EXPECT_EQ(v.result, c.expected.result) << int(c.ch) << " " << int(c.data);
    EXPECT_EQ(v.action, c.expected.action) << int(c.ch) << " " << int(c.data);
    EXPECT_EQ(v.value, c.expected.value) << int(c.ch) << " " << int(c.data);
  }
  // Setters mark only their channel's flag, never the overall one.
  EXPECT_FALSE(mixer.snapshot().edited);
}

// Guards that no verdict hands the player or the extraction a value above 127.
TEST(mixerEditorForSmf, EditedValueAboveMidiRangeKeepsTheEvent) {
  mixerEditorForSmf mixer = resetSmfMixer();
  // Gives the song a pan of 64, so that 255 below counts as a difference and sets the flag.
  mixer.resetCc(2, 10, 64);
  tMixerForSmf data = mixer.snapshot().mixEdit;
  data.ch[2].pan = 255;  // flagged as edited, but no value
  data.ch[3].volume = 128;
  // The bank is valid here and only the program is not. As the three go out as one number, the
  // bank select must be kept as well.
  data.ch[5].msb = 0;
  data.ch[5].lsb = 0;
  data.ch[5].pro = 200;
  mixer.procForAcceptMixer(data);
  // Without this the test could pass for the wrong reason: an event is also kept when its flag is
  // not set.
  ASSERT_TRUE(mixer.snapshot().editedVolume[3]);
  for (const auto& [ch, status, ctrl] :
       {std::tuple<u8, u8, u8>{2, 0xB0, 10}, {3, 0xB0, 7}, {5, 0xC0, 0}, {5, 0xB0, 32}}) {
    const Verdict v = check(mixer, ch, status, ctrl, true);
    EXPECT_FALSE(v.result) << int(ch);
    EXPECT_EQ(v.action, kExtractKeep) << int(ch);
    EXPECT_EQ(v.value, -1) << int(ch);
  }
}

TEST(mixerEditorForSmf, SongValuesAndMaxima) {
  mixerEditorForSmf mixer = resetSmfMixer();
  mixer.resetCc(2, 7, 80);
  mixer.resetPro(2, 5);
  mixer.resetCc(2, 11, 9);  // not a mixer controller
  // The maximum only rises: 80 becomes 90, and 85 changes nothing. Controller 0 is ignored when
  // the first argument is false, so msb stays 255, while controller 32 with true is taken. Song
  // values go into both sets, so they do not look like edits.
  mixer.updateMaxCc(false, 2, 7, 90);
  mixer.updateMaxCc(false, 2, 7, 85);
  mixer.updateMaxCc(false, 2, 0, 5);
  mixer.updateMaxCc(false, 3, 91, 12);  // unset raises too
  mixer.updateMaxCc(true, 2, 32, 6);
  auto state = mixer.snapshot();
  for (const tMixerForSmf* t : {&state.mixOrg, &state.mixEdit}) {
    EXPECT_EQ(t->ch[2].volume, 90);
    EXPECT_EQ(t->ch[2].pro, 5);
    EXPECT_EQ(t->ch[2].msb, 255);
    EXPECT_EQ(t->ch[2].lsb, 6);
    EXPECT_EQ(t->ch[3].reverb, 12);
  }
  mixer.setCc(2, 7, 90);  // already held: no flag
  EXPECT_FALSE(mixer.snapshot().editedVolume[2]);
}

TEST(mixerEditorForSmf, AcceptMarksDifferencesAndResetsRestore) {
  mixerEditorForSmf mixer = resetSmfMixer();
  mixer.resetCc(3, 7, 100);
  mixer.procForAcceptMixer(mixer.snapshot().mixEdit);
  EXPECT_FALSE(mixer.snapshot().edited);

  tMixerForSmf data = mixer.snapshot().mixEdit;
  data.ch[3].volume = 50;
  // Bank and program share one flag, so a changed lsb alone sets editedPro.
  data.ch[3].lsb = 1;
  data.ch[6].flag = 1;  // a mute flag alone marks nothing
  const mixerEditorForSmf saved = mixer;
  mixer.procForAcceptMixer(data);
  auto state = mixer.snapshot();
  EXPECT_TRUE(state.edited);
  EXPECT_TRUE(state.editedVolume[3]);
  EXPECT_TRUE(state.editedPro[3]);
  EXPECT_FALSE(state.editedPan[6] || state.editedPro[6] || state.editedVolume[6]);
  EXPECT_EQ(state.mixEdit.ch[6].flag, 1);

  // Restores one channel and clears its flags, but the overall edited flag stays set.
  mixer.resetCh(3);
  state = mixer.snapshot();
  EXPECT_EQ(state.mixEdit.ch[3].volume, 100);
  EXPECT_FALSE(state.editedVolume[3] || state.editedPro[3]);
  EXPECT_TRUE(state.edited);
  mixer.resetCh(16);

  mixer.procForAcceptMixer(data);
  // Cancel brings back the copy taken before the edits, including the overall flag.
  mixer.restoreMixEditorForCancel(saved);
  state = mixer.snapshot();
  EXPECT_FALSE(state.edited);
  EXPECT_EQ(state.mixEdit.ch[3].volume, 100);

  mixer.procForAcceptMixer(data);
  // Unlike resetCh, this clears the overall flag too, and puts back the song's volume of 100.
  mixer.resetEdit();
  state = mixer.snapshot();
  EXPECT_FALSE(state.edited || state.editedVolume[3]);
  EXPECT_EQ(state.mixEdit.ch[3].volume, 100);
}

// Guards the lost edits: pan and send edits must survive save and open (and so
// undo and redo, which go through the same text), next to volume and program.
TEST(mixerEditorForSmf, ProjectXmlRoundTripKeepsEveryEdit) {
  mixerEditorForSmf mixer = resetSmfMixer();
  // The ranges start at 60, 30 and 10, so within a channel volume, pan and reverb differ and a
  // mixed-up field or channel shows.
  for (u8 ch = 0; ch < 16; ++ch) {
    mixer.resetCc(ch, 7, static_cast<u8>(ch + 60));
    mixer.resetCc(ch, 10, static_cast<u8>(ch + 30));
    mixer.resetCc(ch, 91, static_cast<u8>(ch + 10));
    mixer.resetPro(ch, ch);
  }
  // Channels 1 to 6 get a different kind of edit each, so a flag that is lost cannot be hidden by
  // another one on the same channel.
  tMixerForSmf data = mixer.snapshot().mixEdit;
  data.ch[1].volume = 11;
  data.ch[2].pan = 12;
  data.ch[3].reverb = 13;
  data.ch[4].chorus = 14;
  data.ch[5].variation = 15;
  data.ch[6].msb = 1;
  data.ch[6].pro = 16;
  mixer.procForAcceptMixer(data);

  const std::string text = xmlOf(mixer);
  EXPECT_TRUE(isWellFormedXml(text));
  // Pins the exact text, with its indentation, as projects are stored in this form.
  EXPECT_NE(text.find("  <editedPan part=\"2\">1</editedPan>\n"), std::string::npos);
  EXPECT_NE(text.find("  <mixEdit>\n    <ch no=\"0\">\n"), std::string::npos);

  mixerEditorForSmf read = resetSmfMixer();
  ASSERT_EQ(read.parseXml(firstChildrenOf(text)), kOk);
  const auto want = mixer.snapshot();
  const auto got = read.snapshot();
  EXPECT_EQ(got.edited, want.edited);
  EXPECT_EQ(got.editedPro, want.editedPro);
  EXPECT_EQ(got.editedVolume, want.editedVolume);
  EXPECT_EQ(got.editedPan, want.editedPan);
  EXPECT_EQ(got.editedRevSend, want.editedRevSend);
  EXPECT_EQ(got.editedChoSend, want.editedChoSend);
  EXPECT_EQ(got.editedVarSend, want.editedVarSend);
  for (int ch = 0; ch < 16; ++ch) {
    for (const auto& [a, b] : {std::pair{&got.mixOrg.ch[ch], &want.mixOrg.ch[ch]},
                               std::pair{&got.mixEdit.ch[ch], &want.mixEdit.ch[ch]}}) {
      EXPECT_EQ(a->msb, b->msb) << ch;
      EXPECT_EQ(a->lsb, b->lsb) << ch;
      EXPECT_EQ(a->pro, b->pro) << ch;
      EXPECT_EQ(a->volume, b->volume) << ch;
      EXPECT_EQ(a->pan, b->pan) << ch;
      EXPECT_EQ(a->reverb, b->reverb) << ch;
      EXPECT_EQ(a->chorus, b->chorus) << ch;
      EXPECT_EQ(a->variation, b->variation) << ch;
    }
  }
  EXPECT_EQ(check(read, 4, 0xB0, 93, true).value, 14);
  // Writing what was read must give the same text again, so saving repeatedly does not alter a
  // project.
  EXPECT_EQ(xmlOf(read), text);
}

// Guards older files: their flags say "edited" but the value was never saved, so
// the player would have replaced the song's pan or send by an unset value.
TEST(mixerEditorForSmf, OlderFileClearsSendFlagsWithoutValues) {
  // Only channel 2 has a saved value, its volume. That flag must survive, while the pan and send
  // flags point to values the file does not contain.
  const std::string older =
      "<SmfMixer>\n"
      "  <edited>1</edited>\n"
      "  <editedVolume part=\"2\">1</editedVolume>\n"
      "  <editedPan part=\"2\">1</editedPan>\n"
      "  <editedRevSend part=\"3\">1</editedRevSend>\n"
      "  <editedChoSend part=\"4\">1</editedChoSend>\n"
      "  <editedVarSend part=\"5\">1</editedVarSend>\n"
      "  <mixEdit>\n"
      "    <ch no=\"2\">\n"
      "      <volume>40</volume>\n"
      "    </ch>\n"
      "  </mixEdit>\n"
      "</SmfMixer>\n";
  mixerEditorForSmf mixer = resetSmfMixer();
  ASSERT_EQ(mixer.parseXml(firstChildrenOf(older)), kOk);
  const auto state = mixer.snapshot();
  EXPECT_TRUE(state.edited);
  EXPECT_TRUE(state.editedVolume[2]);
  EXPECT_FALSE(state.editedPan[2]);
  EXPECT_FALSE(state.editedRevSend[3]);
  EXPECT_FALSE(state.editedChoSend[4]);
  EXPECT_FALSE(state.editedVarSend[5]);
  EXPECT_EQ(check(mixer, 2, 0xB0, 7, true).value, 40);
  EXPECT_EQ(check(mixer, 2, 0xB0, 10, true).action, kExtractKeep);
}

// The code tells where reading stopped: an empty part number gives a code of its own per flag
// element, and an empty channel number is wrapped in step 7 for mixOrg or 8 for mixEdit. Channel
// 16 is a readable number outside the range, so it is skipped without an error.
TEST(mixerEditorForSmf, ReaderErrorCodes) {
  struct Case {
    std::string child;
    Result expected;
  };
  const Case cases[] = {
      {.child = "<editedPro part=\"\">1</editedPro>", .expected = 0x80000001},
      {.child = "<editedChoSend part=\"\">1</editedChoSend>", .expected = 0x80000005},
      {.child = "<mixOrg>\n<ch no=\"\">\n<volume>3</volume>\n</ch>\n</mixOrg>",
       .expected = failStep(7, 0x80000001)},
      {.child = "<mixEdit>\n<ch no=\"\">\n<volume>3</volume>\n</ch>\n</mixEdit>",
       .expected = failStep(8, 0x80000001)},
      {.child = "<mixEdit>\n<ch no=\"16\">\n<volume>3</volume>\n</ch>\n</mixEdit>",
       .expected = kOk},
  };
  for (const Case& c : cases) {
    mixerEditorForSmf mixer = resetSmfMixer();
    EXPECT_EQ(mixer.parseXml(firstChildrenOf("<SmfMixer>\n" + c.child + "\n</SmfMixer>\n")),
              c.expected)
        << c.child;
  }
}

// Guards the data race between the player's thread, which checks every event it
// plays, and the interface, which edits the mixer meanwhile: every verdict must
// come from one consistent state (an edited volume is one of the values set).
TEST(mixerEditorForSmf, PlayerThreadReadsWhileInterfaceEdits) {
  mixerEditorForSmf mixer = resetSmfMixer();
  mixer.setCc(0, 7, 10);
  std::atomic<bool> stop{false};
  std::atomic<int> badVerdicts{0};
  std::thread player([&] {
    while (!stop.load()) {
      for (u8 ch = 0; ch < 16; ++ch) {
        int action = 0;
        int value = -1;
        // Edited volumes are 10 + round % 100, so 10 to 109. A false verdict is not counted, since
        // resetCh may have just cleared the flag.
        if (mixer.checkEventForExtract(ch, 0xB0, 7, true, action, value) &&
            (action != kExtractReplaceLevel || value < 10 || value > 109)) {
          ++badVerdicts;
        }
      }
    }
  });
  tMixerForSmf data = mixer.snapshot().mixEdit;
  for (int round = 0; round < 2000; ++round) {
    for (mixerCh& record : data.ch) record.volume = static_cast<u8>(10 + round % 100);
    mixer.procForAcceptMixer(data);
    // Edits of single values, channel resets and XML output are mixed in, so the reader meets more
    // than one way of using the mixer.
    mixer.setCc(static_cast<u8>(round % 16), 10, static_cast<u8>(round % 128));
    if (round % 100 == 0) mixer.resetCh(static_cast<u8>(round % 16));
    std::vector<std::string> lines;
    if (round % 50 == 0) mixer.convToXml(lines);
  }
  // The thread uses the mixer and the counter by reference, so it has to end before the count is
  // read and both go out of scope.
  stop = true;
  player.join();
  EXPECT_EQ(badVerdicts.load(), 0);
}

}  // namespace

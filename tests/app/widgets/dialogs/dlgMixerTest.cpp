/*
 * Checks the style mixer dialog in two settings: on a mixer filled with known values, and on a
 * real analysed song opened the way the main window does it. A control change is expected to store
 * a byte in the common row of mixEdit, set an edited mark for its kind and send one signalEdit,
 * which EditRecorder collects. Resets announce the restored values of whatever was marked. The
 * colour checks read style sheets first and then count pixels in a grab of the dialog. Tests on
 * the real song share it, so they put back the mixer and the song when done.
 */
#include "app/widgets/dialogs/dlgMixer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include <array>
#include <string>
#include <vector>

#include "core/project/CFabricateSec.h"
#include "tests/app/widgets/dialogs/projectText.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtTestHarness.h"

namespace {

constexpr int kCommon = mixerEditor::kCommonRow;

using PartEdit = std::array<int, 5>;  // part, kind, val1, var2, val3

// Every signalEdit of the dialog, as unsigned numbers.
struct EditRecorder {
  // Connects on construction, so it is created after the dialog and misses anything sent while the
  // form is filled. The lambda holds this, so a recorder must stay where it was built.
  explicit EditRecorder(dlgMixer& dialog) {
    QObject::connect(&dialog, &dlgMixer::signalEdit,
                     [this](char part, char kind, char val1, char var2, char val3) {
                       // Where char is signed, 200 would arrive as -56; going through u8 keeps it
                       // 200.
                       const auto u = [](char c) { return static_cast<int>(static_cast<u8>(c)); };
                       edits.push_back({u(part), u(kind), u(val1), u(var2), u(val3)});
                     });
  }
  std::vector<PartEdit> edits;
};

// Counts the pixels of the grab inside a control that match the test.
template <typename Test>
int pixelsInside(const QImage& grab, const QWidget& control, Test test) {
  int count = 0;
  // geometry() is relative to the control's parent, so this fits controls placed directly on the
  // grabbed dialog. Without an overlap the area is empty and the count is 0.
  const QRect area = control.geometry().intersected(grab.rect());
  // right() and bottom() of a QRect are the last pixels inside it, hence the inclusive bounds.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += test(grab.pixelColor(x, y));
  }
  return count;
}

// The limits leave room for blended edges. White fails on its blue and black on its red, so just a
// yellow ground counts.
bool isYellow(const QColor& c) {
  return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}
// Yellow fails on its green, so red digits are counted apart from the yellow ground behind them.
bool isRed(const QColor& c) {
  return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

class DlgMixer : public ::testing::Test {
 protected:
  // Some tests call this again by hand to return to the starting state, so it has to clear values
  // and edited marks alike.
  void SetUp() override {
    testsupport::ensureQtApplication();
    // Comes first because it puts the whole mixer into the reset state, which the loop then
    // overwrites for the common row.
    mixer.styleMixer.resetForNewSmf();
    // Song values that differ from the reset record, so a reset is visible.
    for (int part = 0; part < mixerEditor::kParts; ++part) {
      // mixOrg is what a part reset returns to. Part 3, for example, gets MSB 3, LSB 2, program
      // 13, volume 93 and pan 33.
      mixerCh& song = mixer.styleMixer.mixOrg.rows[kCommon][part];
      song.msb = static_cast<u8>(part);
      song.lsb = 2;
      song.pro = static_cast<u8>(10 + part);
      song.volume = static_cast<u8>(90 + part);
      song.pan = static_cast<u8>(30 + part);
    }
    // The edited copy starts out equal to the song values, so a difference found later comes from
    // the dialog.
    mixer.styleMixer.mixEdit = mixer.styleMixer.mixOrg;
  }

  // A reference into the edited copy: tests read the stored bytes through it, and can set them
  // without the dialog.
  mixerCh& common(int part) { return mixer.styleMixer.mixEdit.rows[kCommon][part]; }

  // Two named sections in which the song plays the Bass part at different volumes.
  void giveBassTwoVolumes() {
    for (const auto& [name, volume] : {std::pair{"Main A", 80}, std::pair{"Main B", 100}}) {
      CSecInfo section;
      section.name = name;
      section.trkInfo.resize(16);
      CTrkInfo& track = section.trkInfo[4];
      // Assigned part 10 is the mixer's part index 2, shown as Bass, which is why the tests look
      // at spinBoxVol3.
      track.asgn.part = 10;
      track.mixChMngr.reset(false);
      track.mixChMngr.setCc(false, 7, static_cast<u8>(volume));
      style.pushSection(section);
    }
  }

  // Finds controls by object name, so loops can build names such as "spinBoxPan4" from a prefix
  // and a number.
  template <typename Control = QWidget>
  static Control* named(const dlgMixer& dialog, const QString& name) {
    Control* control = dialog.findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
  }
  // Reads the Qt property, which spin boxes, sliders and dials all have although they share no
  // value() in a common base.
  static int valueOf(const dlgMixer& dialog, const QString& name) {
    return named(dialog, name)->property("value").toInt();
  }

  // Declared before the mixer, which is built from a reference to it; members are initialised in
  // the order of declaration.
  CFabricateSec style;
  mixerMngr mixer{style};
};

TEST_F(DlgMixer, FormOpensOnTheCommonRowWithThePanRowsHidden) {
  dlgMixer dialog(&mixer);
  EXPECT_EQ(dialog.windowTitle(), "Mixer");
  EXPECT_EQ(dialog.minimumSize(), QSize(730, 580));
  EXPECT_EQ(dialog.maximumSize(), QSize(730, 580));
  ASSERT_EQ(dialog.cmbSection->count(), 21);
  EXPECT_EQ(dialog.cmbSection->itemText(0), "Main A");
  EXPECT_EQ(dialog.cmbSection->itemText(19), "Fill In DC");
  EXPECT_EQ(dialog.cmbSection->currentText(), "Common");
  EXPECT_FALSE(dialog.cmbSection->isEnabled());
  EXPECT_TRUE(dialog.grpPanOther->isHidden());
  // The same button shows the group and hides it again, so it is clicked twice to end where it
  // began.
  dialog.btnShowPan->click();
  EXPECT_FALSE(dialog.grpPanOther->isHidden());
  dialog.btnShowPan->click();
  EXPECT_TRUE(dialog.grpPanOther->isHidden());

  const char* texts[] = {"Rhythm1", "Rhythm2", "Bass",    "Chord1",
                         "Chord2",  "Pad",     "Phrase1", "Phrase2"};
  // The tooltips differ from the captions for the first two parts only, so both lists are spelled
  // out.
  const char* tips[] = {"AddDrum", "MainDrum", "Bass",    "Chord1",
                        "Chord2",  "Pad",      "Phrase1", "Phrase2"};
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    auto* mute = named<QPushButton>(dialog, QString("btnMute%1").arg(n));
    EXPECT_EQ(mute->text(), texts[n - 1]);
    EXPECT_EQ(mute->toolTip(), QString("Mute for %1 part").arg(tips[n - 1]));
    // Columns are 80 pixels apart. For n = 3 the mute button starts at x = 240, the pan box at 230
    // and the volume slider at 260.
    EXPECT_EQ(mute->geometry(), QRect(80 * n, 40, 61, 23));
    EXPECT_EQ(named(dialog, QString("spinBoxPan%1").arg(n))->geometry(),
              QRect(80 * n - 10, 280, 71, 22));
    EXPECT_EQ(named(dialog, QString("vSliderVol%1").arg(n))->geometry(),
              QRect(80 * n + 20, 420, 22, 71));
    EXPECT_EQ(mute->font().pixelSize(), 9);
    // The small font belongs to the mute buttons and labels and must not spread to the reset
    // buttons.
    EXPECT_NE(named(dialog, QString("btnResetPart%1").arg(n))->font().pixelSize(), 9);
  }
  EXPECT_EQ(dialog.spinBoxProg4->minimum(), 1);
  EXPECT_EQ(dialog.spinBoxProg4->maximum(), 128);
  EXPECT_EQ(dialog.labelVol->font().pixelSize(), 9);
  EXPECT_NE(dialog.btnReset->font().pixelSize(), 9);
}

// An unset value shows as what plays in its place; opening writes nothing and says nothing.
TEST_F(DlgMixer, UnsetValuesShowAsTheyPlay) {
  // Has to happen before the dialog is built, because the controls are filled from the mixer on
  // opening.
  for (int part = 0; part < mixerEditor::kParts; ++part) common(part).setUnset();
  dlgMixer dialog(&mixer);
  EditRecorder recorder(dialog);
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const auto value = [&](const char* prefix) {
      return valueOf(dialog, QString("%1%2").arg(prefix).arg(n));
    };
    // Rhythm2, the second column, falls back to bank 127 and the others to 0.
    EXPECT_EQ(value("spinBoxMsb"), n == 2 ? 127 : 0);
    EXPECT_EQ(value("spinBoxLsb"), 0);
    EXPECT_EQ(value("spinBoxProg"), 1);
    EXPECT_EQ(value("spinBoxVol"), 100);
    EXPECT_EQ(value("vSliderVol"), 100);
    EXPECT_EQ(value("spinBoxPan"), 64);
    EXPECT_EQ(value("dialPan"), 64);
    EXPECT_EQ(value("spinBoxRevSend"), 40);
    EXPECT_EQ(value("spinBoxChoSend"), 0);
    EXPECT_EQ(value("spinBoxDspSend"), 0);
  }
  EXPECT_TRUE(recorder.edits.empty());
  for (int part = 0; part < mixerEditor::kParts; ++part) {
    // The stored byte must still be the unset mark, not the 100 on show; otherwise opening would
    // fix the default in place.
    EXPECT_EQ(mixer.styleMixer.mixEdit.rows[kCommon][part].volume, mixerCh::kUnset);
  }
  EXPECT_FALSE(mixer.styleMixer.edited);

  // Rhythm2's bank with nothing stored goes to the preview as 127 too.
  dialog.spinBoxLsb2->setValue(3);
  // The announcement fills in 127 for the unset MSB and 0 for the unset program, while the mixer
  // keeps the MSB unset and stores just the LSB.
  EXPECT_EQ(recorder.edits, (std::vector<PartEdit>{{1, 0, 127, 3, 0}}));
  EXPECT_EQ(common(1).msb, mixerCh::kUnset);
  EXPECT_EQ(common(1).lsb, 3);
  EXPECT_EQ(dialog.spinBoxMsb2->value(), 127);
}

// Each control stores once and announces once; its partner follows without a second store.
TEST_F(DlgMixer, EachLevelControlStoresAndAnnouncesOnce) {
  // A pointer to member names the byte that a control should change, so one loop can check all the
  // kinds. A null partner marks a control that stands alone.
  const struct {
    const char* control;
    const char* partner;
    int part, kind, value;
    u8 mixerCh::*field;
  } cases[] = {
      {.control = "dialPan3",
       .partner = "spinBoxPan3",
       .part = 2,
       .kind = 2,
       .value = 100,
       .field = &mixerCh::pan},
      {.control = "spinBoxPan3",
       .partner = "dialPan3",
       .part = 2,
       .kind = 2,
       .value = 5,
       .field = &mixerCh::pan},
      {.control = "vSliderVol5",
       .partner = "spinBoxVol5",
       .part = 4,
       .kind = 1,
       .value = 17,
       .field = &mixerCh::volume},
      {.control = "spinBoxVol5",
       .partner = "vSliderVol5",
       .part = 4,
       .kind = 1,
       .value = 127,
       .field = &mixerCh::volume},
      {.control = "spinBoxRevSend8",
       .partner = nullptr,
       .part = 7,
       .kind = 3,
       .value = 64,
       .field = &mixerCh::reverb},
      {.control = "spinBoxChoSend1",
       .partner = nullptr,
       .part = 0,
       .kind = 4,
       .value = 33,
       .field = &mixerCh::chorus},
      {.control = "spinBoxDspSend6",
       .partner = nullptr,
       .part = 5,
       .kind = 5,
       .value = 1,
       .field = &mixerCh::variation},
  };
  // The position in this list is the kind number used in signalEdit, so the order must stay
  // program, volume, pan, reverb, chorus, variation.
  const auto flags = [](const mixerEditor& m, int kind) {
    const std::array<const std::array<bool, 8>*, 6> sets = {&m.editedPro,     &m.editedVolume,
                                                            &m.editedPan,     &m.editedRevSend,
                                                            &m.editedChoSend, &m.editedVarSend};
    return *sets[kind];
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    // All cases run inside one test and share its fixture, so values and marks left by the
    // previous case are wiped here.
    SetUp();
    dlgMixer dialog(&mixer);
    EditRecorder recorder(dialog);
    // Setting the property runs the control's own setter, so the dialog reacts as it would to
    // setValue(). The values differ from the starting ones, since Qt sends no change signal for an
    // equal value.
    named(dialog, c.control)->setProperty("value", c.value);
    EXPECT_EQ(recorder.edits, (std::vector<PartEdit>{{c.part, c.kind, c.value, 0, 0}}));
    EXPECT_EQ(common(c.part).*c.field, c.value);
    if (c.partner != nullptr) {
      EXPECT_EQ(valueOf(dialog, c.partner), c.value);
    }
    // Goes over all 48 combinations of kind and part, so a mark set in the wrong place is caught
    // as well as a missing one.
    for (int kind = 0; kind < 6; ++kind) {
      for (int part = 0; part < 8; ++part) {
        EXPECT_EQ(flags(mixer.styleMixer, kind)[part], kind == c.kind && part == c.part)
            << "kind " << kind << " part " << part;
      }
    }
    EXPECT_TRUE(mixer.styleMixer.edited);
  }
}

TEST_F(DlgMixer, BankAndProgramGoTogetherWithProgramsCountedFromOne) {
  dlgMixer dialog(&mixer);
  EditRecorder recorder(dialog);
  // Part 3 was given program 13, which shows as 14.
  EXPECT_EQ(dialog.spinBoxProg4->value(), 14);
  dialog.spinBoxProg4->setValue(1);
  dialog.spinBoxMsb4->setValue(8);
  dialog.spinBoxLsb4->setValue(0);
  // Whichever of the three boxes changes, bank and program are sent together in their current
  // state. Program 1 goes out as 0 with the song's bank 3 and 2, then the MSB becomes 8, then the
  // LSB becomes 0.
  EXPECT_EQ(recorder.edits,
            (std::vector<PartEdit>{{3, 0, 3, 2, 0}, {3, 0, 8, 2, 0}, {3, 0, 8, 0, 0}}));
  EXPECT_EQ(common(3).pro, 0);
  EXPECT_EQ(common(3).msb, 8);
  EXPECT_EQ(common(3).lsb, 0);
  EXPECT_TRUE(mixer.styleMixer.editedPro[3]);
}

TEST_F(DlgMixer, PartResetAnnouncesOnlyTheEditedKindsInKindOrder) {
  dlgMixer dialog(&mixer);
  EditRecorder recorder(dialog);
  const QString black = "color: rgb(0,0,0); background-color: white";
  EXPECT_EQ(dialog.spinBoxVol4->styleSheet(), black);
  // Edited in the order pan, volume, DSP send, program, so that the sorted order after the reset
  // cannot come from the order of editing.
  dialog.spinBoxPan4->setValue(1);
  dialog.vSliderVol4->setValue(50);
  dialog.spinBoxDspSend4->setValue(9);
  dialog.spinBoxProg4->setValue(2);
  EXPECT_EQ(dialog.spinBoxVol4->styleSheet(), "color: rgb(255,0,0); background-color: white");
  EXPECT_EQ(dialog.spinBoxVol3->styleSheet(), black);
  recorder.edits.clear();

  dialog.btnResetPart4->click();
  // The kinds arrive as 0, 1, 2 and 5 with the values from SetUp; reverb and chorus were not
  // edited and are left out.
  EXPECT_EQ(recorder.edits,
            (std::vector<PartEdit>{
                {3, 0, 3, 2, 13}, {3, 1, 93, 0, 0}, {3, 2, 33, 0, 0}, {3, 5, 0, 0, 0}}));
  EXPECT_EQ(dialog.spinBoxVol4->styleSheet(), black);
  EXPECT_EQ(dialog.spinBoxVol4->value(), 93);
  EXPECT_EQ(dialog.dialPan4->value(), 33);
  EXPECT_FALSE(mixer.styleMixer.editedVolume[3]);
  // The overall mark stays set after a part reset, even though no other part was edited here.
  EXPECT_TRUE(mixer.styleMixer.edited);
}

TEST_F(DlgMixer, MuteIsStoredInTheFlagByteOnlyAndClearedByTheReset) {
  dlgMixer dialog(&mixer);
  EditRecorder recorder(dialog);
  dialog.btnMute2->click();
  EXPECT_EQ(common(1).flag, 1);
  EXPECT_TRUE(mixer.styleMixer.edited);
  // A mute must not look like an edit of voice, volume or pan, or the part reset would announce
  // those kinds.
  EXPECT_FALSE(mixer.styleMixer.editedPro[1] || mixer.styleMixer.editedVolume[1] ||
               mixer.styleMixer.editedPan[1]);
  dialog.btnResetPart2->click();
  EXPECT_EQ(common(1).flag, 0);
  EXPECT_FALSE(dialog.btnMute2->isChecked());
  // Neither muting nor the reset that clears it sends anything.
  EXPECT_TRUE(recorder.edits.empty());
}

TEST_F(DlgMixer, ResetAllRebuildsFromTheStyleAndAnnouncesWhatWasEdited) {
  {
    dlgMixer dialog(&mixer);
    EditRecorder recorder(dialog);
    // With nothing edited, the full reset must be silent.
    dialog.btnReset->click();
    EXPECT_TRUE(recorder.edits.empty());
  }
  // The reset above rebuilt the mixer, so the song values have to be put back before the second
  // dialog opens.
  SetUp();
  dlgMixer dialog(&mixer);
  EditRecorder recorder(dialog);
  dialog.spinBoxChoSend7->setValue(20);
  dialog.spinBoxVol7->setValue(20);
  dialog.spinBoxPan2->setValue(20);
  recorder.edits.clear();
  dialog.btnReset->click();
  // A style without sections rebuilds every part to the reset record.
  EXPECT_EQ(recorder.edits,
            (std::vector<PartEdit>{{1, 2, 64, 0, 0}, {6, 1, 100, 0, 0}, {6, 4, 0, 0, 0}}));
  EXPECT_EQ(dialog.spinBoxVol7->value(), 100);
  EXPECT_FALSE(mixer.styleMixer.edited);
}

TEST_F(DlgMixer, VolumeFieldIsYellowWhereTheSongVolumeVaries) {
  giveBassTwoVolumes();
  // Makes sure the two sections really produce a varying volume, without which the colour checks
  // would mean nothing.
  ASSERT_TRUE(style.hasMultiValueOfVolumeForStyle(2));
  dlgMixer dialog(&mixer);
  dialog.resize(dialog.minimumSize());
  EXPECT_EQ(dialog.spinBoxVol3->styleSheet(), "color: rgb(0,0,0); background-color: yellow");
  dialog.spinBoxVol3->setValue(12);
  // The two colours are independent: the edit turns the text red while the ground stays yellow, as
  // it depends on the style's sections.
  EXPECT_EQ(dialog.spinBoxVol3->styleSheet(), "color: rgb(255,0,0); background-color: yellow");
  // grab() renders the dialog without showing it on a screen.
  const QImage grab = dialog.grab().toImage();
  for (int part = 0; part < mixerEditor::kParts; ++part) {
    SCOPED_TRACE(part);
    const QWidget& box = *dialog.findChild<QWidget*>(QString("spinBoxVol%1").arg(part + 1));
    // The ground fills much of the box and needs over 100 pixels, while thin digits need just over
    // 5. Comparing with part == 2 also demands that the other seven boxes fail both tests.
    EXPECT_EQ(pixelsInside(grab, box, isYellow) > 100, part == 2);
    EXPECT_EQ(pixelsInside(grab, box, isRed) > 5, part == 2);
  }
  EXPECT_TRUE(testsupport::saveScreenshot(grab, "MixerVaryingVolume"));
}

// The main window's opener on the real song: the live mixer, a backup restored unless the
// dialog is accepted.
class DlgMixerOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    core = testsupport::analysedRealSong();
    // A skip in SetUp keeps the test body from running, but TearDown still runs, hence its null
    // check.
    if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  }
  void TearDown() override {
    if (core != nullptr) testsupport::restoreAnalysedRealSong();
  }

  // Takes a backup, runs the dialog on the live mixer and restores the backup unless the result is
  // Accepted. The backup is a copy made after procForOpenStyleMixer() and before the dialog, so a
  // restore undoes just what was done in the dialog.
  int open(QDialogButtonBox::StandardButton answer, const std::function<void(dlgMixer&)>& edit) {
    core->procForOpenStyleMixer();
    mixerMngr& live = core->getMixerMngr();
    const mixerMngr backup = core->backupMixerMngr();
    dlgMixer dialog(&live);
    // Set up before exec(), whose event loop runs the edits. The answer goes through the dialog's
    // own button, so its wiring to accept or reject is tested too.
    testsupport::ModalAnswerer answerer([&](QWidget* modal) {
      ASSERT_EQ(modal, &dialog);
      edit(dialog);
      dialog.buttonBox->button(answer)->click();
    });
    const int result = dialog.exec();
    if (result != QDialog::Accepted) core->restoreMixerMngr(backup);
    return result;
  }

  TavirelCore* core = nullptr;
};

TEST_F(DlgMixerOpener, CancelBringsBackEverythingAndOkKeepsAVolumeInTheStyleMixerOnly) {
  const std::string before = dialogtest::projectText(*core);
  EXPECT_EQ(open(QDialogButtonBox::Cancel,
                 [](dlgMixer& dialog) {
                   // Picks 3, or 4 if the value is already 3, so the control really changes
                   // whatever the song holds.
                   dialog.vSliderVol1->setValue(dialog.vSliderVol1->value() == 3 ? 4 : 3);
                   // Moves to another valid program: 5 becomes 6, and 128 wraps round to 1.
                   dialog.spinBoxProg2->setValue(dialog.spinBoxProg2->value() % 128 + 1);
                   dialog.btnMute3->click();
                   dialog.dialPan4->setValue(dialog.dialPan4->value() == 3 ? 4 : 3);
                   dialog.btnResetPart4->click();
                   dialog.btnReset->click();
                   // Edits once more after the full reset, so the dialog is cancelled with a
                   // change pending.
                   dialog.spinBoxVol5->setValue(dialog.spinBoxVol5->value() == 3 ? 4 : 3);
                 }),
            QDialog::Rejected);
  EXPECT_EQ(dialogtest::projectText(*core), before);

  u8 edited = 0;
  EXPECT_EQ(open(QDialogButtonBox::Ok,
                 [&edited](dlgMixer& dialog) {
                   // Kept outside the lambda because the chosen value depends on the song and is
                   // needed again after the dialog has closed.
                   edited = dialog.spinBoxVol6->value() == 3 ? 4 : 3;
                   dialog.spinBoxVol6->setValue(edited);
                 }),
            QDialog::Accepted);
  const std::string after = dialogtest::projectText(*core);
  EXPECT_NE(after, before);
  // With the StyleMixer element taken out of both texts, any other difference would mean that the
  // edit leaked into another part of the project.
  EXPECT_EQ(dialogtest::withoutElement(after, "StyleMixer"),
            dialogtest::withoutElement(before, "StyleMixer"));
  EXPECT_EQ(core->getMixerMngr().styleMixer.mixEdit.rows[kCommon][5].volume, edited);
}

// The real song's mixer on screen: a yellow volume field exactly for the parts whose song
// volume varies over the sections, red text after an edit. Cancel puts the mixer back.
void checkMixerGrab(const QString& caseName) {
  testsupport::ensureQtApplication();
  TavirelCore* core = testsupport::analysedRealSong();
  // The skip returns from this helper only, so the tests that call it do nothing afterwards.
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  core->procForOpenStyleMixer();
  const mixerMngr backup = core->backupMixerMngr();
  {
    // The block destroys the dialog before the mixer it points to is put back.
    dlgMixer dialog(&core->getMixerMngr());
    dialog.btnShowPan->click();
    dialog.show();
    // Lets the window handle its pending show and layout events, so the grab has the final
    // positions.
    QApplication::processEvents();
    const QImage opened = dialog.grab().toImage();
    int varying = 0;
    for (int part = 0; part < mixerEditor::kParts; ++part) {
      SCOPED_TRACE(part);
      const QWidget& box = *dialog.findChild<QWidget*>(QString("spinBoxVol%1").arg(part + 1));
      // The expected colour comes from the analysed song itself, so the check does not depend on
      // which parts vary.
      const bool multi = core->getAnadInfo().fabSec.hasMultiValueOfVolumeForStyle(part);
      varying += multi;
      EXPECT_EQ(pixelsInside(opened, box, isYellow) > 100, multi);
      // No volume has been edited yet, so red anywhere in these boxes would be wrong.
      EXPECT_EQ(pixelsInside(opened, box, isRed), 0);
    }
    ::testing::Test::RecordProperty("partsWithVaryingVolume", varying);
    const int edited = dialog.spinBoxVol3->value() == 3 ? 4 : 3;
    dialog.spinBoxVol3->setValue(edited);
    // Lets any repaint queued by the edit run before the second grab.
    QApplication::processEvents();
    const QImage after = dialog.grab().toImage();
    EXPECT_GT(pixelsInside(after, *dialog.spinBoxVol3, isRed), 5);
    // The neighbouring volume must stay free of red, which shows that the colour follows the
    // edited part alone.
    EXPECT_EQ(pixelsInside(after, *dialog.spinBoxVol2, isRed), 0);
    EXPECT_TRUE(testsupport::saveScreenshot(after, caseName + "-mixer"));
  }
  // The mixer goes back first and then the shared song, so the next test finds both as they were.
  core->restoreMixerMngr(backup);
  testsupport::restoreAnalysedRealSong();
}

TEST(MixerGrab, VolumeFieldsMarkVaryingAndEditedVolumes) {
  checkMixerGrab("MixerGrab");
}

// The same in a real window on an X display.
TEST(WidgetScreensMixer, VolumeFieldsMarkVaryingAndEditedVolumes) {
  checkMixerGrab("WidgetScreensMixer");
}

}  // namespace

/*
 * Checks the insertion conversion dialog against a chConv model that it edits in place. The source
 * box of a channel row decides what the target box beside it shows; a choice in the target box
 * changes the packed pairs in ins, and the row's summary text follows. The tests set combo
 * indexes, then compare widget texts and the model. A last group runs the dialog modally on a copy
 * of a real song's conversion and puts the engine's state back afterwards.
 */
#include "app/widgets/dialogs/dlgChConv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include <string>
#include <vector>

#include "tests/app/widgets/dialogs/comboItemTexts.h"
#include "tests/app/widgets/dialogs/projectText.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

// Packs an insertion number into the low byte and its channel into the high byte, both counted
// from 0: insertionOn(4, 5) is 0x0504, shown by the dialog as Ins5 in row 6.
u16 insertionOn(u8 number, u8 ch) {
  return static_cast<u16>(number | ch << 8);
}

// Packs a song insertion into the low byte and the style insertion it becomes into the high byte:
// match(4, 3) is 0x0304 and reads "Ins5 > Ins4" in the summary.
u16 match(u8 source, u8 target) {
  return static_cast<u16>(source | target << 8);
}

// Channel 3 (index 2) carries the variation effect and the song's insertions 0 and 2, of which
// 0 becomes style insertion 1; channel 6 (index 5) holds insertion 4, matched to style
// insertion 3; channel 8 (index 7) is a multi part; channel 1 feeds Chord1 without insertions.
chConv sampleConversion() {
  chConv conv;
  conv.effectPart.varPart = 2;
  conv.effectPart.insPart = {insertionOn(0, 2), insertionOn(4, 5), insertionOn(2, 2)};
  conv.effectPart.multi[7] = true;
  // Style parts start at 8 and follow the order of the part box: 9 is its second item, R2, and 12
  // its fifth, C2.
  conv.recommendPartSoft[2] = 9;
  conv.recommendPartHard[5] = 12;
  conv.ins = {match(0, 1), match(4, 3)};
  conv.partAssgn[2] = {8, 10};
  conv.partAssgn[0] = {11};
  return conv;
}

class DlgChConv : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    conv = sampleConversion();
  }

  // Finds the field by object name, where rows count from 1: channel index 2 is n = 3. The pointer
  // is used unchecked, so n has to name an existing row.
  std::string summary(const dlgChConv& dialog, int n) const {
    return dialog.findChild<QLineEdit*>(QString("editAsgn%1").arg(n))->text().toStdString();
  }
  static QComboBox* box(const dlgChConv& dialog, const char* prefix, int n) {
    return dialog.findChild<QComboBox*>(QString("%1%2").arg(prefix).arg(n));
  }

  // The dialog writes edits straight into this model without waiting for OK, so the model has to
  // outlive the dialog. Googletest builds a new fixture per test, so edits do not carry over.
  chConv conv;
};

TEST_F(DlgChConv, RowsShowTheConversion) {
  dlgChConv dialog(&conv);
  EXPECT_EQ(dialog.windowTitle(), "Conversion for Insertion type Effect");
  EXPECT_EQ(dialog.size(), QSize(940, 590));
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbCh1),
            (std::vector<std::string>{"R1", "R2", "Bass", "C1", "C2", "PAD", "P1", "P2", "-"}));
  // Insertion 0 has the pair (0, 1), hence Ins1 > Ins2; insertion 2 has none, hence the x. Parts 8
  // and 10 follow the colon as R1 and Bass.
  EXPECT_EQ(summary(dialog, 3), "Var < ch3 , Ins1 > Ins2 , Ins3 > x : R1, Bass");
  EXPECT_EQ(summary(dialog, 6), "Ins5 > Ins4");
  EXPECT_EQ(summary(dialog, 1), " : C1");
  EXPECT_EQ(summary(dialog, 2), "");
  EXPECT_EQ(dialog.editVar3->text(), "Var ");
  EXPECT_EQ(dialog.editVar8->text(), "Multi");
  EXPECT_EQ(dialog.editVar1->text(), "");
  EXPECT_EQ(dialog.cmbCh3->currentText(), "R2");
  EXPECT_EQ(dialog.cmbCh6->currentText(), "C2");
  EXPECT_EQ(dialog.cmbCh1->currentText(), "-");

  // A channel with insertions opens on its first one and shows where it goes.
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbInsFrom3),
            (std::vector<std::string>{"-", "Ins1", "Ins3"}));
  EXPECT_EQ(dialog.cmbInsFrom3->currentIndex(), 1);
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbInsTo3),
            (std::vector<std::string>{"-", "Ins1", "Ins2", "Ins3", "Ins4", "Ins5", "Ins6", "Ins7",
                                      "Ins8"}));
  EXPECT_EQ(dialog.cmbInsTo3->currentText(), "Ins2");
  EXPECT_EQ(dialog.cmbInsTo6->currentText(), "Ins4");
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbInsFrom1), std::vector<std::string>{"-"});
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbInsTo1), std::vector<std::string>{"-"});

  for (QWidget* shownOnly : std::initializer_list<QWidget*>{dialog.cmbCh3, dialog.chkCh3,
                                                            dialog.editVar3, dialog.editAsgn3}) {
    EXPECT_FALSE(shownOnly->isEnabled()) << shownOnly->objectName().toStdString();
  }
  EXPECT_TRUE(dialog.cmbInsTo3->isEnabled());
  EXPECT_EQ(dialog.cmbInsTo3->font().pixelSize(), 11);
  EXPECT_EQ(dialog.labelInsEffect->font().pixelSize(), 11);
  EXPECT_NE(dialog.editVar3->font().pixelSize(), 11);
}

TEST_F(DlgChConv, TargetsAreChosenPerSource) {
  dlgChConv dialog(&conv);
  // Item 0 is the dash, so item 6 reads Ins6 and is stored as target 5. Setting a different index
  // sends the same change signal as a user's choice.
  dialog.cmbInsTo3->setCurrentIndex(6);
  EXPECT_EQ(summary(dialog, 3), "Var < ch3 , Ins1 > Ins6 , Ins3 > x : R1, Bass");
  dialog.cmbInsFrom3->setCurrentIndex(2);
  EXPECT_EQ(dialog.cmbInsTo3->currentText(), "-");
  dialog.cmbInsTo3->setCurrentIndex(7);
  EXPECT_EQ(summary(dialog, 3), "Var < ch3 , Ins1 > Ins6 , Ins3 > Ins7 : R1, Bass");
  dialog.cmbInsFrom3->setCurrentIndex(1);
  EXPECT_EQ(dialog.cmbInsTo3->currentText(), "Ins6");
  // A source that already has a pair keeps its place and gets the new target; a source without one
  // is added at the end.
  EXPECT_EQ(conv.ins, (std::vector<u16>{match(0, 5), match(4, 3), match(2, 6)}));

  // "-" takes the source out of the conversion.
  dialog.cmbInsTo3->setCurrentIndex(0);
  EXPECT_EQ(summary(dialog, 3), "Var < ch3 , Ins1 > x , Ins3 > Ins7 : R1, Bass");
  EXPECT_EQ(conv.ins, (std::vector<u16>{match(4, 3), match(2, 6)}));
}

TEST_F(DlgChConv, TargetOfAnotherSourceIsRefused) {
  testsupport::RecordingMessageDialog messages;
  dlgChConv dialog(&conv);
  const std::vector<u16> before = conv.ins;
  // Item 4 is target 3, which the pair (4, 3) of channel 6 already holds, so the clash is found
  // across channels and not just within the row.
  dialog.cmbInsTo3->setCurrentIndex(4);
  ASSERT_EQ(messages.messages().size(), 1u);
  const auto& message = messages.messages()[0];
  EXPECT_EQ(message.level, 3);
  EXPECT_EQ(message.title, "Insertion conversion");
  EXPECT_EQ(message.text, "This number is already used by other Insertion.");
  EXPECT_EQ(message.firstButton, "OK");
  EXPECT_EQ(message.secondButton, "OK");
  // The box falls back to the stored target, and the single message above shows that this reset
  // does not raise a second one.
  EXPECT_EQ(dialog.cmbInsTo3->currentText(), "Ins2");
  EXPECT_EQ(summary(dialog, 3), "Var < ch3 , Ins1 > Ins2 , Ins3 > x : R1, Bass");
  EXPECT_EQ(conv.ins, before);
}

// A match without a source would be written into projects and exports as source 255.
TEST_F(DlgChConv, TargetWithoutSourceStoresNothing) {
  testsupport::RecordingMessageDialog messages;
  dlgChConv dialog(&conv);
  const std::vector<u16> before = conv.ins;
  dialog.cmbInsFrom3->setCurrentIndex(0);
  // Target 7 is free, so it is the missing source and not a clash that stops this choice; no
  // message is expected.
  dialog.cmbInsTo3->setCurrentIndex(8);
  EXPECT_EQ(dialog.cmbInsTo3->currentText(), "-");
  EXPECT_EQ(conv.ins, before);
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_EQ(summary(dialog, 3), "Var < ch3 , Ins1 > Ins2 , Ins3 > x : R1, Bass");
}

TEST_F(DlgChConv, VarAndMultiTexts) {
  const struct {
    const char* name;
    bool var, multi;
    u8 part;
    const char* varText;
    const char* summaryText;
  } cases[] = {
      {.name = "neither",
       .var = false,
       .multi = false,
       .part = 11,
       .varText = "",
       .summaryText = ""},
      {.name = "var",
       .var = true,
       .multi = false,
       .part = 11,
       .varText = "Var ",
       .summaryText = "Var < ch5"},
      {.name = "var without part",
       .var = true,
       .multi = false,
       .part = 16,
       .varText = "Var ",
       .summaryText = "Var x"},
      {.name = "multi",
       .var = false,
       .multi = true,
       .part = 11,
       .varText = "Multi",
       .summaryText = ""},
      {.name = "both",
       .var = true,
       .multi = true,
       .part = 11,
       .varText = "Var Multi",
       .summaryText = "Var < ch5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chConv model;
    // 255 gives the variation effect to no channel; index 4 is row 5. Part 16 lies past the last
    // named part, 15 (P2), so the summary then shows x.
    model.effectPart.varPart = c.var ? 4 : 255;
    model.effectPart.multi[4] = c.multi;
    model.recommendPartSoft[4] = c.part;
    dlgChConv dialog(&model);
    EXPECT_EQ(dialog.editVar5->text().toStdString(), c.varText);
    EXPECT_EQ(summary(dialog, 5), c.summaryText);
  }
}

TEST_F(DlgChConv, PartOutsideTheStylePartsShowsDashOrNothingAndIsKept) {
  // Part 3 lies below 8 and shows the dash; 40 minus 8 would be item 32, which the nine-item box
  // lacks, so it has no current item.
  conv.recommendPartSoft[9] = 3;
  conv.recommendPartSoft[10] = 40;
  const chConv before = conv;
  dlgChConv dialog(&conv);
  EXPECT_EQ(dialog.cmbCh10->currentText(), "-");
  EXPECT_EQ(dialog.cmbCh11->currentIndex(), -1);
  // Taking the target away and setting it again makes the dialog write to the model twice. The
  // pairs are not compared, since the returning one may take another place in the list.
  dialog.cmbInsTo3->setCurrentIndex(0);
  dialog.cmbInsTo3->setCurrentIndex(2);
  EXPECT_EQ(conv.recommendPartSoft, before.recommendPartSoft);
  EXPECT_EQ(conv.recommendPartHard, before.recommendPartHard);
  EXPECT_EQ(conv.enable, before.enable);
}

TEST_F(DlgChConv, SongWithoutInsertionsOffersOnlyDash) {
  chConv plain;
  plain.partAssgn[3] = {13};
  const chConv before = plain;
  dlgChConv dialog(&plain);
  for (int n = 1; n <= chConv::kChannels; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(dialogtest::comboItemTexts(*box(dialog, "cmbInsFrom", n)),
              std::vector<std::string>{"-"});
    EXPECT_EQ(dialogtest::comboItemTexts(*box(dialog, "cmbInsTo", n)),
              std::vector<std::string>{"-"});
  }
  EXPECT_EQ(summary(dialog, 4), " : PAD");
  // Accepting an untouched dialog must not write the displayed dashes back as parts or pairs.
  dialog.accept();
  EXPECT_EQ(plain.ins, before.ins);
  EXPECT_EQ(plain.recommendPartSoft, before.recommendPartSoft);
}

// On an X display: text in the summary field of a converted channel, none in an empty one. The
// fields are disabled, so their text is a light grey.
TEST(WidgetScreensChConv, SummariesAreDrawn) {
  testsupport::ensureQtApplication();
  chConv conv = sampleConversion();
  dlgChConv dialog(&conv);
  dialog.show();
  QApplication::processEvents();
  const QImage grab = dialog.grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(grab, "WidgetScreensChConv"));
  const auto darkPixels = [&grab, &dialog](const QWidget& field) {
    // The field's place within the dialog, also when it sits in a nested widget. The loops leave
    // out 3 pixels on each side, so the frame is not counted as text.
    const QRect area(field.mapTo(&dialog, QPoint(0, 0)), field.size());
    int dark = 0;
    for (int y = area.top() + 3; y < area.bottom() - 2; ++y) {
      for (int x = area.left() + 3; x < area.right() - 2; ++x)
        dark += qGray(grab.pixel(x, y)) < 215;
    }
    return dark;
  };
  EXPECT_GT(darkPixels(*dialog.editAsgn3), 50);
  EXPECT_EQ(darkPixels(*dialog.editAsgn2), 0);
}

// The main window's opener on the real song: a copy of the engine's conversion, assigned back
// only on OK.
class DlgChConvOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    core = testsupport::analysedRealSong();
    if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    // Taken before the entry below is added, so that TearDown restores the song's own conversion
    // without it.
    saved = engineConv();
    // The song may bring no insertion effect; one on channel 1 gives the dialog a source.
    engineConv().effectPart.insPart.push_back(insertionOn(6, 0));
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, and then there is no engine to restore.
    if (core == nullptr) return;
    engineConv() = saved;
    testsupport::restoreAnalysedRealSong();
  }

  chConv& engineConv() { return core->getMixerMngr().chPartConv; }

  // Edits a copy, which the engine gets only when exec() returns Accepted. freeTarget ends up as
  // the lowest target without a source, and the box offers only targets 0 to 7.
  void open(QDialogButtonBox::StandardButton answer) {
    chConv copy = engineConv();
    freeTarget = 0;
    while (copy.getMatchAsTo(freeTarget) != chConv::kNone) ++freeTarget;
    ASSERT_LT(freeTarget, 8);
    dlgChConv dialog(&copy);
    // Has to exist before exec(), which blocks until the callback clicks a button. The last source
    // item is taken as the insertion added in SetUp, and the target index is one higher because of
    // the dash.
    testsupport::ModalAnswerer answerer([&dialog, answer, this](QWidget* modal) {
      ASSERT_EQ(modal, &dialog);
      dialog.cmbInsFrom1->setCurrentIndex(dialog.cmbInsFrom1->count() - 1);
      dialog.cmbInsTo1->setCurrentIndex(freeTarget + 1);
      dialog.buttonBox->button(answer)->click();
    });
    if (dialog.exec() == QDialog::Accepted) engineConv() = copy;
  }

  TavirelCore* core = nullptr;
  chConv saved;
  u8 freeTarget = 0;
};

// Cancel goes first, while the project is still unchanged; its copy is dropped, so the OK run
// finds the same free target.
TEST_F(DlgChConvOpener, CancelKeepsTheProjectAndOkChangesOnlyTheConversion) {
  const std::string before = dialogtest::projectText(*core);
  open(QDialogButtonBox::Cancel);
  EXPECT_EQ(dialogtest::projectText(*core), before);

  open(QDialogButtonBox::Ok);
  const std::string after = dialogtest::projectText(*core);
  EXPECT_NE(after, before);
  // With the chConv element cut out both texts must match, so OK has changed nothing else in the
  // project text.
  EXPECT_EQ(dialogtest::withoutElement(after, "chConv"),
            dialogtest::withoutElement(before, "chConv"));
  EXPECT_EQ(engineConv().getMatchAsFrom(6), freeTarget);
}

}  // namespace

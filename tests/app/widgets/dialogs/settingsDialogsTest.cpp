/*
 * Checks the two settings dialogs against the records they edit: a system record addressed by byte
 * position and a whole-song record with named fields. Each test loads a record, opens a dialog on
 * it, works the controls and compares the record after accept. The whole-song dialog writes
 * nothing before accept, while the system dialog already writes the partner byte when a snap box
 * is clicked. Values a control cannot show are the main edge case: spin boxes clamp them, and
 * combo boxes without a current item leave them alone. The last test renders both dialogs and
 * compares pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgConfigAll.h"
#include "app/widgets/dialogs/dlgConfigSys.h"
#include "tests/app/widgets/dialogs/comboItemTexts.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

// Positions in the system record. The start and end snap flags exclude each other, and the fill
// maximum is bound by the fill limit, so these four are tested in pairs.
constexpr size_t kSnapStart = 9;
constexpr size_t kSnapEnd = 10;
constexpr size_t kMaxLenFill = 22;
constexpr size_t kLimitLenFill = 25;

class SystemSettings : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }

  // A record with every byte in range and each differing from the defaults where it can.
  static tConfigSys unusual() {
    tConfigSys sys;
    // Positions count from 0, so the second row starts at 14. Position 19 is 1 for Section, 20 is
    // 4 for AreaCRTrns, 21 is the main length 64, 25 the fill limit 5 and 27 is 1 for the stopped
    // location. The snap flags at 9 and 10 are 0 and 1, a pair that already obeys their rule.
    // Inserting a byte shifts the meaning of those after it.
    sys.entry = {0, 0, 1, 0, 0, 1, 1, 1,  0, 0, 1, 0, 0, 1,
                 1, 0, 1, 1, 0, 1, 4, 64, 3, 1, 2, 5, 3, 1};
    return sys;
  }
};

TEST_F(SystemSettings, FormShowsEveryByteInItsControl) {
  tConfigSys sys = unusual();
  dlgConfigSys dialog(&sys);
  EXPECT_EQ(dialog.windowTitle(), "configuration for system");
  EXPECT_EQ(dialog.size(), QSize(550, 870));
  // The order of the items is part of the format: the byte in the record is the row number, so a
  // reordered list would change what stored settings mean.
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbAtrb),
            (std::vector<std::string>{"SMF", "Section"}));
  EXPECT_EQ(
      dialogtest::comboItemTexts(*dialog.cmbForceConvMode),
      (std::vector<std::string>{"simple", "KeyTrns", "AreaSimple", "AreaKeyTrns", "AreaCRTrns"}));
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbDefaultConvMode),
            (std::vector<std::string>{"snap chord note", "chord conversion",
                                      "fix chord progression", "snap chord note with low split"}));
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbNextLocationMode),
            (std::vector<std::string>{"same as previous", "stopped location"}));
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbEstimateSplit),
            (std::vector<std::string>{"off", "auto", "fix C#2"}));
  EXPECT_EQ(dialog.cmbAtrb->currentText(), "Section");
  EXPECT_EQ(dialog.cmbForceConvMode->currentText(), "AreaCRTrns");
  EXPECT_EQ(dialog.cmbDefaultConvMode->currentText(), "snap chord note with low split");
  EXPECT_EQ(dialog.cmbNextLocationMode->currentText(), "stopped location");
  EXPECT_EQ(dialog.cmbEstimateSplit->currentText(), "auto");
  EXPECT_EQ(dialog.spinMaxLenMain->value(), 64);
  EXPECT_EQ(dialog.spinLimitLenFill->value(), 5);
  EXPECT_FALSE(dialog.chkQnt->isChecked());
  EXPECT_TRUE(dialog.chkVariableMeter->isChecked());
  EXPECT_TRUE(dialog.chkSnapBarLineEnd->isChecked());
  EXPECT_FALSE(dialog.chkCreateSimpleIntroEnding->isChecked());
  // These controls display their bytes but take no user input.
  for (QWidget* disabled :
       std::initializer_list<QWidget*>{dialog.chkVariableMeter, dialog.spinMaxLenFill,
                                       dialog.spinLimitLenFill, dialog.chkProgSfx}) {
    EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
  }
  EXPECT_EQ(dialog.chkQnt->font().pixelSize(), 11);
  EXPECT_EQ(dialog.cmbEstimateSplit->font().pixelSize(), 11);
  // The small font is set control by control, not on the whole dialog; this label and the button
  // box keep another size.
  EXPECT_NE(dialog.labelDefaultConvMode_2->font().pixelSize(), 11);
  EXPECT_NE(dialog.buttonBox->font().pixelSize(), 11);
  EXPECT_EQ(dialog.labelMaxLenFill->alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

TEST_F(SystemSettings, OkWithoutChangesKeepsTheBytes) {
  // Two different records are used because a control tied to the wrong byte could go unnoticed
  // where both bytes happen to be equal. Comparing the whole entry also covers bytes that no
  // single expectation names.
  for (const tConfigSys& loaded : {tConfigSys{}, unusual()}) {
    tConfigSys sys = loaded;
    dlgConfigSys dialog(&sys);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(sys.entry, loaded.entry);
  }
}

// Bytes out of their range come back as the control can hold them; a combo box that shows no
// item keeps its byte rather than writing 255.
TEST_F(SystemSettings, OutOfRangeBytesAreWrittenAsShown) {
  tConfigSys sys;
  sys[21] = 0;    // Main length below the range
  sys[23] = 200;  // Intro length above it
  sys[3] = 2;     // a flag other than 0 and 1
  sys[19] = 7;    // attribute mode past the items
  sys[27] = 2;    // an unused next-location row
  dlgConfigSys dialog(&sys);
  EXPECT_EQ(dialog.spinMaxLenMain->value(), 1);
  EXPECT_EQ(dialog.spinMaxLenIntro->value(), 64);
  EXPECT_TRUE(dialog.chkProgSynthDrum->isChecked());
  EXPECT_EQ(dialog.cmbAtrb->currentIndex(), -1);
  EXPECT_EQ(dialog.cmbNextLocationMode->currentIndex(), -1);
  // Accept turns what is shown into bytes: the 0 at 21 becomes 1, the 200 at 23 becomes 64 and the
  // flag 2 at 3 becomes 1. The 7 and the 2 behind the empty combo boxes stay.
  dialog.accept();
  EXPECT_EQ(sys[21], 1);
  EXPECT_EQ(sys[23], 64);
  EXPECT_EQ(sys[3], 1);
  EXPECT_EQ(sys[19], 7);
  EXPECT_EQ(sys[27], 2);
}

// The clicked box toggles as usual and its partner takes the opposite state, so exactly one box is
// ticked afterwards, even when the record held both.
TEST_F(SystemSettings, SnapBoxesAreExclusiveAfterAnyClick) {
  // The last two rows start from a pair that breaks the rule. With 1 and 1, a click on start
  // clears it and leaves end ticked; a click on end gives the reverse.
  const struct {
    const char* name;
    bool clickStart;
    u8 start, end;
    bool expectStart, expectEnd;
  } cases[] = {
      {.name = "tick start",
       .clickStart = true,
       .start = 0,
       .end = 1,
       .expectStart = true,
       .expectEnd = false},
      {.name = "clear start",
       .clickStart = true,
       .start = 1,
       .end = 0,
       .expectStart = false,
       .expectEnd = true},
      {.name = "tick end",
       .clickStart = false,
       .start = 1,
       .end = 0,
       .expectStart = false,
       .expectEnd = true},
      {.name = "clear end",
       .clickStart = false,
       .start = 0,
       .end = 1,
       .expectStart = true,
       .expectEnd = false},
      {.name = "both set, start clicked",
       .clickStart = true,
       .start = 1,
       .end = 1,
       .expectStart = false,
       .expectEnd = true},
      {.name = "both set, end clicked",
       .clickStart = false,
       .start = 1,
       .end = 1,
       .expectStart = true,
       .expectEnd = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tConfigSys sys;
    sys[kSnapStart] = c.start;
    sys[kSnapEnd] = c.end;
    dlgConfigSys dialog(&sys);
    // Opening shows the two flags as stored and does not settle a pair that has both set; only the
    // click does.
    EXPECT_EQ(dialog.chkSnapBarLineStart->isChecked(), c.start != 0);
    EXPECT_EQ(dialog.chkSnapBarLineEnd->isChecked(), c.end != 0);
    (c.clickStart ? dialog.chkSnapBarLineStart : dialog.chkSnapBarLineEnd)->click();
    EXPECT_EQ(dialog.chkSnapBarLineStart->isChecked(), c.expectStart);
    EXPECT_EQ(dialog.chkSnapBarLineEnd->isChecked(), c.expectEnd);
    // The partner's byte is written at once; the clicked box's own byte waits for OK.
    EXPECT_EQ(sys[c.clickStart ? kSnapEnd : kSnapStart],
              c.clickStart ? c.expectEnd : c.expectStart);
    // After OK both bytes match the boxes, including the clicked one that had not been written
    // yet.
    dialog.accept();
    EXPECT_EQ(sys[kSnapStart], c.expectStart);
    EXPECT_EQ(sys[kSnapEnd], c.expectEnd);
  }
}

// The form shows these spin boxes disabled, but Qt blocks only user input there: setValue still
// works and triggers the handlers that keep the pair in order.
TEST_F(SystemSettings, FillMaximumStaysAtOrBelowTheLimitOnceTouched) {
  tConfigSys sys;
  sys[kMaxLenFill] = 6;
  sys[kLimitLenFill] = 2;
  {
    // A copy, so that the second dialog below starts from the same 6 over 2.
    tConfigSys loaded = sys;
    dlgConfigSys dialog(&loaded);
    // A stored maximum above its limit is shown and saved again unchanged as long as neither box
    // is edited.
    EXPECT_EQ(dialog.spinMaxLenFill->value(), 6);
    dialog.accept();
    EXPECT_EQ(loaded[kMaxLenFill], 6);
    EXPECT_EQ(loaded[kLimitLenFill], 2);
  }
  dlgConfigSys dialog(&sys);
  // 7 is above the limit of 2 and is pulled back to 2.
  dialog.spinMaxLenFill->setValue(7);
  EXPECT_EQ(dialog.spinMaxLenFill->value(), 2);
  // The limit has to rise first; with it at 8, the 5 is accepted.
  dialog.spinLimitLenFill->setValue(8);
  dialog.spinMaxLenFill->setValue(5);
  EXPECT_EQ(dialog.spinMaxLenFill->value(), 5);
  // Lowering the limit below the current maximum takes the maximum along, from 5 to 3.
  dialog.spinLimitLenFill->setValue(3);
  EXPECT_EQ(dialog.spinMaxLenFill->value(), 3);
  dialog.accept();
  EXPECT_EQ(sys[kMaxLenFill], 3);
  EXPECT_EQ(sys[kLimitLenFill], 3);
}

class WholeSongSettings : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }

  static tConfigAll record(bool on, u64 length, u8 split, u8 offset, u8 key) {
    tConfigAll r;
    r.qnt.qntEnable = on;
    r.qnt.qntLen = length;
    r.qnt.qntSlitRatio = split;
    r.qnt.qntOffsetRatio = offset;
    r.songKey = key;
    return r;
  }

  // Compares field by field, so a failure reports the field that differs and its two values.
  static void expectSame(const tConfigAll& a, const tConfigAll& b) {
    EXPECT_EQ(a.qnt.qntEnable, b.qnt.qntEnable);
    EXPECT_EQ(a.qnt.qntLen, b.qnt.qntLen);
    EXPECT_EQ(a.qnt.qntSlitRatio, b.qnt.qntSlitRatio);
    EXPECT_EQ(a.qnt.qntOffsetRatio, b.qnt.qntOffsetRatio);
    EXPECT_EQ(a.songKey, b.songKey);
  }
};

TEST_F(WholeSongSettings, FormShowsTheRecord) {
  // The numbers are row numbers: 11 is the last of the twelve lengths, 0 and 2 pick soft and
  // forward, and 21 is A min among the 24 keys.
  tConfigAll settings = record(true, 11, 0, 2, 21);
  dlgConfigAll dialog(&settings);
  EXPECT_EQ(dialog.windowTitle(), "configuration for all sequence");
  EXPECT_EQ(dialog.size(), QSize(400, 267));
  EXPECT_EQ(dialog.cmbKeySig->count(), 24);
  EXPECT_EQ(dialog.cmbQntLen->count(), 12);
  EXPECT_TRUE(dialog.chkQnt->isChecked());
  EXPECT_EQ(dialog.cmbQntLen->currentText(), "2nd dot");
  EXPECT_EQ(dialog.cmbQntSlitRatio->currentText(), "soft");
  EXPECT_EQ(dialog.cmbQntOffsetRatio->currentText(), "forward");
  EXPECT_EQ(dialog.cmbKeySig->currentText(), "A min");
  EXPECT_FALSE(dialog.cmbKeySig->isEnabled());
  EXPECT_EQ(dialog.cmbQntLen->font().pixelSize(), 11);
  EXPECT_EQ(dialog.btnAnalyze->font().pixelSize(), 11);
  EXPECT_NE(dialog.chkQnt->font().pixelSize(), 11);
}

TEST_F(WholeSongSettings, OkWritesTheQuantiseBoxesAndNeverTheKey) {
  const tConfigAll loaded = record(false, 4, 1, 1, 5);
  tConfigAll unchanged = loaded;
  {
    dlgConfigAll dialog(&unchanged);
    dialog.accept();
  }
  // Opening and accepting without an edit must leave the record as loaded.
  expectSame(unchanged, loaded);

  tConfigAll edited = loaded;
  dlgConfigAll dialog(&edited);
  dialog.chkQnt->click();
  dialog.cmbQntLen->setCurrentIndex(0);
  dialog.cmbQntSlitRatio->setCurrentIndex(0);
  dialog.cmbQntOffsetRatio->setCurrentIndex(2);
  // The key box is disabled for the user but can still be moved from code. The expected record
  // keeps key 5, which shows that accept does not read this box.
  dialog.cmbKeySig->setCurrentIndex(9);
  // The edits so far live in the controls alone, so a cancelled dialog has nothing to restore.
  expectSame(edited, loaded);
  dialog.accept();
  expectSame(edited, record(true, 0, 0, 2, 5));
}

// A -1 from a box without an item would reach the quantiser as a huge unsigned length.
TEST_F(WholeSongSettings, IndexPastTheItemsShowsNoItemAndIsKept) {
  // Rows count from 0, so 12 is the first value past the twelve lengths and 24 the first past the
  // 24 keys; 2 and 3 are past the rows of the two ratio boxes.
  tConfigAll settings = record(true, 12, 2, 3, 24);
  dlgConfigAll dialog(&settings);
  EXPECT_EQ(dialog.cmbQntLen->currentIndex(), -1);
  EXPECT_EQ(dialog.cmbQntSlitRatio->currentIndex(), -1);
  EXPECT_EQ(dialog.cmbQntOffsetRatio->currentIndex(), -1);
  EXPECT_EQ(dialog.cmbKeySig->currentIndex(), -1);
  dialog.accept();
  expectSame(settings, record(true, 12, 2, 3, 24));
}

// The pixels of a control in a grab of its dialog.
QImage controlPixels(const QImage& grab, const QWidget& control) {
  // geometry is relative to the parent, so this fits controls placed directly on the grabbed
  // dialog, with one image pixel to each widget unit.
  return grab.copy(control.geometry());
}

// Both dialogs on an X display: a click on one snap box redraws both, and the key box shows
// its key, in the light grey of a disabled box.
TEST(WidgetScreensSettingsDialogs, SnapBoxesRedrawTogetherAndTheKeyIsShown) {
  testsupport::ensureQtApplication();
  tConfigSys sys;
  dlgConfigSys system(&sys);
  system.show();
  // Lets the pending show, layout and paint events run before the picture is taken.
  QApplication::processEvents();
  const QImage before = system.grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(before, "WidgetScreensSystemSettings"));
  // One click, yet both boxes have to look different, because the partner changes with it.
  system.chkSnapBarLineEnd->click();
  QApplication::processEvents();
  const QImage after = system.grab().toImage();
  for (QWidget* box :
       std::initializer_list<QWidget*>{system.chkSnapBarLineStart, system.chkSnapBarLineEnd}) {
    EXPECT_NE(controlPixels(before, *box), controlPixels(after, *box))
        << box->objectName().toStdString();
  }
  // An uninvolved box must look the same, which shows that the differences above are not a change
  // of the whole picture.
  EXPECT_EQ(controlPixels(before, *system.chkQnt), controlPixels(after, *system.chkQnt));

  tConfigAll settings;
  settings.songKey = 22;
  dlgConfigAll wholeSong(&settings);
  wholeSong.show();
  QApplication::processEvents();
  const QImage grab = wholeSong.grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(grab, "WidgetScreensWholeSongSettings"));
  const QImage key = controlPixels(grab, *wholeSong.cmbKeySig);
  // Counts darker pixels as a sign of text. The 3-pixel border is left out, as is the right half,
  // where a combo box has its arrow. The threshold of 215 is high because disabled text is pale;
  // more than 10 hits are required so that a few stray pixels do not pass.
  int dark = 0;
  for (int y = 3; y < key.height() - 3; ++y) {
    for (int x = 3; x < key.width() / 2; ++x) dark += qGray(key.pixel(x, y)) < 215;
  }
  EXPECT_GT(dark, 10);
}

}  // namespace

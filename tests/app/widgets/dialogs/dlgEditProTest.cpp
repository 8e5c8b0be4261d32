/*
 * Drives the voice dialog through three bytes that the caller owns: bank MSB, bank LSB and
 * program. The parameterised test accepts the dialog without touching a box, so what is shown can
 * be told apart from what is written back. The second test changes two boxes and rejects, which
 * proves that the bytes are written as the boxes change and not on acceptance.
 */
#include "app/widgets/dialogs/dlgEditPro.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"

namespace {

using Bytes = std::array<unsigned char, 3>;

// Both arrays run in the order MSB, LSB, program, matching the constructor's pointers.
struct VoiceCase {
  const char* name;
  Bytes given;
  std::array<int, 3> shown;
};

class DlgEditPro : public ::testing::TestWithParam<VoiceCase> {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

// Bytes outside a box's range are shown clamped and come back as they were given.
TEST_P(DlgEditPro, ShowsClampedAndReturnsUntouchedBytes) {
  Bytes bytes = GetParam().given;
  dlgEditPro dialog(&bytes[0], &bytes[1], &bytes[2]);
  EXPECT_EQ(dialog.spinMsb->value(), GetParam().shown[0]);
  EXPECT_EQ(dialog.spinLsb->value(), GetParam().shown[1]);
  EXPECT_EQ(dialog.spinPro->value(), GetParam().shown[2]);
  // exec() blocks until the dialog closes, so the answerer has to be in place before it is called.
  testsupport::ModalAnswerer ok([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(bytes, GetParam().given);
}

// The program box runs from 1 to 128, so a given 0 shows as 1 and 129 shows as 128.
INSTANTIATE_TEST_SUITE_P(
    Voices, DlgEditPro,
    ::testing::Values(
        VoiceCase{.name = "inRange", .given = {1, 2, 3}, .shown = {1, 2, 3}},
        VoiceCase{.name = "lowestProgram", .given = {0, 0, 1}, .shown = {0, 0, 1}},
        VoiceCase{.name = "highestProgram", .given = {127, 127, 128}, .shown = {127, 127, 128}},
        VoiceCase{.name = "programZero", .given = {0, 0, 0}, .shown = {0, 0, 1}},
        VoiceCase{.name = "banksAbove127", .given = {200, 255, 129}, .shown = {127, 127, 128}}),
    [](const ::testing::TestParamInfo<VoiceCase>& info) { return std::string(info.param.name); });

TEST(DlgEditProForm, EachBoxWritesItsByteAtOnceEvenOnCancel) {
  testsupport::ensureQtApplication();
  Bytes bytes = {200, 5, 0};
  dlgEditPro dialog(&bytes[0], &bytes[1], &bytes[2]);
  EXPECT_EQ(dialog.labelPro->text(), "Program(1origin)");
  EXPECT_EQ(dialog.spinPro->font().pixelSize(), 9);
  EXPECT_EQ(dialog.size(), QSize(400, 106));
  // The MSB box is left alone, so its 200 must survive beside the two changed bytes.
  dialog.spinLsb->setValue(7);
  dialog.spinPro->setValue(128);
  dialog.reject();
  EXPECT_EQ(bytes, (Bytes{200, 7, 128}));
}

}  // namespace

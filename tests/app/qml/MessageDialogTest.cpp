/*
 * Checks that a message dialog call is answered by the installed handler and gives -1 when there
 * is none. The handler is global, so the one in place before must be put back afterwards.
 */
#include "app/qml/MessageDialog.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingMessageDialog.h"

namespace {

TEST(MessageDialog, NobodyAnswersWithoutAHandler) {
  const MessageDialogHandler none = setMessageDialogHandler(nullptr);
  EXPECT_EQ(showMessageDialog(0, "Tavirel", "Continue?", "YES", "NO"), -1);
  setMessageDialogHandler(none);
}

TEST(MessageDialog, ReachesTheInstalledHandlerUntilItIsReplacedBack) {
  testsupport::RecordingMessageDialog outer(1);
  {
    // The recorders answer 0 and 1, so the return value tells which of them was reached.
    testsupport::RecordingMessageDialog inner(0);
    EXPECT_EQ(showMessageDialog(3, "Viewer", "context menu creation error!", "OK", "OK"), 0);
    ASSERT_EQ(inner.messages().size(), 1u);
    const auto& message = inner.messages().front();
    EXPECT_EQ(message.level, 3);
    EXPECT_EQ(message.title, "Viewer");
    EXPECT_EQ(message.text, "context menu creation error!");
    EXPECT_EQ(message.firstButton, "OK");
    EXPECT_EQ(message.secondButton, "OK");
  }
  // The inner recorder gave the outer one its place back.
  EXPECT_EQ(showMessageDialog(0, "Remove Part Assign", "?", "CANCEL", "OK"), 1);
  // A count of one shows that the inner recorder did not pass its message on.
  EXPECT_EQ(outer.messages().size(), 1u);
}

}  // namespace

#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "app/shell/CalventoSettings.h"
#include "tests/qml/SceneHost.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

class SceneTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::ensureQtApplication();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QStandardPaths::setTestModeEnabled(true);
  }
  void SetUp() override {
    QFile::remove(CalventoSettings::filePath());
    host_ = std::make_unique<qmltest::SceneHost>();
  }
  void TearDown() override {
    EXPECT_TRUE(host_->qmlWarnings().isEmpty()) << host_->qmlWarnings().join("\n").toStdString();
    host_.reset();
    QFile::remove(CalventoSettings::filePath());
  }

  ScreenArrangement& screen() { return host_->screenArrangement; }
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 3000); }

  std::unique_ptr<qmltest::SceneHost> host_;
};

TEST_F(SceneTest, StartsOnTheEasyImportPageWithTheRootTheHostLooksFor) {
  QObject* root = host_->root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->property("dialogResult").toString(), "");
  EXPECT_EQ(root->property("dialogState").toInt(), 0);
  EXPECT_TRUE(root->property("isEasyMode").toBool());
  EXPECT_FALSE(root->property("isEditMode").toBool());
  EXPECT_EQ(root->property("easy_stack_index").toInt(), 1);
  auto* page = qobject_cast<QQuickItem*>(host_->find("easyPage1"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
}

}  // namespace

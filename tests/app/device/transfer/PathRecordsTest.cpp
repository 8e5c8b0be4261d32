/*
 * Checks how paths and setting lines are cut into parts, and how stored folder records are
 * searched. The string tests call free functions and need no setup. The record tests share the
 * global G_fileInfoDtModule, so their fixture resets the device modules before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/device/deviceReset.h"
#include "app/device/transfer/CFileInfoDtModule.h"
#include "app/device/transfer/fileIO.h"
#include "app/device/transfer/interimString.h"

namespace {

struct DivideCase {
  const wchar_t* path;
  const wchar_t* folder;
  const wchar_t* extension;
  const wchar_t* base;
};

// The extension starts at the last dot, and without a dot the base stays empty too, as "/a/b/name"
// shows.
TEST(FileNameSplit, FolderExtensionAndBase) {
  const DivideCase cases[] = {
      {L"/a/b/name.sty", L"/a/b/", L".sty", L"name"},
      {L"name.tar.sty", L"", L".sty", L"name.tar"},
      {L"/a/b/name", L"/a/b/", L"", L""},
      {L"", L"", L"", L""},
      {L"a\\b.sty", L"", L".sty", L"a\\b"},  // only "/" separates folders
  };
  for (const DivideCase& c : cases) {
    std::wstring folder, extension, base;
    fileIO::divideFileName(c.path, &folder, &extension, &base);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(extension, c.extension);
    EXPECT_EQ(base, c.base);
  }
}

TEST(InterimStrings, CompareAndSplit) {
  EXPECT_EQ(interimStricmp("abc", "ABC"), 0);
  EXPECT_NE(interimStricmp("abc", "abd"), 0);
  const std::string longName(260, 'a');
  // At 260 characters a string no longer compares equal even to itself.
  EXPECT_NE(interimStricmp(longName.c_str(), longName.c_str()), 0);
  EXPECT_EQ(interimStrnicmp("abcX", "ABCy", 3), 0);
  EXPECT_EQ(getStrSize(""), 1u);

  std::string name, folder;
  // Unlike divideFileName, this split accepts both separators, cuts at the last one and keeps it
  // in the folder.
  ASSERT_TRUE(getFilNameAndPath("a\\b/c", &name, &folder));
  EXPECT_EQ(folder, "a\\b/");
  EXPECT_EQ(name, "c");
  EXPECT_FALSE(getFilNameAndPath("plain", &name, &folder));
  EXPECT_FALSE(getFilNameAndPath(("0:\\" + std::string(260, 'n')).c_str(), &name, &folder));
}

TEST(InterimStrings, SettingLines) {
  const char text[] = "Key=one\r\nnoequals\nLast=two";
  const char* cursor = text;
  size_t remaining = sizeof text;  // the final NUL is not part of the last line
  std::string key, value;
  ASSERT_TRUE(getSettingLineData(&cursor, &remaining, &key, &value));
  EXPECT_EQ(key, "Key=");
  EXPECT_EQ(value, "one");
  EXPECT_FALSE(getSettingLineData(&cursor, &remaining, &key, &value));
  // The failed call leaves the cursor on the line without "=", so the caller must step over it: 8
  // letters and the newline make 9.
  cursor += 9;
  remaining -= 9;
  ASSERT_TRUE(getSettingLineData(&cursor, &remaining, &key, &value));
  EXPECT_EQ(value, "two");
  EXPECT_EQ(remaining, 0u);
}

class PathRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ResetModules();
    auto record = std::make_unique<CPathInfoDt>();
    record->setUpPathInfDt("0:\\STYLE\\");
    // A folder (0x10) and a file (0x20) whose names differ just in case, so a lookup that ignores
    // case must also check the attribute to find the right one.
    record->addFileInfoDt(CPathInfoDt::getNewFileInfoDt(0x10, 0, "STYLE", "20260101000000"));
    record->addFileInfoDt(CPathInfoDt::getNewFileInfoDt(0x20, 42, "style", "20260101000000"));
    G_fileInfoDtModule.addPathInfoDt(std::move(record));
  }
  void TearDown() override { device_ResetModules(); }
};

TEST_F(PathRecordsTest, FilesAndFoldersAreToldApartByTheirAttribute) {
  FileInfoDt found;
  ASSERT_TRUE(G_fileInfoDtModule.chkSameFile("0:\\style\\Style", &found));
  EXPECT_EQ(found.size, 42u);
  ASSERT_TRUE(G_fileInfoDtModule.chkSameFolder("0:\\STYLE\\style", &found));
  EXPECT_EQ(found.attribute, 0x10u);
  EXPECT_FALSE(G_fileInfoDtModule.chkSameFile("1:\\STYLE\\style", &found));  // another folder
  EXPECT_FALSE(G_fileInfoDtModule.chkSameFile("style", &found));             // no separator
  EXPECT_EQ(CPathInfoDt::getNewFileInfoDt(0, 0, nullptr, ""), nullptr);
}

}  // namespace

// Writes arbitrary bytes as the settings file and reads it the way the application's readers
// do: no array may give more than its reader keeps, no int may leave its range. Then a change
// makes the session write the file, which must be the file Qt writes for the same values.
#include <unistd.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "tests/support/QtSettingsFiles.h"

namespace {

struct IntRange {
  const char* key;
  int minimum;
  int maximum;
};

const IntRange kRanges[] = {{"dbg_qml_easy_page_no", 0, 3},
                            {"sMainWindowX", -16777215, 16777215},
                            {"sWidthEasy", 1, 16777215},
                            {"styleFileMaxSize", 32, 1024},
                            {"displayMarkerIndex", 0, 4}};

const QString kChangedText = QStringLiteral("by the session");

std::string bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the bytes that Qt reads anew, whatever it keeps of a file read before.
QString freshCopy(const std::string& bytes, const std::filesystem::path& path, int round) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(round));
  return QString::fromStdString(path.string());
}

// The file the session wrote is the one Qt writes for the values the session holds: those it
// read from the input, which Qt reads alike, and the change.
void checkTheWrittenFile(const CalventoSettings& settings, const std::filesystem::path& file,
                         const QString& input, const QString& changedKey) {
  QVariantMap held;
  const QVariantMap original = testsupport::readByQt(input);
  for (auto it = original.cbegin(); it != original.cend(); ++it) {
    if (settings.contains(it.key())) held.insert(it.key(), it.value());
  }
  held.insert(changedKey, kChangedText);
  if (testsupport::writtenByQt(held).toStdString() != bytesOf(file)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testsupport::ensureGuiApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A data folder of this run's own, removed at exit.
  static const struct Home {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_settings_" + std::to_string(getpid()));
    Home() { setenv("XDG_DATA_HOME", path.c_str(), 1); }
    ~Home() { std::filesystem::remove_all(path); }
  } home;
  const std::filesystem::path file = CalventoSettings::settingsFilePath().toStdString();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The process keeps a parsed file for the next reader and parses it again, as a settings
  // object is made, once its size or time changed: each input gets a time of its own.
  static int round = 0;
  std::filesystem::last_write_time(
      file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++round));
  // A regular file within the bound, whatever it holds, is the settings file: the start sets
  // aside only a larger one.
  static bool keptInMemory = false;
  CalventoSettings::setKeptInMemoryHandler([](const QString&) { keptInMemory = true; });
  keptInMemory = false;
  const bool inFile = CalventoSettings::chooseStorage().isEmpty();
  if (inFile != (size <= CalventoSettings::kMaxBytes)) __builtin_trap();
  const QString input = freshCopy(std::string(reinterpret_cast<const char*>(data), size),
                                  file.parent_path() / "input.ini", round);
  {
    CalventoSettings settings;
    std::vector<QString> names;
    settings.getStringArray(QStringLiteral("recent_filepath_array"), &names, 10);
    if (names.size() > 10) __builtin_trap();
    std::vector<int> numbers;
    settings.getIntArray(QStringLiteral("inputPortArray"), &numbers, 5);
    if (numbers.size() > 5) __builtin_trap();
    for (const IntRange& range : kRanges) {
      int value = range.minimum;
      settings.getIntInRange(QString::fromLatin1(range.key), range.minimum, range.maximum, &value);
      if (value < range.minimum || value > range.maximum) __builtin_trap();
    }
    QString text;
    settings.getString(QStringLiteral("userID"), &text);
    const QString changedKey = QStringLiteral("fuzz/written");
    settings.setString(changedKey, kChangedText);
    // Near the bound the change may make the file too large to keep: the file stays unwritten.
    if (inFile && !keptInMemory) checkTheWrittenFile(settings, file, input, changedKey);
  }
  return 0;
}

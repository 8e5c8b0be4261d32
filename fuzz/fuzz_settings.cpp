// Writes arbitrary bytes as the settings file and reads it the way the application's readers
// do: no array may give more than its reader keeps, no int may leave its range.
#include <unistd.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"

namespace {

struct IntRange {
  const char* key;
  int minimum;
  int maximum;
};

const IntRange kRanges[] = {{"dbg_qml_easy_page_no", 0, 3},
                            {"sMainWindowX", -16777215, 16777215},
                            {"sWidthEasy", 1, 16777215},
                            {"styleFileMaxSize", 1, 100000},
                            {"displayMarkerIndex", 0, 4}};

}  // namespace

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
  if (CalventoSettings::chooseStorage().isEmpty() != (size <= CalventoSettings::kMaxBytes)) {
    __builtin_trap();
  }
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
  }
  return 0;
}

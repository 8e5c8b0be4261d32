// Writes arbitrary bytes as the settings file and reads it the way the application's readers
// do: no array may give more than its reader keeps, no int may leave its range. Where Qt's own
// reader may be given the bytes (no value in a form its data stream decodes), the session must
// read what Qt reads. Then a change makes the session write the file, which must read back as
// the values the session held, write again to the same bytes and be taken by the next start.
#include <unistd.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/internal/settingsIniText.h"
#include "app/shell/internal/settingsIniValues.h"
#include "tests/app/shell/SettingsAsQtReads.h"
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

const QString kChangedKey = QStringLiteral("fuzz/written");
const QString kChangedText = QStringLiteral("by the session");

QByteArray bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return QByteArray::fromStdString(bytes);
}

constexpr auto kBound = static_cast<qsizetype>(CalventoSettings::kMaxWrittenBytes);

// The file the session wrote holds what the session read and the change, is what the session's
// writer gives for them, and is what the next start takes.
void checkTheWrittenFile(const std::filesystem::path& file, const SettingsValues& read) {
  SettingsValues held = read;
  held.insert(kChangedKey, storedText(kChangedText));
  const QByteArray written = bytesOf(file);
  const std::optional<SettingsValues> again = settingsIniValues(written, kBound);
  if (!again || *again != held) __builtin_trap();
  if (settingsIniText(*again, kBound) != written) __builtin_trap();
  if (!CalventoSettings::chooseStorage().isEmpty()) __builtin_trap();
  if (!CalventoSettings().contains(kChangedKey)) __builtin_trap();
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
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The session reads the file again, as a settings object is made, once its size or time
  // changed: each input gets a time of its own.
  static int round = 0;
  std::filesystem::last_write_time(
      file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++round));
  // A regular file within the bound is the settings file whatever it holds, unless its keys and
  // values, or its text once the session writes it, take more than the session keeps.
  static bool keptInMemory = false;
  CalventoSettings::setFailedWriteHandler(
      [](const QString&, CalventoSettings::FailedWrite) { keptInMemory = true; });
  keptInMemory = false;
  const bool inFile = CalventoSettings::chooseStorage().isEmpty();
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<SettingsValues> parsed = settingsIniValues(input, kBound);
  const bool writable = parsed && settingsIniText(*parsed, kBound).has_value();
  if (size <= CalventoSettings::kMaxBytes && inFile != writable) __builtin_trap();
  const SettingsValues read = inFile ? *parsed : SettingsValues();
  if (inFile && testsupport::isSafeForQtsDecoder(input) &&
      !testsupport::differencesFromQt(input, read).empty()) {
    __builtin_trap();
  }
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
  settings.setString(kChangedKey, kChangedText);
  // A value set to what it holds writes nothing; near the bound the change may make the file
  // too large to keep, and the file stays unwritten.
  const auto held = read.constFind(kChangedKey);
  const bool changed = held == read.cend() || *held != storedText(kChangedText);
  if (inFile && changed && !keptInMemory) checkTheWrittenFile(file, read);
  // The session lets the input's values go before the next input: kept, they made every input
  // look like a leak to the fuzzer, which then ran each one again and searched the heap.
  std::filesystem::remove(file);
  CalventoSettings::chooseStorage();
  return 0;
}

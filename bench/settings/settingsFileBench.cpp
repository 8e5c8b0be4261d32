// The settings file as a start reads it and as a change writes it back, at sizes up to the
// 1 MB bound the session reads in any form: a file of many short keys, one of long paths, one
// value of lists nested deeper the larger the file, a file of values that each claim 75,000,000
// elements, and one key of bytes that are no UTF-8, which the session's own form writes six
// times as long, the most any file grows. Both the read and the write grow with the file alone,
// whatever its values claim. The write includes the sync to disk, so run it on a quiet disk.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <string>

#include "app/shell/CalventoSettings.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/HostileSettingsValues.h"

namespace {

using Shape = std::function<QByteArray(qsizetype bytes)>;

QByteArray shortKeys(qsizetype bytes) {
  QByteArray text = "[General]\nkept=7\n";
  for (int key = 0; text.size() < bytes - 32; ++key) {
    text += "k" + QByteArray::number(key) + "=\"x;y\" \\x41\n";
  }
  return text;
}

// Long plain texts, as the recent files and the folders are: written out a run at a time.
QByteArray folderPaths(qsizetype bytes) {
  QByteArray text = "[General]\nkept=7\n";
  for (int key = 0; text.size() < bytes - 96; ++key) {
    text += "p" + QByteArray::number(key) +
            "=/home/someone/Music/The songs of a long year/a song " + QByteArray::number(key) +
            ".mid\n";
  }
  return text;
}

QByteArray nestedLists(qsizetype bytes) {
  const int depth = static_cast<int>(bytes / 20);
  return "[General]\ndeep=" + testsupport::nestedListsVariant(depth) + "\nkept=7\n";
}

QByteArray claimedCounts(qsizetype bytes) {
  QByteArray text = "[General]\nkept=7\n";
  for (int key = 0; text.size() < bytes - 64; ++key) {
    text += "c" + QByteArray::number(key) + "=" + testsupport::claimedListVariant() + "\n";
  }
  return text;
}

QByteArray worstGrowth(qsizetype bytes) {
  const QByteArray head = "[General]\nkept=7\n";
  return head + QByteArray(bytes - head.size() - 3, '\xff') + "=1\n";
}

// The settings live in a data folder of the benchmark's own, never the account's.
class OwnDataFolder {
 public:
  OwnDataFolder() {
    testsupport::ensureQtApplication();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.path()));
  }

 private:
  QTemporaryDir folder_;
};

bool placeFile(const QByteArray& text) {
  static const OwnDataFolder folder;
  const QString path = CalventoSettings::settingsFilePath();
  QFile file(path);
  return QDir().mkpath(QFileInfo(path).path()) &&
         file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

void BM_SettingsRead(benchmark::State& state, const Shape& shape) {
  if (!placeFile(shape(state.range(0)))) {
    state.SkipWithError("the settings file could not be placed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CalventoSettings::chooseStorage());
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SettingsWrite(benchmark::State& state, const Shape& shape) {
  if (!placeFile(shape(state.range(0))) || !CalventoSettings::chooseStorage().isEmpty()) {
    state.SkipWithError("the settings file could not be placed");
    return;
  }
  int x = 0;
  for (auto _ : state) CalventoSettings().setInt("sMainWindowX", ++x % 2);
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The session's end while a peer holds the lock, as a stopped peer does: the quit's own write
// waits the second out and finds it still taken, and the last try behind it.
void BM_SettingsEndWithTakenLock(benchmark::State& state) {
  if (!placeFile("[General]\nkept=7\n")) {
    state.SkipWithError("the settings file could not be placed");
    return;
  }
  QLockFile peer(CalventoSettings::settingsFilePath() + ".lock");
  if (!peer.lock()) {
    state.SkipWithError("the lock could not be taken");
    return;
  }
  int x = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CalventoSettings::chooseStorage();
    state.ResumeTiming();
    CalventoSettings().setInt("sMainWindowX", ++x);
    CalventoSettings::writeUnwrittenChanges();
  }
}
BENCHMARK(BM_SettingsEndWithTakenLock)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each shape at 64 KB, 256 KB and the 1 MB bound, read and written.
const bool kRegistered = [] {
  constexpr auto kBound = static_cast<int64_t>(CalventoSettings::kMaxBytes);
  struct Named {
    const char* name;
    Shape shape;
  };
  struct Road {
    const char* name;
    void (*run)(benchmark::State&, const Shape&);
  };
  const Named shapes[] = {{"short_keys", shortKeys},
                          {"folder_paths", folderPaths},
                          {"nested_lists", nestedLists},
                          {"claimed_counts", claimedCounts},
                          {"worst_growth", worstGrowth}};
  const Road roads[] = {{"BM_SettingsRead/", BM_SettingsRead},
                        {"BM_SettingsWrite/", BM_SettingsWrite}};
  for (const Named& shape : shapes) {
    for (const Road& road : roads) {
      benchmark::RegisterBenchmark((std::string(road.name) + shape.name).c_str(), road.run,
                                   shape.shape)
          ->RangeMultiplier(4)
          ->Range(kBound / 16, kBound)
          ->Complexity(benchmark::oN)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace

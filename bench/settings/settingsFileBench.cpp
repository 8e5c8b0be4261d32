// The settings file as a start reads it and as a change writes it back, at sizes up to the
// 1 MB bound the session reads in any form: a file of many short keys, one of long paths, one
// value of lists nested deeper the larger the file, a file of values that each claim 75,000,000
// elements, and one key of bytes that are no UTF-8, which the session's own form writes six
// times as long, the most any file grows. Both the read and the write grow with the file alone,
// whatever its values claim. The write includes the sync to disk, so run it on a quiet disk.
// Last, sessions that write the file at once, each in a process of its own.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/HostileSettingsValues.h"

#include <sys/resource.h>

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

// A writer session is this program again, started with kWriterFlag, its name and its count of
// keys; it changes a key of its own every kBetweenWrites, faster than any window's moves settle.
constexpr char kWriterFlag[] = "--settings-writer";
constexpr std::chrono::milliseconds kBetweenWrites{2};
// Far beyond any round of writers on a loaded machine; a writer still running then is stuck.
constexpr int kWriterDeadlineMs = 300'000;

std::chrono::microseconds cpuTimeUsed() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The writer's side: says "ready", writes its keys once told "go", ends its session as the
// window's end does and says "done", the writes that found the lock taken (a run of them told
// once, as the window is) and the processor time its writes took.
int runWriter(const QString& name, int keys) {
  if (!CalventoSettings::chooseStorage().isEmpty()) return 1;
  int stayedTaken = 0;
  int keptInMemory = 0;
  CalventoSettings::setFailedWriteHandler(
      [&](const QString& reason, CalventoSettings::FailedWrite how) {
        if (how == CalventoSettings::FailedWrite::kTriedAgainLater) {
          ++stayedTaken;
          return;
        }
        ++keptInMemory;
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(reason));
      });
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  if (!std::getline(std::cin, line) || line != "go") return 1;
  const auto cpuBefore = cpuTimeUsed();
  auto next = std::chrono::steady_clock::now();
  for (int key = 0; key < keys; ++key) {
    CalventoSettings().setInt(QStringLiteral("%1/k%2").arg(name).arg(key), key);
    next += kBetweenWrites;
    std::this_thread::sleep_until(next);
  }
  CalventoSettings::writeUnwrittenChanges();
  CalventoSettings::setFailedWriteHandler({});
  std::printf("done %d %lld\n", stayedTaken,
              static_cast<long long>((cpuTimeUsed() - cpuBefore).count()));
  std::fflush(stdout);
  return keptInMemory == 0 ? 0 : 1;
}

// Writer sessions (the first argument) each writing keys of their own (the second) at once, 2 ms
// apart. No writer holds the lock longer than its write, so every write told the lock "stayed
// taken" is a false one: reported per round as stayed_taken, each a second the window stood
// still; the writers' processor time tells the cost of their looks at the lock. lost counts the
// keys missing from the file at the end, which must stay 0.
void BM_SettingsWritersAtOnce(benchmark::State& state) {
  testsupport::ensureQtApplication();
  const auto writers = static_cast<int>(state.range(0));
  const auto keys = static_cast<int>(state.range(1));
  double stayedTaken = 0;
  double lost = 0;
  double writersCpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    std::vector<std::unique_ptr<QProcess>> sessions;
    for (int i = 0; i < writers; ++i) {
      auto& session = sessions.emplace_back(std::make_unique<QProcess>());
      session->setProcessEnvironment(environment);
      session->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      session->start(
          QCoreApplication::applicationFilePath(),
          {QString::fromLatin1(kWriterFlag), QStringLiteral("w%1").arg(i), QString::number(keys)});
    }
    bool ready = true;
    for (auto& session : sessions) {
      while (ready && !session->canReadLine()) ready = session->waitForReadyRead(kWriterDeadlineMs);
      ready = ready && session->readLine().trimmed() == "ready";
    }
    if (!ready) {
      state.SkipWithError("a writer did not start");
      break;
    }
    state.ResumeTiming();
    // Written out now: QProcess holds what is written until its process is waited on.
    for (auto& session : sessions) {
      session->write("go\n");
      session->waitForBytesWritten(kWriterDeadlineMs);
    }
    bool done = true;
    for (auto& session : sessions) {
      done = session->waitForFinished(kWriterDeadlineMs) && session->exitCode() == 0 && done;
    }
    state.PauseTiming();
    for (auto& session : sessions) {
      const QList<QByteArray> words = session->readAll().trimmed().split(' ');
      if (words.size() != 3 || words[0] != "done") done = false;
      if (words.size() == 3) {
        stayedTaken += words[1].toInt();
        writersCpuMs += words[2].toDouble() / 1000;
      }
    }
    if (!done) {
      state.SkipWithError("a writer failed or did not end");
      break;
    }
    const QSettings file(home.path() + "/Corvane/Tavirel/Tavirel.ini", QSettings::IniFormat);
    for (int i = 0; i < writers; ++i) {
      for (int key = 0; key < keys; ++key) {
        if (file.value(QStringLiteral("w%1/k%2").arg(i).arg(key)).toInt() != key) ++lost;
      }
    }
    state.ResumeTiming();
  }
  using benchmark::Counter;
  state.counters["stayed_taken"] = Counter(stayedTaken, Counter::kAvgIterations);
  state.counters["lost"] = Counter(lost, Counter::kAvgIterations);
  state.counters["writers_cpu_ms"] = Counter(writersCpuMs, Counter::kAvgIterations);
}
BENCHMARK(BM_SettingsWritersAtOnce)
    ->Args({3, 300})
    ->Args({5, 200})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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

// A writer session when told so, else the benchmarks.
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kWriterFlag) == 0) {
    const QCoreApplication application(argc, argv);
    return runWriter(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#include "app/shell/internal/SettingsFileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <string>

#include "tests/support/DeadlineRescue.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtSettingsFiles.h"

namespace {

using namespace std::chrono_literals;

// A lock's path in a folder of the case's own.
class SettingsFileLockTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    ASSERT_TRUE(folder_.isValid());
  }

  QString path(const QString& name = "Tavirel.ini.lock") const { return folder_.filePath(name); }
  QStringList entries() const {
    return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  }

  QTemporaryDir folder_;
};

bool writeLock(const QString& path, const QByteArray& lines) {
  QFile lock(path);
  return lock.open(QIODevice::WriteOnly) && lock.write(lines) == lines.size();
}

// Sets the entry's time back by an hour: older than any lock's life.
bool age(const QString& path) {
  const struct timespec times[2] = {{.tv_sec = ::time(nullptr) - 3600, .tv_nsec = 0},
                                    {.tv_sec = ::time(nullptr) - 3600, .tv_nsec = 0}};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QByteArray thisHost() {
  return QSysInfo::machineHostName().toUtf8();
}

// Qt's lock in the releases before and this one hold each other off, whatever the age of the
// one held: a live holder keeps the system's locks, which a remover must get.
TEST_F(SettingsFileLockTest, HoldsOffQtsLockAndIsHeldOffByIt) {
  {
    SettingsFileLock lock(path());
    ASSERT_EQ(lock.tryLock(0ms), SettingsFileLock::Outcome::kTaken);
    QLockFile qt(path());
    EXPECT_FALSE(qt.tryLock(0));
    qint64 pid = 0;
    QString host;
    QString program;
    ASSERT_TRUE(qt.getLockInfo(&pid, &host, &program));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(host, QSysInfo::machineHostName());
    ASSERT_TRUE(age(path()));
    EXPECT_FALSE(qt.tryLock(0)) << "Qt's lock took a held lock for stale";
  }
  EXPECT_EQ(entries(), QStringList());
  QLockFile qt(path());
  ASSERT_TRUE(qt.tryLock(0));
  EXPECT_EQ(SettingsFileLock(path()).tryLock(250ms), SettingsFileLock::Outcome::kHeld);
  qt.unlock();
  EXPECT_EQ(SettingsFileLock(path()).tryLock(0ms), SettingsFileLock::Outcome::kTaken);
}

// What stands at a lock's paths, made by the case.
struct LockState {
  const char* name;
  std::function<bool(const QString& lock)> make;
  // What the lock answers, and for kBlocked what follows the lock's path in the path it names.
  SettingsFileLock::Outcome outcome = SettingsFileLock::Outcome::kTaken;
  const char* blockedSuffix = "";
};

void PrintTo(const LockState& state, std::ostream* out) {
  *out << state.name;
}

// A lock whose owner is surely gone is taken over, as Qt's lock takes it over, with the removal
// locks that a remover killed on its way left.
class StaleLockTest : public SettingsFileLockTest, public testing::WithParamInterface<LockState> {};

TEST_P(StaleLockTest, IsTakenOverAndNothingIsLeft) {
  ASSERT_TRUE(GetParam().make(path()));
  {
    SettingsFileLock lock(path());
    EXPECT_EQ(lock.tryLock(0ms), SettingsFileLock::Outcome::kTaken);
    EXPECT_FALSE(QLockFile(path()).tryLock(0));
  }
  EXPECT_EQ(entries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Locks, StaleLockTest,
    testing::Values(
        LockState{.name = "process_gone_on_this_host",
                  .make =
                      [](const QString& lock) {
                        return writeLock(lock, testsupport::goneProcessLockLines());
                      }},
        LockState{.name = "number_taken_by_another_program",
                  .make =
                      [](const QString& lock) {
                        return writeLock(lock,
                                         QByteArray::number(QCoreApplication::applicationPid()) +
                                             "\nanother program\n" + thisHost() + "\n");
                      }},
        LockState{.name = "from_an_earlier_boot",
                  .make =
                      [](const QString& lock) {
                        return writeLock(
                            lock, QByteArray::number(QCoreApplication::applicationPid()) +
                                      "\nany\n" + thisHost() + "\n" + QSysInfo::machineUniqueId() +
                                      "\nan earlier boot\n");
                      }},
        LockState{.name = "unreadable_owner_an_hour_old",
                  .make = [](const QString& lock) { return writeLock(lock, "") && age(lock); }},
        LockState{.name = "another_hosts_an_hour_old",
                  .make =
                      [](const QString& lock) {
                        return writeLock(lock, "1\ntavirel\nanother host\n") && age(lock);
                      }},
        LockState{.name = "stale_removal_lock_beside_it",
                  .make =
                      [](const QString& lock) {
                        return writeLock(lock, testsupport::goneProcessLockLines()) &&
                               writeLock(lock + ".rmlock", testsupport::goneProcessLockLines());
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the lock meets at its paths after the settings looked at them, or what it may not take
// over: it answers in time, and leaves every entry as it found it. An entry that is no lock file
// blocks the lock until someone removes it, and is named; a lock whose holder may run is held.
class HeldLockTest : public SettingsFileLockTest, public testing::WithParamInterface<LockState> {};

bool makeFifo(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

TEST_P(HeldLockTest, IsHeldWithoutWaitingPastTheWait) {
  ASSERT_TRUE(GetParam().make(path()));
  const QStringList before = entries();
  const QStringList fifos = {path(), path() + ".rmlock", path() + ".rmlock.rmlock"};
  testsupport::DeadlineRescue rescue(30s, [fifos] {
    for (const QString& fifo : fifos) testsupport::freeFifoReaders(fifo.toStdString());
  });
  SettingsFileLock lock(path());
  EXPECT_EQ(lock.tryLock(250ms), GetParam().outcome);
  EXPECT_FALSE(rescue.rescued()) << "the lock waited until the case freed a FIFO's reader";
  if (GetParam().outcome == SettingsFileLock::Outcome::kBlocked) {
    EXPECT_EQ(lock.blockedPath(), path() + GetParam().blockedSuffix);
  }
  EXPECT_EQ(entries(), before);
}

constexpr auto kBlocked = SettingsFileLock::Outcome::kBlocked;
constexpr auto kHeld = SettingsFileLock::Outcome::kHeld;

INSTANTIATE_TEST_SUITE_P(
    Locks, HeldLockTest,
    testing::Values(
        LockState{.name = "fifo", .make = makeFifo, .outcome = kBlocked},
        LockState{.name = "link_to_a_fifo",
                  .make =
                      [](const QString& lock) {
                        return makeFifo(lock + ".pipe") && QFile::link(lock + ".pipe", lock);
                      },
                  .outcome = kBlocked},
        LockState{.name = "link_to_nothing",
                  .make = [](const QString& lock) { return QFile::link(lock + ".gone", lock); },
                  .outcome = kBlocked},
        LockState{.name = "folder",
                  .make = [](const QString& lock) { return QDir().mkdir(lock); },
                  .outcome = kBlocked},
        LockState{.name = "stale_lock_with_a_fifo_for_its_removal",
                  .make =
                      [](const QString& lock) {
                        return writeLock(lock, testsupport::goneProcessLockLines()) &&
                               makeFifo(lock + ".rmlock");
                      },
                  .outcome = kBlocked,
                  .blockedSuffix = ".rmlock"},
        LockState{.name = "stale_lock_with_a_folder_for_its_removal",
                  .make =
                      [](const QString& lock) {
                        return writeLock(lock, testsupport::goneProcessLockLines()) &&
                               QDir().mkdir(lock + ".rmlock");
                      },
                  .outcome = kBlocked,
                  .blockedSuffix = ".rmlock"},
        LockState{.name = "stale_removal_lock_with_a_fifo_for_its_own",
                  .make =
                      [](const QString& lock) {
                        const QByteArray gone = testsupport::goneProcessLockLines();
                        return writeLock(lock, gone) && writeLock(lock + ".rmlock", gone) &&
                               makeFifo(lock + ".rmlock.rmlock");
                      },
                  .outcome = kBlocked,
                  .blockedSuffix = ".rmlock.rmlock"},
        // Whose process may run: another host's, or this one's without a number.
        LockState{.name = "another_hosts",
                  .make =
                      [](const QString& lock) {
                        return writeLock(lock, "2147483646\ntavirel\nanother host\n");
                      },
                  .outcome = kHeld},
        LockState{.name = "unreadable_owner",
                  .make = [](const QString& lock) { return writeLock(lock, "x\n"); },
                  .outcome = kHeld}),
    [](const auto& info) { return std::string(info.param.name); });

// A lock that cannot be made is no lock held: the caller learns why at once.
TEST_F(SettingsFileLockTest, ALockInAFolderThatIsNoneFailsWithTheReason) {
  ASSERT_TRUE(writeLock(path("file"), "x"));
  SettingsFileLock lock(path("file") + "/Tavirel.ini.lock");
  EXPECT_EQ(lock.tryLock(1000ms), SettingsFileLock::Outcome::kFolderUnwritable);
  EXPECT_EQ(lock.error(), ENOTDIR);
}

}  // namespace

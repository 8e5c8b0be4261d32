#include "app/shell/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <utility>

#include "app/shell/internal/shellLog.h"

namespace {

// What the handler reads: a lock-free atomic, set before a handler is installed.
std::atomic<int> g_writeEnd{-1};

// Signal context, on whichever thread the signal reached: only sigaction, write and lock-free
// atomics, each safe there; errno is the interrupted code's and is given back. Only the signal
// that came goes back to its default: the others may be on their way with it.
void onTerminationSignal(int number) {
  const int interruptedErrno = errno;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  const auto byte = static_cast<unsigned char>(number);
  const int end = g_writeEnd.load();
  if (end >= 0) {
    // A failed write leaves nothing to do: the socket holds a byte already.
    [[maybe_unused]] const ssize_t written = write(end, &byte, 1);
  }
  errno = interruptedErrno;
}

bool isDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  Q_ASSERT(g_writeEnd.load() < 0);
  // Neither end blocks, so the handler never waits, and no program started from here gets one.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends_.data()) != 0) {
    qCDebug(shellLog) << "no socket pair for the termination signals:" << errno;
    ends_ = {-1, -1};
    return;
  }
  g_writeEnd = ends_[1];
  struct sigaction handler {};
  handler.sa_handler = onTerminationSignal;
  sigemptyset(&handler.sa_mask);
  for (const int number : kSignals) sigaddset(&handler.sa_mask, number);
  // Calls the signal interrupts on other threads go on as if it had not come.
  handler.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    // One the process was started with ignored, or that other code handles, is theirs.
    if (sigaction(kSignals[i], nullptr, &found_[i]) != 0 || !isDefault(found_[i])) continue;
    taken_[i] = sigaction(kSignals[i], &handler, nullptr) == 0;
  }
}

TerminationSignals::~TerminationSignals() {
  notifier_.reset();
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (!taken_[i]) continue;
    sigaction(kSignals[i], &found_[i], nullptr);
  }
  g_writeEnd = -1;
  for (const int end : ends_) {
    if (end >= 0) close(end);
  }
}

void TerminationSignals::watch(std::function<void(int signal)> end) {
  end_ = std::move(end);
  if (ends_[0] < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(ends_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { readArrived(); });
}

// The first byte names the signal. More come from the others of the three, which a session's
// end sends with it, or from the same one reaching two threads at once, before either handler
// had put its default back: one end is all they ask for.
void TerminationSignals::readArrived() {
  unsigned char number = 0;
  if (read(ends_[0], &number, 1) != 1) return;
  unsigned char more[16];
  while (read(ends_[0], more, sizeof more) > 0) {
  }
  notifier_->setEnabled(false);
  qCDebug(shellLog) << "ending for signal" << number;
  if (const std::function<void(int)> end = std::exchange(end_, nullptr)) end(number);
}

#pragma once

#include <signal.h>

#include <array>
#include <functional>
#include <memory>

class QSocketNotifier;

// The signals that end a desktop program from outside: SIGTERM at a logout or a shutdown,
// SIGINT from its terminal, SIGHUP when that terminal goes. Each is taken from its default,
// which ends the process on the spot, and handed to the thread that watches, which ends the
// application in order. The handler only writes the signal's number to a socket pair and puts
// that signal back to its default, so the same one again ends the process at once, as if
// unhandled, whatever the first one's end is doing. The others stay taken: a session's end
// sends SIGHUP right behind SIGTERM, and both ask for the one end. A signal the process was
// started with ignored (nohup, a background job) stays ignored. One object a process; it
// restores what it found when it goes.
class TerminationSignals {
 public:
  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // From a thread with an event loop, once the application can end: end runs there once, at the
  // first of the signals, also for one that came before this call, and never in signal context.
  void watch(std::function<void(int signal)> end);

 private:
  void readArrived();

  std::array<int, 2> ends_{-1, -1};  // the read end, the end the handler writes to
  std::array<bool, kSignals.size()> taken_{};
  std::array<struct sigaction, kSignals.size()> found_{};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(int)> end_;
};

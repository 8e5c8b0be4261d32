#pragma once

// Stands in for whoever plays the wave viewer's selection: records each play request and can
// announce a stop, as a player reaching the end would.

#include <QObject>

#include <vector>

namespace wavtest {

class PlayReceiver : public QObject {
  Q_OBJECT

 public:
  struct Request {
    bool play;
    int start;
    int end;
    bool operator==(const Request&) const = default;
  };

  std::vector<Request> requests;

  void stop() { emit signalStop(false); }

 signals:
  void signalStop(bool);

 public slots:
  void onPlay(bool play, int start, int end) { requests.push_back({play, start, end}); }
};

}  // namespace wavtest

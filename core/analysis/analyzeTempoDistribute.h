#pragma once

// Bars whose tempo moves far more than the song's other bars do: the tempo
// range of every bar, turned into standard scores over the song. The
// constructor runs the whole analysis.

#include <vector>

class CInfoSmf;

// Lowest and highest tempo inside one bar, in beats per minute.
struct tTempoMaxMin {
  double min = 0.0;
  double max = 0.0;
};

class analyzeTempoDistribute {
 public:
  // Appends the bar numbers whose tempo range scores above 55.
  analyzeTempoDistribute(const CInfoSmf& song, std::vector<int>& tempoDiffBars);
  virtual ~analyzeTempoDistribute() = default;

  // One record per bar up to the bar that takes the song's last tempo change.
  static void makeTempoMaxMinList(const CInfoSmf& song, std::vector<tTempoMaxMin>& out);
  static void calcTempoDeviation(const std::vector<tTempoMaxMin>& ranges,
                                 std::vector<double>& scores);
  static void makeTempoDiffBarList(const std::vector<double>& scores, std::vector<int>& bars);
};

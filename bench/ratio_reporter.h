// What every comparison benchmark ends with: the real time per iteration of each run, kept while the
// console reporter prints as usual, and the "ratio NAME X.XX" line of our time over the peer's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  // The time per iteration of the named run, or a negative value when it did not run.
  double TimeOf(const std::string& run) const {
    auto found = times.find(run);
    return found == times.end() ? -1.0 : found->second;
  }

  // Prints "ratio NAME X.XX" for the runs "ours/NAME" and "PEER/NAME" when both ran.
  void PrintRatio(const std::string& name, const std::string& peer) const {
    double ours = TimeOf("ours/" + name);
    double theirs = TimeOf(peer + "/" + name);
    if (ours < 0 || theirs <= 0) return;
    std::printf("ratio %s %.2f\n", name.c_str(), ours / theirs);
  }

 private:
  std::map<std::string, double> times;
};

}  // namespace bench

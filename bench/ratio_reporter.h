// What every comparison benchmark ends with: the time per iteration of each benchmark, kept while the
// console reporter prints, and the "ratio NAME X.XX" line of our time over the peer's.
//
// Three measures: the real time of each run, or, for benchmarks run several times (repetitions, best in a
// random interleaved order), the median of their processor times, which other work on the machine
// disturbs less, or the median of the times they report themselves (manual time: the processor time of
// child processes, for one); then the console shows only the medians. The console has no colours, so
// that every ratio line starts with "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  enum class Measure { RealTime, MedianProcessorTime, MedianManualTime };

  explicit RatioReporter(Measure measure = Measure::RealTime) : ConsoleReporter(OO_Tabular), measure(measure) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    if (measure == Measure::RealTime) {
      for (const Run& run : runs)
        if (run.run_type == Run::RT_Iteration && !run.error_occurred) times[NameOf(run)] = run.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
      return;
    }
    std::vector<Run> shown;
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median && !run.error_occurred)
        times[run.run_name.function_name] =
            measure == Measure::MedianManualTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
      if (median || run.error_occurred) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // A run's name and arguments, without the fixed iteration count and time type ("/iterations:5",
  // "/manual_time") that such runs are shown with, so that a ratio names each benchmark as it was
  // registered.
  static std::string NameOf(const Run& run) {
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    return name;
  }

  // The time per iteration of the named benchmark, or a negative value when it did not run.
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
  Measure measure;
  std::map<std::string, double> times;
};

// Runs every registered benchmark with its repetitions in a random order, so that ours and the peer's see
// the same changes in the machine's load, reporting to a reporter that takes median times.
inline void RunInterleaved(int argc, char** argv, RatioReporter& reporter) {
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace bench

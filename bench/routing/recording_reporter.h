#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace tarvo {

/// The console report, keeping each benchmark's processor time per iteration
/// (steadier than wall time on a shared machine); with repetitions, the
/// median of the repetitions.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The median comes after the repetitions it sums up.
            if (run.run_type == Run::RT_Iteration ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
                m_times[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    /// Processor time of a benchmark; 0 when it did not run.
    double Time(const std::string& name) const {
        const auto found = m_times.find(name);
        return found == m_times.end() ? 0 : found->second;
    }
    /// Time of one benchmark over another's; 0 when either did not run.
    double Ratio(const std::string& ours, const std::string& yardstick) const {
        const double below = Time(yardstick);
        return below == 0 ? 0 : Time(ours) / below;
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace tarvo

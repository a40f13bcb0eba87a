#pragma once
// The problems of one file as they are found, kept up to LevelLimits::kMaxReportedProblems; the
// rest are only counted, so that a broken file of any size makes a report of bounded length.

#include <string>
#include <vector>

#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit {

class ProblemReport {
public:
    void Add(std::string kind, std::string message) {
        ++total_;
        if (kept_.size() < LevelLimits::kMaxReportedProblems) kept_.push_back({std::move(kind), std::move(message)});
    }
    // Problems added so far, kept or not.
    std::size_t Total() const { return total_; }

    // The kept problems, then one "more" entry for those left out.
    std::vector<LevelProblem> Take() {
        std::vector<LevelProblem> out = std::move(kept_);
        if (const std::size_t left = total_ - out.size(); left > 0) {
            out.push_back(
                {"more", "and " + std::to_string(left) + (left == 1 ? " more problem" : " more problems"), left});
        }
        kept_.clear();
        total_ = 0;
        return out;
    }

private:
    std::vector<LevelProblem> kept_;
    std::size_t total_ = 0;
};

}  // namespace Orvane::Shardfit

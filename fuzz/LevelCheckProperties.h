#pragma once
// Properties of any report of the level check, shared by the level and catalogue check targets.

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Fuzz {

inline bool IsProblemKind(const std::string& kind) {
    static const char* const kinds[] = {"format", "limit",   "off-grid", "orientation", "outside", "overlap",
                                        "gap",    "outline", "corner",   "catalogue",   "more"};
    return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == k; });
}

// One file's report: of bounded length, known kinds, every line with a text, and a "more" entry
// only at the end, standing for at least one problem.
inline void CheckReport(const std::vector<Shardfit::LevelProblem>& problems) {
    Require(problems.size() <= Shardfit::LevelLimits::kMaxReportedProblems + 1,
            "a report keeps at most the limit and one \"more\"");
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const Shardfit::LevelProblem& p = problems[i];
        Require(IsProblemKind(p.kind), "every problem has a known kind");
        Require(!p.message.empty(), "every problem says what is wrong");
        if (p.kind == "more") {
            Require(i + 1 == problems.size() && i == Shardfit::LevelLimits::kMaxReportedProblems && p.count >= 1,
                    "\"more\" closes a full report and stands for the rest");
        } else {
            Require(p.count == 1, "a problem counts once");
        }
    }
}

}  // namespace Orvane::Fuzz

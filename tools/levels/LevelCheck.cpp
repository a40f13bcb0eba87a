#include "orvane/levels/LevelCheck.h"

#include <fstream>

#include "LevelGeometry.h"
#include "LevelShape.h"
#include "ProblemReport.h"

namespace Orvane::Shardfit {

std::string LevelLimits::Describe() {
    return "Limits: grid_size at most " + std::to_string(kMaxGridSize) + ", at most " + std::to_string(kMaxPieces) +
           " pieces, at most " + std::to_string(kMaxPointsPerPiece) + " triangle points per piece, nesting at most " +
           std::to_string(kMaxNesting) + " levels, files at most " + std::to_string(kMaxFileBytes) + " bytes (" +
           std::to_string(kMaxFileBytes >> 20) + " MiB).";
}

std::vector<LevelProblem> CheckLevelText(std::string_view text) {
    ProblemReport report;
    LevelShape shape;
    if (ReadLevelShape(text, report, shape)) {
        CheckLevelGeometry(shape, report);
    }
    return report.Take();
}

std::vector<LevelProblem> CheckLevelLimits(std::string_view text) {
    ProblemReport report;
    JsonNode root;
    // Faults of the text that are not limits leave the verdict to the reader that follows.
    if (ParseCheckedDocument(text, false, report, root)) {
        CheckDocumentLimits(root, report);
    }
    std::vector<LevelProblem> problems = report.Take();
    std::erase_if(problems, [](const LevelProblem& p) { return p.kind != "limit" && p.kind != "more"; });
    return problems;
}

std::string DescribeLevelProblems(const std::vector<LevelProblem>& problems) {
    std::string text;
    for (const LevelProblem& p : problems) {
        text += (text.empty() ? "" : "; ") + p.message;
    }
    return text;
}


bool ReadCheckedFile(const std::filesystem::path& path, std::string& text, LevelProblem& problem) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
        if (!ec && bytes > LevelLimits::kMaxFileBytes) {
            problem = {"limit", "the file is " + std::to_string(bytes) + " bytes, more than the limit of " +
                                    std::to_string(LevelLimits::kMaxFileBytes) + " bytes"};
            return false;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = {"format", "cannot be read"};
        return false;
    }
    // Read little past the limit, so that a device or a growing file cannot make the read endless.
    text.clear();
    char buffer[1 << 16];
    while (in && text.size() <= LevelLimits::kMaxFileBytes) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        problem = {"format", "cannot be read"};
        return false;
    }
    if (text.size() > LevelLimits::kMaxFileBytes) {
        problem = {"limit", "the file goes on past the limit of " + std::to_string(LevelLimits::kMaxFileBytes) + " bytes"};
        text.clear();
        return false;
    }
    return true;
}

std::vector<FileProblem> CheckLevelFile(const std::filesystem::path& path) {
    std::vector<FileProblem> out;
    std::string text;
    LevelProblem unread;
    if (!ReadCheckedFile(path, text, unread)) {
        out.push_back({path.string(), std::move(unread)});
        return out;
    }
    for (LevelProblem& p : CheckLevelText(text)) {
        out.push_back({path.string(), std::move(p)});
    }
    return out;
}

}  // namespace Orvane::Shardfit

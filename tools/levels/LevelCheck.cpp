/*
 * Checks level texts and files against the size limits and the rules for shape and geometry, and
 * returns what it finds as a list of problems, empty when there are none. Each check of a text
 * tests its size first, so an oversized one is never parsed. The text is then read into a
 * document, its shape is taken from that, and the geometry is checked only if the shape could be
 * read. The limits can also be checked alone, or together with the full check on one shared
 * document. Files are read with a bound and then go through the same text check.
 */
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

namespace {

// The full check on a text within the size limit.
void CheckLevel(std::string_view text, const LevelParse::Document& doc, ProblemReport& report) {
    LevelShape shape;
    if (ReadLevelShape(text, doc, report, shape)) {
        CheckLevelGeometry(shape, report);
    }
}

// The limits on a text within the size limit.
std::vector<LevelProblem> CheckLimits(const LevelParse::Document& doc) {
    ProblemReport report;
    JsonNode root;
    // Faults of the text that are not limits leave the verdict to the reader that follows.
    if (CheckedRoot(doc, false, report, root)) {
        CheckDocumentLimits(root, report);
    }
    std::vector<LevelProblem> problems = report.Take();
    // Entries of kind "more" stay beside the limits, so the result can hold one even when other
    // kinds were filtered out.
    std::erase_if(problems, [](const LevelProblem& p) { return p.kind != "limit" && p.kind != "more"; });
    return problems;
}

}  // namespace

std::vector<LevelProblem> CheckLevelText(std::string_view text) {
    ProblemReport report;
    // When the size test fails it has already put its problem into report, so the return below
    // covers both cases.
    if (WithinSize(text, report)) CheckLevel(text, LevelParse::ReadDocument(text), report);
    return report.Take();
}

std::vector<LevelProblem> CheckLevelLimits(std::string_view text) {
    ProblemReport report;
    if (!WithinSize(text, report)) return report.Take();
    return CheckLimits(LevelParse::ReadDocument(text, false));
}

LevelChecks CheckLevelTextAndLimits(std::string_view text) {
    ProblemReport report;
    if (!WithinSize(text, report)) {
        LevelChecks checks;
        checks.problems = report.Take();
        // An oversized text is a limit problem and nothing else can be said about it, so both
        // lists hold the same entry.
        checks.limits = checks.problems;
        return checks;
    }
    // Read without the level rules, the document serves both checks.
    const LevelParse::Document doc = LevelParse::ReadDocument(text, false);
    CheckLevel(text, doc, report);
    return {report.Take(), CheckLimits(doc)};
}

// Joins the messages with "; " and gives an empty text for an empty list, the form in which the
// level generator takes its verdict.
std::string DescribeLevelProblems(const std::vector<LevelProblem>& problems) {
    std::string text;
    for (const LevelProblem& p : problems) {
        text += (text.empty() ? "" : "; ") + p.message;
    }
    return text;
}

// On true, text holds the whole file; on false, problem says why and text must not be used.
bool ReadCheckedFile(const std::filesystem::path& path, std::string& text, LevelProblem& problem) {
    std::error_code ec;
    // A regular file that is too large is refused by its size, before any of it is read. Pipes and
    // devices have no such size and are left to the bounded loop below, as is a file whose size
    // cannot be told.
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
    // The test comes before each read, so text passes the limit by at most one buffer of 64 KiB.
    // The last, shorter read ends the loop through the stream state, and gcount still gives its
    // bytes.
    while (in && text.size() <= LevelLimits::kMaxFileBytes) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets the eof and fail bits in the normal course, so only bad marks a real
    // read error.
    if (in.bad()) {
        problem = {"format", "cannot be read"};
        return false;
    }
    if (text.size() > LevelLimits::kMaxFileBytes) {
        problem = {"limit",
                   "the file goes on past the limit of " + std::to_string(LevelLimits::kMaxFileBytes) + " bytes"};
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
        // A file that cannot be read yields exactly one problem, under its own path like the
        // others.
        out.push_back({path.string(), std::move(unread)});
        return out;
    }
    for (LevelProblem& p : CheckLevelText(text)) {
        out.push_back({path.string(), std::move(p)});
    }
    return out;
}

}  // namespace Orvane::Shardfit

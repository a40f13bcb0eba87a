// shardfit-generate: writes a batch of generated level files.
//
// The worker runs on its own thread; this main loop polls it as the game's main thread would,
// drawing a progress bar on stderr, and reports the files when the worker has stopped.

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "orvane/generator/PuzzleCreatorWorker.h"
#include "orvane/levels/LevelCheck.h"

using namespace Orvane::Generator;

namespace {

using Orvane::Generator::PuzzleCreatorWorker;

// Larger boards take minutes per level and make unplayable puzzles.
constexpr std::int32_t kMaxPieces = 1000;

// Filled by CLI11 and then tested by Validate before anything is created on disk. The seed and
// timestamp of 0 are not markers for "not given"; main asks the options themselves how often they
// occurred, so an explicit 0 counts.
struct Settings {
    std::int32_t levels = 1;
    std::int32_t minShapes = 5;
    std::int32_t maxShapes = 10;
    std::string prefix = "level";
    std::string out;
    bool overwrite = false;
    std::uint64_t seed = 0;
    std::uint64_t timestamp = 0;
    bool unchecked = false;
    bool verbose = false;
};

// Empty when the settings can work, else the reason.
std::string Validate(const Settings& s) {
    // The first failing rule decides the message. Negative numbers are tested ahead of the minimum
    // of 2 so that they get a message of their own.
    if (s.levels < 1) return "--levels must be at least 1 (got " + std::to_string(s.levels) + ")";
    if (s.minShapes < 0) return "--min-shapes must not be negative (got " + std::to_string(s.minShapes) + ")";
    if (s.maxShapes < 0) return "--max-shapes must not be negative (got " + std::to_string(s.maxShapes) + ")";
    if (s.minShapes < 2) {
        return "--min-shapes must be at least 2: a board cut for fewer pieces has no pieces (got " +
               std::to_string(s.minShapes) + ")";
    }
    // The minimum may be one above the maximum: with --max-shapes 10, a minimum of 11 passes and
    // 12 is refused.
    if (s.minShapes > s.maxShapes + 1) {
        return "--min-shapes " + std::to_string(s.minShapes) + " is greater than --max-shapes " +
               std::to_string(s.maxShapes) + " + 1";
    }
    if (s.maxShapes > kMaxPieces) return "--max-shapes must be at most " + std::to_string(kMaxPieces);
    if (s.prefix.empty()) return "--prefix must not be empty";
    // The prefix becomes part of a file name inside the output folder, so both kinds of separator
    // are refused on every platform, and a zero byte too, since it would cut the name short in
    // system calls.
    if (s.prefix.find_first_of("/\\") != std::string::npos || s.prefix.find('\0') != std::string::npos) {
        return "--prefix must be a file name, without a path separator (got \"" + s.prefix + "\")";
    }
    if (s.prefix.find("..") != std::string::npos) return "--prefix must not contain \"..\" (got \"" + s.prefix + "\")";
    if (s.out.empty()) return "--out must not be empty";
    return {};
}

// Draws one state of the bar. On a terminal the carriage return overwrites the previous bar;
// elsewhere each state gets a line of its own, which keeps log files readable.
void DrawProgress(float progress, std::int32_t levels, bool tty) {
    constexpr int kWidth = 30;
    const float clamped = progress < 0 ? 0 : (progress > 1 ? 1 : progress);
    // Adding 0.5 before the cast rounds to the nearest whole number. For progress 0.5 of 3 levels,
    // 15.5 is cut to 15 marks and 2.0 to 2 levels. The clamp above keeps both bar lengths between
    // 0 and 30, as a negative one would turn into a huge size.
    const int filled = int(clamped * kWidth + 0.5f);
    const int done = int(clamped * float(levels) + 0.5f);
    std::string bar(std::size_t(filled), '#');
    bar.append(std::size_t(kWidth - filled), '-');
    std::fprintf(stderr, "%s[%s] %d/%d levels%s", tty ? "\r" : "", bar.c_str(), done, levels, tty ? "" : "\n");
    std::fflush(stderr);
}

}  // namespace

// Exits with 2 for settings or an output folder that cannot work, 1 when the run fails part way,
// and 0 when it completes. Flags that cannot be parsed end in CLI11's own codes.
int main(int argc, char** argv) {
    CLI::App app{"Generates Shardfit level files"};
    Settings s;
    app.add_option("--levels", s.levels, "Number of level files to write")->capture_default_str();
    app.add_option("--min-shapes", s.minShapes, "Fewest pieces per level")->capture_default_str();
    app.add_option("--max-shapes", s.maxShapes, "Most pieces per level (inclusive)")->capture_default_str();
    app.add_option("--prefix", s.prefix, "Base of the file names: P.json, P_1.json, ...")->capture_default_str();
    app.add_option("--out", s.out, "Output folder (created when missing)")->required();
    app.add_flag("--overwrite", s.overwrite,
                 "Fixed names, replacing existing files; otherwise existing files are kept");
    auto* seedOption = app.add_option("--seed", s.seed, "Seed of the random source (default: random, printed)");
    auto* timeOption =
        app.add_option("--timestamp", s.timestamp, "Level timestamp in milliseconds since 1970 (default: now)");
    // The check is on unless --unchecked is given, so the value is not consulted later; the flag
    // is there to be accepted and to clash with --unchecked.
    bool checkFlag = false;
    app.add_flag("--check", checkFlag,
                 "Validate every level before writing it and draw it again when it fails (the default; kept for "
                 "scripts that ask for it)");
    app.add_flag("--unchecked", s.unchecked,
                 "Write the levels as the algorithm draws them, without the check: only boards that cannot be "
                 "closed are drawn again, and a level the check would refuse can be written")
        ->excludes("--check");
    app.add_flag("--verbose", s.verbose, "On a failed run, print the stack trace of the failure too");
    CLI11_PARSE(app, argc, argv);

    if (const std::string problem = Validate(s); !problem.empty()) {
        std::cerr << "shardfit-generate: " << problem << '\n';
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(s.out, ec);
    // Whether the folder is there now decides, not the result of creating it, so a folder that
    // existed before is fine and a plain file of that name is refused.
    if (!std::filesystem::is_directory(s.out, ec)) {
        std::cerr << "shardfit-generate: cannot create the output folder " << s.out << '\n';
        return 2;
    }
    if (seedOption->count() == 0) {
        // The device gives 32 bits a call. The shift leaves the low half zero, so the exclusive or
        // simply puts the second number there.
        std::random_device device;
        s.seed = (std::uint64_t(device()) << 32) ^ device();
    }
    // Printed and flushed before the work starts, so the seed is known even if the run is
    // interrupted. Repeating a run also takes the same counts and piece range.
    std::cout << "seed " << s.seed << " (repeat with --seed " << s.seed << ")\n" << std::flush;

    // Slashes at the end are dropped, so levels/ and levels name the same folder in the paths
    // printed later. A lone / is kept, since dropping it would leave an empty name.
    std::string folder = s.out;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    auto made = Orvane::Worker::Make<PuzzleCreatorWorker>(s.levels, s.minShapes, s.maxShapes, s.prefix, folder,
                                                          s.overwrite, std::make_shared<SeededPuzzleRandom>(s.seed));
    PuzzleCreatorWorker& worker = *made;
    if (timeOption->count() > 0) {
        // A double holds whole numbers exactly up to 2^53, far above present times in
        // milliseconds. The lambda keeps its own copy, so each level of the run gets the same
        // time.
        const double fixed = double(s.timestamp);
        worker.SetTimeSource([fixed] { return fixed; });
    }
    if (!s.unchecked) {
        // The worker gets the problems as one text, which is empty for a level without any. Like
        // the time source, this is set before StartWorker, while no second thread is using the
        // worker.
        worker.SetLevelCheck([](const std::string& text) {
            return Orvane::Shardfit::DescribeLevelProblems(Orvane::Shardfit::CheckLevelText(text));
        });
    }

    const bool tty = isatty(fileno(stderr)) != 0;
    worker.StartWorker();
    // No real progress is negative, so the first pass draws the bar even at 0. After that only a
    // change draws, which spares a log file fifty equal lines a second.
    float shown = -1;
    while (!worker.Stopped()) {
        const float progress = worker.Progress();
        if (progress != shown || shown < 0) {
            DrawProgress(progress, s.levels, tty);
            shown = progress;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The written levels and the error are read only after the join, when the worker's thread can
    // no longer change them. The bar is drawn once more because progress may have moved between
    // the last poll and the stop.
    worker.Join();
    DrawProgress(worker.Progress(), s.levels, tty);
    if (tty) std::fputc('\n', stderr);

    std::int32_t unclosed = 0, refused = 0;
    for (const auto& level : worker.WrittenLevels()) {
        std::cout << "wrote " << level.path << " (" << level.pieces << " pieces";
        if (level.redraws > 0) std::cout << ", " << level.redraws << (level.redraws == 1 ? " redraw" : " redraws");
        std::cout << ")\n";
        // The sums cover the levels that were written; redraws of a level at which the run failed
        // are not among them.
        unclosed += level.unclosedRedraws;
        refused += level.refusedRedraws;
    }
    std::cout << "boards drawn again because they could not be closed: " << unclosed << '\n';
    if (!s.unchecked) std::cout << "levels drawn again because they failed the check: " << refused << '\n';
    if (worker.error) {
        std::cout.flush();
        // The message says what failed; the stack trace below it ("  at " lines) is for whoever
        // debugs the generator.
        std::string message;
        bool traced = false;
        std::istringstream lines(*worker.error);
        for (std::string line; std::getline(lines, line);) {
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test.
            const bool frame = line.rfind("  at ", 0) == 0;
            traced = traced || frame;
            // Every kept line ends in a newline, so blank lines around dropped frames would pile
            // up at the end; the loop below trims them down to a single newline.
            if (s.verbose || !frame) message += line + '\n';
        }
        while (!s.verbose && message.size() > 1 && message[message.size() - 2] == '\n') message.pop_back();
        std::cerr << "shardfit-generate: the run failed after " << worker.WrittenLevels().size() << " of " << s.levels
                  << " levels; files already written are kept.\n"
                  << message;
        if (!s.verbose && traced) std::cerr << "(--verbose shows the stack trace)\n";
        return 1;
    }
    return 0;
}

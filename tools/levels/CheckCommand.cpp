// `check PATH...`: one line per problem on stdout (at most LevelLimits::kMaxReportedProblems per
// file, then the count of the rest), a note per file that is neither a level nor a catalogue, and a
// closing summary line; exit code 1 when there is any problem.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit::LevelTools {

void AddCheckCommand(CLI::App& app, int& exitCode) {
    auto* command = app.add_subcommand(
        "check",
        "Validate level files and catalogues (a folder is searched for *.json; a file whose root has "
        "\"bundles\" is a catalogue, and every level it lists is checked with it; other JSON files are "
        "skipped with a note; a summary line ends the run)");
    command->footer(
        LevelLimits::Describe() + " A file beyond a limit is reported and the other files are still checked. At most " +
        std::to_string(LevelLimits::kMaxReportedProblems) + " problem lines per file, then the count of the rest.");
    auto paths = std::make_shared<std::vector<std::string>>();
    command->add_option("paths", *paths, "Level files, catalogues or folders")->required();
    command->callback([paths, &exitCode] {
        const CheckRun run = CheckPaths(std::vector<std::filesystem::path>(paths->begin(), paths->end()));
        // Problems of the catalogues and their levels first, then the other files in order.
        for (const FileProblem& p : run.problems) std::cout << p.Line() << '\n';
        for (const std::string& note : run.notes) std::cout << note << '\n';
        std::cout << run.Summary() << '\n';
        std::cout.flush();
        if (run.ProblemCount() > 0) exitCode = 1;
    });
}

}  // namespace Orvane::Shardfit::LevelTools

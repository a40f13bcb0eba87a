// `check PATH...`: one line per problem on stdout (at most LevelLimits::kMaxReportedProblems per
// file, then the count of the rest), exit code 1 when there is any.

#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit::LevelTools {

void AddCheckCommand(CLI::App& app, int& exitCode) {
    auto* command = app.add_subcommand(
        "check", "Validate level files and catalogues (a folder is searched for *.json; a file whose root has "
                 "\"bundles\" is a catalogue, and every level it lists is checked too)");
    command->footer(LevelLimits::Describe() + " A file beyond a limit is reported and the other files are still checked. At most " +
                    std::to_string(LevelLimits::kMaxReportedProblems) + " problem lines per file, then the count of the rest.");
    auto paths = std::make_shared<std::vector<std::string>>();
    command->add_option("paths", *paths, "Level files, catalogues or folders")->required();
    // The callback runs when the app parses its arguments, after this function has returned. The
    // shared pointer it holds by value keeps the list alive until then, while exitCode is held by
    // reference and must outlive the parsing.
    command->callback([paths, &exitCode] {
        std::size_t problems = 0;
        for (const std::string& path : *paths) {
            for (const FileProblem& p : CheckPath(path)) {
                std::cout << p.Line() << '\n';
                // Sums the counts the problems carry, so the total can be higher than the number
                // of lines printed.
                problems += p.problem.count;
            }
        }
        std::cout.flush();
        if (problems > 0) {
            std::cerr << problems << (problems == 1 ? " problem\n" : " problems\n");
            // Written only when there is a problem; otherwise the caller's starting value stands
            // as the exit code.
            exitCode = 1;
        }
    });
}

}  // namespace Orvane::Shardfit::LevelTools

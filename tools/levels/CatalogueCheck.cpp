// The catalogue walk: the catalogue through the game's own loader, the shipped layout's rules, and
// every level it lists; and the choice between catalogue and level for a path.

#include <algorithm>
#include <functional>
#include <set>

#include "LevelShape.h"
#include "ProblemReport.h"
#include "orvane/engine/Log.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/LevelParse.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit {

namespace {

// Accepts ASCII lower case, digits and underscores, whatever the locale: pack_01 passes, while
// Pack-1 and the empty id do not.
bool IsPackId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
}

}  // namespace

namespace {

// The same file however a batch names it.
std::filesystem::path Canonical(const std::filesystem::path& path) {
    // Resolves links and dots as far as the path exists, so a/../b.json and b.json become one key
    // in the sets of CheckPaths. If that fails, the dots are at least removed by text alone.
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

// The catalogue's check on its text; `onLevel` hears of every listed level that is checked.
std::vector<FileProblem> CheckCatalogueFileText(const std::filesystem::path& path, std::string_view text,
                                                const std::function<void(const std::filesystem::path&)>& onLevel) {
    // Listed levels are relative to the catalogue's own folder, not to the working directory.
    const std::filesystem::path folder = path.parent_path();
    CatalogueLevels levels;
    levels.exists = [&](const std::string& relative) {
        std::error_code ec;
        return std::filesystem::is_regular_file(folder / relative, ec);
    };
    levels.check = [&](const std::string& relative) {
        // Called with the same joined path that is checked next, so the caller can note it as
        // done. It is empty when a single catalogue is checked, hence the test.
        if (onLevel) onLevel(folder / relative);
        return CheckLevelFile(folder / relative);
    };
    return CheckCatalogueText(text, path.string(), levels);
}

}  // namespace

std::vector<FileProblem> CheckCatalogueFile(const std::filesystem::path& path) {
    std::string text;
    LevelProblem unread;
    if (!ReadCheckedFile(path, text, unread)) {
        return {{path.string(), std::move(unread)}};
    }
    return CheckCatalogueFileText(path, text, nullptr);
}

// Works on text alone and reaches the levels through the two callbacks. The loader speaks first,
// then the layout rules walk bundles, packs and files, and at the end the levels found on the way
// are checked.
std::vector<FileProblem> CheckCatalogueText(std::string_view text, const std::string& name,
                                            const CatalogueLevels& levels) {
    std::vector<FileProblem> out;
    ProblemReport report;
    auto add = [&](std::string message) { report.Add("catalogue", std::move(message)); };
    // Puts the catalogue's own problems ahead of those of its levels, though the levels' ones wait
    // in out. It empties both, so it may run only once, as the last step.
    auto finish = [&] {
        std::vector<FileProblem> all;
        for (LevelProblem& p : report.Take()) all.push_back({name, std::move(p)});
        all.insert(all.end(), std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
        return all;
    };
    const auto& exists = levels.exists;
    JsonNode root;
    // Kept apart from report, because the loader complains about broken text as well and the same
    // fault would show up twice.
    ProblemReport parse;
    const bool parsed = ParseCheckedDocument(text, false, parse, root);
    {
        // The loader takes the document read here, which is the one it would read: a text too deep
        // or not JSON it would not read either. Only a text over the size limit it reads itself.
        CaptureSink capture;
        // No document tells the loader that the text could not be parsed, so that it gives its own
        // message for that.
        const std::optional<JsonNode> document = parsed ? std::optional<JsonNode>(root) : std::nullopt;
        const bool tooLarge = text.size() > LevelLimits::kMaxFileBytes;
        const auto bundles = tooLarge ? LoadCatalogue(text, exists) : LoadCatalogue(document, exists);
        // Each error the loader logs becomes a problem, even when it still returns bundles. A
        // refusal without a logged error gets a general line, so it cannot pass unnoticed.
        std::vector<std::string> lines = capture.Texts(LogLevel::Error);
        if (!bundles && lines.empty()) lines.emplace_back("the game's catalogue loader refuses it");
        for (std::string& line : lines) add(std::move(line));
    }
    // Rules of the shipped layout beyond what the loader needs.
    // What is wrong with the text itself the loader has said; only a limit is news.
    for (LevelProblem& p : parse.Take()) {
        if (p.kind == "limit") report.Add(std::move(p.kind), std::move(p.message));
    }
    const JsonNode bundles = root["bundles"];
    if (!parsed || !bundles.IsArray()) {
        return finish();
    }
    // Shared by all bundles and packs, so a level in two different packs counts as listed twice as
    // well.
    std::set<std::string> listed;
    std::vector<std::string> present;
    if (bundles.Count() == 0) add("bundles: there are no bundles");
    for (std::size_t b = 0; b < bundles.Count(); ++b) {
        const JsonNode packs = bundles.At(b)["packs"];
        const std::string at = "bundles[" + std::to_string(b) + "]";
        // Values of the wrong type are stepped over here and further down, since these rules only
        // add to the loader's.
        if (!packs.IsArray()) continue;
        if (packs.Count() == 0) add(at + ".packs: the bundle has no packs");
        for (std::size_t p = 0; p < packs.Count(); ++p) {
            const JsonNode pack = packs.At(p);
            const std::string packAt = at + ".packs[" + std::to_string(p) + "]";
            if (!pack.IsObject()) continue;
            // A missing packId, or one that is no string, becomes the empty id, which the next
            // line refuses.
            const std::string id = pack["packId"].IsString() ? pack["packId"].AsString() : "";
            if (!IsPackId(id)) add(packAt + ".packId: \"" + id + "\" is not lower case with underscores");
            const JsonNode files = pack["levelFiles"];
            if (!files.IsArray()) continue;
            if (files.Count() == 0) add(packAt + ".levelFiles: the pack has no levels");
            for (std::size_t l = 0; l < files.Count(); ++l) {
                const JsonNode file = files.At(l);
                const std::string fileAt = packAt + ".levelFiles[" + std::to_string(l) + "]";
                if (!file.IsString()) continue;
                const std::string relative = file.AsString();
                const std::string prefix = "levels/" + id + "/";
                // For the pack easy, levels/easy/3.json passes and levels/hard/3.json does not.
                // The dots are looked for as well because levels/easy/../x.json has the right
                // prefix and still leaves the folder. A path refused here goes on to the tests
                // below, so an existing level is checked all the same.
                if (relative.compare(0, prefix.size(), prefix) != 0 || relative.find("..") != std::string::npos) {
                    add(fileAt + ": \"" + relative + "\" is not under " + prefix);
                }
                // Each repeat is reported, but only the first mention can reach present, so no
                // level is checked twice for one catalogue.
                if (!listed.insert(relative).second) {
                    add(fileAt + ": \"" + relative + "\" is listed more than once");
                } else if (exists(relative)) {
                    present.push_back(relative);
                }
            }
        }
    }
    for (const std::string& relative : present) {
        for (FileProblem& p : levels.check(relative)) out.push_back(std::move(p));
    }
    return finish();
}

// The path may also be a folder, as CheckPaths handles both.
std::vector<FileProblem> CheckPath(const std::filesystem::path& path) { return CheckPaths({path}).problems; }

}  // namespace Orvane::Shardfit

namespace Orvane::Shardfit {

CheckedFileKind RecogniseFile(std::string_view text) {
    ProblemReport ignored;  // what is wrong with the text the check of its kind says
    JsonNode root;
    // Text that cannot be parsed counts as a level, so that the level check reports what is wrong
    // with it; as Neither it would only get a note and the run would pass.
    if (!ParseCheckedDocument(text, false, ignored, root)) return CheckedFileKind::Level;
    if (!root.IsObject()) return CheckedFileKind::Neither;
    // Tested ahead of the level keys, so a root that has both kinds is a catalogue. For a level a
    // single one of the three keys is enough, and what else it lacks is left to its check.
    if (root.HasKey("bundles")) return CheckedFileKind::Catalogue;
    for (const char* key : {"timestamp", "grid_size", "polygons"})
        if (root.HasKey(key)) return CheckedFileKind::Level;
    return CheckedFileKind::Neither;
}

std::size_t CheckRun::ProblemCount() const {
    std::size_t n = 0;
    // One entry can stand for several problems, so the counts are added up: entries counting 1, 1
    // and 7 make 9, not 3.
    for (const FileProblem& p : problems) n += p.problem.count;
    return n;
}

// Gives "1 level checked, no problems" for a lone level, and "12 levels and 1 catalogue checked, 2
// problems" for a larger run.
std::string CheckRun::Summary() const {
    auto counted = [](std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); };
    std::string line = counted(levels, "level");
    if (catalogues > 0) line += " and " + counted(catalogues, "catalogue");
    const std::size_t n = ProblemCount();
    return line + " checked, " + (n == 0 ? std::string("no problems") : counted(n, "problem"));
}

CheckRun CheckPaths(const std::vector<std::filesystem::path>& paths) {
    // Keeps the text from the reading pass to the checking pass, so each named file is read once
    // and is recognised and checked on the same content. When reading failed, unread holds the
    // reason instead.
    struct File {
        std::filesystem::path path;
        CheckedFileKind kind = CheckedFileKind::Level;
        std::string text;
        bool read = false;
        LevelProblem unread;
    };
    // Every file of the batch in the order named (a folder's files sorted), each once.
    std::vector<File> files;
    std::set<std::filesystem::path> named;
    auto add = [&](const std::filesystem::path& path) {
        // The key is the canonical path, but the spelling first given is what the problem lines
        // will show.
        if (named.insert(Canonical(path)).second) files.push_back({path});
    };
    CheckRun run;
    for (const std::filesystem::path& path : paths) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
                // The extension matters only inside folders; a file named directly is taken
                // whatever it is called.
                if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path());
            }
            // A directory is iterated in no particular order, so sorting makes the output the same
            // from run to run.
            std::sort(found.begin(), found.end());
            for (const auto& file : found) add(file);
        } else if (!std::filesystem::exists(path, ec)) {
            run.problems.push_back({path.string(), {"format", "does not exist"}});
        } else {
            add(path);
        }
    }
    // All files are read before any is checked, because a catalogue named last still has to come
    // before the levels named ahead of it.
    for (File& file : files) {
        file.read = ReadCheckedFile(file.path, file.text, file.unread);
        if (file.read) file.kind = RecogniseFile(file.text);
    }
    // Catalogues first, so that the levels they list are checked with them and not again.
    std::set<std::filesystem::path> checkedLevels;
    auto take = [&](std::vector<FileProblem> problems) {
        for (FileProblem& p : problems) run.problems.push_back(std::move(p));
    };
    for (File& file : files) {
        if (!file.read || file.kind != CheckedFileKind::Catalogue) continue;
        ++run.catalogues;
        take(CheckCatalogueFileText(file.path, file.text, [&](const std::filesystem::path& level) {
            // A level listed by two catalogues is checked with each of them but counted once.
            if (checkedLevels.insert(Canonical(level)).second) ++run.levels;
        }));
    }
    for (File& file : files) {
        if (!file.read) {
            run.problems.push_back({file.path.string(), std::move(file.unread)});
        } else if (file.kind == CheckedFileKind::Neither) {
            // A note does not count as a problem, so skipped files leave the result of the run
            // alone.
            run.notes.push_back(file.path.string() + ": skipped, neither a level nor a catalogue");
        } else if (file.kind == CheckedFileKind::Level && checkedLevels.insert(Canonical(file.path)).second) {
            // Reached only for a level that no catalogue of this run covered; the insert in the
            // condition makes that test and marks the level in one go.
            ++run.levels;
            for (LevelProblem& p : CheckLevelText(file.text))
                run.problems.push_back({file.path.string(), std::move(p)});
        }
    }
    return run;
}

}  // namespace Orvane::Shardfit

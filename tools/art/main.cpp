// shardfit-art: draws the board pictures, the icons and the tint palette.
//
//   shardfit-art --out DIR              DIR/textures/<pack>/<NN>.png, DIR/textures/covers/<pack>.png,
//                                       DIR/icons/<name>.png, DIR/palette.json
//   shardfit-art --out DIR --only ID    just the named packs' pictures or icons (repeatable)
//   shardfit-art --review DIR           per pack a sheet of its pictures at 128 px, the pictures as
//                                       shipped, a contact sheet of the first levels, the tone shares

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "art/Artwork.h"
#include "art/Png.h"
#include "art/Review.h"

namespace {

using namespace Orvane::Shardfit::Art;
namespace fs = std::filesystem;

// Callers act on false by returning 1 from main, so the message naming the path is printed here,
// once, before the run ends.
bool Save(const fs::path& path, const std::vector<std::uint8_t>& png) {
    if (WriteFile(path.string(), png)) return true;
    std::fprintf(stderr, "shardfit-art: cannot write %s\n", path.string().c_str());
    return false;
}

// Three channels go out, so any alpha in a review sheet is dropped.
bool Save(const fs::path& path, const Canvas& canvas) {
    return Save(path, EncodePng(canvas.Width(), canvas.Height(), 3, canvas.ToRgb8()));
}

// Success is judged by the error code, because create_directories also returns false when the
// folder is already there, which is fine here.
bool MakeFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (!ec) return true;
    std::fprintf(stderr, "shardfit-art: cannot make %s: %s\n", path.string().c_str(), ec.message().c_str());
    return false;
}

// One drawing: a level's picture (with the pack's cover for the first level) or an icon.
struct Job {
    // Just one of `picture` and `icon` is set, and its test decides the branch taken in every pass
    // over the jobs. Both point into tables that live for the whole run.
    const Picture* picture = nullptr;
    int level = 0;
    const Icon* icon = nullptr;
    // `cover` stays empty except for level 0 of a picture; the writing pass relies on that to
    // decide whether there is a cover to save.
    std::vector<std::uint8_t> png, cover;
    std::optional<Canvas> small, large;  // for the review: 128 px, and the first level as drawn
    ToneShares tones;
};

}  // namespace

// Parses the options, checks the names, draws on worker threads, then writes from this thread
// alone. Returns 0 when done, 1 when a folder or file cannot be written and 2 when there is
// nothing to do or a name is unknown; the parse macro returns its own code for bad options or
// help.
int main(int argc, char** argv) {
    CLI::App app{"Draws Shardfit's board pictures, icons and piece tints from fixed seeds."};
    std::string out, review;
    std::vector<std::string> only;
    int levels = kLevelsPerPack;
    app.add_option("--out", out, "folder that receives textures/, icons/ and palette.json");
    app.add_option("--only", only, "draw just these pack ids or icon names (and no palette)");
    app.add_option("--levels", levels,
                   "draw only the first N levels of each pack (looking at them; implies no palette)")
        ->check(CLI::Range(1, kLevelsPerPack));
    app.add_option("--review", review, "folder that receives the sheets, the pictures as shipped and the tone shares");
    CLI11_PARSE(app, argc, argv);
    if (out.empty() && review.empty()) {
        std::fprintf(stderr, "shardfit-art: nothing to do: give --out DIR and/or --review DIR\n%s", app.help().c_str());
        return 2;
    }
    std::set<std::string> wanted(only.begin(), only.end());
    // Pack ids and icon names share one set, as `--only` takes either. Checking before anything is
    // drawn makes a mistyped name fail at once instead of silently drawing nothing.
    std::set<std::string> known;
    for (const Picture& p : Pictures()) known.insert(p.packId);
    for (const Icon& i : Icons()) known.insert(i.name);
    for (const std::string& name : wanted) {
        if (!known.count(name)) {
            std::fprintf(stderr, "shardfit-art: no picture or icon is called \"%s\"\n", name.c_str());
            return 2;
        }
    }
    // No `--only` at all means everything is chosen.
    const auto chosen = [&](const char* name) { return wanted.empty() || wanted.count(name) > 0; };

    const auto start = std::chrono::steady_clock::now();
    std::vector<Job> jobs;
    // `--levels` shortens the packs but not the icons: with 3 levels and no `--only`, the twelve
    // packs give 36 picture jobs and every icon is still drawn.
    for (const Picture& p : Pictures())
        if (chosen(p.packId))
            for (int level = 0; level < levels; ++level) jobs.push_back({&p, level, nullptr, {}, {}, {}, {}, {}});
    for (const Icon& i : Icons())
        if (chosen(i.name)) jobs.push_back({nullptr, 0, &i, {}, {}, {}, {}, {}});
    // Each drawing depends on nothing but its own seed, so they run side by side; every result has
    // its own slot, and the files are written in order afterwards. Only the encoded bytes (and the
    // small copies a review needs) are kept: 360 canvases in floats would take gigabytes.
    const bool reviewing = !review.empty();
    // Hands each index to exactly one worker, so no two threads touch the same job and no lock is
    // needed. `jobs` must not grow from here on, or the references held by the workers would
    // dangle.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < jobs.size(); k = next++) {
            Job& job = jobs[k];
            if (job.icon) {
                const Canvas c = job.icon->draw(kIconSize);
                job.png = EncodePng(c.Width(), c.Height(), 4, c.ToRgba8());
                if (reviewing) job.large = c;
                continue;
            }
            const Canvas c = job.picture->draw(kPictureSize, job.level);
            job.png = EncodePicture(c);
            // The cover is scaled from the full-precision canvas and gets a palette of its own,
            // instead of inheriting the one chosen for the large picture.
            if (job.level == 0) job.cover = EncodePicture(c.Resized(kCoverSize, kCoverSize));
            if (reviewing) {
                job.small = c.Resized(128, 128);
                // Measured on the small copy, so this has to follow the line that fills it.
                // Averaging down also keeps single stray pixels from counting as dark or light
                // areas.
                job.tones = MeasureTones(*job.small);
                if (job.level == 0) job.large = c;
            }
        }
    };
    // hardware_concurrency may return 0 when it cannot tell; the clamp turns that into one worker.
    // The upper bound also limits how many full canvases exist at once while drawing.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    // Counting starts at 1 because this thread is a worker too: four workers mean three extra
    // threads.
    for (unsigned i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    // The results are read without a lock below, which is only valid once every worker has been
    // joined.
    for (std::thread& t : threads) t.join();

    std::size_t pictures = 0, icons = 0;
    if (!out.empty()) {
        const fs::path root(out);
        if (!MakeFolder(root / "textures" / "covers") || !MakeFolder(root / "icons")) return 1;
        for (const Job& job : jobs) {
            if (job.icon) {
                if (!Save(root / "icons" / (std::string(job.icon->name) + ".png"), job.png)) return 1;
                continue;
            }
            const fs::path path = root / PicturePath(job.picture->packId, job.level);
            if (!MakeFolder(path.parent_path()) || !Save(path, job.png)) return 1;
            if (!job.cover.empty() && !Save(root / CoverPath(job.picture->packId), job.cover)) return 1;
        }
        // A partial run leaves an existing palette.json alone.
        if (wanted.empty() && levels == kLevelsPerPack) {
            const std::string json = PaletteJson();
            if (!WriteFile((root / "palette.json").string(), std::vector<std::uint8_t>(json.begin(), json.end()))) {
                std::fprintf(stderr, "shardfit-art: cannot write %s\n", (root / "palette.json").string().c_str());
                return 1;
            }
        }
    }
    if (reviewing) {
        const fs::path root(review);
        if (!MakeFolder(root)) return 1;
        // These lists and `sheets` hold pointers into `jobs`, so the jobs must stay unchanged
        // until the last sheet is saved. The optionals dereferenced below were filled by the
        // workers because `reviewing` was set.
        std::vector<ReviewItem> items, iconItems;
        std::map<std::string, std::vector<const Canvas*>> sheets;
        std::string tones = "pack               dark min  dark max  light min  light max\n";
        std::map<std::string, std::pair<ToneShares, ToneShares>> range;  // per pack: min, max
        for (const Job& job : jobs) {
            if (job.icon) {
                iconItems.push_back({job.icon->name, &*job.large, true});
                continue;
            }
            const std::string pack = job.picture->packId;
            char name[64];
            std::snprintf(name, sizeof name, "%s_%02d.png", pack.c_str(), job.level + 1);
            if (!Save(root / name, job.png)) return 1;
            if (job.level == 0) items.push_back({job.picture->packId, &*job.large, false});
            sheets[pack].push_back(&*job.small);
            // The first job of a pack seeds both minimum and maximum; later ones widen them. Dark
            // shares of 0.10, 0.04 and 0.07 end as 0.04 and 0.10.
            auto [it, fresh] = range.try_emplace(pack, job.tones, job.tones);
            if (!fresh) {
                it->second.first = {std::min(it->second.first.dark, job.tones.dark),
                                    std::min(it->second.first.light, job.tones.light)};
                it->second.second = {std::max(it->second.second.dark, job.tones.dark),
                                     std::max(it->second.second.light, job.tones.light)};
            }
        }
        for (const auto& [pack, canvases] : sheets)
            if (!Save(root / (pack + "_sheet.png"), Grid(canvases, 128, 6))) return 1;
        for (const auto& [pack, r] : range) {
            // The field widths line up with the header row above, so the two have to be changed
            // together.
            char line[160];
            std::snprintf(line, sizeof line, "%-18s %8.3f  %8.3f  %9.3f  %9.3f\n", pack.c_str(), r.first.dark,
                          r.second.dark, r.first.light, r.second.light);
            tones += line;
        }
        std::fputs(tones.c_str(), stdout);
        if (!WriteFile((root / "tones.txt").string(), std::vector<std::uint8_t>(tones.begin(), tones.end()))) return 1;
        // Copied, not moved, since the icons are needed again for their own sheet.
        items.insert(items.end(), iconItems.begin(), iconItems.end());
        if (!Save(root / "sheet.png", ContactSheet(items)) ||
            (!iconItems.empty() && !Save(root / "icons.png", ContactSheet(iconItems))))
            return 1;
    }
    for (const Job& job : jobs) (job.icon ? icons : pictures) += 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("shardfit-art: %zu pictures and %zu icons in %.2f s\n", pictures, icons, seconds);
    return 0;
}

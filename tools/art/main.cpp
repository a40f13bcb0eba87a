// shardfit-art: draws the board pictures, the icons and the tint palette.
//
//   shardfit-art --out DIR              DIR/textures/<pack>.png, DIR/icons/<name>.png, DIR/palette.json
//   shardfit-art --out DIR --only ID    just the named pictures or icons (repeatable)
//   shardfit-art --review DIR           a contact sheet and each picture at 512 and 128 px, for looking at

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "art/Artwork.h"
#include "art/Png.h"
#include "art/Review.h"

namespace {

using namespace Orvane::Shardfit::Art;
namespace fs = std::filesystem;

// The one flag picks both the channel count and the byte layout, because EncodePng reads `pixels`
// with the stride it is told. Without alpha the canvas is taken as opaque, which is how pictures
// and contact sheets are saved; icons keep their transparency.
std::vector<std::uint8_t> Encode(const Canvas& canvas, bool alpha) {
    return EncodePng(canvas.Width(), canvas.Height(), alpha ? 4 : 3, alpha ? canvas.ToRgba8() : canvas.ToRgb8());
}

// Reports the failure itself, so a caller only has to turn false into an exit code.
bool Save(const fs::path& path, const std::vector<std::uint8_t>& png) {
    if (WriteFile(path.string(), png)) return true;
    std::fprintf(stderr, "shardfit-art: cannot write %s\n", path.string().c_str());
    return false;
}

bool Save(const fs::path& path, const Canvas& canvas, bool alpha) { return Save(path, Encode(canvas, alpha)); }

// The error_code overload reports failure through `ec` instead of throwing. A folder that already
// exists is no error, so a rerun into the same place goes on.
bool MakeFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (!ec) return true;
    std::fprintf(stderr, "shardfit-art: cannot make %s: %s\n", path.string().c_str(), ec.message().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws Shardfit's board pictures, icons and piece tints from fixed seeds."};
    std::string out, review;
    std::vector<std::string> only;
    app.add_option("--out", out, "folder that receives textures/, icons/ and palette.json");
    app.add_option("--only", only, "draw just these pack ids or icon names (and no palette)");
    app.add_option("--review", review, "folder that receives a contact sheet and 512 / 128 px views");
    // The macro returns from main by itself on a bad option or --help.
    CLI11_PARSE(app, argc, argv);
    // Exit code 2 means a wrong command line; 1 is kept for folders and files that cannot be
    // written.
    if (out.empty() && review.empty()) {
        std::fprintf(stderr, "shardfit-art: nothing to do: give --out DIR and/or --review DIR\n%s", app.help().c_str());
        return 2;
    }
    std::set<std::string> wanted(only.begin(), only.end());
    std::set<std::string> known;
    // Pictures and icons share one set of names here, so a name present in both tables would
    // select both. Checking before any drawing makes a mistyped name fail at once.
    for (const Picture& p : Pictures()) known.insert(p.packId);
    for (const Icon& i : Icons()) known.insert(i.name);
    for (const std::string& name : wanted) {
        if (!known.count(name)) {
            std::fprintf(stderr, "shardfit-art: no picture or icon is called \"%s\"\n", name.c_str());
            return 2;
        }
    }
    const auto chosen = [&](const char* name) { return wanted.empty() || wanted.count(name) > 0; };

    const auto start = std::chrono::steady_clock::now();
    std::vector<const Picture*> pictureList;
    std::vector<const Icon*> iconList;
    // The pointers stay valid because the tables are static and never change. Walking the table
    // rather than `only` keeps table order and draws a name once even if it was given twice.
    for (const Picture& p : Pictures())
        if (chosen(p.packId)) pictureList.push_back(&p);
    for (const Icon& i : Icons())
        if (chosen(i.name)) iconList.push_back(&i);
    // Each drawing depends on nothing but its own seed, so they run side by side; every result has
    // its own slot, and the files are written in order afterwards.
    std::vector<std::optional<Canvas>> canvases(pictureList.size() + iconList.size());
    // Slots hold the pictures first, then the icons: with 12 of each, job 12 is icon 0 and job 23
    // the last. Both vectors get their full size before a thread starts and are not resized while
    // the threads run.
    std::vector<std::vector<std::uint8_t>> encoded(canvases.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to exactly one worker. A worker stops at the first
        // index past the end, so `next` finishes above the job count.
        for (std::size_t job = next++; job < canvases.size(); job = next++) {
            const bool icon = job >= pictureList.size();
            canvases[job] = icon ? iconList[job - pictureList.size()]->draw(kIconSize) : pictureList[job]->draw(kPictureSize);
            encoded[job] = Encode(*canvases[job], icon);
        }
    };
    // hardware_concurrency may return 0, which the clamp turns into 1. The main thread is one of
    // the workers, so 8 cores give 3 extra threads.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    // Nothing may read the slots before every thread has joined.
    for (std::thread& t : threads) t.join();
    std::vector<std::pair<const Picture*, Canvas>> pictures;
    std::vector<std::pair<const Icon*, Canvas>> icons;
    // The canvases leave their slots here; from now on only `encoded` is still read by slot index.
    for (std::size_t i = 0; i < pictureList.size(); ++i) pictures.emplace_back(pictureList[i], std::move(*canvases[i]));
    for (std::size_t i = 0; i < iconList.size(); ++i)
        icons.emplace_back(iconList[i], std::move(*canvases[pictureList.size() + i]));

    if (!out.empty()) {
        const fs::path root(out);
        if (!MakeFolder(root / "textures") || !MakeFolder(root / "icons")) return 1;
        for (std::size_t i = 0; i < pictureList.size(); ++i)
            if (!Save(root / "textures" / (std::string(pictureList[i]->packId) + ".png"), encoded[i])) return 1;
        for (std::size_t i = 0; i < iconList.size(); ++i)
            if (!Save(root / "icons" / (std::string(iconList[i]->name) + ".png"), encoded[pictureList.size() + i])) return 1;
        // A run limited by --only leaves an existing palette.json untouched.
        if (wanted.empty()) {
            const std::string json = PaletteJson();
            if (!WriteFile((root / "palette.json").string(), std::vector<std::uint8_t>(json.begin(), json.end()))) {
                std::fprintf(stderr, "shardfit-art: cannot write %s\n", (root / "palette.json").string().c_str());
                return 1;
            }
        }
    }
    if (!review.empty()) {
        const fs::path root(review);
        if (!MakeFolder(root)) return 1;
        std::vector<ReviewItem> items;
        // Each item points at the canvas inside `pictures`, not at a copy, so that vector must
        // stay unchanged until the sheets are drawn.
        for (const auto& [p, canvas] : pictures) {
            items.push_back({p->packId, &canvas, false});
            if (!Save(root / (std::string(p->packId) + "_512.png"), canvas.Resized(512, 512), false) ||
                !Save(root / (std::string(p->packId) + "_128.png"), canvas.Resized(128, 128), false))
                return 1;
        }
        // Icons get a list of their own because they appear twice: after the pictures in sheet.png
        // and alone in icons.png.
        std::vector<ReviewItem> iconItems;
        for (const auto& [i, canvas] : icons) iconItems.push_back({i->name, &canvas, true});
        items.insert(items.end(), iconItems.begin(), iconItems.end());
        if (!Save(root / "sheet.png", ContactSheet(items), false) || !Save(root / "icons.png", ContactSheet(iconItems), false))
            return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("shardfit-art: %zu pictures and %zu icons in %.2f s\n", pictures.size(), icons.size(), seconds);
    return 0;
}

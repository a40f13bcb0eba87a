// shardfit-art: draws the board pictures, the icons and the tint palette.
//
//   shardfit-art --out DIR              DIR/textures/<pack>.png, DIR/icons/<name>.png, DIR/palette.json
//   shardfit-art --out DIR --only ID    just the named pictures or icons (repeatable)
//   shardfit-art --review DIR           a contact sheet and each picture at 512 and 128 px, for looking at

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "art/Artwork.h"
#include "art/Png.h"
#include "art/Review.h"

namespace {

using namespace Orvane::Shardfit::Art;
namespace fs = std::filesystem;

bool Save(const fs::path& path, const Canvas& canvas, bool alpha) {
    const auto pixels = alpha ? canvas.ToRgba8() : canvas.ToRgb8();
    if (WriteFile(path.string(), EncodePng(canvas.Width(), canvas.Height(), alpha ? 4 : 3, pixels))) return true;
    std::fprintf(stderr, "shardfit-art: cannot write %s\n", path.string().c_str());
    return false;
}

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
    CLI11_PARSE(app, argc, argv);
    if (out.empty() && review.empty()) {
        std::fprintf(stderr, "shardfit-art: nothing to do: give --out DIR and/or --review DIR\n%s", app.help().c_str());
        return 2;
    }
    std::set<std::string> wanted(only.begin(), only.end());
    std::set<std::string> known;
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
    std::vector<std::pair<const Picture*, Canvas>> pictures;
    std::vector<std::pair<const Icon*, Canvas>> icons;
    for (const Picture& p : Pictures())
        if (chosen(p.packId)) pictures.emplace_back(&p, p.draw(kPictureSize));
    for (const Icon& i : Icons())
        if (chosen(i.name)) icons.emplace_back(&i, i.draw(kIconSize));

    if (!out.empty()) {
        const fs::path root(out);
        if (!MakeFolder(root / "textures") || !MakeFolder(root / "icons")) return 1;
        for (const auto& [p, canvas] : pictures)
            if (!Save(root / "textures" / (std::string(p->packId) + ".png"), canvas, false)) return 1;
        for (const auto& [i, canvas] : icons)
            if (!Save(root / "icons" / (std::string(i->name) + ".png"), canvas, true)) return 1;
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
        for (const auto& [p, canvas] : pictures) {
            items.push_back({p->packId, &canvas, false});
            if (!Save(root / (std::string(p->packId) + "_512.png"), canvas.Resized(512, 512), false) ||
                !Save(root / (std::string(p->packId) + "_128.png"), canvas.Resized(128, 128), false))
                return 1;
        }
        for (const auto& [i, canvas] : icons) items.push_back({i->name, &canvas, true});
        if (!Save(root / "sheet.png", ContactSheet(items), false)) return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("shardfit-art: %zu pictures and %zu icons in %.2f s\n", pictures.size(), icons.size(), seconds);
    return 0;
}

/*
 * Reduces an RGB image to a palette of limited size and one index per pixel, by median cut. Pixels
 * are first counted in a coarse colour histogram; its occupied bins are then divided into boxes,
 * and each box's average becomes a palette entry. Finally each pixel is matched to the nearest
 * entry, which need not be the one from its own box. Nothing here is random, so equal input gives
 * equal output.
 */
#include "art/Quantize.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

namespace Orvane::Shardfit::Art {
namespace {

struct Bin {
    std::uint32_t count = 0;
    // Sums of the full 8-bit values, so averages are finer than the 6-bit keys.
    std::uint64_t sum[3] = {0, 0, 0};
    std::uint8_t key[3] = {0, 0, 0};  // 6-bit channels
};

struct Box {
    std::size_t begin, end;  // range of the bins vector
    std::uint64_t count;
    int lo[3], hi[3];
};

Box Bounds(const std::vector<Bin>& bins, std::size_t begin, std::size_t end) {
    // The limits start crossed, so the first bin sets both; end is exclusive.
    Box b{begin, end, 0, {63, 63, 63}, {0, 0, 0}};
    for (std::size_t i = begin; i < end; ++i) {
        b.count += bins[i].count;
        for (int c = 0; c < 3; ++c) {
            b.lo[c] = std::min(b.lo[c], static_cast<int>(bins[i].key[c]));
            b.hi[c] = std::max(b.hi[c], static_cast<int>(bins[i].key[c]));
        }
    }
    return b;
}

// Compares weighted extents: a red range of 10 scores 30 and a green range of 8 scores 32, so
// green is chosen. Ties keep the earlier channel.
int LongestChannel(const Box& b) {
    // Green weighs most in how bright a colour looks, blue least.
    static constexpr int kWeight[3] = {3, 4, 2};
    int best = 0;
    for (int c = 1; c < 3; ++c)
        if ((b.hi[c] - b.lo[c]) * kWeight[c] > (b.hi[best] - b.lo[best]) * kWeight[best]) best = c;
    return best;
}

}  // namespace

IndexedImage Quantize(const std::vector<std::uint8_t>& rgb, int colours) {
    if (colours < 2 || colours > 256 || rgb.size() % 3 != 0) throw std::invalid_argument("Quantize: bad arguments");
    const std::size_t pixels = rgb.size() / 3;
    // One bin for each combination of three 6-bit channels, 64 * 64 * 64 in all.
    std::vector<Bin> histogram(1 << 18);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &rgb[i * 3];
        // Dropping two bits maps 255 to 63; colour (255, 128, 0) lands in bin 63 * 4096 + 32 * 64
        // + 0 = 260096.
        Bin& bin = histogram[static_cast<std::size_t>((p[0] >> 2) << 12 | (p[1] >> 2) << 6 | (p[2] >> 2))];
        ++bin.count;
        for (int c = 0; c < 3; ++c) bin.sum[c] += p[c];
    }
    std::vector<Bin> bins;
    for (std::size_t k = 0; k < histogram.size(); ++k) {
        if (!histogram[k].count) continue;
        Bin b = histogram[k];
        b.key[0] = static_cast<std::uint8_t>(k >> 12);
        b.key[1] = static_cast<std::uint8_t>((k >> 6) & 63);
        b.key[2] = static_cast<std::uint8_t>(k & 63);
        bins.push_back(b);
    }

    // Split the box whose pixels times its longest side is greatest, at the pixel median along that
    // side, until there are enough boxes or none can be split.
    std::vector<Box> boxes;
    // An image without pixels gets no boxes, and so an empty palette.
    if (!bins.empty()) boxes.push_back(Bounds(bins, 0, bins.size()));
    while (boxes.size() < static_cast<std::size_t>(colours)) {
        std::size_t pick = boxes.size();
        std::uint64_t bestScore = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            // A single bin cannot be divided, so an image with few distinct bins ends with fewer
            // colours than requested.
            if (b.end - b.begin < 2) continue;
            const int c = LongestChannel(b);
            const std::uint64_t score = b.count * static_cast<std::uint64_t>(b.hi[c] - b.lo[c] + 1);
            if (score > bestScore) {
                bestScore = score;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;
        // A copy, because the entry is overwritten below and push_back may move the vector's
        // storage.
        const Box b = boxes[pick];
        const int c = LongestChannel(b);
        const auto first = bins.begin() + static_cast<std::ptrdiff_t>(b.begin),
                   last = bins.begin() + static_cast<std::ptrdiff_t>(b.end);
        // Only this box's range is reordered, so the ranges of the other boxes stay valid.
        std::stable_sort(first, last, [c](const Bin& x, const Bin& y) { return x.key[c] < y.key[c]; });
        // Counts the pixels before the cut, which advances while they make up at most half. Bins
        // of 5, 3 and 2 pixels are cut after the first, 5 against 5. The loop stops short of the
        // last bin, so the right part is never empty.
        std::uint64_t seen = 0;
        std::size_t cut = b.begin;
        while (cut < b.end - 1 && (seen + bins[cut].count) * 2 <= b.count) seen += bins[cut++].count;
        // If the first bin alone holds more than half, as with 8, 1 and 1, the cut would leave the
        // left part empty; it gets that one bin.
        if (cut == b.begin) cut = b.begin + 1;
        boxes[pick] = Bounds(bins, b.begin, cut);
        boxes.push_back(Bounds(bins, cut, b.end));
    }

    struct Entry {
        std::array<int, 3> rgb;
        int luma;
    };
    std::vector<Entry> entries;
    for (const Box& b : boxes) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::size_t i = b.begin; i < b.end; ++i)
            for (int c = 0; c < 3; ++c) sum[c] += bins[i].sum[c];
        Entry e{};
        // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 4. The count is
        // never 0, since every box holds at least one occupied bin.
        for (int c = 0; c < 3; ++c)
            e.rgb[static_cast<std::size_t>(c)] = static_cast<int>((sum[c] + b.count / 2) / b.count);
        // This brightness serves only to order the palette; equal values are ordered by colour.
        e.luma = 3 * e.rgb[0] + 6 * e.rgb[1] + e.rgb[2];
        entries.push_back(e);
    }
    // Darkest first, so neighbouring indices hold neighbouring colours and the row filters have
    // something to predict.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.luma != b.luma ? a.luma < b.luma : a.rgb < b.rgb; });

    IndexedImage out;
    for (const Entry& e : entries)
        for (int v : e.rgb) out.palette.push_back(static_cast<std::uint8_t>(v));
    out.indices.resize(pixels);
    // Remembers the answer for each exact 24-bit colour, so the palette is searched once per
    // distinct colour, not once per pixel.
    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &rgb[i * 3];
        const std::uint32_t key = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        auto it = nearest.find(key);
        if (it == nearest.end()) {
            int best = 0;
            long bestDistance = -1;
            for (std::size_t k = 0; k < entries.size(); ++k) {
                long d = 0;
                static constexpr long kWeight[3] = {3, 4, 2};
                for (std::size_t c = 0; c < 3; ++c) {
                    const long delta = static_cast<long>(p[c]) - entries[k].rgb[c];
                    d += kWeight[c] * delta * delta;
                }
                // The strict comparison gives ties to the lower index. With at most 256 entries,
                // the index fits in a byte.
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<int>(k);
                }
            }
            it = nearest.emplace(key, static_cast<std::uint8_t>(best)).first;
        }
        out.indices[i] = it->second;
    }
    return out;
}

}  // namespace Orvane::Shardfit::Art

#pragma once
// Finds the first point of a list that is approximately equal to a position, without scanning the
// list: the points are kept in unit cells, and a query looks only at the cells that the tolerance
// reaches. The answer is the same as the linear scan's: the smallest list index among all points
// that ApproximatelyEqual accepts in both coordinates.

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "orvane/generator/Graph.h"

namespace Orvane::Generator {

class PointIndex {
public:
    // `position` is the point's place in the list being mirrored; positions must be added in
    // ascending order.
    void Add(std::uint32_t position, const Point2D& point) {
        const Entry entry{position, point.x, point.y};
        if (few_.size() < kFew) {
            few_.push_back(entry);
            if (few_.size() < kFew) return;
            for (const Entry& e : few_) File(e);
            return;
        }
        File(entry);
    }

    // Smallest position of an added point equal to (x, y), or -1.
    std::int64_t FirstEqual(float x, float y) const {
        std::int64_t best = -1;
        auto consider = [&](const Entry& e) {
            if ((best < 0 || e.position < best) && ApproximatelyEqual(e.x, x) && ApproximatelyEqual(e.y, y)) {
                best = e.position;
            }
        };
        if (few_.size() < kFew) {
            for (const Entry& e : few_) consider(e);  // a short list is faster scanned than hashed
            return best;
        }
        for (const Entry& e : loose_) consider(e);
        std::int64_t x0, x1, y0, y1;
        if (!Reach(x, x0, x1) || !Reach(y, y0, y1)) {
            for (const auto& [key, entries] : cells_) {
                for (const Entry& e : entries) consider(e);
            }
            return best;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx) {
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const auto it = cells_.find(Key(cx, cy));
                if (it == cells_.end()) continue;
                for (const Entry& e : it->second) consider(e);
            }
        }
        return best;
    }

private:
    struct Entry {
        std::uint32_t position;
        float x;
        float y;
    };

    // Coordinates beyond this go to the loose list, which every query scans.
    static constexpr double kRange = 1 << 20;
    static constexpr std::size_t kFew = 24;

    void File(const Entry& e) {
        std::int64_t cx = 0, cy = 0;
        if (Cell(e.x, cx) && Cell(e.y, cy)) {
            cells_[Key(cx, cy)].push_back(e);
        } else {
            loose_.push_back(e);
        }
    }

    static bool Cell(float v, std::int64_t& cell) {
        if (!(std::fabs(v) <= kRange)) return false;
        cell = std::int64_t(std::floor(double(v)));
        return true;
    }
    // Cells that an equal coordinate can lie in. Equal floats differ by less than about
    // 1.0000013e-6 times the query's magnitude, or a few smallest floats near zero; the margin
    // here is ten times that.
    static bool Reach(float v, std::int64_t& lo, std::int64_t& hi) {
        if (!(std::fabs(v) <= kRange / 2)) return false;
        const double margin = 1e-5 * std::fabs(double(v)) + 1e-30;
        lo = std::int64_t(std::floor(double(v) - margin));
        hi = std::int64_t(std::floor(double(v) + margin));
        return true;
    }
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
        return (std::uint64_t(cx + (1 << 21)) << 32) | std::uint64_t(cy + (1 << 21));
    }

    std::vector<Entry> few_;  // the first kFew points; then filed into cells
    std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
    std::vector<Entry> loose_;
};

}  // namespace Orvane::Generator

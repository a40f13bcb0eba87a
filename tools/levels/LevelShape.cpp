/*
 * Checks a level's JSON text and turns it into a LevelShape of whole numbers, adding a line to a
 * ProblemReport for what it refuses. Control runs from coarse to fine: text size, faults of the
 * raw text, the root, the limits on counts, then the keys and numbers of each piece.
 * ReadLevelShape starts from a document already read and does not test the text's size, which is
 * the work of WithinSize. It gathers the numbers in flat arrays of doubles, compares them with
 * what the game's reader makes of the same root, and fills the shape last. CheckLevelGeometry
 * takes that shape and relies on its coordinates being whole and within 0 .. grid size.
 */
#include "LevelShape.h"

#include <double-conversion/double-to-string.h>

#include <initializer_list>
#include <string>

namespace Orvane::Shardfit {

// A key of exactly kMaxKeyCharacters bytes is returned whole. In a longer one the cut moves back
// over continuation bytes: if a three-byte character starts one byte before the limit, key[cut] is
// its second byte, so the cut steps back once and the whole character is dropped. The size in the
// suffix is that of the full key.
std::string KeyText(std::string_view key) {
    if (key.size() <= kMaxKeyCharacters) return std::string(key);
    // Cut at the start of a UTF-8 character, not inside one.
    std::size_t cut = kMaxKeyCharacters;
    while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
    return std::string(key.substr(0, cut)) + "... (" + std::to_string(key.size()) + " bytes)";
}

namespace {

// Keys named in the line of an object whose keys are wrong; the rest are counted.
constexpr std::size_t kMaxListedKeys = 10;

// `where` names the object, made only for the message.
template <class Where>
bool ExpectKeys(ProblemReport& r, const JsonNode& object, std::initializer_list<std::string_view> keys,
                const Where& where) {
    // The match needs the same count and the same order, and returns before a string is built or
    // `where` is called.
    if (object.Count() == keys.size()) {
        std::size_t i = 0;
        for (std::string_view key : keys) {
            if (object.MemberAt(i).first != key) break;
            ++i;
        }
        if (i == keys.size()) return true;
    }
    // A hostile object may have a million keys, or a key of megabytes: the line names a few.
    std::string expected, got;
    for (std::string_view k : keys) expected.append(expected.empty() ? "" : ",").append(k);
    std::size_t listed = 0;
    for (auto [name, value] : object.Members()) {
        // The eleventh key ends the list, so an object of 12 keys shows ten names followed by
        // ",... (12 keys)".
        if (listed++ == kMaxListedKeys) break;
        got.append(got.empty() ? "" : ",").append(KeyText(name));
    }
    if (object.Count() > kMaxListedKeys) got += ",... (" + std::to_string(object.Count()) + " keys)";
    r.Add("format",
          where() + " must have the keys " + expected + " in this order, has " + (got.empty() ? "none" : got));
    return false;
}

}  // namespace

// The unit is appended to both numbers and brings its own leading space, as in " bytes"; an empty
// unit leaves the bare numbers, as for grid_size.
void AddOverLimit(ProblemReport& r, const std::string& subject, const std::string& value, const std::string& unit,
                  std::uintmax_t limit) {
    r.Add("limit", subject + " " + value + unit + ", more than the limit of " + std::to_string(limit) + unit);
}

namespace {

bool IsWhole(const JsonNode& v) { return v.IsInteger(); }

// Within 0 .. size, judged on the number as stored (64-bit integers exactly, a double by the
// game's readers' rule), before any conversion that could leave its type's range.
bool OnGrid(const JsonNode& v, std::int64_t size) {
    // The unsigned case comes first, so a value above the signed 64-bit range is compared as it is
    // and not read as a signed one. The cast of size needs size >= 0; ReadLevelShape has refused
    // anything below 1 by then.
    if (v.IsUnsigned()) return v.AsExactUInt64() <= static_cast<std::uint64_t>(size);
    if (v.IsInteger()) return v.AsExactInt64() >= 0 && v.AsExactInt64() <= size;
    return LevelParse::OnGrid(v.AsDouble(), static_cast<double>(size));
}

// The game's reader must see the same pieces; a difference means the file relies on something the
// reader does not do. `level` is read as LevelData reads.
void CompareWithReader(ProblemReport& r, const LevelParse::Parsed& level, std::int64_t gridSize,
                       const std::vector<double>& bounds, const std::vector<double>& points,
                       const std::vector<std::size_t>& pointStart) {
    // Each difference ends the comparison, so at most one line is added however many pieces
    // differ.
    if (level.gridSize != gridSize) {
        r.Add("format", "the game reads grid_size " + std::to_string(level.gridSize));
        return;
    }
    const auto& pieces = level.polygons;
    // pointStart holds one entry more than there are pieces. The counts must agree before the
    // loop, which uses one index for both sides.
    if (pieces.size() != pointStart.size() - 1) {
        r.Add("format", "the game reads " + std::to_string(pieces.size()) + " pieces");
        return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Rect& b = pieces[i].gridBounds;
        const double* own = &bounds[i * 4];
        // The reader's values are floats, so the doubles are narrowed before comparing; a value
        // that a float cannot hold exactly would otherwise differ from its own rounded copy.
        const bool sameBounds =
            float(own[0]) == b.x && float(own[1]) == b.y && float(own[2]) == b.width && float(own[3]) == b.height;
        const double* p = points.data() + pointStart[i];
        // Six numbers make a triangle: with pointStart {0, 6, 18}, piece 1 has 12 numbers and must
        // have 2 triangles. When the counts differ the loop below does not run, which keeps p
        // within this piece's numbers.
        bool sameTriangles = pieces[i].triangles.size() * 6 == pointStart[i + 1] - pointStart[i];
        for (std::size_t t = 0; sameTriangles && t < pieces[i].triangles.size(); ++t) {
            const TriangleData& tri = pieces[i].triangles[t];
            const float expect[6] = {tri.p1.x, tri.p1.y, tri.p2.x, tri.p2.y, tri.p3.x, tri.p3.y};
            for (int k = 0; k < 6; ++k) {
                sameTriangles = sameTriangles && float(p[t * 6 + std::size_t(k)]) == expect[k];
            }
        }
        if (!sameBounds || !sameTriangles) {
            r.Add("format", "the game reads polygons[" + std::to_string(i) + "] differently");
            return;
        }
    }
}

}  // namespace

bool WithinSize(std::string_view text, ProblemReport& report) {
    if (text.size() <= LevelLimits::kMaxFileBytes) return true;
    AddOverLimit(report, "the text is", std::to_string(text.size()), " bytes", LevelLimits::kMaxFileBytes);
    return false;
}

namespace {

// The faults of a text read before its syntax: beyond the nesting limit always, the others with
// the level rules. False when one stops the check.
bool WithoutTextFaults(const LevelParse::TextFault& fault, bool levelRules, ProblemReport& report) {
    using Kind = LevelParse::TextFault::Kind;
    if (fault.kind == Kind::TooDeep) {
        AddOverLimit(report, "the text nests", std::to_string(fault.depth), " levels", LevelLimits::kMaxNesting);
        return false;
    }
    if (levelRules && fault.kind == Kind::SecondByteOrderMark) {
        report.Add("format", "the text starts with a second byte order mark");
        return false;
    }
    if (levelRules && fault.kind == Kind::TrailingData) {
        report.Add("format", "the text goes on after the root value, at byte " + std::to_string(fault.offset));
        return false;
    }
    if (levelRules && fault.kind == Kind::DuplicateKey) {
        report.Add("format", "the key \"" + KeyText(fault.key) + "\" appears twice in one object");
        return false;
    }
    return true;
}

}  // namespace

// Integers are printed from their exact 64-bit value, since a double would round large ones. A
// message so shows the number that was judged.
std::string NumberText(const JsonNode& number) {
    if (number.IsUnsigned()) return std::to_string(number.AsExactUInt64());
    if (number.IsInteger()) return std::to_string(number.AsExactInt64());
    // Shortest round trip; decimal from 1e-4 to below 1e15 with a ".0" on whole values, else
    // "1.5e+300" with at least two exponent digits.
    static const double_conversion::DoubleToStringConverter converter(
        double_conversion::DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN |
            double_conversion::DoubleToStringConverter::EMIT_TRAILING_DECIMAL_POINT |
            double_conversion::DoubleToStringConverter::EMIT_TRAILING_ZERO_AFTER_POINT,
        "Infinity", "NaN", 'e', -4, 15, 0, 0, 2);
    char text[64];
    double_conversion::StringBuilder builder(text, sizeof text);
    converter.ToShortest(number.AsDouble(), &builder);
    // The length comes from the builder's position, because the text has no terminator until the
    // builder is finalized.
    return std::string(text, static_cast<std::size_t>(builder.position()));
}

// The fault is looked at before the missing root, so a text with both gets the more specific line.
// `root` is assigned only on success.
bool CheckedRoot(const LevelParse::Document& doc, bool levelRules, ProblemReport& report, JsonNode& root) {
    if (!WithoutTextFaults(doc.fault, levelRules, report)) return false;
    if (!doc.root) {
        report.Add("format", "not a JSON document");
        return false;
    }
    root = *doc.root;
    return true;
}

// The && keeps a text over the size limit from being parsed at all.
bool ParseCheckedDocument(std::string_view text, bool levelRules, ProblemReport& report, JsonNode& root) {
    return WithinSize(text, report) &&
           CheckedRoot(LevelParse::ReadDocument(text, levelRules), levelRules, report, root);
}

// Judges amounts only: a root that is no object, or a member of another type, passes here and is
// left to ReadLevelShape. The result comes from the report's total, so problems added before the
// call do not count against it.
bool CheckDocumentLimits(const JsonNode& root, ProblemReport& report) {
    const std::size_t before = report.Total();
    if (!root.IsObject()) return true;
    if (const JsonNode size = root["grid_size"]; size.IsNumber()) {
        // A fraction between the limit and the next whole number is not over the limit here;
        // ReadLevelShape refuses it later as not whole.
        const bool over = size.IsUnsigned()  ? size.AsExactUInt64() > std::uint64_t(LevelLimits::kMaxGridSize)
                          : size.IsInteger() ? size.AsExactInt64() > LevelLimits::kMaxGridSize
                                             : size.AsDouble() >= double(LevelLimits::kMaxGridSize + 1);
        if (over) AddOverLimit(report, "grid_size is", NumberText(size), "", std::uintmax_t(LevelLimits::kMaxGridSize));
    }
    if (const JsonNode polygons = root["polygons"]; polygons.IsArray()) {
        // Too many pieces are reported once and not walked, which bounds the loop below by
        // kMaxPieces.
        if (polygons.Count() > LevelLimits::kMaxPieces) {
            AddOverLimit(report, "polygons has", std::to_string(polygons.Count()), " pieces", LevelLimits::kMaxPieces);
        } else {
            std::size_t i = 0;
            for (const JsonNode piece : polygons.Elements()) {
                const JsonNode list = piece["triangle_points"];
                // Two numbers make a point, and an odd one counts as a further point: 7 numbers
                // give (7 + 1) / 2 = 4.
                if (list.IsArray() && (list.Count() + 1) / 2 > LevelLimits::kMaxPointsPerPiece) {
                    AddOverLimit(report, "polygons[" + std::to_string(i) + "] has",
                                 std::to_string((list.Count() + 1) / 2), " triangle points",
                                 LevelLimits::kMaxPointsPerPiece);
                }
                ++i;
            }
        }
    }
    return report.Total() == before;
}

// False means the shape was left as it was. True means it was filled, not that the report is
// empty: whitespace, wrong keys, a bad timestamp or a difference from the game's reader are
// reported without stopping.
bool ReadLevelShape(std::string_view text, const LevelParse::Document& doc, ProblemReport& r, LevelShape& shape) {
    JsonNode root;
    if (!CheckedRoot(doc, true, r, root)) {
        return false;
    }
    // The game's reading of the document read here, for the comparison below.
    LevelParse::Parsed game;
    // The search covers the whole text, so a space inside a key or string counts too.
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        r.Add("format", "the text contains whitespace");
    }
    if (!root.IsObject()) {
        r.Add("format", "the root must be an object");
        return false;
    }
    ExpectKeys(r, root, {"timestamp", "grid_size", "polygons"}, [] { return std::string("the root"); });
    if (!root["timestamp"].IsUnsigned()) {
        r.Add("format", "timestamp must be a whole number of milliseconds");
    }
    // Must come before the pieces are read: it bounds the loop and the arrays below, and keeps
    // grid_size small enough for the signed reads that follow.
    if (!CheckDocumentLimits(root, r)) {
        return false;
    }
    const JsonNode gridSize = root["grid_size"];
    if (!gridSize.IsInteger() || gridSize.AsExactInt64() < 1) {
        r.Add("format", "grid_size must be a positive whole number");
        return false;
    }
    const std::int64_t size = gridSize.AsExactInt64();
    const JsonNode polygons = root["polygons"];
    if (!polygons.IsArray() || polygons.Count() == 0) {
        r.Add("format", "polygons must be a non-empty array");
        return false;
    }

    // These are judged after the loop, so one bad piece does not hide the problems of the others.
    // A wrong shape or a coordinate off the grid stops before the comparison with the reader, a
    // fraction only after it.
    bool shapeOk = true;
    bool whole = true;
    bool onGrid = true;
    // The numbers of the pieces whose shape is right, in order: four bounds each, and their points
    // from pointStart[i] to pointStart[i + 1].
    std::vector<double> bounds, points;
    // The leading 0 lets piece i end where piece i + 1 starts. A skipped piece adds no entry, so
    // an index here equals the piece's number only while shapeOk holds.
    std::vector<std::size_t> pointStart{0};
    bounds.reserve(polygons.Count() * 4);
    const auto allNumbers = [](const JsonNode& list) {
        for (const JsonNode v : list.Elements())
            if (!v.IsNumber()) return false;
        return true;
    };
    for (std::size_t i = 0; i < polygons.Count(); ++i) {
        // A callable, so that the text is built only for a piece with a problem.
        const auto name = [i] { return "polygons[" + std::to_string(i) + "]"; };
        const JsonNode piece = polygons.At(i);
        if (!piece.IsObject()) {
            r.Add("format", name() + " must be an object");
            shapeOk = false;
            continue;
        }
        ExpectKeys(r, piece, {"bounds", "triangle_points"}, name);
        const JsonNode boundsList = piece["bounds"];
        const bool boundsOk = boundsList.IsArray() && boundsList.Count() == 4 && allNumbers(boundsList);
        if (!boundsOk) {
            r.Add("format", name() + ".bounds must be an array of 4 numbers");
            shapeOk = false;
        }
        const JsonNode pointList = piece["triangle_points"];
        const bool pointsOk =
            pointList.IsArray() && pointList.Count() > 0 && pointList.Count() % 6 == 0 && allNumbers(pointList);
        if (!pointsOk) {
            r.Add("format", name() + ".triangle_points must be a non-empty array of numbers, 6 per triangle");
            shapeOk = false;
        }
        // Nothing is collected unless both lists are right, which keeps bounds and pointStart in
        // step.
        if (!boundsOk || !pointsOk) {
            continue;
        }
        int notWhole = 0, offGrid = 0;
        std::string firstNotWhole, firstOffGrid;
        auto collect = [&](const JsonNode& list, const char* key, std::vector<double>& out) {
            std::size_t k = 0;
            for (const JsonNode v : list.Elements()) {
                // Stored even when off the grid, where the double may be inexact; the tests below
                // use the node itself, and such a value stops the function before the arrays are
                // used.
                out.push_back(v.AsDouble());
                const auto where = [&] { return std::string(key) + "[" + std::to_string(k) + "] = " + NumberText(v); };
                // Each number is tested alone, not x + width. On a grid of 10, x = 6 and width = 6
                // both pass; CheckLevelGeometry then finds the triangle that reaches 12. A number
                // off the grid is not tested for being whole, so it is counted once.
                if (!OnGrid(v, size)) {
                    if (offGrid++ == 0) firstOffGrid = where();
                } else if (!IsWhole(v)) {
                    if (notWhole++ == 0) firstNotWhole = where();
                }
                ++k;
            }
        };
        collect(boundsList, "bounds", bounds);
        collect(pointList, "triangle_points", points);
        pointStart.push_back(points.size());
        if (offGrid > 0) {
            onGrid = false;
            r.Add("outside", name() + " has " + std::to_string(offGrid) + " coordinates outside the grid, 0 to " +
                                 std::to_string(size) + " (first " + firstOffGrid + ")");
        }
        if (notWhole > 0) {
            whole = false;
            r.Add("off-grid", name() + " has " + std::to_string(notWhole) +
                                  " coordinates that are not whole numbers (first " + firstNotWhole + ")");
        }
    }
    if (!shapeOk || !onGrid) {
        return false;  // a coordinate off the grid could not even be compared as a float
    }
    LevelParse::ReadGeneric(root, game);
    CompareWithReader(r, game, size, bounds, points, pointStart);
    if (!whole) {
        return false;  // the exact checks need whole coordinates
    }

    // Every number is now a whole number in 0 .. size: the conversions are exact.
    const std::size_t pieces = pointStart.size() - 1;
    // No refusal follows from here on, so a caller never gets a half-filled shape.
    shape.gridSize = size;
    shape.pieces.clear();
    shape.pieces.reserve(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        ShapePiece& piece = shape.pieces.emplace_back();
        piece.x = std::int64_t(bounds[i * 4]);
        piece.y = std::int64_t(bounds[i * 4 + 1]);
        piece.width = std::int64_t(bounds[i * 4 + 2]);
        piece.height = std::int64_t(bounds[i * 4 + 3]);
        piece.points.reserve((pointStart[i + 1] - pointStart[i]) / 2);
        // Points stay relative to the piece; CheckLevelGeometry adds x and y. Each piece has a
        // multiple of 6 numbers, so its points divide evenly into triangles.
        for (std::size_t k = pointStart[i]; k + 1 < pointStart[i + 1]; k += 2) {
            piece.points.push_back({std::int64_t(points[k]), std::int64_t(points[k + 1])});
        }
    }
    return true;
}

}  // namespace Orvane::Shardfit

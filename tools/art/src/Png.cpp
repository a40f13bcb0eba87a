/*
 * Encodes 8-bit pixels as PNG in memory and writes byte buffers to disk. The two public encoders
 * check their input and then share one path: each row is filtered, all rows are compressed as one
 * zlib stream, and the result is wrapped in length-prefixed, checksummed chunks. Encoding reports
 * bad input or failed compression by throwing, whereas writing a file reports failure by returning
 * false.
 */
#include "art/Png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Orvane::Shardfit::Art {
namespace {

// Most significant byte first, as PNG requires, whatever the machine's own byte order.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum starts here, after the length, so it covers the type and the data only: a
    // 13-byte header is summed over 17 bytes.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, &out[start], static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// Picks the neighbour closest to a + b - c, where a is left, b above and c above left. With 10, 20
// and 12 the estimate is 18 and b wins. Ties must go to a, then b, since a decoder repeats the
// same choice.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Each row gets the filter whose output has the smallest sum of magnitudes (as signed bytes), the
// usual heuristic; ties go to the lower filter number.
std::vector<std::uint8_t> Filtered(int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // The distance back to the same channel of the previous pixel, so red is predicted from red.
    const std::size_t bpp = static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> candidate[5];
    for (auto& c : candidate) c.resize(stride);
    // Stands in for the row above the first one, which the format defines as zero.
    const std::vector<std::uint8_t> zeros(stride, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * stride];
        const std::uint8_t* up = y > 0 ? &pixels[static_cast<std::size_t>(y - 1) * stride] : zeros.data();
        long best = -1;
        int bestFilter = 0;
        for (int f = 0; f < 5; ++f) {
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // Neighbours come from the unfiltered pixels, which a decoder will already have
                // restored at this point.
                const int a = i >= bpp ? row[i - bpp] : 0;
                const int b = up[i];
                const int c = i >= bpp ? up[i - bpp] : 0;
                int predicted = 0;
                switch (f) {
                    case 1: predicted = a; break;
                    case 2: predicted = b; break;
                    // The sum is formed in int and so does not wrap: 200 and 100 average to 150.
                    case 3: predicted = (a + b) / 2; break;
                    case 4: predicted = Paeth(a, b, c); break;
                    default: break;
                }
                // The difference wraps modulo 256, and decoding undoes it by adding modulo 256: 3
                // - 250 is stored as 9.
                const auto v = static_cast<std::uint8_t>(row[i] - predicted);
                candidate[f][i] = v;
                // Bytes from 128 up stand for negative differences, so 250 costs 6.
                cost += v < 128 ? v : 256 - v;
            }
            if (best < 0 || cost < best) {
                best = cost;
                bestFilter = f;
            }
        }
        // Every row starts with its filter number, which makes the stream (stride + 1) * height
        // bytes long.
        out.push_back(static_cast<std::uint8_t>(bestFilter));
        out.insert(out.end(), candidate[bestFilter].begin(), candidate[bestFilter].end());
    }
    return out;
}

}  // namespace

namespace {

std::vector<std::uint8_t> Encode(int width, int height, int channels, std::uint8_t colorType,
                                 const std::vector<std::uint8_t>* palette, const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.push_back(8);  // bits per channel (or per index)
    header.push_back(colorType);
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", header);
    // The palette has to come before the image data.
    if (palette) Chunk(out, "PLTE", *palette);

    const std::vector<std::uint8_t> raw = Filtered(width, height, channels, pixels);
    // This is the worst-case size, so the buffer is large enough; compress2 then sets size to the
    // bytes it used, and the resize below drops the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("EncodePng: compression failed");
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
        throw std::invalid_argument("EncodePng: the pixel buffer does not match the size");
    // Colour type 6 is RGB with alpha and 2 is plain RGB.
    return Encode(width, height, channels, channels == 4 ? 6 : 2, nullptr, pixels);
}

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, const std::vector<std::uint8_t>& palette,
                                           const std::vector<std::uint8_t>& indices) {
    const std::size_t entries = palette.size() / 3;
    if (width <= 0 || height <= 0 || palette.size() % 3 != 0 || entries < 1 || entries > 256 ||
        indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("EncodeIndexedPng: the palette or the index buffer does not match the size");
    // Each index is checked here because the encoder itself does not compare indices with the
    // palette.
    for (std::uint8_t i : indices)
        if (i >= entries) throw std::invalid_argument("EncodeIndexedPng: an index beyond the palette");
    // Colour type 3 means palette indices, filtered as a single channel of one byte per pixel.
    return Encode(width, height, 1, 3, &palette, indices);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The bytes go to a sibling file that is renamed once complete, so a failed write leaves an
    // existing file at path as it was.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes and can fail even after every write succeeded, so its result
    // counts too. It runs in either case, which releases the handle.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace Orvane::Shardfit::Art

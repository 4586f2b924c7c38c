/*
 * Finds the pixel size of a PNG or JPEG from its headers, without decoding the picture. Both entry
 * points wrap their source, a memory block or a file, in a ReadAt callback and hand it to probe,
 * which picks the format walker by the leading bytes. The walkers ask for small pieces at given
 * offsets and take a failed read as the end of the input. Malformed means the structure is broken,
 * while Unknown leaves the verdict to the decoder. Width and height are written only when the
 * result is Ok.
 */
#include "platform/engine/internal/ImageProbe.h"

#include <cstring>
#include <fstream>
#include <functional>

namespace engine {

namespace {

// Reads `n` bytes at `offset`; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, size_t n, uint8_t* out)>;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
unsigned be16(const uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

// Bitwise CRC-32 as PNG uses it: bits are taken lowest first, and the register is inverted before
// and after.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// Returns the result so that a caller can set the reason and leave in one statement; whyNot may be
// null.
ProbeResult malformed(std::string* whyNot, const char* why) {
    if (whyNot) *whyNot = why;
    return ProbeResult::Malformed;
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool validPngDepth(unsigned colorType, unsigned depth) {
    switch (colorType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

ProbeResult probePng(const ReadAt& read, int& width, int& height, std::string* whyNot) {
    // Signature, then IHDR: length, type, 13 bytes of data, CRC.
    uint8_t ihdr[8 + 13 + 4];
    if (!read(8, sizeof ihdr, ihdr)) return malformed(whyNot, "PNG header is truncated");
    if (be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0)
        return malformed(whyNot, "PNG does not start with a valid IHDR chunk");
    // The CRC covers the type and the 13 data bytes but not the length, and is stored at 8 + 13 =
    // 21.
    if (crc32(ihdr + 4, 4 + 13) != be32(ihdr + 21)) return malformed(whyNot, "PNG IHDR checksum is wrong");
    const uint8_t* d = ihdr + 8;
    uint32_t w = be32(d), h = be32(d + 4);
    // The upper limit also keeps the casts to int at the end in range.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return malformed(whyNot, "PNG size is out of range");
    // d[8] is the bit depth and d[9] the colour type, hence the order of the arguments;
    // compression, filter and interlace follow.
    if (!validPngDepth(d[9], d[8]) || d[10] != 0 || d[11] != 0 || d[12] > 1)
        return malformed(whyNot, "PNG IHDR has an invalid format");
    // Walk the chunk headers up to the end of the image data, where the decoder stops
    // reading: a file cut short before then is refused as the decoder would refuse it.
    uint64_t offset = 8 + sizeof ihdr;
    bool sawData = false;
    for (;;) {
        uint8_t head[8];
        const bool whole = read(offset, sizeof head, head);
        // IDAT chunks follow one another, so once one was seen, the first other chunk or an
        // incomplete header ends the walk.
        if (sawData && (!whole || std::memcmp(head + 4, "IDAT", 4) != 0)) break;
        if (!whole) return malformed(whyNot, "PNG is truncated before its image data");
        uint32_t length = be32(head);
        if (length > 0x7fffffffu) return malformed(whyNot, "PNG chunk length is out of range");
        if (std::memcmp(head + 4, "IEND", 4) == 0) break;
        // The 12 bytes are length, type and CRC: a chunk at 33 with 100 data bytes has its last
        // byte at 144, and the next starts at 145.
        uint64_t next = offset + 12 + length;
        uint8_t last;  // the chunk, CRC included, must be all there
        if (!read(next - 1, 1, &last)) return malformed(whyNot, "PNG is truncated inside a chunk");
        if (std::memcmp(head + 4, "IDAT", 4) == 0) sawData = true;
        offset = next;
    }
    if (!sawData) return malformed(whyNot, "PNG has no image data");
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return ProbeResult::Ok;
}

ProbeResult probeJpeg(const ReadAt& read, int& width, int& height, std::string* whyNot) {
    uint64_t offset = 2;  // after SOI
    bool sawFrame = false;
    int frameWidth = 0, frameHeight = 0;
    for (;;) {
        uint8_t byte;
        if (!read(offset, 1, &byte)) return malformed(whyNot, "JPEG is truncated before its first scan");
        if (byte != 0xff) return ProbeResult::Unknown;  // stray bytes: the decoder may skip them
        uint8_t marker = 0xff;
        while (marker == 0xff) {  // fill bytes may precede a marker
            if (!read(++offset, 1, &marker))
                return malformed(whyNot, "JPEG is truncated before its first scan");
        }
        ++offset;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length
        if (marker == 0xd9) return malformed(whyNot, "JPEG ends before its first scan");
        uint8_t lengthBytes[2];
        if (!read(offset, 2, lengthBytes)) return malformed(whyNot, "JPEG segment is truncated");
        unsigned length = be16(lengthBytes);
        if (length < 2) return malformed(whyNot, "JPEG segment length is out of range");
        uint8_t last;
        // The length counts its own two bytes, hence the - 1. Reading just the last byte proves
        // that the whole segment is there.
        if (!read(offset + length - 1, 1, &last)) return malformed(whyNot, "JPEG segment is truncated");
        // Start of scan: the size is handed out only here, after the segments before the image
        // data were found whole.
        if (marker == 0xda) {
            if (!sawFrame) return malformed(whyNot, "JPEG scan comes before its frame header");
            width = frameWidth;
            height = frameHeight;
            return ProbeResult::Ok;
        }
        // C4, C8 and CC lie in the same range but are not frame headers.
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (sawFrame) return malformed(whyNot, "JPEG has two frame headers");
            uint8_t sof[6];
            if (length < 8 || !read(offset + 2, sizeof sof, sof))
                return malformed(whyNot, "JPEG frame header is truncated");
            unsigned h = be16(sof + 1), w = be16(sof + 3), components = sof[5];
            // Eight fixed bytes plus three per component: 17 for three components, 11 for one.
            if (w == 0 || components == 0 || length != 8 + 3 * components)
                return malformed(whyNot, "JPEG frame header is invalid");
            // Baseline or progressive Huffman, 8-bit, grey or colour: what the decoder is sure
            // to take. Anything else (and a height given only after the scan) it must judge.
            if ((marker != 0xc0 && marker != 0xc1 && marker != 0xc2) || sof[0] != 8 || h == 0 ||
                (components != 1 && components != 3))
                return ProbeResult::Unknown;
            frameWidth = static_cast<int>(w);
            frameHeight = static_cast<int>(h);
            sawFrame = true;
        }
        offset += length;
    }
}

ProbeResult probe(const ReadAt& read, int& width, int& height, std::string* whyNot) {
    uint8_t magic[8];
    if (read(0, 8, magic) && std::memcmp(magic, kPngSignature, 8) == 0)
        return probePng(read, width, height, whyNot);
    // Input shorter than 8 bytes fails the read above, so these 3 are read afresh. The third byte
    // already belongs to the next marker, which is why probeJpeg starts at offset 2.
    if (read(0, 3, magic) && magic[0] == 0xff && magic[1] == 0xd8 && magic[2] == 0xff)
        return probeJpeg(read, width, height, whyNot);
    return ProbeResult::Unknown;
}

}  // namespace

ProbeResult probeImageSize(const uint8_t* data, size_t size, int& width, int& height, std::string* whyNot) {
    return probe(
        [data, size](uint64_t offset, size_t n, uint8_t* out) {
            // Compared by subtraction because offset + n could wrap. With size 10, offset 8 and n
            // 4, the test 4 > 2 refuses the read.
            if (offset > size || n > size - offset) return false;
            std::memcpy(out, data + offset, n);
            return true;
        },
        width, height, whyNot);
}

ProbeResult probeImageFile(const std::string& path, int& width, int& height, std::string* whyNot) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ProbeResult::Unknown;  // let the decoder say why
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    if (end < 0) return ProbeResult::Unknown;
    const uint64_t size = static_cast<uint64_t>(end);
    return probe(
        [&in, size](uint64_t offset, size_t n, uint8_t* out) {
            // Out-of-range reads are refused before they touch the stream. Otherwise its fail bit
            // would be set and later, shorter reads would fail too.
            if (offset > size || n > size - offset) return false;
            in.seekg(static_cast<std::streamoff>(offset));
            return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
        },
        width, height, whyNot);
}

}  // namespace engine

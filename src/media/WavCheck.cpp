/*
 * Walks the chunks of a WAV file from its start until the data chunk or the end of the bytes at
 * hand, and words the first fault met. wavFault() does not check the RIFF header itself, so
 * startsLikeWav() is the test to make before it.
 */
#include "WavCheck.h"

#include <cstdint>
#include <cstring>

namespace media {

namespace {

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool tagIs(const unsigned char* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// fmt's fields: format tag, channels, rate, byte rate, block align, bits per sample.
constexpr std::uint32_t kFmtSize = 16;

} // namespace

bool startsLikeWav(std::span<const unsigned char> head)
{
    return head.size() >= 12 && tagIs(head.data(), "RIFF") && tagIs(head.data() + 8, "WAVE");
}

std::string wavFault(std::span<const unsigned char> head, bool wholeFile)
{
    bool haveFormat = false;
    // The first chunk follows the 12-byte RIFF header. A 16-byte fmt chunk there puts the next at
    // 12 + 8 + 16 = 36; one of 5 bytes advances by 14, not 13.
    std::size_t at = 12;
    while (at + 8 <= head.size()) {
        const unsigned char* chunk = head.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        if (tagIs(chunk, "data")) {
            if (!haveFormat)
                return "The WAV file's sound comes before its format (the \"fmt \" chunk).";
            return {};
        }
        if (tagIs(chunk, "fmt ")) {
            if (size < kFmtSize)
                return "The WAV file's format (the \"fmt \" chunk) is " + std::to_string(size) + " bytes long; it needs 16.";
            if (at + 8 + kFmtSize > head.size())
                return wholeFile ? "The WAV file ends inside its format (the \"fmt \" chunk)." : std::string();
            haveFormat = true;
        }
        // Chunks are padded to an even size.
        at += 8 + std::size_t(size) + (size & 1);
    }
    if (!wholeFile)
        return {};
    // One to seven bytes are left over, too few for a tag and a size. A chunk whose size leads
    // past the end leaves at beyond head.size() instead.
    if (at < head.size())
        return "The WAV file ends inside a chunk's header.";
    return haveFormat ? "The WAV file holds no sound (no \"data\" chunk)." : "The WAV file ends before its format (the \"fmt \" chunk).";
}

} // namespace media

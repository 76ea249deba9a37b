/*
 * Decides whether a MIDI file can be played by reading its structure once from front to back.
 * midiFault() runs walk(), which steps from chunk to chunk with one Cursor and gives the body of
 * the header and of each declared track to a Cursor of its own. The bodies are views into the
 * caller's bytes, not copies. The first fault throws a Refusal that ends the whole walk, so at
 * most one is reported.
 */
#include "MidiCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace media {

namespace {

using Bytes = std::span<const unsigned char>;

// A fault found; caught once, in midiFault(), and turned into its text.
struct Refusal {
    std::string text;
};

std::string hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Reads one region of the file (the header or a track); every fault names where it lies.
class Cursor {
public:
    Cursor(Bytes bytes, std::size_t base, std::string where)
        : m_bytes(bytes), m_base(base), m_where(std::move(where)) {}

    bool atEnd() const { return m_at == m_bytes.size(); }
    std::size_t offset() const { return m_base + m_at; } // in the file
    unsigned char peek(const char* what) const
    {
        if (atEnd())
            refuse(std::string(m_where) + " ends inside " + what + ".");
        return m_bytes[m_at];
    }
    unsigned char next(const char* what)
    {
        const unsigned char byte = peek(what);
        ++m_at;
        return byte;
    }
    void skip(std::uint32_t count, const char* what)
    {
        // Compared with what is left rather than added to m_at, so a huge count cannot overflow;
        // m_at never passes the size, so the subtraction cannot wrap.
        if (count > m_bytes.size() - m_at)
            refuse(m_where + " ends inside " + what + ".");
        m_at += count;
    }
    std::uint32_t bigEndian(int size, const char* what)
    {
        std::uint32_t value = 0;
        // The bytes 01 E0 give 0x01E0, which is 480; up to four bytes fit the result.
        for (int i = 0; i < size; ++i)
            value = value << 8 | next(what);
        return value;
    }
    // A variable-length number: seven bits a byte, at most four bytes.
    std::uint32_t varLength(const char* what)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char byte = next(what);
            // 81 48 gives 1, then 1 * 128 + 72 = 200; the clear top bit of 48 ends the number.
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        // Four bytes have been read by now, so offset() - 4 is where the number began.
        refuse(m_where + " holds " + what + " longer than four bytes (byte " + std::to_string(offset() - 4)
               + "); MIDI numbers have at most four.");
    }
    [[noreturn]] void refuse(const std::string& text) const { throw Refusal{text}; }

private:
    Bytes m_bytes;
    std::size_t m_base;
    std::size_t m_at = 0;
    std::string m_where;
};

struct Header {
    unsigned format = 0;
    unsigned tracks = 0;
};

// Data bytes after a channel status: one for program change and channel pressure.
std::uint32_t dataBytes(unsigned char status)
{
    // The low four bits are the channel: 0xC5 becomes 0xC0 and takes one data byte, 0x93 becomes
    // 0x90 and takes two.
    const unsigned kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

Header readHeader(Bytes body)
{
    // The body starts 8 bytes into the file, after the tag and the length. walk() has already made
    // sure that it holds the six bytes read here.
    Cursor in(body, 8, "The MIDI header");
    Header header;
    header.format = in.bigEndian(2, "its format");
    header.tracks = in.bigEndian(2, "its track count");
    const std::uint32_t division = in.bigEndian(2, "its time division");
    if (header.format > 1)
        in.refuse("The MIDI file is of type " + std::to_string(header.format) + "; only types 0 and 1 can be played.");
    if (division & 0x8000)
        in.refuse("The MIDI file counts time in SMPTE frames, which cannot be played; only ticks per quarter note can.");
    if (division == 0)
        in.refuse("The MIDI file's header gives 0 ticks per quarter note.");
    return header;
}

// Running status carries across meta and SysEx events, as the parser reads it. lastInFile:
// the track's end is the end of the file.
void walkTrack(Bytes body, std::size_t base, unsigned number, bool lastInFile)
{
    Cursor in(body, base, "Track " + std::to_string(number) + " of the MIDI file");
    // 0 means no channel status yet; the values stored later are 0x80 to 0xEF, so it cannot be
    // mistaken for one.
    unsigned char running = 0;
    while (!in.atEnd()) {
        in.varLength("a delta time");
        const std::size_t at = in.offset();
        // Only peeked at, since under running status this byte is already data and must be left
        // for skip(). In 00 90 3C 40 10 3E 40 the second event starts at 3E, reuses 0x90 and skips
        // 3E 40.
        unsigned char status = in.peek("an event");
        const bool runningStatus = status < 0x80;
        if (runningStatus) {
            if (!running)
                in.refuse("Track " + std::to_string(number) + " of the MIDI file has a data byte without a status "
                          "before it (byte " + std::to_string(at) + ").");
            status = running;
        } else {
            in.next("an event");
        }
        if (status < 0xF0) {
            running = status;
            in.skip(dataBytes(status), "a channel event");
            // The parser reads such an event one byte too far: past the end of the file.
            if (runningStatus && lastInFile && in.atEnd())
                in.refuse("Track " + std::to_string(number) + " of the MIDI file ends without its end-of-track event, "
                          "in an event that has no status byte of its own (byte " + std::to_string(at) + ").");
        } else if (status == 0xFF) {
            in.next("a meta event");
            // The length is read before skip() runs, so the count starts after it. FF 2F 00 skips
            // nothing and the loop goes on.
            in.skip(in.varLength("a meta event's length"), "a meta event");
        } else if (status == 0xF0 || status == 0xF7) {
            in.skip(in.varLength("a SysEx event's length"), "a SysEx event");
        } else {
            in.refuse("Track " + std::to_string(number) + " of the MIDI file holds the system status byte "
                      + hex(status) + " (byte " + std::to_string(at) + "), which a MIDI file cannot hold.");
        }
    }
}

std::string walk(Bytes file)
{
    Cursor chunks(file, 0, "The MIDI file");
    Header header;
    unsigned tracksSeen = 0;
    for (bool first = true; !chunks.atEnd(); first = false) {
        const std::size_t start = chunks.offset();
        // Fewer than four bytes may be left; the tag is then short, and the skip below refuses the
        // file.
        const std::string tag(reinterpret_cast<const char*>(file.data() + start), std::min<std::size_t>(4, file.size() - start));
        chunks.skip(4, "a chunk's header");
        const std::uint32_t length = chunks.bigEndian(4, "a chunk's header");
        // Must come before subspan(), which does not check its bounds: this proves that the whole
        // chunk lies in the file.
        chunks.skip(length, first ? "its header" : tag == "MTrk" ? "a track" : "a chunk");
        if (first && tag != "MThd")
            chunks.refuse("The file is not a MIDI file: it does not begin with \"MThd\".");
        const Bytes body = file.subspan(start + 8, length);
        if (first && length < 6)
            chunks.refuse("The MIDI header is " + std::to_string(length) + " bytes long; it needs 6.");
        // Tracks beyond the declared count are counted but not walked, and chunks with other tags
        // are passed over. The cursor already stands after this chunk, so atEnd() tells whether it
        // is the last.
        if (first)
            header = readHeader(body);
        else if (tag == "MTrk" && ++tracksSeen <= header.tracks)
            walkTrack(body, start + 8, tracksSeen, chunks.atEnd());
    }
    // With two tracks declared and one found, the text names track 2 of 2.
    if (tracksSeen < header.tracks)
        return "The MIDI file ends before its track " + std::to_string(tracksSeen + 1) + " of "
               + std::to_string(header.tracks) + ".";
    return {};
}

} // namespace

bool startsLikeMidi(std::span<const unsigned char> head)
{
    // The size is tested first, so a head shorter than four bytes gives false without being read.
    return head.size() >= 4 && head[0] == 'M' && head[1] == 'T' && head[2] == 'h' && head[3] == 'd';
}

std::string midiFault(std::span<const unsigned char> file)
{
    try {
        return walk(file);
    } catch (const Refusal& refusal) {
        return refusal.text;
    }
}

} // namespace media

#include "QuickTimeCheck.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>

namespace media {

namespace {

// A movie box larger than this is left to the framework: real ones are a few MiB at most.
constexpr qint64 kMovieBoxLimit = 64 << 20;
// Boxes a QuickTime or MP4 file may start with; anything else is not one.
constexpr std::array kFirstBoxes{"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "uuid"};

quint32 be32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

quint16 be16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] << 8 | b[1]);
}

struct Box {
    QByteArray type;
    qint64 header = 0; // bytes of size and type
    qint64 size = 0;   // the whole box
};

// The box at `at` of `data` (of `end` bytes), or a box of size 0 when none fits.
Box boxAt(const char* data, qint64 at, qint64 end)
{
    if (end - at < 8)
        return {};
    Box box{QByteArray(data + at + 4, 4), 8, be32(data + at)};
    if (box.size == 1 && end - at >= 16) {
        box.header = 16;
        box.size = qint64(quint64(be32(data + at + 8)) << 32 | be32(data + at + 12));
    } else if (box.size == 0) {
        box.size = end - at; // to the end of what holds it
    }
    if (box.size < box.header || box.size > end - at)
        return {};
    return box;
}

bool isUncompressedSound(const QByteArray& format)
{
    return format == "twos" || format == "sowt" || format == "raw ";
}

// A sample description box: version and flags, a count, then the descriptions, each a box
// whose sound fields (after 8 bytes of reserved and reference index, 8 of version,
// revision and vendor) start with the channel count and the sample size.
bool soundWithoutSize(const char* data, qint64 at, qint64 end)
{
    for (at += 8; at < end;) {
        const Box entry = boxAt(data, at, end);
        if (entry.size == 0)
            return false;
        constexpr qint64 kChannels = 8 + 8 + 8;
        if (isUncompressedSound(entry.type) && entry.size >= kChannels + 4) {
            const quint16 channels = be16(data + at + kChannels);
            const quint16 sampleBits = be16(data + at + kChannels + 2);
            if (channels == 0 && sampleBits < 8)
                return true;
        }
        at += entry.size;
    }
    return false;
}

// Walks the boxes of data[at, end) down through the containers to the sample descriptions.
bool movieFault(const char* data, qint64 at, qint64 end, int depth)
{
    static const std::array containers{"moov", "trak", "mdia", "minf", "stbl"};
    while (at < end && depth < 8) {
        const Box box = boxAt(data, at, end);
        if (box.size == 0)
            return false;
        const qint64 body = at + box.header;
        if (box.type == "stsd" && soundWithoutSize(data, body, at + box.size))
            return true;
        for (const char* container : containers)
            if (box.type == container && movieFault(data, body, at + box.size, depth + 1))
                return true;
        at += box.size;
    }
    return false;
}

// Whether the file ends with a fragment random access offset box that points inside it.
// qtdemux reads its type and offset only, whatever its size field says.
bool endsWithFragmentOffsets(QFile& file)
{
    const qint64 size = file.size();
    if (size < 16 || !file.seek(size - 16))
        return false;
    const QByteArray tail = file.read(16);
    return tail.size() == 16 && tail.mid(4, 4) == "mfro" && be32(tail.constData() + 12) <= quint64(size);
}

struct TopLevel {
    QByteArray movie;         // the movie box, read whole, or nothing
    bool fragmentFirst = false; // a movie fragment came before any movie box
};

TopLevel readTopLevel(QFile& file)
{
    TopLevel result;
    const qint64 size = file.size();
    for (qint64 at = 0; at < size && file.seek(at);) {
        const QByteArray head = file.read(16);
        const Box box = boxAt(head.constData(), 0, head.size() < 16 ? head.size() : size - at);
        if (box.size == 0 || (at == 0 && std::find(kFirstBoxes.begin(), kFirstBoxes.end(), box.type) == kFirstBoxes.end()))
            return result;
        if (box.type == "moof") {
            result.fragmentFirst = true;
            return result;
        }
        if (box.type == "moov") {
            if (box.size <= kMovieBoxLimit && file.seek(at))
                result.movie = file.read(box.size);
            return result;
        }
        at += box.size;
    }
    return result;
}

} // namespace

std::string quickTimeFault(QFile& file)
{
    const TopLevel top = readTopLevel(file);
    if (top.fragmentFirst && endsWithFragmentOffsets(file))
        return "has a movie fragment before its movie header.";
    if (!top.movie.isEmpty() && movieFault(top.movie.constData(), 0, top.movie.size(), 0))
        return "has uncompressed sound with no channels and no sample size.";
    return {};
}

} // namespace media

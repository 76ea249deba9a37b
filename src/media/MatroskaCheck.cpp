#include "MatroskaCheck.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <optional>

namespace media {

namespace {

constexpr quint64 kEbmlHeader = 0x1A45DFA3;
constexpr quint64 kSegment = 0x18538067;
constexpr quint64 kTracks = 0x1654AE6B;
constexpr quint64 kCluster = 0x1F43B675;
// Beyond these the walk stops and leaves the file to the framework: an open reads no more
// than the first MiBs of a film, a few thousand elements.
constexpr int kMaxElements = 100000;
constexpr qint64 kMaxWalkBytes = 16 << 20;

struct Element {
    quint64 id = 0;
    qint64 header = 0;         // bytes of id and size
    std::optional<qint64> size; // none: unknown (a live stream's)
};

// An EBML variable-length number at data[at]: its bytes, or 0 when none fits.
int vintLength(unsigned char first)
{
    for (int length = 1; length <= 8; ++length)
        if (first & (0x80 >> (length - 1)))
            return length;
    return 0;
}

std::optional<Element> elementAt(const QByteArray& data, qint64 at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
    if (at >= data.size())
        return std::nullopt;
    const int idBytes = vintLength(b[at]);
    if (idBytes == 0 || idBytes > 4 || at + idBytes >= data.size())
        return std::nullopt;
    Element element;
    for (int i = 0; i < idBytes; ++i)
        element.id = element.id << 8 | b[at + i];
    const qint64 sizeAt = at + idBytes;
    const int sizeBytes = vintLength(b[sizeAt]);
    if (sizeBytes == 0 || sizeAt + sizeBytes > data.size())
        return std::nullopt;
    quint64 size = b[sizeAt] & (0xFF >> sizeBytes);
    bool unknown = size == (0xFFu >> sizeBytes);
    for (int i = 1; i < sizeBytes; ++i) {
        size = size << 8 | b[sizeAt + i];
        unknown = unknown && b[sizeAt + i] == 0xFF;
    }
    element.header = idBytes + sizeBytes;
    if (!unknown)
        element.size = qint64(size & 0x00FFFFFFFFFFFFFFull);
    return element;
}

// The element whose header starts at `at` in the file.
std::optional<Element> elementIn(QFile& file, qint64 at)
{
    if (!file.seek(at))
        return std::nullopt;
    return elementAt(file.read(12), 0);
}

// How far matroskademux steps over an element it skips: by a 32-bit count, so a size that
// runs past 4 GiB takes it to that count's remainder, back inside the file.
qint64 demuxerStep(const Element& element)
{
    const quint64 bytes = quint64(element.header) + quint64(*element.size);
    return qint64(bytes & 0xFFFFFFFFull);
}

} // namespace

std::string matroskaFault(QFile& file)
{
    const auto header = elementIn(file, 0);
    if (!header || header->id != kEbmlHeader || !header->size)
        return {};
    const qint64 segmentAt = header->header + *header->size;
    const auto segment = elementIn(file, segmentAt);
    if (!segment || segment->id != kSegment)
        return {};
    const qint64 segmentEnd = segment->size ? segmentAt + segment->header + *segment->size : file.size();
    const qint64 end = std::min({file.size(), segmentEnd, segmentAt + kMaxWalkBytes});
    bool tracksSeen = false;
    qint64 at = segmentAt + segment->header;
    for (int i = 0; i < kMaxElements && at < end; ++i) {
        const auto element = elementIn(file, at);
        // matroskademux reads a cluster's elements as it reads the segment's, whatever the
        // cluster's size says: so does the walk.
        if (element && element->id == kCluster) {
            at += element->header;
            continue;
        }
        if (!element || !element->size)
            break; // an element of unknown size cannot be stepped over
        if (element->id == kTracks) {
            if (tracksSeen)
                return "has more than one track list.";
            tracksSeen = true;
        }
        const qint64 step = demuxerStep(*element);
        if (step == 0)
            break;
        at += step;
    }
    return {};
}

} // namespace media

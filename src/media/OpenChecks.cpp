#include "OpenChecks.h"

#include "MediaError.h"
#include "MatroskaCheck.h"
#include "MidiCheck.h"
#include "QuickTimeCheck.h"
#include "WavCheck.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace media {

namespace {

void requireRegularFile(const QString& path)
{
    namespace fs = std::filesystem;
    const QByteArray native = QFile::encodeName(path);
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(native.constData()), ec);
    const std::string quoted = "\"" + path.toStdString() + "\"";
    if (ec || !fs::exists(status))
        throw MediaError("Could not open file " + quoted + " for reading: no such file.");
    if (fs::is_directory(status))
        throw MediaError(quoted + " is a directory.");
    if (!fs::is_regular_file(status))
        throw MediaError(quoted + " is not a regular file.");
}

// Files are read whole for the checks below up to these sizes: a MIDI file is a few hundred
// KiB at most, and a WAV file's format lies in its first chunks.
constexpr qint64 kMidiReadLimit = 16 << 20;
constexpr qint64 kWavReadLimit = 1 << 20;

// Up to limit bytes from where the file stands. QIODevice::read() sets aside the whole
// limit before it reads: asked for 16 MiB for each of many small files, that churn left the
// allocator holding ever more memory over a fuzzing campaign.
QByteArray readUpTo(QFile& file, qint64 limit)
{
    return file.read(qBound(qint64(0), file.size() - file.pos(), limit));
}

std::span<const unsigned char> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())};
}

// The framework takes any stream that starts with "Creative" for a Creative Voice (VOC)
// file, and gst-libav's VOC demuxer spins for good on one cut inside its 26-byte header.
// A tag demuxer hands on what follows the tags at a file's start, so that is where the
// stream starts.
constexpr qint64 kVocHeaderBytes = 26;

bool vocCutInHeader(QFile& file, qint64 streamStart)
{
    return file.seek(streamStart) && file.read(8) == "Creative" && file.size() - streamStart < kVocHeaderBytes;
}

// An APE tag starts or ends with a 32-byte header or footer whose size field leaves that
// block out: GStreamer's tag demuxer adds 32 to it, so a size within 32 of 2^32 wraps below
// the block's own size, and the demuxer fails an assertion that aborts the whole program.
// A file that starts with the tag's id but is shorter than the block waits in the demuxer
// until the pipeline is stopped. walkStartTags() and endTagFault() walk the tags at either end.
constexpr qint64 kApeBlockBytes = 32;
constexpr qint64 kId3v1Bytes = 128;
constexpr quint32 kApeSizeWraps = 0xffffffffu - kApeBlockBytes + 1;

quint32 apeSize(const QByteArray& block)
{
    const auto* b = reinterpret_cast<const unsigned char*>(block.constData()) + 12;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

bool apeSizeWraps(const QByteArray& block)
{
    return block.size() == kApeBlockBytes && block.startsWith("APETAGEX") && apeSize(block) >= kApeSizeWraps;
}

// An ID3v2 tag's size is read as a plain 32-bit number when its bytes are not synch-safe;
// GStreamer's tag demuxer adds the 10-byte header (and footer) to it, so a size within 20
// of 2^32 wraps below the header, and the demuxer fails an assertion that aborts the program.
constexpr int kId3v2HeaderBytes = 10;

// The whole tag, header and footer included, as the demuxer reckons it (may pass 2^32).
quint64 id3v2Bytes(const QByteArray& head)
{
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    quint64 size = 0;
    const bool synchSafe = ((b[6] | b[7] | b[8] | b[9]) & 0x80) == 0;
    for (int i = 6; i < kId3v2HeaderBytes; ++i)
        size = synchSafe ? size << 7 | b[i] : size << 8 | b[i];
    const bool footer = b[5] & 0x10;
    return size + kId3v2HeaderBytes + (footer ? kId3v2HeaderBytes : 0);
}

// Once a tag at the start is stripped, the framework looks at what follows it afresh, so a
// tag behind the first one reaches a tag demuxer just as the first did: each is checked.
// Bounded, since every step moves forward by at least a header.
constexpr int kMaxTags = 16;

struct StartTags {
    std::string fault;
    qint64 streamStart = 0; // where what follows them begins
};

StartTags walkStartTags(QFile& file)
{
    const qint64 size = file.size();
    qint64 at = 0;
    for (int i = 0; i < kMaxTags && at < size && file.seek(at); ++i) {
        const QByteArray head = file.read(kApeBlockBytes);
        const std::string where = at == 0 ? "starts with" : "has, after the tag at its start,";
        if (head.startsWith("ID3") && head.size() >= kId3v2HeaderBytes) {
            const quint64 bytes = id3v2Bytes(head);
            if (bytes > 0xffffffffu)
                return {where + " an ID3v2 tag whose size is out of range."};
            at += qint64(bytes);
        } else if (head.startsWith("APETAGEX")) {
            if (head.size() < kApeBlockBytes)
                return {at == 0 ? "starts like an APE tag but is cut inside its header."
                                : "has, after the tag at its start, an APE tag cut inside its header."};
            if (apeSizeWraps(head))
                return {where + " an APE tag whose size is out of range."};
            at += qint64(apeSize(head)) + kApeBlockBytes;
        } else {
            break;
        }
    }
    return {{}, at};
}

// The tags at the end are stripped one by one in the same way, each by a demuxer of its
// own, and which demuxer comes first depends on what the file starts with (two ID3v1 tags
// in a row, then an APE tag, reached a third demuxer; an APE tag at the start puts
// apedemux first, which takes an APE footer at the very end even behind what looks like an
// ID3v1 tag). So every end a demuxer may reach is checked: each ID3v1 tag and each APE tag
// stripped in turn, an APE footer checked wherever it stands.
constexpr quint32 kApeHasHeader = 1u << 31;

std::string endTagFault(QFile& file)
{
    std::vector<qint64> ends{file.size()};
    std::set<qint64> seen;
    while (!ends.empty() && seen.size() < std::size_t(2 * kMaxTags)) {
        const qint64 end = ends.back();
        ends.pop_back();
        if (end <= 0 || !seen.insert(end).second)
            continue;
        if (end >= kId3v1Bytes && file.seek(end - kId3v1Bytes) && file.read(3).startsWith("TAG"))
            ends.push_back(end - kId3v1Bytes);
        const QByteArray footer = end >= kApeBlockBytes && file.seek(end - kApeBlockBytes) ? file.read(kApeBlockBytes) : QByteArray();
        if (footer.size() != kApeBlockBytes || !footer.startsWith("APETAGEX"))
            continue;
        if (apeSizeWraps(footer))
            return "ends in an APE tag whose size is out of range.";
        const auto* flags = reinterpret_cast<const unsigned char*>(footer.constData()) + 20;
        const bool header = (quint32(flags[3]) << 24) & kApeHasHeader;
        ends.push_back(end - qint64(apeSize(footer)) - (header ? kApeBlockBytes : 0));
    }
    return {};
}

// Faults the framework's parsers would loop on for good (MIDI, VOC) or report in a race
// between two elements (WAV), refused before the framework sees the file, in the checks'
// own words. Decided by content; a file that cannot be read is left to the framework.
void refuseBrokenStructure(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = file.peek(12);
    const StartTags startTags = walkStartTags(file);
    std::string containerFault = startTags.fault;
    if (containerFault.empty())
        containerFault = endTagFault(file);
    if (containerFault.empty())
        containerFault = quickTimeFault(file);
    if (containerFault.empty())
        containerFault = matroskaFault(file);
    const bool vocCut = vocCutInHeader(file, startTags.streamStart);
    file.seek(0); // the checks below read from the start
    std::string fault;
    if (!containerFault.empty()) {
        fault = "\"" + path.toStdString() + "\" " + containerFault;
    } else if (vocCut) {
        fault = "\"" + path.toStdString() + "\" "
            + (startTags.streamStart == 0 ? "starts like a Creative Voice (VOC) file but is cut inside its header."
                                          : "has, after the tag at its start, a Creative Voice (VOC) file cut inside its header.");
    } else if (startsLikeMidi(bytesOf(head))) {
        const QByteArray content = readUpTo(file, kMidiReadLimit + 1);
        if (content.size() > kMidiReadLimit)
            throw MediaError("\"" + path.toStdString() + "\" starts like a MIDI file but is larger than 16 MiB, more than any MIDI file holds.");
        fault = midiFault(bytesOf(content));
    } else if (startsLikeWav(bytesOf(head))) {
        const QByteArray content = readUpTo(file, kWavReadLimit + 1);
        fault = wavFault(bytesOf(content.left(kWavReadLimit)), content.size() <= kWavReadLimit);
    }
    if (!fault.empty())
        throw MediaError(fault);
}

} // namespace

void checkBeforeOpen(const QString& path)
{
    requireRegularFile(path);
    refuseBrokenStructure(path);
}

} // namespace media

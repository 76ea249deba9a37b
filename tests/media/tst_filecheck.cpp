// The structure checks MIDI and WAV files pass before GStreamer's parsers see them: tables of
// valid edge cases that must pass (and, through the device, play) and of faults they must name.

#include "MediaDevice.h"
#include "MidiCheck.h"
#include "WavCheck.h"

#include "Fixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testkit::fixture;

namespace {

// Big-endian, as MIDI files store numbers: the highest byte comes first, so be(480, 2) gives 01
// E0. Bits that do not fit in size bytes are dropped.
QByteArray be(quint32 value, int size)
{
    QByteArray bytes;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char(value >> shift & 0xFF));
    return bytes;
}

// Little-endian, as RIFF stores numbers: le(4410, 4) gives 3A 11 00 00.
QByteArray le(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
    return bytes;
}

// The size field counts what follows it, the four bytes of WAVE and the chunks, but not RIFF and
// itself. The chunks must come with their padding already in them.
QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le(quint32(chunks.size() + 4), 4) + "WAVE" + chunks;
}

// The result is 14 bytes long, so a track placed right after it has its events from byte 22 on;
// the byte numbers in the expected messages rest on that.
QByteArray header(int format, int tracks, int division = 480)
{
    return "MThd" + be(6, 4) + be(format, 2) + be(tracks, 2) + be(division, 2);
}

QByteArray track(const QByteArray& events)
{
    return "MTrk" + be(quint32(events.size()), 4) + events;
}

// A quarter note of middle C at 480 ticks, then the end of the track.
const QByteArray kNote = QByteArray::fromHex("00903c64 8360 803c40");
// Separate from kNote so that rows can leave it out or put events on either side of it. In kNote,
// 83 60 is the delta time 3 * 128 + 96 = 480 ticks.
const QByteArray kEnd = QByteArray::fromHex("00ff2f00");

// A view and not a copy: data has to outlive the span.
std::span<const unsigned char> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())};
}

} // namespace

// midi() and wav() take a row through the check itself and then through throughDevice(), which
// holds the device to the same answer. They hand on the check's whole message, not the expected
// part of it, so both must use the same words. fixtures() runs the checks alone, on files from the
// fixture folder.
class TestFileCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The file is named after the row, so a row's tag must not hold a slash. WAV rows get .mid as
    // well, so the device has to tell the two kinds apart by content. The path is empty if the
    // file could not be written in full.
    QString write(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + ".mid");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testkit::fixturesPresent());
        QVERIFY(m_dir.isValid());
    }

    void midi_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault"); // part of the message; empty: the file passes

        const QString none;
        QTest::newRow("type 0, one note") << header(0, 1) + track(kNote + kEnd) << none;
        QTest::newRow("type 1, three tracks") << header(1, 3) + track(QByteArray::fromHex("00ff510307a120") + kEnd)
                + track(kNote + kEnd) + track(QByteArray::fromHex("00c100") + kNote + kEnd) << none;
        // One status byte, 90, serves four note events; those with velocity 0 end their notes.
        QTest::newRow("running status") << header(0, 1)
                + track(QByteArray::fromHex("00903c64 83603c00 00403c 8360 4000") + kEnd) << none;
        // The 3c 00 after the meta event still belongs to the 90 before it.
        QTest::newRow("running status across a meta event") << header(0, 1)
                + track(QByteArray::fromHex("00903c64 00ff010141 83603c00") + kEnd) << none;
        QTest::newRow("meta events: name, tempo, time signature, text") << header(0, 1)
                + track(QByteArray::fromHex("00ff030454756e65 00ff510307a120 00ff580404021808 00ff0100") + kNote + kEnd) << none;
        QTest::newRow("SysEx: GM on, and an escape") << header(0, 1)
                + track(QByteArray::fromHex("00f0057e7f0901f7 00f70243f7") + kNote + kEnd) << none;
        QTest::newRow("program change and channel pressure, one data byte") << header(0, 1)
                + track(QByteArray::fromHex("00c005 00d040") + kNote + kEnd) << none;
        // 80 80 80 00 is a delta time of 0 written in four bytes, the longest form that passes.
        QTest::newRow("four-byte delta time") << header(0, 1) + track(QByteArray::fromHex("8080800090") + "\x3c\x64" + kEnd) << none;
        // The foreign chunk has to be skipped by its length, with no padding after its 3 bytes,
        // and does not count as one of the two declared tracks.
        QTest::newRow("a chunk of another kind between tracks") << header(1, 2) + track(kNote + kEnd)
                + "XFIH" + be(3, 4) + "abc" + track(kNote + kEnd) << none;
        // The track starts at byte 16 here, so it must be found through the header's stated length
        // and not at a fixed byte 14.
        QTest::newRow("header longer than six bytes") << "MThd" + be(8, 4) + be(0, 2) + be(1, 2) + be(96, 2) + be(0, 2)
                + track(kNote + kEnd) << none;
        QTest::newRow("no note at all") << header(0, 1) + track(kEnd) << none;

        // The events start at byte 22 and kNote takes 9 bytes, so the delta time stands at byte 31
        // and F4 at byte 32, counted from 0.
        QTest::newRow("system status 0xF4 after a note") << header(0, 1) + track(kNote + QByteArray::fromHex("00f4") + kEnd)
                                                           << "system status byte 0xF4 (byte 32)";
        // F0 and F7 are not in this list because they start SysEx events, nor is FF, which starts
        // a meta event; all three appear in rows that pass. F4 has rows of its own.
        for (int status : {0xF1, 0xF2, 0xF3, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE})
            QTest::addRow("system status 0x%X", status) << header(0, 1) + track(QByteArray(1, 0) + char(status) + kEnd)
                                                        << "system status byte 0x" + QString::number(status, 16).toUpper();
        // Bytes after the end-of-track event still lie within the track's length, and are checked
        // too.
        QTest::newRow("system status after the end of track") << header(0, 1) + track(kNote + kEnd + QByteArray::fromHex("00f4"))
                                                                << "system status byte 0xF4";
        QTest::newRow("system status in the second track") << header(1, 2) + track(kNote + kEnd)
                + track(QByteArray::fromHex("00fe") + kEnd) << "Track 2 of the MIDI file holds the system status byte 0xFE";
        QTest::newRow("delta time of five bytes") << header(0, 1) + track(QByteArray::fromHex("8181818101903c64") + kEnd)
                                                   << "a delta time longer than four bytes";
        QTest::newRow("meta event cut by its track's end") << header(0, 1) + track(kNote + QByteArray::fromHex("00ff51"))
                                                            << "Track 1 of the MIDI file ends inside a meta event's length";
        // The length 7f claims 127 bytes where 5 are left: 41 and the four of kEnd. The SysEx row
        // after this one works the same way.
        QTest::newRow("meta event longer than its track") << header(0, 1) + track(QByteArray::fromHex("00ff017f41") + kEnd)
                                                           << "ends inside a meta event";
        QTest::newRow("SysEx longer than its track") << header(0, 1) + track(QByteArray::fromHex("00f07f01") + kEnd)
                                                      << "ends inside a SysEx event";
        QTest::newRow("note cut by its track's end") << header(0, 1) + track(QByteArray::fromHex("00903c"))
                                                      << "ends inside a channel event";
        QTest::newRow("data byte without a status") << header(0, 1) + track(QByteArray::fromHex("003c64") + kEnd)
                                                     << "data byte without a status before it (byte 23)";
        QTest::newRow("type 2") << header(2, 1) + track(kNote + kEnd) << "of type 2";
        // The top bit of E7 28 marks a division in SMPTE frames instead of ticks per quarter note.
        QTest::newRow("SMPTE time") << header(0, 1, 0xE728) + track(kNote + kEnd) << "SMPTE";
        QTest::newRow("0 ticks per quarter") << header(0, 1, 0) + track(kNote + kEnd) << "0 ticks per quarter note";
        QTest::newRow("header of four bytes") << "MThd" + be(4, 4) + be(0, 2) + be(1, 2) + track(kNote + kEnd)
                                              << "The MIDI header is 4 bytes long";
        QTest::newRow("cut inside the header") << header(0, 1).left(9) << "ends inside its header";
        QTest::newRow("cut inside a track") << (header(0, 1) + track(kNote + kEnd)).chopped(3) << "ends inside a track";
        QTest::newRow("cut inside a chunk's header") << header(0, 1) + track(kNote + kEnd) + "abc" << "ends inside a chunk's header";
        QTest::newRow("fewer tracks than declared") << header(1, 2) + track(kNote + kEnd) << "ends before its track 2 of 2";
        QTest::newRow("no track after the header") << header(0, 1) << "ends before its track 1 of 1";
        // Without an end-of-track event: the parser reads a last event without a status byte
        // of its own one byte past the end of the file; other last events it reads well.
        QTest::newRow("no end of track, last event with its status") << header(0, 1)
                + track(QByteArray::fromHex("00903c64 00903c00")) << none;
        // The last event uses running status, but the byte past it is still inside the file, in
        // the next track's header.
        QTest::newRow("no end of track, running status before another track") << header(1, 2)
                + track(QByteArray::fromHex("00903c64 003c00")) + track(kNote + kEnd) << none;
        QTest::newRow("no end of track, running status at the end of the file") << header(0, 1)
                + track(QByteArray::fromHex("00903c64 003c00")) << "ends without its end-of-track event";
        QTest::newRow("no end of track, one data byte of running status at the end of the file") << header(0, 1)
                + track(QByteArray::fromHex("00c005 0006")) << "ends without its end-of-track event";
    }

    // Each row through the check alone, then through the device: a file the check passes
    // opens and plays to its end; one it refuses fails to open with the check's words.
    void midi()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        QVERIFY(media::startsLikeMidi(bytesOf(content)));
        const QString found = QString::fromStdString(media::midiFault(bytesOf(content)));
        if (fault.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.contains(fault), qPrintable(found));

        throughDevice(content, found);
    }

    void wav_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault");
        // PCM, one channel, 22050 Hz, 44100 bytes a second, 16 bits a sample. So 4410 bytes of
        // sound last 0.1 s, and 88200 bytes 2 s.
        const QByteArray fmt = "fmt " + le(16, 4) + QByteArray::fromHex("01000100 22560000 44ac0000 02001000");
        const QByteArray sound = "data" + le(4410, 4) + QByteArray(4410, '\0');
        const QString none;
        QTest::newRow("fmt, data") << riff(fmt + sound) << none;
        // The stated length 5 leaves out the padding byte; a check that did not skip it would look
        // for the fmt chunk one byte early.
        QTest::newRow("a LIST chunk first, odd-sized and padded") << riff("LIST" + le(5, 4) + "INFOx" + '\0' + fmt + sound) << none;
        // 3410 of the stated 4410 bytes remain, which passes as a shorter sound.
        QTest::newRow("data cut short") << riff(fmt + sound).chopped(1000) << none;
        // wavparse sends no end for this; the device ends it once it stands at its end.
        const QByteArray twoSeconds = "data" + le(88200, 4) + QByteArray(88200, '\0');
        QTest::newRow("data cut inside a sample") << riff(fmt + twoSeconds).chopped(1) << none;
        // Its parser reads to the end of the file at once, and the position answers the end.
        QTest::newRow("a chunk after the data, cut short") << riff(fmt + twoSeconds + "LIST" + le(4, 4) + "INFO").chopped(1) << none;
        QTest::newRow("no data chunk") << riff(fmt) << "holds no sound";
        // What is left is 12 bytes of RIFF header, 8 of chunk header and 4 of the format's 16.
        QTest::newRow("cut inside fmt") << riff(fmt).left(24) << "ends inside its format";
        QTest::newRow("cut inside the data chunk's header") << riff(fmt + sound).left(40) << "ends inside a chunk's header";
        // mid(8, 14) takes the format without its chunk header and without its last two bytes, the
        // bits per sample.
        QTest::newRow("fmt of 14 bytes") << riff("fmt " + le(14, 4) + fmt.mid(8, 14) + sound) << "14 bytes long; it needs 16";
        QTest::newRow("data before fmt") << riff(sound + fmt) << "sound comes before its format";
        QTest::newRow("no fmt chunk") << riff(QByteArray("LIST") + le(4, 4) + "INFO") << "ends before its format";
    }

    void wav()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        QVERIFY(media::startsLikeWav(bytesOf(content)));
        QVERIFY(!media::startsLikeMidi(bytesOf(content)));
        const QString found = QString::fromStdString(media::wavFault(bytesOf(content), true));
        if (fault.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.contains(fault), qPrintable(found));
        throughDevice(content, found);
    }

private:
    // Private and not a slot, so Qt Test does not run it as a test. A failing check in here
    // returns from this function alone, so callers should do nothing after it.
    void throughDevice(const QByteArray& content, const QString& found)
    {
        const QString path = write(content);
        QVERIFY(!path.isEmpty());
        media::MediaDevice device;
        try {
            device.open(path);
            QVERIFY2(found.isEmpty(), "a refused file opened");
        } catch (const media::MediaError& error) {
            // A refusal is right only if the check refused as well, and then in exactly the
            // check's words; after it there is nothing to play.
            QVERIFY2(!found.isEmpty(), error.what());
            QCOMPARE(QString::fromUtf8(error.what()), found);
            return;
        }
        // Played means in real time to the end: media that "ends" at once has not played.
        QVERIFY(!device.hasVideo()); // so length and position are in milliseconds
        const qint32 length = device.length();
        QSignalSpy ended(&device, &media::MediaDevice::endReached);
        QElapsedTimer played;
        played.start();
        device.play();
        QVERIFY(ended.wait(10000));
        const qint64 elapsed = played.elapsed();
        QCOMPARE(device.position(), length);
        // A sound of 2000 ms has to take at least 1500 ms. The timer was started before play(), so
        // the time playback needs to get going counts as well.
        QVERIFY2(elapsed >= length * 3 / 4,
                 qPrintable(QStringLiteral("ended %1 ms after play; the media lasts %2 ms").arg(elapsed).arg(length)));
    }

private slots:
    // The fixtures, by content: whatever their names say.
    void fixtures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("midi");
        QTest::addColumn<bool>("passes");
        QTest::newRow("tune.mid") << "tune.mid" << true << true;
        QTest::newRow("silent.mid") << "silent.mid" << true << true;
        QTest::newRow("stray-status.mid") << "stray-status.mid" << true << false;
        QTest::newRow("tone.wav") << "tone.wav" << false << true;
        QTest::newRow("nodata.wav") << "nodata.wav" << false << false;
        QTest::newRow("text named .avi") << "notmedia.avi" << false << false;
    }

    void fixtures()
    {
        QFETCH(QString, name);
        QFETCH(bool, midi);
        QFETCH(bool, passes);
        QFile file(fixture(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QCOMPARE(media::startsLikeMidi(bytesOf(content)), midi);
        // The expected answer comes from the name, the actual one from the content alone.
        QCOMPARE(media::startsLikeWav(bytesOf(content)), name.endsWith(QLatin1String(".wav")));
        // Only the check for the kind recognised is run; the text file starts like neither and
        // gets none.
        if (midi)
            QCOMPARE(media::midiFault(bytesOf(content)).empty(), passes);
        else if (media::startsLikeWav(bytesOf(content)))
            QCOMPARE(media::wavFault(bytesOf(content), true).empty(), passes);
    }
};

// Waiting for endReached needs an event loop, which a QCoreApplication provides without a display.
QTEST_GUILESS_MAIN(TestFileCheck)
#include "tst_filecheck.moc"

// One input through the media device's open-and-preroll path, as a file the user picked
// would go: written to a regular file, opened, asked what the player asks after an open
// (size, length, position), stepped and sought once, closed. Built as a libFuzzer target
// with clang (ORVANNE_FUZZ) or driven by the mutation loop in MutationLoop.cpp.

#include "FuzzOpen.h"

#include "MediaDevice.h"
#include "MediaProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// What an open that reports success must hold to; anything else is a fault to keep.
void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "orvanne-fuzz-open: open succeeded but %s\n", what);
    std::abort();
}

struct Harness {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<media::MediaProcess> process; // what the player sets up at start
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<media::MediaDevice> device; // one device: every open also closes the last
};

Harness* harness = nullptr;

// Set when the device reports a pipeline it had to leave behind: a streaming thread that
// did not stop within its bound. Such inputs are kept (see keepLeftBehind) to be cured.
bool leftBehind = false;
QtMessageHandler previousHandler = nullptr;

void noticeLeftBehind(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("did not stop")))
        leftBehind = true;
    previousHandler(type, context, message);
}

// Copies the input to ORVANNE_FUZZ_LEFT_BEHIND (when set), named by its size and a hash.
void keepLeftBehind(const uint8_t* data, size_t size)
{
    const QString dir = qEnvironmentVariable("ORVANNE_FUZZ_LEFT_BEHIND");
    if (dir.isEmpty())
        return;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile file(QStringLiteral("%1/%2-%3").arg(dir).arg(size).arg(qHash(bytes), 16, 16, QLatin1Char('0')));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    std::fprintf(stderr, "orvanne-fuzz-open: kept %s\n", qPrintable(file.fileName()));
}

} // namespace

namespace fuzz {

void initialise(int* argc, char*** argv)
{
    if (harness)
        return;
    // Silent, real-time audio: the machine may have no sound device.
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
    previousHandler = qInstallMessageHandler(noticeLeftBehind);
    harness = new Harness;
    harness->app = std::make_unique<QCoreApplication>(*argc, *argv);
    harness->process = std::make_unique<media::MediaProcess>();
    if (!harness->dir.isValid()) {
        std::fprintf(stderr, "orvanne-fuzz-open: no scratch folder\n");
        std::abort();
    }
    harness->path = harness->dir.filePath(QStringLiteral("input.avi"));
    harness->device = std::make_unique<media::MediaDevice>();
    // The harness lives until the process ends, past main (libFuzzer ends with exit()), so
    // its destructor never runs: the scratch folder goes here.
    std::atexit([] { harness->dir.remove(); });
}

Outcome runOne(const uint8_t* data, size_t size)
{
    QFile file(harness->path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "orvanne-fuzz-open: cannot write %s\n", qPrintable(harness->path));
        std::abort();
    }
    file.close();

    media::MediaDevice& device = *harness->device;
    Outcome outcome = Outcome::Refused;
    try {
        device.open(harness->path);
        outcome = Outcome::Opened;
        require(device.isOpen(), "the device is not open");
        require(device.mode() == media::MediaDevice::Mode::Stopped, "the device is not stopped");
        const qint32 length = device.length();
        require(length >= 0, "the length is negative");
        require(device.position() >= 0 && device.position() <= length, "the position lies outside the media");
        require(device.hasVideo() == !device.naturalSize().isEmpty(), "picture and natural size disagree");
        if (device.hasVideo())
            device.step(1);
        device.seek(length / 2);
        QCoreApplication::processEvents();
        require(device.position() >= 0 && device.position() <= length, "the position left the media");
    } catch (const media::MediaError& error) {
        require(outcome == Outcome::Refused, "a later call threw");
        require(!device.isOpen(), "a failed open left the device open");
        require(*error.what() != '\0', "the error has no message");
    }
    device.close();
    QCoreApplication::processEvents();
    if (std::exchange(leftBehind, false))
        keepLeftBehind(data, size);
    return outcome;
}

} // namespace fuzz

#ifdef ORVANNE_LIBFUZZER
// AddressSanitizer keeps 256 MiB of freed blocks by default to catch late uses; an open frees
// decoded frames by the megabyte, and that quarantine, spread over ever more size classes
// as mutations vary the pictures, took the fuzzer from 70 MB to 690 MB in 2,000 AVI inputs,
// while with no quarantine 4,000 opens of one file stayed within 116-124 MB. 16 MiB keeps the blocks freed last checked for late uses. ASAN_OPTIONS
// overrides it.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::runOne(data, size);
    return 0;
}
#endif

// A bounded mutation loop for compilers without libFuzzer: takes the seed files (the
// fixtures), mutates them the ways broken downloads and hostile files differ from good
// ones, and runs each result through the open path. Deterministic for a given --seed.
//
//   orvanne-fuzz-open [--seconds S] [--iterations N] [--seed N] [--keep DIR] SEED...
//   orvanne-fuzz-open --replay FILE...
//
// Before each run the input is written to DIR/current-input: if the process dies, that
// file is the crasher to keep (fuzz/crashers/). An open slower than the hang bound counts
// as a failure and is kept the same way; merely slow inputs are kept as DIR/slow-N.

#include "FuzzOpen.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The device gives up a preroll after 10 s; anything near that is a hang.
constexpr qint64 kHangBoundMs = 15000;
// Slower than this is worth a look: kept as DIR/slow-N.
constexpr qint64 kSlowMs = 3000;

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : m_rng(seed) {}

    QByteArray mutate(QByteArray data)
    {
        const int count = pick(1, 4);
        for (int i = 0; i < count; ++i)
            mutateOnce(data);
        return data;
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

private:
    // Offsets favour the first 1 KiB, where the headers are.
    qsizetype offset(qsizetype size)
    {
        if (size <= 0)
            return 0;
        if (pick(0, 1) == 0)
            return pick(0, int(std::min<qsizetype>(size, 1024)) - 1);
        return pick(0, int(size) - 1);
    }

    void mutateOnce(QByteArray& d)
    {
        static constexpr quint32 extremes[] = {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xffffu, 0x10000u};
        switch (pick(0, 6)) {
        case 0: // cut short: an interrupted download
            d.truncate(offset(d.size()));
            break;
        case 1: // flipped bits
            if (!d.isEmpty()) {
                const qsizetype at = offset(d.size());
                d[at] = char(d[at] ^ (1 << pick(0, 7)));
            }
            break;
        case 2: // a run of random bytes
            if (!d.isEmpty()) {
                const qsizetype at = offset(d.size());
                const int n = pick(1, 64);
                for (qsizetype i = at; i < std::min(d.size(), at + n); ++i)
                    d[i] = char(pick(0, 255));
            }
            break;
        case 3: // a size or dimension field set to an extreme
            if (d.size() >= 4) {
                const quint32 v = extremes[pick(0, int(std::size(extremes)) - 1)];
                const qsizetype at = std::min(offset(d.size()) & ~qsizetype(3), d.size() - 4);
                std::memcpy(d.data() + at, &v, 4);
            }
            break;
        case 4: // bytes inserted
            d.insert(offset(d.size()), QByteArray(pick(1, 32), char(pick(0, 255))));
            break;
        case 5: // a stretch removed
            if (!d.isEmpty()) {
                const qsizetype at = offset(d.size());
                d.remove(at, pick(1, 256));
            }
            break;
        case 6: // a stretch repeated
            if (!d.isEmpty()) {
                const qsizetype at = offset(d.size());
                const QByteArray chunk = d.mid(at, pick(1, 512));
                d.insert(offset(d.size()), chunk);
            }
            break;
        }
    }

    std::mt19937 m_rng;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: orvanne-fuzz-open [--seconds S] [--iterations N] [--seed N] [--keep DIR] SEED...\n"
                 "       orvanne-fuzz-open --replay FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0;
    long iterations = 0;
    unsigned seed = 1;
    bool replay = false;
    QString keep = QDir::currentPath();
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (!std::strcmp(a, "--seconds")) {
            const char* v = value();
            if (!v)
                return usage();
            seconds = std::atof(v);
        } else if (!std::strcmp(a, "--iterations")) {
            const char* v = value();
            if (!v)
                return usage();
            iterations = std::atol(v);
        } else if (!std::strcmp(a, "--seed")) {
            const char* v = value();
            if (!v)
                return usage();
            seed = unsigned(std::strtoul(v, nullptr, 10));
        } else if (!std::strcmp(a, "--keep")) {
            const char* v = value();
            if (!v)
                return usage();
            keep = QString::fromLocal8Bit(v);
        } else if (!std::strcmp(a, "--replay")) {
            replay = true;
        } else if (a[0] == '-') {
            return usage();
        } else {
            inputs << QString::fromLocal8Bit(a);
        }
    }
    if (inputs.isEmpty() || (!replay && seconds <= 0 && iterations <= 0))
        return usage();

    int qtArgc = 1;
    fuzz::initialise(&qtArgc, &argv);

    std::vector<QByteArray> seeds;
    for (const QString& path : inputs)
        seeds.push_back(readFile(path));

    const QString current = QDir(keep).filePath(QStringLiteral("current-input"));
    long opened = 0;
    long runs = 0;
    qint64 slowestMs = 0;
    QElapsedTimer total;
    total.start();
    Mutator mutator(seed);
    auto run = [&](const QByteArray& input, const QString& name) {
        writeFile(current, input);
        QElapsedTimer one;
        one.start();
        const fuzz::Outcome outcome = fuzz::runOne(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
        const qint64 ms = one.elapsed();
        slowestMs = std::max(slowestMs, ms);
        ++runs;
        opened += outcome == fuzz::Outcome::Opened;
        if (ms > kSlowMs && !replay) {
            const QString slow = QDir(keep).filePath(QStringLiteral("slow-%1").arg(runs));
            writeFile(slow, input);
            std::fprintf(stderr, "orvanne-fuzz-open: %s took %lld ms; kept as %s\n", qPrintable(name), qlonglong(ms),
                         qPrintable(slow));
        }
        if (replay)
            std::printf("%s: %s in %lld ms\n", qPrintable(name),
                        outcome == fuzz::Outcome::Opened ? "opened" : "refused", qlonglong(ms));
        if (ms > kHangBoundMs) {
            std::fprintf(stderr, "orvanne-fuzz-open: %s took %lld ms (bound %lld ms); input kept as %s\n",
                         qPrintable(name), qlonglong(ms), qlonglong(kHangBoundMs), qPrintable(current));
            std::exit(1);
        }
    };

    if (replay) {
        for (size_t i = 0; i < seeds.size(); ++i)
            run(seeds[i], inputs[qsizetype(i)]);
    } else {
        while ((iterations <= 0 || runs < iterations) && (seconds <= 0 || total.elapsed() < qint64(seconds * 1000))) {
            const size_t which = size_t(mutator.pick(0, int(seeds.size()) - 1));
            run(mutator.mutate(seeds[which]), QStringLiteral("iteration %1").arg(runs));
        }
    }
    QFile::remove(current);
    const double elapsed = double(total.elapsed()) / 1000.0;
    std::printf("orvanne-fuzz-open: %ld runs in %.1f s (%.1f/s), %ld opened, %ld refused, slowest %lld ms, seed %u\n",
                runs, elapsed, elapsed > 0 ? double(runs) / elapsed : 0.0, opened, runs - opened,
                qlonglong(slowestMs), seed);
    return 0;
}

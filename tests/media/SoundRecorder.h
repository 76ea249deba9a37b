#pragma once

#include <QByteArray>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Records the suite's sound server (its null sink's monitor, through parec) on a thread of
// its own, noting when each piece arrives, so that a sample can be put on the same clock
// as what the test does and sees (std::chrono::steady_clock).
class SoundRecorder {
public:
    static constexpr int kRate = 44100; // mono, 16-bit

    using Clock = std::chrono::steady_clock;
    using Samples = std::vector<double>;

    SoundRecorder() = default;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;
    ~SoundRecorder();

    // True once sound data flows.
    bool start();
    // Everything recorded since start(): so far, and once stopped.
    Samples samples() const;
    Samples stop();

    // When the sample at that index was played, on the steady clock. Each arrival bounds
    // the start of the recording from above; the earliest bound is the closest.
    Clock::time_point timeOf(std::size_t sample) const;

private:
    void readAll(int fd);

    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    QByteArray m_data;
    std::vector<std::pair<Clock::time_point, std::size_t>> m_arrivals; // time, samples so far
};

/*
 * Runs parec as a child process with its standard output on a pipe, and reads that pipe on a
 * second thread. readAll() appends each piece and notes its time and the samples so far; samples()
 * and timeOf() take the same mutex, so they can be called while the recording goes on. timeOf()
 * needs at least one arrival to reckon from, which is there once start() has returned true.
 */
#include "SoundRecorder.h"

#include <QtGlobal>

#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SoundRecorder::~SoundRecorder()
{
    stop();
}

bool SoundRecorder::start()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string rate = "--rate=" + std::to_string(kRate);
    // A short latency: with parec's default buffering the data comes in large late pieces,
    // and a null sink fills its monitor up to the latency its clients ask for ahead of
    // playing it (20 ms asked for, PulseAudio's clicks were recorded 16-20 ms early; 5 ms,
    // 4-7 ms).
    const char* argv[] = {"parec", "--device=orvanne.monitor", "--raw", "--format=s16le", rate.c_str(),
                          "--channels=1", "--latency-msec=5", nullptr};
    const int spawned = posix_spawnp(&m_pid, "parec", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, read() reports the end of the data once
    // parec has exited; left open, it would keep readAll(), and with it the join in stop(),
    // waiting.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        m_pid = -1;
        return false;
    }
    m_fd = pipeFds[0];
    m_reader = std::thread([this] { readAll(m_fd); });
    for (int i = 0; i < 500; ++i) { // up to 5 s for the first data
        {
            std::lock_guard lock(m_mutex);
            if (!m_arrivals.empty())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After this timeout the child and the thread keep running until stop() or the destructor ends
    // them.
    return false;
}

void SoundRecorder::readAll(int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        const auto now = Clock::now();
        std::lock_guard lock(m_mutex);
        m_data.append(buffer, n);
        m_arrivals.emplace_back(now, std::size_t(m_data.size()) / 2);
    }
}

SoundRecorder::Samples SoundRecorder::stop()
{
    // The order matters: the end of parec ends the pipe, which ends readAll(), and only then is
    // the descriptor closed. A step already done is skipped, so the destructor can call stop()
    // again.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    return samples();
}

SoundRecorder::Samples SoundRecorder::samples() const
{
    std::lock_guard lock(m_mutex);
    Samples s(std::size_t(m_data.size()) / 2); // whole samples only
    const auto* p = reinterpret_cast<const qint16*>(m_data.constData());
    std::copy(p, p + s.size(), s.begin());
    return s;
}

SoundRecorder::Clock::time_point SoundRecorder::timeOf(std::size_t sample) const
{
    std::lock_guard lock(m_mutex);
    const auto perSample = std::chrono::duration<double>(1.0 / kRate);
    // Example: 44100 samples by 1.02 s put the start at 0.02 s, and 88200 by 2.01 s at 0.01 s. The
    // earlier one wins, so sample 22050 was played at 0.51 s.
    auto start = Clock::time_point::max();
    for (const auto& [arrived, samples] : m_arrivals)
        start = std::min(start, arrived - std::chrono::duration_cast<Clock::duration>(perSample * double(samples)));
    return start + std::chrono::duration_cast<Clock::duration>(perSample * double(sample));
}

/*
 * Runs an indexed batch of work on a small pool of Qt threads that share one counter under a
 * mutex. Each thread takes the next index until all are taken or any call returns false. The
 * calling thread only waits, waking every 200 ms to call the waiting callback, and then joins
 * every thread.
 */
#include "util/workers.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace Dravik {

void runOnWorkers(
    int count, int workers, const std::function<bool(int)> &work, const std::function<void()> &waiting)
{
    if (workers <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) {
            if (!work(i))
                break;
        }
        return;
    }
    std::mutex lock;
    std::condition_variable finished;
    int next = 0;
    bool stop = false;
    // There are never more threads than items: 3 items on 8 workers start 3 threads.
    const int threadCount = std::min(workers, count);
    int running = threadCount;
    const auto worker = [&] {
        std::unique_lock<std::mutex> guard(lock);
        while (!stop && next < count) {
            const int index = next++;
            // The lock is released while work runs, so other threads take indices meanwhile. A
            // false result sets stop for every thread.
            guard.unlock();
            const bool goOn = work(index);
            guard.lock();
            stop = stop || !goOn;
        }
        --running;
        finished.notify_all();
    };
    // Qt threads, so that work using Qt's events (timers, processes) has a dispatcher.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int w = 0; w < threadCount; ++w) {
        threads.emplace_back(QThread::create(worker));
        threads.back()->start();
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        while (running > 0) {
            finished.wait_for(guard, std::chrono::milliseconds(200));
            if (running > 0 && waiting) {
                guard.unlock();
                waiting();
                guard.lock();
            }
        }
    }
    for (const auto &thread : threads)
        thread->wait();
}

} // namespace Dravik

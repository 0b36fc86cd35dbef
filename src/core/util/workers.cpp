#include "util/workers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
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
    const int threadCount = std::min(workers, count);
    int running = threadCount;
    const auto worker = [&] {
        std::unique_lock<std::mutex> guard(lock);
        while (!stop && next < count) {
            const int index = next++;
            guard.unlock();
            const bool goOn = work(index);
            guard.lock();
            stop = stop || !goOn;
        }
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(threadCount));
    for (int w = 0; w < threadCount; ++w)
        threads.emplace_back(worker);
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
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace Dravik

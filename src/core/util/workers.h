#pragma once

#include <functional>

namespace Dravik {

// Runs work(0) .. work(count - 1) on `workers` threads, each taking the next
// index as it frees. work returns false to let no further index start (those
// running finish). The calling thread waits and meanwhile calls `waiting`
// (when given) about five times a second. With one worker, or one item,
// everything runs on the calling thread and `waiting` is not called.
void runOnWorkers(int count, int workers, const std::function<bool(int index)> &work,
    const std::function<void()> &waiting = {});

} // namespace Dravik

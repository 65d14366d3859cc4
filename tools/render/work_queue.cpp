// The workers take the jobs in the order they came; each job tells its group when it is done.
#include "tools/render/work_queue.h"

#include "tools/render/output_file.h"

#include <algorithm>

namespace {

// Runs jobs from several producers on a fixed set of threads through one bounded FIFO. A push
// raises its group's count, then waits for room, and a worker takes the job and runs it unlocked.
// The wrapper around the job lowers the count and wakes whoever waits on the group. Without
// workers the pushing thread runs the job itself.
constexpr size_t MaxQueuedBytes = size_t(512) << 20;

void Work(WorkQueue& queue) {
    std::unique_lock<std::mutex> hold(queue.lock);
    for (;;) {
        queue.jobReady.wait(hold, [&] { return queue.closing || !queue.jobs.empty(); });
        if (queue.jobs.empty()) return; // closing, and nothing left
        std::function<void()> job = std::move(queue.jobs.front());
        queue.jobs.pop_front();
        // Wakes every blocked producer, as several may be waiting for room; each checks the depth
        // again under the lock.
        queue.jobTaken.notify_all();
        hold.unlock();
        job();
        job = nullptr; // what it held goes before the lock is taken again
        hold.lock();
    }
}

} // namespace

WorkQueue::~WorkQueue() {
    WorkQueueStop(*this);
}

void WorkQueueStart(WorkQueue& queue, int threads, size_t depth) {
    WorkQueueStop(queue);
    queue.closing = false;
    queue.depth = std::max<size_t>(1, depth);
    if (threads <= 0) threads = EncoderThreads();
    for (int i = 0; i < threads; ++i) queue.workers.emplace_back(Work, std::ref(queue));
}

size_t WorkQueueDepthFor(int threads, size_t jobBytes) {
    if (threads <= 0) threads = EncoderThreads();
    // With 8 threads and jobs of 100 MiB, 512 / 100 gives 5, which is below 2 * 8, so the depth is
    // 5.
    const size_t fit = std::max<size_t>(1, MaxQueuedBytes / std::max<size_t>(jobBytes, 1));
    return std::min<size_t>(2 * size_t(threads), fit);
}

int WorkQueueThreads(const WorkQueue& queue) {
    return int(queue.workers.size());
}

void WorkQueuePush(WorkQueue& queue, WorkGroup& group, std::function<void()> job) {
    {
        // Counted before the job is queued, or a fast worker could lower the count first.
        std::lock_guard<std::mutex> hold(group.lock);
        ++group.pending;
    }
    auto counted = [&group, job = std::move(job)] {
        job();
        std::lock_guard<std::mutex> hold(group.lock);
        --group.pending;
        group.done.notify_all();
    };
    if (queue.workers.empty()) { // no workers: the job runs here and now
        counted();
        return;
    }
    std::unique_lock<std::mutex> hold(queue.lock);
    queue.jobTaken.wait(hold, [&] { return queue.jobs.size() < queue.depth; });
    queue.jobs.push_back(std::move(counted));
    queue.jobReady.notify_one();
}

void WorkGroupWait(WorkGroup& group) {
    std::unique_lock<std::mutex> hold(group.lock);
    group.done.wait(hold, [&] { return group.pending == 0; });
}

void WorkQueueStop(WorkQueue& queue) {
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        // Set under the lock, so that a worker between its check and its sleep cannot miss the
        // wake-up.
        queue.closing = true;
    }
    queue.jobReady.notify_all();
    for (std::thread& t : queue.workers) t.join();
    queue.workers.clear();
}

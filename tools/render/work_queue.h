// The one pool of worker threads of a velmora-render run. Every output hands its slow work to it
// (a frame's PNG, a WebP frame, a video picture's conversion), to be done in any order while the
// sky plays on; the queue is bounded, so that memory stays a few frames deep.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The jobs one output has handed in and that have not run yet: it waits for them before it lets
// go of what they use.
struct WorkGroup {
    std::mutex lock;
    std::condition_variable done;
    long pending = 0;
};

struct WorkQueue {
    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable jobReady, jobTaken;
    std::deque<std::function<void()>> jobs;
    size_t depth = 1; // jobs waiting at most
    bool closing = false;

    WorkQueue() = default;
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;
    ~WorkQueue();
};

// `threads` 0 picks EncoderThreads(). `depth` is how many jobs may wait; at least 1.
void WorkQueueStart(WorkQueue& queue, int threads, size_t depth);
// The depth that keeps at most about 512 MiB of jobs waiting that each hold `jobBytes`, and never
// more than two jobs a thread.
size_t WorkQueueDepthFor(int threads, size_t jobBytes);
int WorkQueueThreads(const WorkQueue& queue);
// Hands `job` to a worker, waiting while the queue is full. The job counts in `group` until it
// has run.
void WorkQueuePush(WorkQueue& queue, WorkGroup& group, std::function<void()> job);
// Waits until every job of `group` has run.
void WorkGroupWait(WorkGroup& group);
// Runs what is left and ends the workers.
void WorkQueueStop(WorkQueue& queue);

#include "tools/work_threads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace hiltmark {

namespace {

// One call of forEachItem: its items, taken one at a time by the calling
// thread and by the helpers that join it.
struct Job {
    Job(std::size_t items, const std::function<void(std::size_t)>& work)
        : items(items), work(work) {}

    void run() {
        try {
            for (std::size_t item = next++; item < items; item = next++) {
                work(item);
            }
        } catch (...) {
            // The others stop at their next item.
            next = items;
            const std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }

    const std::size_t items;
    const std::function<void(std::size_t)>& work;
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    // Guarded by the helpers' mutex.
    std::size_t wanted = 0; // helpers that may still join
    std::size_t active = 0; // helpers working on it now
};

// Threads started once and kept, so that a search pays for no thread start.
// They wait for jobs and help with the oldest that wants help; a job's caller
// works on it too, so a job ends even when every helper is busy elsewhere.
// The helpers never end: they are left waiting when the program exits.
class Helpers {
public:
    static Helpers& shared() {
        static Helpers* helpers = new Helpers;
        return *helpers;
    }

    void run(Job& job, std::size_t helpers) {
        {
            const std::lock_guard lock(m_mutex);
            job.wanted = helpers;
            m_jobs.push_back(&job);
            while (m_started < helpers) {
                try {
                    std::thread([this] { serve(); }).detach();
                } catch (const std::system_error&) {
                    break; // the threads there are do the work
                }
                ++m_started;
            }
        }
        m_wake.notify_all();
        job.run();
        std::unique_lock lock(m_mutex);
        std::erase(m_jobs, &job);
        m_done.wait(lock, [&job] { return job.active == 0; });
    }

private:
    void serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            Job& job = *m_jobs.front();
            if (--job.wanted == 0) {
                m_jobs.pop_front();
            }
            ++job.active;
            lock.unlock();
            job.run();
            lock.lock();
            if (--job.active == 0) {
                m_done.notify_all();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job*> m_jobs;
    std::size_t m_started = 0;
};

} // namespace

unsigned threadCount(const WorkThreads& threads) {
    if (threads.count != 0) {
        return threads.count;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void forEachItem(std::size_t items, unsigned count,
                 const std::function<void(std::size_t item)>& work) {
    const std::size_t threads = std::min<std::size_t>(std::max(1u, count), items);
    Job job(items, work);
    if (threads <= 1) {
        job.run();
    } else {
        Helpers::shared().run(job, threads - 1);
    }
    if (job.failure) {
        std::rethrow_exception(job.failure);
    }
}

} // namespace hiltmark

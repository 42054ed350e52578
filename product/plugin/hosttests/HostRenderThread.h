// A host's one audio thread for the benchmarks: it lives as long as the host
// and runs one render request at a time, which the host's other thread hands
// it and then waits for or polls.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace KestrolynHostTests {

class HostRenderThread
{
public:
    HostRenderThread() : thread([this] { Run(); }) {}
    ~HostRenderThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }
    HostRenderThread(const HostRenderThread&) = delete;
    HostRenderThread& operator=(const HostRenderThread&) = delete;

    // Hands the thread a render (allocates here, on the caller's thread); its
    // answer is the request's.
    void Start(std::function<bool()> render)
    {
        std::lock_guard<std::mutex> lock(mutex);
        request = std::move(render);
        ++requested;
        wake.notify_all();
    }
    // Whether the last request is done.
    bool Finished()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return finished == requested;
    }
    // Waits for the last request; its answer.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return finished == requested; });
        return ok;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (true)
        {
            wake.wait(lock, [this] { return quit || finished != requested; });
            if (quit)
                return;
            const std::function<bool()> render = request;
            lock.unlock();
            const bool rendered = render();
            lock.lock();
            ok = rendered;
            finished = requested;
            wake.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<bool()> request;  // under mutex
    bool ok = true;
    bool quit = false;
    int requested = 0;
    int finished = 0;
    std::thread thread;  // last: starts once the members above exist
};

} // namespace KestrolynHostTests

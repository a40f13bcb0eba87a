/*
 * Runs a job on its own thread: StartWorker launches Run, which calls Begin once and then DoWork
 * until a stop is requested. Stopping is cooperative, so a DoWork call in progress finishes first.
 * An exception also ends the run, leaving its text and a stack trace in error.
 */
#include "orvane/core/Worker.h"

namespace Orvane {

TracedError::TracedError(const std::string& message) : std::runtime_error(message), stackTrace_(CaptureStackTrace(1)) {}

Worker::~Worker() {
    // Joined has stopped and joined the thread already; a worker destroyed by its own thread (the
    // last owner let go in OnStopped) lets it end by itself.
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) thread_.detach();
}

void Worker::StartWorker() {
    if (!joinedByOwner_) throw std::logic_error("a Worker runs on a thread only when made by Worker::Make");
    // The thread stays joinable after Run returns, so even a finished worker starts again only
    // after Join.
    if (thread_.joinable()) return;
    thread_ = std::jthread([this] { Run(); });
}

void Worker::Run() {
    const std::stop_token stop = stop_.get_token();
    try {
        Begin();
        while (!stop.stop_requested()) {
            DoWork();
        }
    } catch (const TracedError& e) {
        // Caught ahead of its base std::exception to keep the trace taken when the error was
        // constructed.
        error = std::string(e.what()) + "\n" + e.StackTrace();
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "\n" + CaptureStackTrace();
    } catch (...) {
        error = std::string("unknown error") + "\n" + CaptureStackTrace();
    }
    // Comes after error is written, so a thread that sees Stopped() return true can read error.
    SetStopped();
}

void Worker::Stop() { stop_.request_stop(); }

bool Worker::Stopping() const { return stop_.stop_requested(); }

bool Worker::Stopped() const {
    std::lock_guard<std::mutex> lock(stopLock);
    return stopped;
}

float Worker::Progress() const {
    std::lock_guard<std::mutex> lock(progressLock);
    return progress;
}

void Worker::SetProgress(float value) {
    std::lock_guard<std::mutex> lock(progressLock);
    progress = value;
}

void Worker::SetStopped() {
    {
        std::lock_guard<std::mutex> lock(stopLock);
        stopped = true;
    }
    // Runs with stopLock released, so the callback can call Stopped() without deadlock.
    if (OnStopped) {
        OnStopped();
    }
}

void Worker::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void Worker::StopAndJoin() {
    Stop();
    Join();
}

}  // namespace Orvane

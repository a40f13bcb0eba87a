#include "orvane/core/Worker.h"

namespace Orvane {

TracedError::TracedError(const std::string& message)
    : std::runtime_error(message), stackTrace_(CaptureStackTrace(1)) {}

Worker::~Worker() {
    // Subclasses stop and join in their own destructors; this only keeps the thread from being
    // destroyed while joinable, which would terminate the process.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

void Worker::StartWorker() {
    thread_ = std::thread([this] { Run(); });
}

void Worker::Run() {
    try {
        Begin();
        while (!Stopping()) {
            DoWork();
        }
    } catch (const TracedError& e) {
        error = std::string(e.what()) + "\n" + e.StackTrace();
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "\n" + CaptureStackTrace();
    } catch (...) {
        error = std::string("unknown error") + "\n" + CaptureStackTrace();
    }
    SetStopped();
}

void Worker::Stop() {
    std::lock_guard<std::mutex> lock(stopLock);
    stopping = true;
}

bool Worker::Stopping() const {
    std::lock_guard<std::mutex> lock(stopLock);
    return stopping;
}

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

// The routine scheduler: starting, resuming and stopping the routines of a scene's components.

#include <algorithm>
#include <string>

#include "RoutineEntry.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/Time.h"

namespace Orvane {

namespace detail {
// The same clock that ResumeRoutines compares the end of a Seconds wait with.
double RoutineNow() { return Time::TimeSinceStart(); }
}  // namespace detail

// Rethrows the current exception to sort it by type, then swallows it. The coroutine goes on to
// its final suspend point, so one failing routine doesn't end the frame for the others.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine", std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine", "A routine ended with an unknown exception");
    }
}

// Returns 0 when nothing was started. Otherwise the routine runs up to its first suspension before
// this call returns, so the id may belong to a routine that has already ended. After Release() the
// scene destroys the handle.
RoutineId Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return 0;
    if (!run_->object || !run_->object->ActiveInHierarchy() || run_->destroyed) {
        Log::Error("Routine", "Could not start a routine on \"" +
                                  (run_->object ? run_->object->Name() : std::string()) + "\": the object is inactive");
        return 0;
    }
    return run_->object->GetScene().AddRoutine(*this, routine.Release());
}

void Component::StopRoutine(RoutineId id) {
    if (run_->object) run_->object->GetScene().StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (run_->object) run_->object->GetScene().StopRoutinesOf(*this);
}

RoutineId Scene::AddRoutine(Component& owner, Routine::Handle h) {
    RoutineId id = nextRoutineId_++;
    // The entry is stored before its first step, so the routine can already be found, and stopped,
    // from inside that step.
    routines_.push_back(RoutineEntry{id, &owner, h});
    std::size_t index = routines_.size() - 1;
    Step(routines_[index]);
    return id;
}

// Returns true while the routine is suspended and has more to run. A finished or stopped one loses
// its coroutine here, but its entry stays in the vector until EraseStoppedRoutines, which keeps
// the indices in ResumeRoutines steady.
bool Scene::Step(RoutineEntry& entry) {
    // The vector may grow while the routine runs (it may start others): re-find by id afterwards.
    RoutineId id = entry.id;
    Routine::Handle h = entry.handle;
    entry.running = true;
    // The innermost routine of the chain goes on; ending, it hands on to the one awaiting it.
    Routine::Handle leaf = h.promise().Leaf();
    leaf.promise().wait = RoutineWait{};
    leaf.resume();
    auto it = std::find_if(routines_.begin(), routines_.end(), [id](const RoutineEntry& e) { return e.id == id; });
    if (it == routines_.end()) return false;
    it->running = false;
    it->frame = Time::FrameCount();
    it->suspendedInEndOfFrame = false;
    // Stop only sets the dead flag on a running routine, because a coroutine may be destroyed only
    // while suspended. This is the first point where that holds.
    if (it->dead || h.done()) {
        h.destroy();
        it->dead = true;
        it->handle = {};
        return false;
    }
    return true;
}

// Runs one pass over the waiting routines. The normal pass resumes only those that suspended in an
// earlier frame, so a NextFrame wait made in frame 10 is ready in frame 11. The end-of-frame pass
// takes only EndOfFrame waits, including those made earlier in the same frame.
void Scene::ResumeRoutines(bool endOfFrame) {
    const std::uint64_t frame = Time::FrameCount();
    const double now = Time::TimeSinceStart();
    // The count is fixed up front, so routines started during the pass, which have had their first
    // step already, aren't visited.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.dead || e.running) continue;
        // A destroyed owner counts as gone at once; its routines are freed when it is flushed.
        if (e.owner->IsDestroyed() || e.owner->GetObject().IsDestroyed()) continue;
        const RoutineWait& w = e.handle.promise().Leaf().promise().wait;
        bool ready = false;
        if (endOfFrame) {
            // Waiting again from the end of this frame means the end of the next one.
            ready = w.kind == WaitKind::EndOfFrame && !(e.suspendedInEndOfFrame && e.frame == frame);
        } else if (e.frame < frame) {
            switch (w.kind) {
                case WaitKind::None:
                case WaitKind::NextFrame: ready = true; break;
                case WaitKind::Seconds: ready = now >= w.until; break;
                case WaitKind::Until:
                case WaitKind::UntilWoken: ready = !w.predicate || w.predicate(); break;
                case WaitKind::EndOfFrame: break;
            }
        }
        if (!ready) continue;
        bool alive = Step(routines_[i]);
        if (alive && endOfFrame) {
            // Looked up by index again, since Step may have grown the vector and left e dangling.
            // The flag is set here because Step clears it.
            auto& again = routines_[i];
            again.suspendedInEndOfFrame = true;
        }
    }
    EraseStoppedRoutines();
}

namespace {
void Stop(RoutineEntry& e) {
    e.dead = true;
    // A routine that stops itself is destroyed when it next suspends.
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}
}  // namespace

void Scene::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id && !e.dead) Stop(e);
}

void Scene::StopRoutinesOf(const Component& owner) {
    for (auto& e : routines_)
        if (e.owner == &owner && !e.dead) Stop(e);
}

void Scene::EraseStoppedRoutines() {
    // A running entry is kept even when dead: Step still has to find it to destroy its coroutine.
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.running; });
}

// Tells whether a routine needs the next frame, and lowers wakeAt to the earliest timed wait. The
// caller sets wakeAt beforehand: 12.0 with a wait until 9.5 becomes 9.5. An UntilWoken wait asks
// for neither, so it is looked at only when a frame runs for another reason.
bool Scene::RoutinesNeedFrame(double& wakeAt) {
    bool next = false;
    for (RoutineEntry& e : routines_) {
        if (e.dead || !e.handle || e.owner->IsDestroyed() || e.owner->GetObject().IsDestroyed()) continue;
        const RoutineWait& w = e.handle.promise().Leaf().promise().wait;
        if (w.kind == WaitKind::Seconds)
            wakeAt = std::min(wakeAt, w.until);
        else if (w.kind != WaitKind::UntilWoken)
            next = true;
    }
    return next;
}

// Stopped entries that haven't been erased yet are left out.
std::size_t Scene::RoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.dead; }));
}

}  // namespace Orvane

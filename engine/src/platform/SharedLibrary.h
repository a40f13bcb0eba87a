#pragma once
// A shared library opened when first needed instead of at program start: a run that never
// sends a request or opens a sound device does not pay for loading libcurl or the mixer (and the
// dozens of libraries behind them).

#include <initializer_list>
#include <mutex>
#include <string>

namespace Orvane {

class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // Stays loaded: functions taken from it may be called until the process ends.
    ~SharedLibrary() = default;

    // Opens the first of the file names that loads. False with Error() naming the library and
    // the loader's reason.
    bool Open(std::initializer_list<const char*> fileNames);

    // Points fn at the library's symbol. A missing symbol leaves fn null, makes Error() name it
    // and makes Bound() false, so a library of the wrong version is refused as a whole.
    template <class Fn>
    void Bind(Fn*& fn, const char* symbol) {
        fn = reinterpret_cast<Fn*>(Symbol(symbol));
    }

    bool Bound() const { return handle_ && missing_.empty(); }
    const std::string& Error() const { return error_; }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string name_;
    std::string missing_;
    std::string error_;
};

// The table of functions T (a struct with bool Load(SharedLibrary&)) from a library loaded on the
// first call, from any thread; null (and the reason in error) when it cannot be loaded. The
// result of the first call stands for the whole run.
template <class T>
const T* LoadOnce(std::string* error = nullptr) {
    static SharedLibrary library;
    static T table{};
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] { ok = table.Load(library) && library.Bound(); });
    if (!ok && error) *error = library.Error();
    return ok ? &table : nullptr;
}

}  // namespace Orvane

/*
 * Loads a shared library with dlopen under the first file name that works, then looks up its
 * symbols by name; failures of either step are left as text in error_.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace Orvane {

bool SharedLibrary::Open(std::initializer_list<const char*> fileNames) {
    // Once a library is open, later calls succeed without looking at their names.
    if (handle_) return true;
    std::string reasons;
    for (const char* file : fileNames) {
        // Local: its symbols stay out of the global namespace, where they could stand in for
        // another library's.
        handle_ = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            name_ = file;
            return true;
        }
        if (!reasons.empty()) reasons += "; ";
        const char* why = ::dlerror();
        reasons += why ? why : file;
    }
    std::string names;
    for (const char* file : fileNames) names += names.empty() ? file : std::string(" or ") + file;
    error_ = names + " could not be loaded (" + reasons + ")";
    return false;
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    void* p = ::dlsym(handle_, name);
    if (!p) {
        // Only the first missing name is kept, so error_ still points to it after further failed
        // lookups.
        if (missing_.empty()) missing_ = name;
        error_ = name_ + " has no " + missing_ + ": another version than the one the game was built for?";
    }
    return p;
}

}  // namespace Orvane

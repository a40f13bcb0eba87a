#include "orvane/core/DataList.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Orvane {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status != 0 || !demangled) return type.name();
    std::string name = demangled.get();
    // The standard library's inline namespace and allocator noise make error lines unreadable.
    if (name == "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >") return "std::string";
    return name;
}

}  // namespace Orvane

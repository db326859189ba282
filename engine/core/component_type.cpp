#include "engine/core/component_type.h"

#include <cxxabi.h>

#include <cstdlib>

namespace ob {

std::string demangledTypeName(const std::type_info& info) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : info.name();
    std::free(raw);
    // Registered types get their game name from the registry; drop namespaces for the rest.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace ob

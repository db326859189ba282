// Mesa's loader unloads the GL driver when the last context goes; leak checkers then see the driver's
// own allocations from code that is no longer mapped and report them as ours. Keeping the driver's
// libraries mapped until exit costs nothing and keeps their reports attributable.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace ob {

void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            static const char* const kDriverParts[] = {"EGL", "GLES", "GLdispatch", "glapi",
                                                       "dri", "LLVM", "gallium"};
            for (const char* part : kDriverParts)
                if (std::strstr(name, part)) {
                    // RTLD_NOLOAD: only libraries already mapped; the handle is kept on purpose.
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}

}  // namespace ob

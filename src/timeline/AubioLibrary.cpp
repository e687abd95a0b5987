// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/AubioLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <initializer_list>

namespace {

// The function pointer's type comes from the member passed in, so the cast is only as right as
// that member's declared signature.
template <typename Function>
bool find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

AubioLibrary load()
{
    AubioLibrary library;
    void* handle = nullptr;
    // The versioned name is tried first, and the plain one only when that fails. RTLD_NOW makes
    // unresolved symbols fail here instead of at a later call.
    for (const char* name : {"libaubio.so.5", "libaubio.so"})
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
            break;
    if (!handle) {
        // dlerror describes the latest failure, so the message is about the second name.
        std::fprintf(stderr, "varnock-studio: the onset library aubio cannot be loaded: %s\n", dlerror());
        return {};
    }
    // The chain stops at the first missing function, leaving the later members unfilled.
    const bool complete = find(handle, "new_aubio_onset", library.newOnset) &&
                          find(handle, "del_aubio_onset", library.deleteOnset) &&
                          find(handle, "new_fvec", library.newVector) && find(handle, "del_fvec", library.deleteVector) &&
                          find(handle, "aubio_onset_set_threshold", library.setThreshold) &&
                          find(handle, "aubio_onset_set_silence", library.setSilence) &&
                          find(handle, "aubio_onset_set_minioi_ms", library.setMinimumInterval) &&
                          find(handle, "aubio_onset_do", library.detect) &&
                          find(handle, "aubio_onset_get_last", library.lastOnset);
    if (!complete) {
        std::fprintf(stderr, "varnock-studio: the onset library aubio lacks a function this program needs\n");
        // An empty library is returned, not the partly filled one: aubioLibrary tests newOnset
        // alone, and that is the first function looked up.
        return {};
    }
    // Kept loaded for the rest of the run.
    return library;
}

}  // namespace

const AubioLibrary* aubioLibrary()
{
    // Loaded once, on first use, from whichever thread asks first.
    static const AubioLibrary library = load();
    // A failed load is remembered too, so later calls return null without another try or message.
    return library.newOnset ? &library : nullptr;
}

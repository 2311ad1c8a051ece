// Libraries opened on first use rather than linked: a library that most runs
// never call (the web client's libcurl, the .xlsx writer) then costs nothing
// at start, neither load time nor relocated pages.
#pragma once
#include <dlfcn.h>

namespace zudora {

// The library of that file name (for example "libcurl.so.4"), or null.
inline void *openSharedLibrary(const char *soname) { return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Looks `name` up in `lib` into the function pointer `fn`; false when absent.
template <class Fn> bool loadSymbol(void *lib, Fn &fn, const char *name) {
    fn = reinterpret_cast<Fn>(::dlsym(lib, name));
    return fn != nullptr;
}

} // namespace zudora

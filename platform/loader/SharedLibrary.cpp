#include "loader/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace loader {

namespace {

std::string loaderError() {
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}

}  // namespace

SharedLibrary::SharedLibrary(std::string file) : file_(std::move(file)) {
    // RTLD_LOCAL: the library's symbols serve only the lookups made here,
    // so a later library cannot bind to them by accident.
    handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        throw std::runtime_error("loader::SharedLibrary::SharedLibrary: cannot load " + file_ +
                                 ": " + loaderError());
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::address(const char* name) const {
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found) {
        throw std::runtime_error("loader::SharedLibrary::address: " + file_ + " has no " +
                                 std::string(name) + ": " + loaderError());
    }
    return found;
}

}  // namespace loader

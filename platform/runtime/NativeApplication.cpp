/*
 * The one instance is built on first use and lives until the program exits.
 */
#include "runtime/NativeApplication.h"

namespace runtime {

NativeApplication& NativeApplication::instance() {
    static NativeApplication app;
    return app;
}

void NativeApplication::requestGarbageCollection(bool) {
    ++gcRequests_;
}

}  // namespace runtime

/*
 * Loads a libcurl at run time, takes the functions it needs by name and keeps one set-up instance
 * for each library name. The constructor opens the library, resolves the pointers and then runs
 * curl_global_init, while open() guards the shared map of instances with a mutex.
 */
#include "mail/CurlLibrary.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace device {

CurlLibrary::CurlLibrary(const std::string& file)
    : library_(file),
      easyInit(library_.function<CURL*()>("curl_easy_init")),
      easySetopt(library_.function<CURLcode(CURL*, CURLoption, ...)>("curl_easy_setopt")),
      easyPerform(library_.function<CURLcode(CURL*)>("curl_easy_perform")),
      easyCleanup(library_.function<void(CURL*)>("curl_easy_cleanup")),
      easyStrerror(library_.function<const char*(CURLcode)>("curl_easy_strerror")),
      slistAppend(library_.function<curl_slist*(curl_slist*, const char*)>("curl_slist_append")),
      slistFreeAll(library_.function<void(curl_slist*)>("curl_slist_free_all")) {
    // Kept in a local, since it is called just here. easyStrerror is resolved by now, so a failure
    // can be put into words.
    auto* globalInit = library_.function<CURLcode(long)>("curl_global_init");
    const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        throw std::runtime_error("device::CurlLibrary: curl_global_init of " + file +
                                 " failed: " + easyStrerror(code));
    }
}

const CurlLibrary& CurlLibrary::open(const std::string& file) {
    static std::mutex mutex;
    // Never destroyed, so the libraries stay open: a send that was given up
    // may still be inside libcurl on its own thread when the process exits.
    static auto* opened = new std::map<std::string, std::unique_ptr<CurlLibrary>>;
    // An empty name becomes SONAME before the search, so open() and open("libcurl.so.4") share one
    // entry.
    const std::string name = file.empty() ? SONAME : file;
    // Held through the load too: a second thread waits here instead of setting up the same library
    // twice.
    std::lock_guard lock(mutex);
    auto found = opened->find(name);
    if (found == opened->end()) {
        // The constructor runs before anything is inserted, so one that throws leaves no entry
        // behind.
        found = opened->emplace(name, std::unique_ptr<CurlLibrary>(new CurlLibrary(name))).first;
    }
    return *found->second;
}

}  // namespace device

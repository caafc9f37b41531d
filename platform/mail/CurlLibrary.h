#pragma once

#include <curl/curl.h>

#include <string>

#include "loader/SharedLibrary.h"

namespace device {

// libcurl, opened when a mail is first sent rather than at launch: the
// library and what it loads in turn (the TLS, Kerberos, LDAP and SSH
// libraries) cost the launch several megabytes and milliseconds that a run
// without mail never uses. Only the functions the SMTP sender calls are
// looked up; <curl/curl.h> still gives the types and constants.
class CurlLibrary {
  public:
    static constexpr const char* SONAME = "libcurl.so.4";

    // The libcurl `file` names (a soname or a path; empty: SONAME), opened,
    // looked up and set up (curl_global_init) on the first call for it from
    // any thread; later calls return the same. Throws std::runtime_error
    // naming the library and what it lacks when it cannot be opened, misses
    // a function or fails its set-up; a later call tries again.
    static const CurlLibrary& open(const std::string& file = {});

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    const std::string& file() const { return library_.file(); }

  private:
    explicit CurlLibrary(const std::string& file);

    // First, so that it is opened before the functions are looked up in it.
    loader::SharedLibrary library_;

  public:
    CURL* (*const easyInit)();
    CURLcode (*const easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*const easyPerform)(CURL*);
    void (*const easyCleanup)(CURL*);
    const char* (*const easyStrerror)(CURLcode);
    curl_slist* (*const slistAppend)(curl_slist*, const char*);
    void (*const slistFreeAll)(curl_slist*);
};

}  // namespace device

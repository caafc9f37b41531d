#pragma once

#include <string>

namespace loader {

// A shared library opened when a feature first needs it rather than at
// launch, so that what the launch maps and relocates is what the launch
// uses. Opening a library that is missing, or asking it for a symbol it does
// not define, throws std::runtime_error with the library's name and the
// loader's reason. The library stays loaded while the object lives.
class SharedLibrary {
  public:
    // `file` is a soname ("libcurl.so.4") found the way the loader finds
    // libraries, or a path.
    explicit SharedLibrary(std::string file);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const std::string& file() const { return file_; }

    // The address of a function the library defines, as a pointer to it:
    //   auto* init = library.function<CURL*()>("curl_easy_init");
    template <typename Signature>
    Signature* function(const char* name) const {
        return reinterpret_cast<Signature*>(address(name));
    }

    void* address(const char* name) const;

  private:
    std::string file_;
    void* handle_ = nullptr;
};

}  // namespace loader

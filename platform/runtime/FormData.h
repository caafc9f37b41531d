#pragma once

#include <string>

namespace runtime {

// A multipart/form-data body (RFC 7578) for a request of fetch(): text
// fields and files, each a part between boundaries of random text that no
// part holds.
class FormData {
  public:
    FormData();

    // A field; `type` is the part's Content-Type, none when empty.
    void add(const std::string& name, const std::string& value, const std::string& type = {});
    // A file, named as the receiver should call it.
    void addFile(const std::string& name, const std::string& fileName, const std::string& type,
                 const std::string& bytes);

    // The request's Content-Type, with the boundary.
    std::string contentType() const;
    // The whole body, closed with the last boundary.
    std::string body() const;

  private:
    void part(const std::string& disposition, const std::string& type, const std::string& bytes);

    std::string boundary_;
    std::string parts_;
};

}  // namespace runtime

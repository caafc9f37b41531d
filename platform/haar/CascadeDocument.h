#pragma once

#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

namespace haar {

// A cascade file parsed as an XML document.
class CascadeDocument {
  public:
    CascadeDocument();
    ~CascadeDocument();
    CascadeDocument(CascadeDocument&&) noexcept;
    CascadeDocument& operator=(CascadeDocument&&) noexcept;

    // Parses `text`; on failure returns false and puts the cause in `error`.
    bool parse(const std::string& text, std::string& error);

    const pugi::xml_document& document() const { return *document_; }

  private:
    std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace haar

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

    // Parses `text`, which the document keeps (pass it moved to spare a
    // copy); on failure returns false and puts the cause in `error`.
    bool parse(std::string text, std::string& error);

    const pugi::xml_document& document() const { return *document_; }

  private:
    std::unique_ptr<pugi::xml_document> document_;
    // The parsed text: the document's names and values point into it, so it
    // is kept where a move leaves it in place (a short string's characters
    // would move with the string itself).
    std::unique_ptr<std::string> text_;
};

}  // namespace haar

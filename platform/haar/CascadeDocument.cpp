#include "haar/CascadeDocument.h"

#include <pugixml.hpp>

namespace haar {

CascadeDocument::CascadeDocument() : document_(std::make_unique<pugi::xml_document>()) {}
CascadeDocument::~CascadeDocument() = default;
CascadeDocument::CascadeDocument(CascadeDocument&&) noexcept = default;
CascadeDocument& CascadeDocument::operator=(CascadeDocument&&) noexcept = default;

// Elements, attributes and text are all a cascade needs: no comments, no
// escape or line-end conversion, which numbers never contain. The text that
// opens an element is kept as the element's value instead of a node of its
// own (child_value() gives it all the same), which leaves a third fewer nodes
// to make and to walk. The document is parsed in place in the text that it
// keeps, which spares the parser a buffer of its own.
bool CascadeDocument::parse(std::string text, std::string& error) {
    document_->reset();
    text_ = std::make_unique<std::string>(std::move(text));
    const pugi::xml_parse_result result = document_->load_buffer_inplace(
        text_->data(), text_->size(), pugi::parse_minimal | pugi::parse_embed_pcdata);
    if (!result) {
        error = std::string("cascade XML does not parse: ") + result.description() + " at offset " +
                std::to_string(result.offset);
        document_->reset();
        text_.reset();
        return false;
    }
    return true;
}

}  // namespace haar

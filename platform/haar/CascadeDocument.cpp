#include "haar/CascadeDocument.h"

#include <pugixml.hpp>

namespace haar {

CascadeDocument::CascadeDocument() : document_(std::make_unique<pugi::xml_document>()) {}
CascadeDocument::~CascadeDocument() = default;
CascadeDocument::CascadeDocument(CascadeDocument&&) noexcept = default;
CascadeDocument& CascadeDocument::operator=(CascadeDocument&&) noexcept = default;

bool CascadeDocument::parse(const std::string& text, std::string& error) {
    const pugi::xml_parse_result result = document_->load_buffer(text.data(), text.size());
    if (!result) {
        error = std::string("cascade XML does not parse: ") + result.description() + " at offset " +
                std::to_string(result.offset);
        document_->reset();
        return false;
    }
    return true;
}

}  // namespace haar

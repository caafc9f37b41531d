#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace haar {

// A cascade file parsed as an XML document.
//
// A large cascade is parsed on several threads: the content of its stages
// element (root > classifier > stages) is cut between stages into pieces,
// each parsed as a fragment of its own beside the rest of the file, which is
// parsed as one document with that element left empty. Where the file does
// not allow that, or any part does not parse, the whole is parsed as one
// document on one thread, so a file parses, and fails with the same error,
// exactly as it would in one piece. Read the children of the split element
// through elementChildren(): document() shows it empty, and the stages of the
// pieces have their piece, not the stages element, as their parent.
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

    // The element children of `node` in their order, those of the pieces
    // for the split stages element.
    std::vector<pugi::xml_node> elementChildren(const pugi::xml_node& node) const;

  private:
    void clear();
    bool parseSplit(std::size_t threads);
    bool parseWhole(std::string& error);

    std::unique_ptr<pugi::xml_document> document_;
    // The parsed text: the document's names and values point into it, so it
    // is kept where a move leaves it in place (a short string's characters
    // would move with the string itself).
    std::unique_ptr<std::string> text_;
    // For a split parse: the file without the stages content, which
    // document_ holds; the stages content, parsed in place piece by piece
    // (the text itself stays whole for a parse in one piece); the pieces;
    // and the name of the split element in the first, which identifies it.
    std::unique_ptr<std::string> skeleton_;
    std::unique_ptr<char[]> stagesText_;
    std::vector<std::unique_ptr<pugi::xml_document>> pieces_;
    const char* splitName_ = nullptr;
};

}  // namespace haar

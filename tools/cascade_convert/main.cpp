// Converts an OpenCV cascade in the newer storage form (<cascade> with
// <weakClassifiers> and a shared <features> list) into the older form that the
// face search reads: a root child typed "opencv-haar-classifier" with <size>
// and <stages> of <trees> of stump nodes. Numbers are copied as written, so
// every value stays the same; the licence comment before the root is kept.
//
// Usage: cascade_convert <input.xml> <output.xml>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Splits at any run of whitespace, line breaks included; blank text gives an empty list. Callers
// check the count before they index into the result.
std::vector<std::string> tokens(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Insists on exactly one value. A missing element reads as empty text in pugixml, so it is
// reported here instead of leaving an empty tag in the output.
std::string trimmed(const char* text) {
    const auto t = tokens(text);
    if (t.size() != 1) throw std::runtime_error(std::string("expected one value, got: ") + text);
    return t[0];
}

// Keeps child elements only. The document is parsed with its comments, and a comment counted as a
// child would shift the indices of features, stages and trees.
std::vector<pugi::xml_node> elements(const pugi::xml_node& parent) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element) out.push_back(child);
    }
    return out;
}

// Builds the whole output in memory and throws on the first thing it cannot express, so the caller
// never gets a partial result. `name` becomes the tag of the root child.
std::string convert(const std::string& inputPath, const std::string& name) {
    pugi::xml_document doc;
    // pugixml drops comments by default; the extra flag keeps them for the loop below, which
    // copies those at the top level ahead of the root.
    const auto parsed =
        doc.load_file(inputPath.c_str(), pugi::parse_default | pugi::parse_comments);
    if (!parsed) throw std::runtime_error(inputPath + ": " + parsed.description());

    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n";
    for (pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_comment) out << "<!--" << node.value() << "-->\n";
    }
    // A missing parent gives a null node whose children are null too, so the one test below also
    // covers a file without opencv_storage.
    const pugi::xml_node cascade = doc.child("opencv_storage").child("cascade");
    if (!cascade ||
        std::string(cascade.child_value("featureType")).find("HAAR") == std::string::npos) {
        throw std::runtime_error(inputPath + ": no HAAR cascade in the newer storage form");
    }
    // A weak classifier names its feature by position in this list.
    const std::vector<pugi::xml_node> features = elements(cascade.child("features"));

    out << "<opencv_storage>\n<" << name << " type_id=\"opencv-haar-classifier\">\n";
    out << "  <size>" << trimmed(cascade.child_value("width")) << " "
        << trimmed(cascade.child_value("height")) << "</size>\n";
    out << "  <stages>\n";
    const std::vector<pugi::xml_node> stages = elements(cascade.child("stages"));
    for (std::size_t s = 0; s < stages.size(); ++s) {
        out << "    <_>\n      <!-- stage " << s << " -->\n      <trees>\n";
        const std::vector<pugi::xml_node> weak = elements(stages[s].child("weakClassifiers"));
        for (std::size_t t = 0; t < weak.size(); ++t) {
            // With internalNodes "0 -1 12 0.5", feature 12 is looked up and 0.5 is the threshold;
            // the two leafValues become left_val and right_val.
            const auto nodes = tokens(weak[t].child_value("internalNodes"));
            const auto leaves = tokens(weak[t].child_value("leafValues"));
            // A stump: left leaf 0, right leaf 1, one feature, one threshold.
            if (nodes.size() != 4 || nodes[0] != "0" || nodes[1] != "-1" || leaves.size() != 2) {
                throw std::runtime_error("stage " + std::to_string(s) + " tree " +
                                         std::to_string(t) + " is not a stump");
            }
            // Text that is no number makes stoul throw, which main reports. A negative index wraps
            // to a huge value and fails the range check below.
            const std::size_t index = std::stoul(nodes[2]);
            if (index >= features.size()) {
                throw std::runtime_error("feature " + nodes[2] + " does not exist");
            }
            const pugi::xml_node feature = features[index];
            // The old form has no shared list, so the feature is written out in full inside each
            // tree that uses it.
            out << "        <_>\n          <!-- tree " << t << " -->\n          <_>\n"
                << "            <!-- root node -->\n            <feature>\n              <rects>";
            for (pugi::xml_node rect : elements(feature.child("rects"))) {
                const auto v = tokens(rect.child_value());
                if (v.size() != 5) throw std::runtime_error("feature " + nodes[2] + ": bad rect");
                out << "\n                <_>" << v[0] << " " << v[1] << " " << v[2] << " " << v[3]
                    << " " << v[4] << "</_>";
            }
            // The tag is optional in the input but is always written, with 0 for an upright
            // feature.
            const pugi::xml_node tilted = feature.child("tilted");
            out << "</rects>\n              <tilted>"
                << (tilted ? trimmed(tilted.child_value()) : "0") << "</tilted></feature>\n"
                << "            <threshold>" << nodes[3] << "</threshold>\n"
                << "            <left_val>" << leaves[0] << "</left_val>\n"
                << "            <right_val>" << leaves[1] << "</right_val></_></_>\n";
        }
        // Each stage names the one before it as its parent: stage 0 gets -1, stage 3 gets 2. The
        // cast comes first because s is unsigned and 0 - 1 would wrap.
        out << "      </trees>\n      <stage_threshold>"
            << trimmed(stages[s].child_value("stageThreshold")) << "</stage_threshold>\n"
            << "      <parent>" << (long(s) - 1) << "</parent>\n      <next>-1</next></_>\n";
    }
    out << "  </stages>\n</" << name << ">\n</opencv_storage>\n";
    return out.str();
}

}  // namespace

// Returns 2 for wrong usage, 1 for a failed conversion or write, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cascade_convert <input.xml> <output.xml>\n";
        return 2;
    }
    try {
        // The input's file name without its extension names the cascade: data/face.xml gives
        // <face>.
        const std::string name = std::filesystem::path(argv[1]).stem().string();
        // Conversion finishes before the output is opened and truncated, so a bad input leaves an
        // existing output file as it was.
        const std::string text = convert(argv[1], name);
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        // The flush brings out errors of buffered data, such as a full disk, while they can still
        // be reported; the destructor would swallow them.
        if (!(file << text) || !file.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "cascade_convert: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

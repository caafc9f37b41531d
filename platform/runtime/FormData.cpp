#include "runtime/FormData.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <stdexcept>

namespace runtime {

namespace {

// Names and file names are ours, but one with a quote or a line break would
// end the header it stands in.
const std::string& checkedName(const std::string& name) {
    if (name.find_first_of("\"\r\n") != std::string::npos) {
        throw std::invalid_argument(
            "runtime::FormData::add: a part's name or type holds a quote or a line break");
    }
    return name;
}

}  // namespace

FormData::FormData() {
    QByteArray random(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    // 192 random bits: no picture or text holds them by chance.
    boundary_ = "----quorvel-" +
                random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                    .toStdString();
}

void FormData::add(const std::string& name, const std::string& value, const std::string& type) {
    part("form-data; name=\"" + checkedName(name) + "\"", type, value);
}

void FormData::addFile(const std::string& name, const std::string& fileName,
                       const std::string& type, const std::string& bytes) {
    part(
        "form-data; name=\"" + checkedName(name) + "\"; filename=\"" + checkedName(fileName) + "\"",
        type, bytes);
}

void FormData::part(const std::string& disposition, const std::string& type,
                    const std::string& bytes) {
    parts_ += "--" + boundary_ + "\r\nContent-Disposition: " + disposition + "\r\n";
    if (!type.empty()) parts_ += "Content-Type: " + checkedName(type) + "\r\n";
    parts_ += "\r\n";
    parts_ += bytes;
    parts_ += "\r\n";
}

std::string FormData::contentType() const {
    return "multipart/form-data; boundary=" + boundary_;
}

std::string FormData::body() const {
    return parts_ + "--" + boundary_ + "--\r\n";
}

}  // namespace runtime

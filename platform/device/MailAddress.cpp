/*
 * Checks addresses by splitting them at the '@' and testing each side character by character.
 * parseList() cuts a field at its separators and requires every piece to pass isValid(); one bad
 * piece rejects the whole list.
 */
#include "device/MailAddress.h"

namespace device {

namespace {

// The characters of an unquoted local part besides letters and digits.
bool isLocalSymbol(char c) {
    static const std::string symbols = "!#$%&'*+-/=?^_`{|}~";
    return symbols.find(c) != std::string::npos;
}

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLocalPart(const std::string& local) {
    if (local.empty() || local.size() > 64) return false;
    if (local.front() == '.' || local.back() == '.') return false;
    // Remembers the last character so that "a..b" is refused while "a.b" passes.
    char previous = 0;
    for (char c : local) {
        if (c == '.' && previous == '.') return false;
        if (!isAlnum(c) && !isLocalSymbol(c) && c != '.') return false;
        previous = c;
    }
    return true;
}

bool isDomain(const std::string& domain) {
    if (domain.empty() || domain.size() > 253) return false;
    std::size_t labels = 0;
    std::size_t start = 0;
    // For "a.co" the labels are "a" (0 to 1) and "co" (2 to 4); then start is 5 and the loop ends.
    // The <= matters for a trailing dot: "a.b." gets one more pass at start 4, where the empty
    // label is refused.
    while (start <= domain.size()) {
        const std::size_t end = std::min(domain.find('.', start), domain.size());
        const std::string label = domain.substr(start, end - start);
        if (label.empty() || label.size() > 63) return false;
        if (label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!isAlnum(c) && c != '-') return false;
        }
        ++labels;
        start = end + 1;
    }
    // A single label such as "localhost" is refused.
    return labels >= 2;
}

}  // namespace

bool MailAddress::isValid(const std::string& address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string::npos) return false;
    return isLocalPart(address.substr(0, at)) && isDomain(address.substr(at + 1));
}

std::optional<std::vector<std::string>> MailAddress::parseList(const std::string& text) {
    std::vector<std::string> addresses;
    std::string current;
    auto take = [&] {
        // Adjacent separators, as in ", ", leave an empty piece, which is skipped.
        if (current.empty()) return true;
        if (!isValid(current)) return false;
        addresses.push_back(current);
        current.clear();
        return true;
    };
    for (char c : text) {
        if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!take()) return std::nullopt;
        } else {
            current += c;
        }
    }
    // The last address may have no separator after it, so it is taken here.
    if (!take() || addresses.empty()) return std::nullopt;
    return addresses;
}

std::string MailAddress::domainOf(const std::string& address) {
    const std::size_t at = address.rfind('@');
    return at == std::string::npos ? std::string() : address.substr(at + 1);
}

}  // namespace device

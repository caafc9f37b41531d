/*
 * Checks e-mail addresses and splits the text of a To field into recipients. The text is first cut
 * at separators outside quotes, then each part is read either as a name with a bracketed address
 * or as plain addresses between blanks, and each address goes through isValid. parseList and
 * firstInvalid share these steps, so they agree on which parts are wrong. The functions keep no
 * state between calls.
 */
#include "mail/MailAddress.h"

namespace device {

namespace {

// The characters of an unquoted local part besides letters and digits.
bool isLocalSymbol(char c) {
    static const std::string symbols = "!#$%&'*+-/=?^_`{|}~";
    return symbols.find(c) != std::string::npos;
}

// Compares ASCII ranges and not the locale's idea of a letter, so a byte of a UTF-8 character such
// as "ë" does not pass.
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLocalPart(const std::string& local) {
    if (local.empty() || local.size() > 64) return false;
    // Dots may only separate: "a.b" passes, while ".a", "a." and, through `previous` below, "a..b"
    // do not.
    if (local.front() == '.' || local.back() == '.') return false;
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
    // `<=` lets a trailing dot yield one more, empty label, which is refused. For "example.com"
    // (11 characters) the last label ends at 11 and start becomes 12, which ends the loop; for
    // "example.com." (12) start 12 still enters it.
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
    // A single label such as "localhost" is not enough.
    return labels >= 2;
}

// Control characters, which no name may hold.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The parts of a To field between commas and semicolons, each trimmed; a
// separator inside double quotes (a name's) does not count.
std::vector<std::string> partsOf(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both characters of an escape are kept for nameOf to undo; taking them as a pair stops an
        // escaped quote from ending the quotes.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ',' || c == ';')) {
            parts.push_back(trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no separator after it. Empty text thus gives one empty part, which the
    // callers skip.
    parts.push_back(trimmed(current));
    return parts;
}

// A display name as typed: its quotes and their escapes taken away; nothing
// when it holds a control character, an angle bracket or an unclosed quote.
std::optional<std::string> nameOf(const std::string& typed) {
    std::string name;
    bool quoted = false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (isControl(static_cast<unsigned char>(c)) || c == '<' || c == '>') return std::nullopt;
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && i + 1 < typed.size()) {
            name += typed[++i];
        } else {
            name += c;
        }
    }
    if (quoted) return std::nullopt;
    name = trimmed(name);
    // Counted in bytes after trimming, so a letter that takes two bytes in UTF-8 counts twice.
    if (name.size() > MailAddress::MAX_NAME) return std::nullopt;
    return name;
}

// One part of a To field as its recipients: "Name <address>", "<address>",
// or one or more plain addresses between blanks.
std::optional<std::vector<Mailbox>> mailboxesOf(const std::string& part) {
    const std::size_t open = part.find('<');
    if (open != std::string::npos) {
        const std::size_t close = part.find('>', open);
        if (close == std::string::npos || close + 1 != part.size()) return std::nullopt;
        const std::string address = part.substr(open + 1, close - open - 1);
        const auto name = nameOf(part.substr(0, open));
        if (!name || !MailAddress::isValid(address)) return std::nullopt;
        return std::vector<Mailbox>{{*name, address}};
    }
    std::vector<Mailbox> plain;
    std::string current;
    // Ends the address collected so far. An empty one counts as success, so a run of several
    // blanks does no harm; false means the word is not an address.
    const auto take = [&] {
        if (current.empty()) return true;
        if (!MailAddress::isValid(current)) return false;
        plain.push_back({{}, current});
        current.clear();
        return true;
    };
    for (const char c : part) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!take()) return std::nullopt;
        } else {
            current += c;
        }
    }
    // The last address has no blank after it to end it.
    if (!take()) return std::nullopt;
    return plain;
}

}  // namespace

bool MailAddress::isValid(const std::string& address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string::npos) return false;
    return isLocalPart(address.substr(0, at)) && isDomain(address.substr(at + 1));
}

std::optional<std::vector<Mailbox>> MailAddress::parseList(const std::string& text) {
    std::vector<Mailbox> all;
    for (const std::string& part : partsOf(text)) {
        if (part.empty()) continue;
        const auto mailboxes = mailboxesOf(part);
        if (!mailboxes) return std::nullopt;
        all.insert(all.end(), mailboxes->begin(), mailboxes->end());
    }
    if (all.empty()) return std::nullopt;
    return all;
}

// An empty result also comes from a field with nothing in it, so a caller that needs a recipient
// has to check for that separately.
std::string MailAddress::firstInvalid(const std::string& text) {
    for (const std::string& part : partsOf(text)) {
        if (!part.empty() && !mailboxesOf(part)) return part;
    }
    return {};
}

std::string MailAddress::domainOf(const std::string& address) {
    const std::size_t at = address.rfind('@');
    return at == std::string::npos ? std::string() : address.substr(at + 1);
}

}  // namespace device

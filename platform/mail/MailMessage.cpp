#include "mail/MailMessage.h"

#include <QByteArray>
#include <ctime>
#include <random>

#include "mail/MailAddress.h"

namespace device {

namespace {

constexpr const char* CRLF = "\r\n";
// Longest line of base64 and of a header line we write (the limit is 78).
constexpr std::size_t LINE = 76;

std::string randomHex(int bytes) {
    static thread_local std::random_device random;
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        const unsigned value = random() & 0xFF;
        out += digits[value >> 4];
        out += digits[value & 0xF];
    }
    return out;
}

// Text lines end in CRLF, whatever the editor gave.
std::string canonicalLines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += CRLF;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += CRLF;
        } else {
            out += c;
        }
    }
    return out;
}

bool isPlainAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) return false;
    }
    return true;
}

// The length of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string MailMessage::base64Lines(const std::string& bytes) {
    const QByteArray encoded =
        QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toBase64();
    std::string out;
    out.reserve(std::size_t(encoded.size()) + std::size_t(encoded.size()) / LINE * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += LINE) {
        out.append(encoded.constData() + i,
                   std::size_t(std::min<qsizetype>(LINE, encoded.size() - i)));
        out += CRLF;
    }
    return out;
}

std::string MailMessage::encodeHeader(const std::string& text) {
    // Line breaks and other controls would end the header or start a new
    // one: they become blanks before anything else.
    std::string clean = text;
    for (char& c : clean) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    if (isPlainAscii(clean) && clean.size() <= LINE && clean.find("=?") == std::string::npos) {
        return clean;
    }
    // Encoded words of at most 75 characters each, cut between whole UTF-8
    // characters, one per folded line. 45 bytes make 60 base64 characters,
    // which with "=?UTF-8?B?" and "?=" fill 72.
    constexpr std::size_t CHUNK = 45;
    std::string out;
    std::size_t start = 0;
    while (start < clean.size()) {
        std::size_t end = start;
        while (end < clean.size()) {
            const std::size_t next = end + sequenceLength(static_cast<unsigned char>(clean[end]));
            if (next - start > CHUNK) break;
            end = std::min(next, clean.size());
        }
        if (end == start) end = std::min(start + CHUNK, clean.size());
        const QByteArray word = QByteArray(clean.data() + start, qsizetype(end - start)).toBase64();
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + word.toStdString() + "?=";
        start = end;
    }
    return out;
}

std::string MailMessage::formatMailbox(const Mailbox& mailbox) {
    if (mailbox.name.empty()) return mailbox.address;
    const std::string name = encodeHeader(mailbox.name);
    if (name.find("=?UTF-8?") == 0) return name + " <" + mailbox.address + ">";
    // Plain ASCII: one quoted string, so that a comma or a dot in the name
    // stays part of it.
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\" <" + mailbox.address + ">";
}

std::vector<std::string> MailMessage::addresses() const {
    std::vector<std::string> all;
    for (const Mailbox& mailbox : to) all.push_back(mailbox.address);
    return all;
}

std::string MailMessage::formatDate(std::chrono::system_clock::time_point date) {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000",
                  days[utc.tm_wday % 7], utc.tm_mday, months[utc.tm_mon % 12], utc.tm_year + 1900,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

std::string MailMessage::newMessageId(const std::string& from) {
    const std::string domain =
        MailAddress::isValid(from) ? MailAddress::domainOf(from) : std::string("quorvel.invalid");
    std::string id = "<";
    id += randomHex(16);
    id += '@';
    id += domain;
    id += '>';
    return id;
}

std::string MailMessage::toMime(bool draft) const {
    const std::string boundary = "=_quorvel_" + randomHex(12);
    std::string out;
    auto header = [&out](const std::string& name, const std::string& value) {
        out += name + ": " + value + CRLF;
    };
    // Addresses are checked before they get here; anything else is left out
    // rather than let into a header.
    if (MailAddress::isValid(from)) header("From", from);
    std::string recipients;
    for (const Mailbox& mailbox : to) {
        if (!MailAddress::isValid(mailbox.address)) continue;
        if (!recipients.empty()) recipients += ",\r\n ";
        recipients += formatMailbox(mailbox);
    }
    if (!recipients.empty()) header("To", recipients);
    header("Subject", encodeHeader(subject));
    header("Date", formatDate(date));
    header("Message-ID", messageId.empty() ? newMessageId(from) : messageId);
    if (draft) header("X-Unsent", "1");
    header("MIME-Version", "1.0");
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"");
    out += CRLF;
    out += "This is a message in MIME format.\r\n";

    out += "\r\n--" + boundary + CRLF;
    header("Content-Type", std::string(isHtml ? "text/html" : "text/plain") + "; charset=UTF-8");
    header("Content-Transfer-Encoding", "base64");
    out += CRLF;
    out += base64Lines(canonicalLines(body));

    // The name goes quoted; a quote or backslash in it would end the quote.
    std::string name = encodeHeader(attachmentName.empty() ? "picture.png" : attachmentName);
    for (char& c : name) {
        if (c == '"' || c == '\\') c = '_';
    }
    out += "\r\n--" + boundary + CRLF;
    header("Content-Type", attachmentType + "; name=\"" + name + "\"");
    header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    header("Content-Transfer-Encoding", "base64");
    out += CRLF;
    out += base64Lines(attachmentBytes);
    out += "\r\n--" + boundary + "--\r\n";
    return out;
}

}  // namespace device

#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "mail/MailAddress.h"

namespace device {

// One e-mail with a text body and one attachment, written out as an Internet
// message (MIME, CRLF line ends, 7-bit clean): the body as UTF-8 text, the
// attachment in base64, and every header that is not plain ASCII encoded so
// that any server and any mail reader take it.
class MailMessage {
  public:
    std::string from;  // may be empty in a draft
    std::vector<Mailbox> to;
    std::string subject;
    std::string body;
    bool isHtml = false;
    std::string attachmentName;
    std::string attachmentType = "image/png";
    std::string attachmentBytes;
    std::chrono::system_clock::time_point date = std::chrono::system_clock::now();
    // "<...@...>"; made by newMessageId() when empty at toMime().
    std::string messageId;

    // The whole message. A draft carries "X-Unsent: 1", by which mail
    // readers open it for editing and sending.
    std::string toMime(bool draft = false) const;

    // The recipients' addresses, without their names.
    std::vector<std::string> addresses() const;

    // A fresh unique id in the sender's domain.
    static std::string newMessageId(const std::string& from);
    // The date as a mail header gives it ("Wed, 30 Dec 2026 09:01:28 +0000").
    static std::string formatDate(std::chrono::system_clock::time_point date);
    // `text` as it may stand in a header: as it is when it is printable
    // ASCII, else as UTF-8 encoded words. Line breaks never survive.
    static std::string encodeHeader(const std::string& text);
    // A recipient as the To header names it: the address alone, or its name
    // (quoted, or encoded where it is not plain ASCII) and the address.
    static std::string formatMailbox(const Mailbox& mailbox);
    static std::string base64Lines(const std::string& bytes);
};

}  // namespace device

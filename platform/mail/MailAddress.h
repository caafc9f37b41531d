#pragma once

#include <optional>
#include <string>
#include <vector>

namespace device {

// One recipient: an address and the name shown with it, empty for none.
struct Mailbox {
    std::string name;
    std::string address;
    bool operator==(const Mailbox&) const = default;
};

// E-mail addresses as the composer takes them in its To field: plain
// ("name@example.com") or with a display name ("Zoë Smith <zoe@example.com>",
// the name optionally in double quotes). Only ASCII addresses with a dotted
// domain are taken, so that an address can go into a header and an SMTP
// command as it is, with no way to smuggle a line break or a second command;
// a name may be any text without control characters, and is encoded where it
// goes into a header.
class MailAddress {
  public:
    // The longest display name taken.
    static constexpr std::size_t MAX_NAME = 100;

    static bool isValid(const std::string& address);
    // The recipients of a To field: mailboxes separated by commas or
    // semicolons (plain addresses also by blanks); nothing when the field
    // holds none or any part is not one.
    static std::optional<std::vector<Mailbox>> parseList(const std::string& text);
    // The first part of a To field that is not a recipient, as typed; empty
    // when every part is one.
    static std::string firstInvalid(const std::string& text);
    // The part after the '@' (the address must be valid).
    static std::string domainOf(const std::string& address);
};

}  // namespace device

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace device {

// Plain e-mail addresses ("name@example.com"): what the composer accepts in
// its To field and hands to the server. Only ASCII addresses with a dotted
// domain are taken, so that an address can go into a header and an SMTP
// command as it is, with no way to smuggle a line break or a second command.
class MailAddress {
  public:
    static bool isValid(const std::string& address);
    // The addresses of a To field, separated by commas, semicolons or blanks;
    // nothing when the field holds no address or any part is not one.
    static std::optional<std::vector<std::string>> parseList(const std::string& text);
    // The part after the '@' (the address must be valid).
    static std::string domainOf(const std::string& address);
};

}  // namespace device

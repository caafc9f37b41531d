#pragma once

#include <string>

namespace device {

// The outgoing mail account: server, port, how the connection is secured,
// the login name and the sender address. Kept in the local store
// "mailaccount"; the password never is.
class MailAccount {
  public:
    enum class Security {
        // TLS from the first byte (usually port 465).
        Tls,
        // Plain connection upgraded with STARTTLS before anything is sent;
        // a server that does not offer it is refused (usually port 587).
        StartTls,
    };

    std::string server;
    int port = 465;
    Security security = Security::Tls;
    // Empty: the server takes mail without a login.
    std::string user;
    std::string sender;

    // Everything a send needs is there and well formed.
    bool isComplete() const;
    // "smtps://server:port" or "smtp://server:port".
    std::string url() const;
    // The key of the account's password in the secret store.
    std::string secretKey() const;

    static MailAccount load();
    // False when the store could not be written.
    bool save() const;

    static constexpr const char* STORE_NAME = "mailaccount";
    static const char* securityName(Security security);
};

}  // namespace device

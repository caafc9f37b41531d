#include "mail/MailAccount.h"

#include "mail/MailAddress.h"
#include "runtime/LocalStore.h"
#include "runtime/WholeNumber.h"

namespace device {

namespace {

constexpr const char* SERVER = "server";
constexpr const char* PORT = "port";
constexpr const char* SECURITY = "security";
constexpr const char* USER = "user";
constexpr const char* SENDER = "sender";

// A host name or address as it may stand in a URL: no user part, path,
// blank or bracket that would change what the URL means.
bool isHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

const char* MailAccount::securityName(Security security) {
    return security == Security::StartTls ? "starttls" : "tls";
}

bool MailAccount::isComplete() const {
    return isHost(server) && port > 0 && port < 65536 && MailAddress::isValid(sender);
}

std::string MailAccount::url() const {
    return std::string(security == Security::Tls ? "smtps://" : "smtp://") + server + ":" +
           std::to_string(port);
}

std::string MailAccount::secretKey() const {
    return "smtp:" + user + "@" + server + ":" + std::to_string(port);
}

MailAccount MailAccount::load() {
    MailAccount account;
    const auto store = runtime::LocalStore::getLocal(STORE_NAME);
    const runtime::Object& data = store->data();
    auto text = [&data](const char* key) {
        const auto it = data.find(key);
        return it == data.end() ? std::string() : it->second.toString();
    };
    account.server = text(SERVER);
    account.user = text(USER);
    account.sender = text(SENDER);
    account.security = text(SECURITY) == "starttls" ? Security::StartTls : Security::Tls;
    // A port is a whole number from 1 to 65535; any other number stored
    // leaves none, which the sheet asks for again.
    if (const auto it = data.find(PORT); it != data.end() && it->second.isNumber()) {
        account.port = int(runtime::wholeIn(it->second.toNumber(), 1, 65535).value_or(0));
    }
    return account;
}

bool MailAccount::save() const {
    const auto store = runtime::LocalStore::getLocal(STORE_NAME);
    runtime::Object& data = store->data();
    data[SERVER] = server;
    data[PORT] = port;
    data[SECURITY] = securityName(security);
    data[USER] = user;
    data[SENDER] = sender;
    return store->flush();
}

}  // namespace device

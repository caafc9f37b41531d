/*
 * Keeps the message texts in one shared map that init fills and get reads, so init has to run
 * before the first lookup. The constructor ignores its language argument, and instances hold no
 * data of their own.
 */
#include "Strings.h"

#include <utility>

std::map<std::string, std::string> Strings::en;

Strings::Strings(const std::string&) {}

void Strings::init() {
    // Three texts end in blanks: the short store link is appended to them
    // directly when they are shared.
    static const std::pair<const char*, const char*> entries[] = {
        {"app_returnfromshare", "Reapplying quorvel filters"},
        {"genericshared_msg", "Photo successfully shared !"},
        {"sharetofb_start", "Connecting to Facebook"},
        {"sharetofb_auth", "Connecting to Facebook..."},
        {"sharetofb_msg", "Caricature I've made with #quorvel "},
        {"sharetofb_success", "Photo published to Facebook!"},
        {"sharetotwi_start", "Sharing on Twitter"},
        {"sharetotwi_msg", "Caricature I've made with #quorvel  "},
        {"sharetotwi_success", "Successfully shared\non Twitter!"},
        {"sharetotwi_fail", "We couldn't send your tweet.\nPlease check connection"},
        {"sharetoemail_start", "Sending e-mail..."},
        {"sharetoemail_success", "E-mail was successfully sent"},
        {"sharetoemail_fail", "We couldn't send email"},
        {"emailheader", "Hilarious pic"},
        {"recipient", "enter email adress"},
        {"emailbody", "Hey! Check this photo. I made it with Quorvel app "},
        {"sharetoroll_start", "Saving to albums..."},
        {"sharetoroll_success", "Successfully saved to album"},
        {"sharetoroll_fail", "Could not save to album"},
        {"checkinternet", "Please, check internet connection!"},
        {"msg_ready2export", "Tap button to save or share"},
    };
    // Assignment overwrites an existing key, so a text changed in en since the last call is reset,
    // while keys outside this list stay.
    for (const auto& [key, text] : entries) en[key] = text;
}

// Uses find because en[key] would insert an empty entry for an unknown key. The caller cannot tell
// a missing key from an empty text.
std::string Strings::get(const std::string& key) {
    const auto it = en.find(key);
    return it == en.end() ? std::string() : it->second;
}

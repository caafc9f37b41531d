#pragma once

#include <map>
#include <string>

// The English message table: texts shown in bubbles, busy screens and
// dialogs, and the texts of shares, by key. Filled once at start-up.
class Strings {
  public:
    explicit Strings(const std::string& language = "en_GB");

    // Key to text; empty until init() has run.
    static std::map<std::string, std::string> en;

    // Puts every entry into `en`; a second call writes the same texts again.
    static void init();
    // The text under `key`, or empty when there is none.
    static std::string get(const std::string& key);
};

/*
 * Checks the static text table before and after init: a missing key reads as an empty string, and
 * filling the table twice changes nothing.
 */
#include "Strings.h"

#include <gtest/gtest.h>

TEST(Strings, EmptyUntilInitThenEveryTextExactly) {
    // The table is static, so an earlier test may already have filled it.
    Strings::en.clear();
    EXPECT_EQ(Strings::get("checkinternet"), "");
    Strings::init();
    // Spaces and line breaks count. The two share messages differ only in ending with one or two
    // spaces.
    const std::pair<const char*, const char*> cases[] = {
        {"app_returnfromshare", "Reapplying quorvel filters"},
        {"sharetofb_msg", "Caricature I've made with #quorvel "},
        {"sharetotwi_msg", "Caricature I've made with #quorvel  "},
        {"sharetotwi_success", "Successfully shared\non Twitter!"},
        {"sharetotwi_fail", "We couldn't send your tweet.\nPlease check connection"},
        {"recipient", "enter email adress"},
        {"emailbody", "Hey! Check this photo. I made it with Quorvel app "},
        {"checkinternet", "Please, check internet connection!"},
        {"msg_ready2export", "Tap button to save or share"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(Strings::get(key), text) << key;
    EXPECT_EQ(Strings::get("no_such_key"), "");
    // A second init leaves every text as it was.
    Strings::init();
    for (const auto& [key, text] : cases) EXPECT_EQ(Strings::get(key), text) << key;
}

/*
 * Checks how the desktop sharing service routes calls to its backends, and how Graph answers are
 * read when well formed or not. The fixture puts a manual clock under the service and collects the
 * events it sends, so a test can look before and after the deferred answers run. Stub backends are
 * handed over inside a Backends value or through a scoped factory, and a raw pointer kept aside
 * lets the test inspect them and raise events. The GraphValue tests stand apart from the fixture
 * and need no service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ManualClock.h"
#include "sharing/DesktopSocialSharing.h"
#include "sharing/GraphValue.h"
#include "support/FakeSocialSharing.h"

using device::DesktopSocialSharing;
using device::GraphValue;
using device::SocialSharing;

namespace {

// A tweet sheet that the test answers for.
class StubTweetSheet : public device::TweetSheetBackend {
  public:
    // Read at call time from the public field, so a test can turn support off on the stub before
    // handing it over.
    bool isSupported() const override { return supported; }
    bool isAvailable() const override { return true; }
    void show(const std::string& text, const raster::BitmapData&) override {
        shown.push_back(text);
    }
    // Both overloads record into the same list, so the order of calls with and without a picture
    // can be checked together.
    void show(const std::string& text) override { shown.push_back(text); }

    bool supported = true;
    std::vector<std::string> shown;
};

struct Heard {
    std::string type;
    std::string error;
};

class SocialSharingTest : public ::testing::Test {
  protected:
    // Listens for the four event lists under one owner, the fixture. Events land in heard_ in the
    // order they arrive, whatever part they come from, which lets a test compare the whole
    // sequence.
    void listen(SocialSharing& service) {
        auto all = [&](const auto& events) {
            for (const char* type : events) {
                service.addEventListener(type, this, [this](runtime::Event& e) {
                    heard_.push_back({e.type, e.dataAs<std::string>()});
                });
            }
        };
        all(SocialSharing::FACEBOOK_EVENTS);
        all(SocialSharing::TWEET_SHEET_EVENTS);
        all(SocialSharing::MAIL_EVENTS);
        all(SocialSharing::SHARE_EVENTS);
    }

    // Answers that the service defers run when the test flushes this clock, not on their own. That
    // makes "not yet" and "now" two states that a test can check without waiting.
    runtime::ManualClock::Scope clock_;
    raster::BitmapData picture_{4, 3};
    std::vector<Heard> heard_;
};

TEST_F(SocialSharingTest, TheDesktopOffersNoPartUntilItsBackendsArrive) {
    DesktopSocialSharing service;
    EXPECT_FALSE(service.isSupported());
    EXPECT_FALSE(service.isFacebookSupported());
    EXPECT_FALSE(service.isFacebookLoggedIn());
    EXPECT_FALSE(service.isComposerAvailable(SocialSharing::SERVICE_TWITTER));
    EXPECT_FALSE(service.isComposerAvailable(SocialSharing::SERVICE_FACEBOOK));
    EXPECT_FALSE(service.isTweetSheetSupported());
    EXPECT_FALSE(service.isTweetSheetAvailable());
    EXPECT_FALSE(service.isMailSupported());
}

// A caller of a missing part still hears an outcome, never inside its call.
TEST_F(SocialSharingTest, AMissingPartAnswersWithItsFailureOnALaterTurn) {
    DesktopSocialSharing service;
    listen(service);
    // With no backend this call leaves no event behind: eight calls are made here and seven
    // outcomes are expected, the first of them from facebookLogin.
    service.initFacebook("123", "");
    service.facebookLogin("user_photos,friends_photos");
    service.facebookGraphRequest("me/photos", "GET", {});
    service.facebookPostPhoto("hello", picture_);
    service.showComposer(SocialSharing::SERVICE_TWITTER, "hello", picture_);
    service.showTweetSheet("hello", picture_);
    service.showTweetSheet("hello");
    service.showMailComposer("subject", "to", "body", false, picture_);
    // Nothing may arrive before the flush. A listener that ran inside the call would find its
    // caller halfway through its own work.
    EXPECT_TRUE(heard_.empty());

    clock_->flush();
    std::vector<std::string> types;
    for (const Heard& h : heard_) types.push_back(h.type);
    // The outcomes keep the order of the calls. The composer answers with a cancel rather than a
    // failure, and each form of showTweetSheet brings its own TWEET_FAILED.
    EXPECT_EQ(types, (std::vector<std::string>{
                         SocialSharing::FB_LOGIN_FAILED, SocialSharing::FB_REQUEST_FAILED,
                         SocialSharing::FB_REQUEST_FAILED, SocialSharing::SHARE_CANCELLED,
                         SocialSharing::TWEET_FAILED, SocialSharing::TWEET_FAILED,
                         SocialSharing::MAIL_FAILED}));
    for (const Heard& h : heard_) {
        // A cancel is not an error, so it is not required to carry a reason; the other outcomes
        // are.
        if (h.type == SocialSharing::SHARE_CANCELLED) continue;
        EXPECT_FALSE(h.error.empty()) << h.type;
    }
}

TEST_F(SocialSharingTest, AnAnswerForAServiceGoneMeanwhileIsDropped) {
    // The mail answer is still queued when the service is destroyed, and the flush then reaches
    // it. There is no expectation to check: the test passes when the queued answer does not touch
    // the destroyed service.
    auto service = std::make_unique<DesktopSocialSharing>();
    service->showMailComposer("subject", "to", "body", false, picture_);
    service.reset();
    clock_->flush();
}

TEST_F(SocialSharingTest, APluggedInBackendServesItsPartAndItsEventsComeFromTheService) {
    auto sheet = std::make_unique<StubTweetSheet>();
    // Taken before the move, since the unique_ptr is empty afterwards. The service then owns the
    // stub, so the pointer is good for as long as the service lives.
    StubTweetSheet* stub = sheet.get();
    DesktopSocialSharing::Backends parts;
    parts.tweetSheet = std::move(sheet);
    DesktopSocialSharing service(std::move(parts));
    listen(service);

    EXPECT_TRUE(service.isSupported());
    EXPECT_TRUE(service.isTweetSheetSupported());
    EXPECT_TRUE(service.isTweetSheetAvailable());
    EXPECT_FALSE(service.isMailSupported());
    service.showTweetSheet("with picture", picture_);
    service.showTweetSheet("text only");
    EXPECT_EQ(stub->shown, (std::vector<std::string>{"with picture", "text only"}));

    // Raised on the backend but heard through listeners on the service. No flush follows, so
    // forwarding has to happen within the dispatch, and in the same order.
    stub->dispatchEvent(SocialSharing::TWEET_FAILED, std::string("no connection"));
    stub->dispatchEvent(SocialSharing::TWEET_FINISHED);
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(heard_[0].type, SocialSharing::TWEET_FAILED);
    EXPECT_EQ(heard_[0].error, "no connection");
    EXPECT_EQ(heard_[1].type, SocialSharing::TWEET_FINISHED);
}

TEST_F(SocialSharingTest, AnUnsupportedBackendCountsAsMissing) {
    auto sheet = std::make_unique<StubTweetSheet>();
    // Set before the service is built, so the result does not depend on whether support is asked
    // for at construction or later.
    sheet->supported = false;
    StubTweetSheet* stub = sheet.get();
    DesktopSocialSharing::Backends parts;
    parts.tweetSheet = std::move(sheet);
    DesktopSocialSharing service(std::move(parts));
    listen(service);

    EXPECT_FALSE(service.isSupported());
    service.showTweetSheet("hello");
    clock_->flush();
    // The request must be answered by the service itself without reaching the backend's show.
    EXPECT_TRUE(stub->shown.empty());
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].type, SocialSharing::TWEET_FAILED);
}

TEST_F(SocialSharingTest, EachPartComesFromItsOwnFactory) {
    // While this scope lives, a service built without explicit backends gets its tweet sheet from
    // this factory. No factory is set here for Facebook, so that part stays missing.
    device::TweetSheetBackend::Factory::Scope sheets{
        [] { return std::make_unique<StubTweetSheet>(); }};
    DesktopSocialSharing service;
    EXPECT_TRUE(service.isTweetSheetSupported());
    EXPECT_FALSE(service.isFacebookSupported());
}

TEST_F(SocialSharingTest, TheServiceOfTheRunIsSharedWhileHeld) {
    testing_support::FakeSocialSharingScope fakes;
    // Both handles must lead to the one fake that the scope installed, not to a service made anew
    // for each call.
    auto first = SocialSharing::getInstance();
    auto second = SocialSharing::getInstance();
    EXPECT_EQ(first.get(), fakes.fake);
    EXPECT_EQ(second.get(), fakes.fake);
}

TEST_F(SocialSharingTest, AListenerAddedTwiceHearsOnce) {
    testing_support::FakeSocialSharingScope fakes;
    int heard = 0;
    // The two lambdas are different objects with the same event type and owner. A count of 1 shows
    // that type and owner identify a listener, not the callable; otherwise one send would count 2.
    fakes.fake->addEventListener(SocialSharing::MAIL_SENT, this, [&](runtime::Event&) { ++heard; });
    fakes.fake->addEventListener(SocialSharing::MAIL_SENT, this, [&](runtime::Event&) { ++heard; });
    fakes.fake->send(SocialSharing::MAIL_SENT);
    EXPECT_EQ(heard, 1);
}

TEST(GraphValueTest, AGraphAnswerReadsByKeyAndIndex) {
    const GraphValue answer = GraphValue::parse(
        R"({"data":[{"id":"10","source":"http://a/b.jpg","picture":"http://a/s.jpg",)"
        R"("name":"Beach"},{"id":11}],"paging":{"next":null}})");
    ASSERT_TRUE(answer.isObject());
    const GraphValue& data = answer["data"];
    ASSERT_TRUE(data.isList());
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]["id"].toString(), "10");
    EXPECT_EQ(data[0]["source"].toString(), "http://a/b.jpg");
    EXPECT_EQ(data[0]["name"].toString(), "Beach");
    // Ids come as texts or as numbers; both read as the same text.
    EXPECT_EQ(data[1]["id"].toString(), "11");
    // A key that is absent and a key whose value is null read alike, so callers need a single
    // check.
    EXPECT_TRUE(data[1]["name"].isNull());
    EXPECT_TRUE(answer["paging"]["next"].isNull());
}

struct BadAnswer {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold just
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* text;
};

class GraphValueBadAnswerTest : public ::testing::TestWithParam<BadAnswer> {};

// An answer of the wrong shape reads as empty rather than failing.
TEST_P(GraphValueBadAnswerTest, ReadsAsEmpty) {
    const GraphValue answer = GraphValue::parse(GetParam().text);
    // Shapes that parse but do not fit matter as much as broken text: for {"data":"nope"} the size
    // must be 0, not the 4 letters of the text, and [1,2,3] has to bear a lookup by key.
    EXPECT_EQ(answer["data"].size(), 0u);
    EXPECT_TRUE(answer["data"][0]["id"].isNull());
    EXPECT_EQ(answer["data"][0]["id"].toString(), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, GraphValueBadAnswerTest,
                         ::testing::Values(BadAnswer{"Empty", ""},
                                           BadAnswer{"NotJson", "<html>oops</html>"},
                                           BadAnswer{"Truncated", R"({"data":[{"id":"1")"},
                                           BadAnswer{"DataNotAList", R"({"data":"nope"})"},
                                           BadAnswer{"AList", R"([1,2,3])"},
                                           BadAnswer{"ANumber", "42"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

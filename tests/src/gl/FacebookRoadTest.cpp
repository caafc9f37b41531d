/*
 * Follows the Facebook road from the menu button through login, photo request, picker and
 * download, against a fake sharing service, a switchable network and a local HTTP server. A test
 * sets up the fakes, taps the button, then plays Facebook's part with send, respond or fail. After
 * each ending it checks that the menu is usable again, that no Facebook listener remains and that
 * the right number of alerts appeared. The fakes have to be in place before the app is built,
 * which FacebookRoad takes care of.
 */
#include <gtest/gtest.h>

#include "RoadsHarness.h"
#include "scenes/GalleryScene.h"
#include "sharing/SocialSharing.h"
#include "support/EventLoop.h"
#include "support/FakeSocialSharing.h"
#include "support/LocalHttpServer.h"
#include "utils/MsgPopup.h"

using device::SocialSharing;
using shell_test::FakeNetwork;
using shell_test::RoadsHarness;
using testing_support::FakeSocialSharing;
using testing_support::LocalHttpServer;
using Names = std::vector<std::string>;

namespace {

// A network that can be switched off, as the app's only network facility.
struct Network {
    FakeNetwork* made = nullptr;
    // Read when the factory runs, not when it is installed, so it has to be set before the app
    // asks for the service.
    bool online = true;
    device::NetworkInfo::Factory::Scope scope{[this] {
        auto n = std::make_unique<FakeNetwork>();
        n->online = online;
        made = n.get();
        return n;
    }};
};

// The app with a fake sharing service made before the menu asks for it.
struct FacebookRoad {
    // The order matters: the network state first, then the fake service, then the harness that
    // starts the app and may use both.
    explicit FacebookRoad(bool online = true, bool realGpu = false) {
        network.online = online;
        social = std::make_unique<testing_support::FakeSocialSharingScope>();
        r = std::make_unique<RoadsHarness>("phone", realGpu);
    }
    // The app goes first, while the fake service it listens to still exists.
    ~FacebookRoad() {
        r.reset();
        social.reset();
    }
    FakeSocialSharing& fb() const { return *social->fake; }
    App& app() const { return r->app(); }
    // True if even one Facebook event type still has a listener, so a false result shows that the
    // road has cleaned up completely.
    bool listening() const {
        for (const char* type : SocialSharing::FACEBOOK_EVENTS) {
            if (fb().listens(type)) return true;
        }
        return false;
    }
    // Null when no scene is open and also when the open scene is not a gallery.
    std::shared_ptr<GalleryScene> picker() const {
        return std::dynamic_pointer_cast<GalleryScene>(app().currentScene());
    }
    // A photo list of `n` entries whose pictures are at `base` + "/p<i>.png".
    static std::string photoList(int n, const std::string& base) {
        // Ids count from 0, so photoList(2, b) lists b/p0.png with b/t0.png, then b/p1.png with
        // b/t1.png. The base is inserted unescaped and must hold no quotes or backslashes.
        std::string json = "{\"data\":[";
        for (int i = 0; i < n; ++i) {
            const std::string id = std::to_string(i);
            json += std::string(i ? "," : "") + "{\"id\":\"" + id + "\",\"source\":\"" + base +
                    "/p" + id + ".png\",\"picture\":\"" + base + "/t" + id +
                    ".png\",\"name\":\"photo " + id + "\"}";
        }
        return json + "]}";
    }

    Network network;
    std::unique_ptr<testing_support::FakeSocialSharingScope> social;
    std::unique_ptr<RoadsHarness> r;
};

}  // namespace

TEST(FacebookRoad, LoggedInTheProgressDialogThenThePickerAndBackToTheMenu) {
    FacebookRoad f;
    f.fb().loggedIn = true;
    f.r->h.tapCentre(*f.app().facebookButton());
    // Being logged in already, the road goes straight from initialising to the photo request with
    // no login call between them.
    EXPECT_EQ(f.fb().callNames(), (Names{"initFacebook", "facebookGraphRequest"}));
    EXPECT_EQ(f.fb().calls[1].texts, (Names{"me/photos", "GET"}));
    EXPECT_TRUE(f.r->dialogs().progress);
    EXPECT_EQ(f.r->dialogs().progressTexts, (Names{"Connecting to Facebook...|"}));
    EXPECT_FALSE(f.r->menuUsable());
    EXPECT_TRUE(f.listening());

    f.fb().respond(FacebookRoad::photoList(3, "https://photos.example"));
    ASSERT_NE(f.picker(), nullptr);
    EXPECT_FALSE(f.r->dialogs().progress);
    EXPECT_FALSE(f.listening());
    ASSERT_EQ(f.app().userPhotos().size(), 3u);
    // Looking at the last of the three shows that the order of the answer is kept.
    EXPECT_EQ(f.app().userPhotos()[2].pid(), "2");
    EXPECT_EQ(f.app().userPhotos()[2].src_big(), "https://photos.example/p2.png");
    EXPECT_EQ(f.app().userPhotos()[2].src_small(), "https://photos.example/t2.png");
    EXPECT_EQ(f.app().userPhotos()[2].caption(), "photo 2");

    f.r->h.clock->advance(100);
    f.r->h.tapCentre(*f.picker()->mBackButton);
    EXPECT_EQ(f.app().currentScene(), nullptr);
    EXPECT_TRUE(f.r->menuUsable());
    EXPECT_TRUE(f.r->dialogs().alerts.empty());
}

TEST(FacebookRoad, EveryFetchStartsFromAnEmptyList) {
    FacebookRoad f;
    f.fb().loggedIn = true;
    for (int round = 0; round < 2; ++round) {
        // Gives the menu buttons time to grow back in before the next tap.
        f.r->h.clock->advance(4000);
        f.r->h.tapCentre(*f.app().facebookButton());
        f.fb().respond(FacebookRoad::photoList(2, "https://photos.example"));
        // A list kept from the first round would make this 4 in the second.
        EXPECT_EQ(f.app().userPhotos().size(), 2u) << round;
        f.r->h.clock->advance(100);
        f.r->h.tapCentre(*f.picker()->mBackButton);
    }
}

TEST(FacebookRoad, ACancelledLoginLeavesNoListenerBehind) {
    FacebookRoad f;
    f.r->h.tapCentre(*f.app().facebookButton());
    EXPECT_EQ(f.fb().callNames(), (Names{"initFacebook", "facebookLogin"}));
    EXPECT_EQ(f.fb().calls[1].texts, (Names{"user_photos,friends_photos"}));
    f.fb().send(SocialSharing::FB_LOGIN_CANCELLED);
    EXPECT_TRUE(f.r->menuUsable());
    EXPECT_TRUE(f.r->dialogs().alerts.empty());
    EXPECT_FALSE(f.listening());
    // A later answer, such as the share scene's photo post, is not this road's.
    f.fb().send(SocialSharing::FB_LOGGED_IN);
    f.fb().respond(FacebookRoad::photoList(2, "https://photos.example"));
    EXPECT_EQ(f.app().currentScene(), nullptr);
    // The late login event started no photo request: the call list is the same as before the
    // cancel.
    EXPECT_EQ(f.fb().callNames(), (Names{"initFacebook", "facebookLogin"}));
}

TEST(FacebookRoad, ALoginGoesOnToThePhotoRequest) {
    FacebookRoad f;
    f.r->h.tapCentre(*f.app().facebookButton());
    f.fb().send(SocialSharing::FB_LOGGED_IN);
    EXPECT_EQ(f.fb().callNames(), (Names{"initFacebook", "facebookLogin", "facebookGraphRequest"}));
    EXPECT_TRUE(f.r->dialogs().progress);
    // A finished dialog and a logout change nothing.
    f.fb().send(SocialSharing::FB_DIALOG_FINISHED);
    f.fb().send(SocialSharing::FB_LOGGED_OUT);
    EXPECT_TRUE(f.listening());
    EXPECT_FALSE(f.r->menuUsable());
}

TEST(FacebookRoad, CancellingTheProgressDialogEndsTheRoadWithTheMenuBack) {
    FacebookRoad f;
    f.fb().loggedIn = true;
    f.r->h.tapCentre(*f.app().facebookButton());
    ASSERT_TRUE(f.r->dialogs().progress);
    // The return value tells whether the dialog offered a Cancel at all, so a missing button fails
    // here with its own message.
    ASSERT_TRUE(f.r->dialogs().cancelProgress()) << "the progress dialog has no Cancel";
    EXPECT_TRUE(f.r->menuUsable());
    EXPECT_FALSE(f.listening());
    EXPECT_TRUE(f.r->dialogs().alerts.empty());
    // The list that comes later is no longer waited for.
    f.fb().respond(FacebookRoad::photoList(2, "https://photos.example"));
    EXPECT_EQ(f.app().currentScene(), nullptr);
    // The late answer must not fill the list either, not just leave the picker closed.
    EXPECT_TRUE(f.app().userPhotos().empty());
}

struct EndCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* event;
    // The alert's title, or empty for none.
    std::string alert;
};

class FacebookEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(FacebookEnds, EveryEndGivesTheMenuBack) {
    const EndCase& c = GetParam();
    FacebookRoad f;
    f.fb().loggedIn = true;
    f.r->h.tapCentre(*f.app().facebookButton());
    // The text "it broke" comes from the service; the title compared below is the app's own
    // wording.
    f.fb().fail(c.event, "it broke");
    EXPECT_TRUE(f.r->menuUsable());
    EXPECT_FALSE(f.r->dialogs().progress);
    EXPECT_FALSE(f.listening());
    // Fatal on a mismatch, because the next check reads the first alert.
    ASSERT_EQ(f.r->dialogs().alerts.size(), c.alert.empty() ? 0u : 1u);
    if (!c.alert.empty()) {
        EXPECT_EQ(f.r->dialogs().alerts[0].title, c.alert);
    }
}

// Cancelling and dialog failures end the road silently; a failed login and a failed request are
// the two cases that tell the user.
INSTANTIATE_TEST_SUITE_P(
    Events, FacebookEnds,
    ::testing::Values(EndCase{"DialogCancelled", SocialSharing::FB_DIALOG_CANCELLED, ""},
                      EndCase{"DialogFailed", SocialSharing::FB_DIALOG_FAILED, ""},
                      EndCase{"LoginCancelled", SocialSharing::FB_LOGIN_CANCELLED, ""},
                      EndCase{"LoginFailed", SocialSharing::FB_LOGIN_FAILED,
                              "Couldn't login to Facebook.\nTry again later."},
                      EndCase{"RequestFailed", SocialSharing::FB_REQUEST_FAILED,
                              "Couldn't connect to Facebook.\nTry again later."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FacebookRoad, WithoutANetworkTheBubbleShowsForThreeSeconds) {
    FacebookRoad f(false);
    f.r->h.tapCentre(*f.app().facebookButton());
    ASSERT_NE(f.app().noNetworkPopup(), nullptr);
    EXPECT_EQ(f.app().noNetworkPopup()->textField()->text(), "Please, enable\ninternet connection");
    // The network is checked before Facebook is touched: not even initFacebook is called.
    EXPECT_TRUE(f.fb().calls.empty());
    // 2990 ms is just short of the three seconds and 2990 + 20 = 3010 just past them, so the pair
    // pins the duration to within 20 ms.
    f.r->h.clock->advance(2990);
    EXPECT_FALSE(f.r->menuUsable());
    f.r->h.clock->advance(20);
    EXPECT_EQ(f.app().noNetworkPopup(), nullptr);
    EXPECT_TRUE(f.r->menuUsable());
}

TEST(FacebookRoad, OnlineWithoutFacebookSaysSoAndGivesTheMenuBack) {
    FacebookRoad f;
    // Set after the app has started but before the tap, which is early enough because support is
    // asked for during the road.
    f.fb().facebookSupported = false;
    f.r->h.tapCentre(*f.app().facebookButton());
    EXPECT_TRUE(f.r->menuUsable());
    ASSERT_EQ(f.r->dialogs().alerts.size(), 1u);
    EXPECT_EQ(f.r->dialogs().alerts[0].title, App::ALERT_NO_FACEBOOK);
    EXPECT_FALSE(f.listening());
}

TEST(FacebookRoad, TheChosenPhotoIsDownloadedInFullAndSearched) {
    testing_support::ensureQtApplication();
    LocalHttpServer server;
    const std::string picture = testing_support::encode(
        QImage(QString::fromStdString(testing_support::fixture("coffee.png").string())), "PNG");
    // The full-size picture of the second entry is the one file served, so loading the wrong entry
    // or its thumbnail could not bring up the detector.
    server.set("/p1.png", LocalHttpServer::Response::of(picture));
    FacebookRoad f;
    f.fb().loggedIn = true;
    f.r->h.tapCentre(*f.app().facebookButton());
    f.fb().respond(FacebookRoad::photoList(2, server.url("")));
    ASSERT_NE(f.picker(), nullptr);
    // Stands in for a tap on Select; the number is the index into the photo list, so 1 means
    // /p1.png.
    f.picker()->dispatchEvent(GalleryScene::PHOTO_SELECTED, 1);
    EXPECT_EQ(f.app().currentScene(), nullptr);
    // While the photo downloads the menu is usable.
    EXPECT_TRUE(f.r->menuUsable());
    // The download runs on real sockets while the app runs on the manual clock, so the clock is
    // flushed during the wait.
    ASSERT_TRUE(testing_support::waitFor([&] { return f.app().detector() != nullptr; }, 5000,
                                         [&] { f.r->h.clock->flush(); }));
    EXPECT_EQ(server.requestsTo("/p1.png").size(), 1u);
    EXPECT_EQ(App::_statImage->width(), 600);
    // The search has begun and locks the menu again, after it was free during the download.
    EXPECT_FALSE(f.r->menuUsable());
    const auto steps = f.r->run(10000, "menu");
    EXPECT_EQ(RoadsHarness::names(steps).back(), "menu");
}

TEST(FacebookRoad, AFailedDownloadSaysWhyAndANewRoadDropsOneUnderWay) {
    testing_support::ensureQtApplication();
    LocalHttpServer server;
    // The request itself succeeds; it is decoding the body as a picture that fails.
    server.set("/p0.png", LocalHttpServer::Response::of("not a picture"));
    FacebookRoad f;
    f.fb().loggedIn = true;
    f.r->h.tapCentre(*f.app().facebookButton());
    f.fb().respond(FacebookRoad::photoList(1, server.url("")));
    f.picker()->dispatchEvent(GalleryScene::PHOTO_SELECTED, 0);
    ASSERT_TRUE(testing_support::waitFor([&] { return !f.app().downloading(); }, 5000,
                                         [&] { f.r->h.clock->flush(); }));
    ASSERT_EQ(f.r->dialogs().alerts.size(), 1u);
    EXPECT_EQ(f.r->dialogs().alerts[0].title, App::ALERT_CONNECT);
    EXPECT_TRUE(f.r->menuUsable());
    // A failed download must not start a search.
    EXPECT_EQ(f.app().detector(), nullptr);

    // A photo chosen and then the camera pressed: the download goes.
    f.r->h.clock->advance(4000);
    f.r->h.tapCentre(*f.app().facebookButton());
    f.fb().respond(FacebookRoad::photoList(1, server.url("")));
    f.picker()->dispatchEvent(GalleryScene::PHOTO_SELECTED, 0);
    // Checked before the camera is pressed, so the false below shows that the press ended the
    // download and not that none had started.
    EXPECT_TRUE(f.app().downloading());
    f.r->h.clock->advance(4000);
    f.r->h.tapCentre(*f.app().cameraButton());
    EXPECT_FALSE(f.app().downloading());
}

TEST(FacebookRoad, AddressesOtherThanTheAllowedOnesAreNotLoaded) {
    FacebookRoad f;
    f.fb().loggedIn = true;
    f.r->h.tapCentre(*f.app().facebookButton());
    // A list that names a file of the device: the policy refuses it.
    f.fb().respond("{\"data\":[{\"id\":\"1\",\"source\":\"" +
                   testing_support::fixture("astronaut.png").string() +
                   "\",\"picture\":\"\",\"name\":\"\"}]}");
    f.picker()->dispatchEvent(GalleryScene::PHOTO_SELECTED, 0);
    f.r->h.clock->flush();
    f.r->h.clock->flush();
    EXPECT_EQ(f.app().detector(), nullptr);
    // A refused address ends like a failed download: one alert, no search and a usable menu.
    EXPECT_EQ(f.r->dialogs().alerts.size(), 1u);
    EXPECT_TRUE(f.r->menuUsable());
}

// Through the real road: an entry with no picture to load is left out of
// the picker, and the picker asks for the first preview once, before the
// thumbnails.
TEST(FacebookRoad, ThePickerLeavesOutEntriesWithoutAPictureAndAsksForThePreviewOnce) {
    testing_support::ensureQtApplication();
    LocalHttpServer server;
    const std::string png = testing_support::encode(
        QImage(QString::fromStdString(testing_support::fixture("coffee.png").string())), "PNG");
    for (const char* path : {"/p0.png", "/t0.png", "/p2.png", "/t2.png"})
        server.set(path, LocalHttpServer::Response::of(png));
    FacebookRoad f;
    f.fb().loggedIn = true;
    f.r->h.tapCentre(*f.app().facebookButton());
    const std::string base = server.url("");
    // Five elements, two usable: "1" has no addresses, "x" has a thumbnail but an empty source,
    // and one is a plain string. An entry thus needs a source to be kept, and a malformed element
    // must not spoil the rest.
    f.fb().respond("{\"data\":[{\"id\":\"0\",\"source\":\"" + base + "/p0.png\",\"picture\":\"" +
                   base + "/t0.png\"},{\"id\":\"1\",\"name\":\"no picture\"},{\"id\":\"x\"," +
                   "\"source\":\"\",\"picture\":\"" + base + "/t9.png\"},\"not a photo\"," +
                   "{\"id\":\"2\",\"source\":\"" + base + "/p2.png\",\"picture\":\"" + base +
                   "/t2.png\"}]}");
    ASSERT_NE(f.picker(), nullptr);
    ASSERT_EQ(f.app().userPhotos().size(), 2u);
    // The entry with id "2" moves up to index 1, so positions in the picker match the filtered
    // list and not the answer.
    EXPECT_EQ(f.app().userPhotos()[1].pid(), "2");
    EXPECT_EQ(f.picker()->list->dataProvider().size(), 2u);
    // Waits for the last thumbnail's request as well as the preview, so that the counts below are
    // taken after the picker has asked for its pictures.
    ASSERT_TRUE(testing_support::waitFor(
        [&] {
            return f.picker()->mSelectButton->enabled() &&
                   static_cast<int>(server.requestsTo("/t2.png").size()) > 0;
        },
        5000, [&] { f.r->h.clock->flush(); }));
    EXPECT_EQ(server.requests().front().path, "/p0.png");
    EXPECT_EQ(static_cast<int>(server.requestsTo("/p0.png").size()), 1);
    // The thumbnail of a dropped entry must not be fetched; a request for it would be recorded
    // even though nothing is served at that path.
    EXPECT_EQ(static_cast<int>(server.requestsTo("/t9.png").size()), 0);
}

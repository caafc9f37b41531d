/*
 * Drives runtime::fetch and PictureLoader against a local HTTP server to pin down which addresses
 * are read, which redirects are followed and how a transfer ends early. A test first sets the
 * server's answers, then starts a fetch and runs waitFor until the callback has stored a result.
 * Refusals are checked from two sides: the error names its cause, and the server's request log
 * shows that nothing arrived. The time-outs are shared by all fetches, so the fixture sets them
 * before each test and puts the old ones back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/Fetch.h"
#include "runtime/PictureLoader.h"
#include "support/EventLoop.h"
#include "support/LocalHttpServer.h"
#include "support/PhotoFixtures.h"
#include "support/ProcessMemory.h"
#include "support/ScratchPath.h"

using runtime::FetchFailure;
using runtime::FetchRequest;
using runtime::FetchResult;
using testing_support::LocalHttpServer;
using Response = testing_support::LocalHttpServer::Response;
using testing_support::waitFor;

namespace {

// Gives each test its own server and known time-outs, and turns the callback of a fetch into a
// plain return value.
class AddressPolicyTest : public ::testing::Test {
  protected:
    // The first number limits the silence between data, the second the whole transfer, both in
    // milliseconds. The call hands back the old pair, which TearDown needs.
    void SetUp() override { previousTimeouts_ = runtime::setAddressTimeouts({2000, 5000}); }
    void TearDown() override { runtime::setAddressTimeouts(previousTimeouts_); }

    // The answer of one fetch; fails the test when none comes in time.
    FetchResult get(const std::string& location, runtime::FetchOptions options = {}) {
        std::optional<FetchResult> result;
        runtime::fetch(
            location, [&](FetchResult r) { result = std::move(r); }, options);
        // The callback may not run before fetch() has returned, so callers can finish their own
        // set-up first. The rule holds for refusals too, though they need no network.
        EXPECT_FALSE(result) << "answered inside fetch(): " << location;
        // Waits longer than the 5000 ms a whole transfer may take, so a time-out arrives as an
        // ordinary result and not as a missing answer.
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 8000)) << location;
        // Falls back to a failed result, so the checks in the calling test report a failure
        // instead of reading an empty optional.
        return result.value_or(FetchResult{false, {}, "no answer"});
    }
    // The answer of one request with a method, headers or a body.
    static FetchResult send(FetchRequest request) {
        std::optional<FetchResult> result;
        runtime::fetch(std::move(request), [&](FetchResult r) { result = std::move(r); });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 10000)) << "no answer";
        return result.value_or(FetchResult{});
    }
    static FetchRequest request(const std::string& url) {
        FetchRequest made;
        made.url = url;
        return made;
    }

    LocalHttpServer server_;
    runtime::AddressTimeouts previousTimeouts_;
};

// An empty part is found in any text, so a case with an empty cause accepts every message.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct RefusedCase {
    const char* name;
    // PORT stands for the server's port, which is not known when the case table is built.
    std::string location;
    bool addressOnly;
    // Text the error has to contain, so that a case cannot pass by being refused for some other
    // reason.
    const char* cause;
};

class RefusedBeforeAnyRequest : public AddressPolicyTest,
                                public ::testing::WithParamInterface<RefusedCase> {};

}  // namespace

TEST_P(RefusedBeforeAnyRequest, IsAnErrorOnALaterTurn) {
    const RefusedCase& c = GetParam();
    std::string location = c.location;
    const std::string port = std::to_string(server_.port());
    // Replaces the first PORT, four characters long; locations without one are used as they are.
    if (auto at = location.find("PORT"); at != std::string::npos) location.replace(at, 4, port);
    const FetchResult result = get(location, {1 << 20, c.addressOnly});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(contains(result.error, "refused")) << result.error;
    EXPECT_TRUE(contains(result.error, c.cause)) << result.error;
    // The refusal has to come before any connection: an error reported after the request went out
    // would leave an entry here.
    EXPECT_TRUE(server_.requests().empty());
}

// The two plain HTTP cases are refused even with addressOnly off. A host name is not enough, not
// even localhost: the address itself has to be a loopback one. The quoted causes make sure the
// error names the scheme it turned down.
INSTANTIATE_TEST_SUITE_P(
    Fetch, RefusedBeforeAnyRequest,
    ::testing::Values(
        RefusedCase{"PlainHttpToAnotherHost", "http://192.0.2.1:PORT/a.png", false, "loopback"},
        RefusedCase{"PlainHttpByName", "http://localhost:PORT/a.png", false, "loopback"},
        RefusedCase{"NoHost", "https:///a.png", true, "host"},
        RefusedCase{"FileUrl", "file:///etc/hosts", true, "\"file\""},
        RefusedCase{"AbsolutePath", "/etc/hosts", true, "scheme"},
        RefusedCase{"OtherScheme", "ftp://127.0.0.1:PORT/a.png", true, "\"ftp\""},
        RefusedCase{"Script", "javascript:alert(1)", true, "\"javascript\""},
        RefusedCase{"Data", "data:image/png;base64,AAAA", true, "\"data\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressPolicyTest, PlainHttpToTheLoopbackAddressIsRead) {
    server_.set("/a.bin", Response::of("abc"));
    // The cap of 3 equals the length of the body, so an answer that just fits is also shown to
    // pass.
    const FetchResult result = get(server_.url("/a.bin"), {3, true});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.bytes, "abc");
}

TEST_F(AddressPolicyTest, AMissingAddressIsAnErrorWithoutItsQuery) {
    // The query can carry a signature, so the error may name the path but must leave out
    // everything after the question mark.
    const FetchResult result = get(server_.url("/missing.png?oh=SIGNATURE"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(contains(result.error, "404")) << result.error;
    EXPECT_TRUE(contains(result.error, "/missing.png")) << result.error;
    EXPECT_FALSE(contains(result.error, "SIGNATURE")) << result.error;
}

namespace {

struct RedirectCase {
    const char* name;
    std::string target;  // PORT stands for the server's port
    bool followed;
    // Looked for only when the redirect is not followed.
    const char* cause;
};

class Redirect : public AddressPolicyTest, public ::testing::WithParamInterface<RedirectCase> {};

}  // namespace

// The first address is always a permitted one, so whatever is refused here is refused because of
// the redirect's target.
TEST_P(Redirect, IsFollowedOnlyWithinThePolicyAndTheScheme) {
    const RedirectCase& c = GetParam();
    std::string target = c.target;
    if (auto at = target.find("PORT"); at != std::string::npos)
        target.replace(at, 4, std::to_string(server_.port()));
    server_.set("/ok.bin", Response::of("landed"));
    server_.set("/moved", Response::redirect(target));
    // Redirects to itself; the EndlessLoop case enters it through /moved and has to end in an
    // error rather than run on.
    server_.set("/loop", Response::redirect("/loop"));
    const FetchResult result = get(server_.url("/moved"));
    EXPECT_EQ(result.ok, c.followed) << result.error;
    if (c.followed) {
        EXPECT_EQ(result.bytes, "landed");
    } else {
        EXPECT_TRUE(contains(result.error, c.cause)) << result.error;
        // An error alone would not show that the target was left alone; the log proves it was not
        // asked for.
        EXPECT_EQ(server_.requestsTo("/ok.bin").size(), 0u);
    }
}

// The step from plain HTTP to HTTPS is refused for the change of scheme, although it stays on the
// same host and port. The endless loop has no fixed wording to look for, so its cause is empty.
INSTANTIATE_TEST_SUITE_P(
    Fetch, Redirect,
    ::testing::Values(RedirectCase{"SameSchemeAndHost", "/ok.bin", true, ""},
                      RedirectCase{"ToAFile", "file:///etc/hosts", false, "refused"},
                      RedirectCase{"ToAnotherScheme", "https://127.0.0.1:PORT/ok.bin", false,
                                   "changes the scheme"},
                      RedirectCase{"ToPlainHttpElsewhere", "http://192.0.2.1/ok.bin", false,
                                   "loopback"},
                      RedirectCase{"EndlessLoop", "/loop", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressPolicyTest, ADownloadOverTheCapIsDroppedByItsLengthOrItsBytes) {
    // Announced beyond the cap, with the connection held open: dropped at
    // once, not after a time-out.
    server_.set("/announced", Response::of(std::string(100, 'x')).announcing(41ll << 20));
    // Sent without a length, so the cap can only be noticed by counting the bytes as they come in.
    server_.set("/streamed", Response::of(std::string(5000, 'x')).unannounced());
    server_.set("/exact", Response::of(std::string(1000, 'x')));

    // The cap is 40 MiB and the announced length 41 MiB, while only 100 bytes are really sent: the
    // length alone has to be enough.
    const FetchResult announced = get(server_.url("/announced"), {40ull << 20, true});
    EXPECT_FALSE(announced.ok);
    EXPECT_TRUE(contains(announced.error, "announced")) << announced.error;

    const FetchResult streamed = get(server_.url("/streamed"), {1000, true});
    EXPECT_FALSE(streamed.ok);
    EXPECT_TRUE(contains(streamed.error, "more than 1000 bytes")) << streamed.error;

    // Exactly 1000 bytes against a cap of 1000: the cap is the largest size allowed, not the first
    // one refused.
    const FetchResult exact = get(server_.url("/exact"), {1000, true});
    EXPECT_TRUE(exact.ok) << exact.error;
}

TEST_F(AddressPolicyTest, ASilentOrSlowServerTimesOut) {
    // The delay of 3000 ms is longer than either short limit below, so both fetches are still
    // waiting when their limit runs out.
    server_.set("/silent", Response::of("late").delayed(3000));
    runtime::setAddressTimeouts({200, 5000});
    const FetchResult stalled = get(server_.url("/silent"));
    EXPECT_FALSE(stalled.ok);
    EXPECT_TRUE(contains(stalled.error, "no data for 200 ms")) << stalled.error;

    // The same address with the limits turned round: silence is now allowed for 5000 ms, so the
    // limit on the whole transfer fires first.
    runtime::setAddressTimeouts({5000, 300});
    const FetchResult slow = get(server_.url("/silent"));
    EXPECT_FALSE(slow.ok);
    EXPECT_TRUE(contains(slow.error, "not finished within 300 ms")) << slow.error;
}

TEST_F(AddressPolicyTest, ACancelledTransferAnswersNothing) {
    server_.set("/slow", Response::of("late").delayed(200));
    bool answered = false;
    const runtime::FetchId id =
        runtime::fetch(server_.url("/slow"), [&](FetchResult) { answered = true; });
    // Waits until the request has reached the server, so that the cancel meets a transfer under
    // way and not one still to be started.
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/slow").size() == 1u; }));
    runtime::cancelFetch(id);
    // The condition never holds, so this simply lets events run for 400 ms, well past the 200 ms
    // after which the answer would have come.
    waitFor([] { return false; }, 400);
    EXPECT_FALSE(answered);
}

TEST_F(AddressPolicyTest, APictureLoadWithThePolicyCheckRefusesFilesAndOversizedDownloads) {
    using runtime::PictureLoader;
    // The same bytes are served over HTTP and written to a local file. The picture is good in both
    // places, so the file can only fail because of where it lies.
    const std::string png = testing_support::encode(testing_support::quadrants(4, 3), "PNG");
    const auto local = testing_support::scratchPath("quorvel-policy", ".png");
    testing_support::writeFile(local, png);
    server_.set("/good.png", Response::of(png));
    server_.set("/huge.png", Response::of(png).announcing(41ll << 20));
    server_.set("/broken.png", Response::of("not a picture"));
    const struct {
        std::string location;
        bool complete;
        const char* cause;
    } cases[] = {
        {server_.url("/good.png"), true, ""},
        {local.string(), false, "refused"},
        {"file://" + local.string(), false, "refused"},
        {server_.url("/huge.png"), false, "announced"},
        {server_.url("/broken.png"), false, "not a picture"},
        {server_.url("/missing.png"), false, "404"},
    };
    // A new loader for each case, so no event of an earlier load can be taken for the current one.
    for (const auto& c : cases) {
        PictureLoader loader;
        std::optional<std::string> error;
        bool complete = false;
        loader.addEventListener(PictureLoader::COMPLETE, [&](runtime::Event&) { complete = true; });
        loader.addEventListener(PictureLoader::IO_ERROR,
                                [&](runtime::Event& e) { error = e.dataAs<std::string>(); });
        loader.load(c.location, true);
        // Either event ends the wait; a load that raised neither would fail here.
        ASSERT_TRUE(waitFor([&] { return complete || error; })) << c.location;
        // The error is empty after a success, hence value_or in the message.
        EXPECT_EQ(complete, c.complete) << c.location << ": " << error.value_or("");
        if (!c.complete) {
            EXPECT_TRUE(contains(*error, c.cause)) << c.location << ": " << *error;
        }
    }
    std::filesystem::remove(local);
}

namespace {

struct CredentialCase {
    const char* name;
    // Whether the request is marked as carrying a credential. The Authorization header is sent in
    // every case; the mark is what ties the request to its origin.
    bool credential;
    bool toTheSecondHost;
    bool followed;
};

class CredentialRedirect : public AddressPolicyTest,
                           public ::testing::WithParamInterface<CredentialCase> {};

}  // namespace

TEST_P(CredentialRedirect, StaysWithItsOriginAndNothingElseDoes) {
    const CredentialCase& c = GetParam();
    // A second server on another loopback address counts as another origin, and plain HTTP to it
    // is still within the policy.
    LocalHttpServer second("127.0.0.2");
    second.set("/landing", Response::of("second host"));
    server_.set("/landing", Response::of("first host"));
    // The relative target stays on the first server, the full URL leads to the second.
    server_.set("/moved",
                Response::redirect(c.toTheSecondHost ? second.url("/landing") : "/landing", 307));
    FetchRequest asked = request(server_.url("/moved"));
    asked.headers = {{"Authorization", "Bearer secret-token"}};
    asked.credential = c.credential;
    const FetchResult result = send(asked);
    EXPECT_EQ(result.ok, c.followed) << result.error;
    if (c.followed) {
        EXPECT_EQ(result.bytes, c.toTheSecondHost ? "second host" : "first host");
    } else {
        EXPECT_EQ(result.failure, FetchFailure::Refused);
        EXPECT_TRUE(contains(result.error, "stays with its origin")) << result.error;
        // The error may explain the refusal but must not repeat the token, as errors tend to end
        // up in logs.
        EXPECT_FALSE(contains(result.error, "secret-token")) << result.error;
        EXPECT_TRUE(second.requests().empty()) << "the credential reached the second host";
    }
}

// The last case shows that the mark decides, not the change of host: without it the same redirect
// is followed.
INSTANTIATE_TEST_SUITE_P(
    Fetch, CredentialRedirect,
    ::testing::Values(CredentialCase{"CredentialToAnotherHost", true, true, false},
                      CredentialCase{"CredentialWithinItsOrigin", true, false, true},
                      CredentialCase{"NoCredentialToAnotherHost", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressPolicyTest, AnEndlessAnswerIsCutOffAtItsCapWhileItArrives) {
    // Four GiB in 64 KiB pieces, far more than the process could hold.
    server_.set("/endless", Response::of(std::string(64 << 10, 'x')).repeated(4ll << 30));
    FetchRequest asked = request(server_.url("/endless"));
    // 1 << 20 is 1048576, the number the error has to name.
    asked.maxBytes = 1 << 20;
    // The peak only ever grows, so it is reset first; otherwise an earlier, larger peak would hide
    // what this fetch takes.
    testing_support::resetResidentPeak();
    const long before = testing_support::statusKiB("VmHWM:");
    const FetchResult result = send(asked);
    const long peak = testing_support::statusKiB("VmHWM:");
    EXPECT_EQ(result.failure, FetchFailure::TooLarge) << result.error;
    EXPECT_TRUE(contains(result.error, "more than 1048576 bytes")) << result.error;
    // What had arrived before the cut is not handed on as if it were a short answer.
    EXPECT_TRUE(result.bytes.empty());
    // Without a usable reading the memory check is left out. The figures are in KiB, so the limit
    // of 64 << 10 is 64 MiB, far below the 4 GiB on offer.
    if (before > 0) {
        EXPECT_LT(peak - before, 64 << 10) << "KiB taken while reading";
    }
}

TEST_F(AddressPolicyTest, ATricklingAnswerEndsAtItsDeadline) {
    // A byte every 50 ms: never silent for the stall time-out.
    server_.set("/trickle", Response::of(std::string(200, 'x')).trickling(50));
    FetchRequest asked = request(server_.url("/trickle"));
    // 200 bytes at 50 ms each would take 10 s, and the pauses stay well under the 2000 ms limit on
    // silence, so only this deadline can end the transfer.
    asked.deadlineMs = 400;
    const FetchResult result = send(asked);
    EXPECT_EQ(result.failure, FetchFailure::TimedOut);
    EXPECT_TRUE(contains(result.error, "not finished within 400 ms")) << result.error;
}

TEST_F(AddressPolicyTest, ABurstToOneHostAllCompleteEachWithinItsOwnDeadline) {
    // Thirty answers of 200 ms, six at a time, take a second in all: more
    // than each one's deadline, which runs only while it is out.
    server_.set("/slow", Response::of("done").delayed(200));
    // Sized once and not changed afterwards: each callback keeps a reference to its slot, which
    // growing the vector would break.
    std::vector<std::optional<FetchResult>> results(30);
    for (auto& slot : results) {
        FetchRequest asked = request(server_.url("/slow"));
        // 30 answers, 6 at a time, make 5 rounds of 200 ms, or 1000 ms. Counted from the call to
        // fetch(), 700 ms would fail the later rounds.
        asked.deadlineMs = 700;
        runtime::fetch(std::move(asked), [&slot](FetchResult r) { slot = std::move(r); });
    }
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& slot : results)
                if (!slot) return false;
            return true;
        },
        15000));
    for (const auto& result : results) EXPECT_TRUE(result->ok) << result->error;
    // One request for each fetch: none was answered from another's result or sent twice.
    EXPECT_EQ(server_.requestsTo("/slow").size(), 30u);
}

TEST_F(AddressPolicyTest, AStatusAnswerKeepsItsBodyForTheClient) {
    // Error answers of this kind explain themselves in the body, so the client needs it along with
    // the failure.
    Response refused = Response::of(R"({"error":"invalid_grant"})");
    refused.status = 404;
    server_.set("/token", refused);
    FetchRequest asked = request(server_.url("/token"));
    asked.method = "POST";
    // The value contains +, & and =, which would change the meaning of the form if they were sent
    // unencoded.
    asked.body = runtime::urlEncodedForm({{"code", "a+b&c=d"}});
    const FetchResult result = send(asked);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, FetchFailure::Status);
    EXPECT_EQ(result.status, 404);
    EXPECT_EQ(result.bytes, R"({"error":"invalid_grant"})");
}

TEST(UrlEncodedForm, EncodesEveryReservedByte) {
    // A space becomes %20 and not +, and a real + becomes %2B, so the two cannot be confused. The
    // é is encoded byte by byte from its UTF-8 form, C3 A9, while the underscores stay as they
    // are.
    EXPECT_EQ(runtime::urlEncodedForm({{"grant_type", "refresh_token"}, {"t", "a+b &c=d/é"}}),
              "grant_type=refresh_token&t=a%2Bb%20%26c%3Dd%2F%C3%A9");
}

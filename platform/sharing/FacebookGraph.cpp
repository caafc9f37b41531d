/*
 * Logs a user in to Facebook through the system browser, sends Graph API requests with the access
 * token and reports the outcomes as events on a later turn. init() reads the stored token and
 * tries it on the service; login() waits for that check and opens the browser only when no usable
 * token comes out of it. graphRequest() and postPhoto() need isLoggedIn(), build on
 * graphRequestTo(), go out through send() and end in graphAnswered(). token_, expiresAt_ and
 * accepted_ together describe the login; a token counts only once accepted_ is set.
 */
#include "sharing/FacebookGraph.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>

#include "device/QtText.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/FormData.h"
#include "runtime/PictureLoader.h"
#include "runtime/WholeNumber.h"

namespace device {

namespace {

void log(const std::string& line) {
    runtime::Console::write("Facebook: " + line);
}

// Wall-clock time, not a monotonic one, since a stored expiresAt_ is compared with it in later
// runs.
std::int64_t nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

// Permissions the Graph API no longer knows: every friends_* permission went
// with version 2.0, the others with later versions.
bool isRetired(const std::string& permission) {
    static const std::set<std::string> retired = {
        "read_stream",     "read_mailbox", "user_checkins",    "publish_stream",
        "publish_actions", "user_status",  "read_friendlists", "manage_notifications"};
    // rfind() with position 0 matches only at the start: "friends_likes" is retired by its prefix,
    // while "user_friends" is not.
    return permission.rfind("friends_", 0) == 0 || retired.count(permission) != 0;
}

// A Graph path of this app: names and ids between slashes, nothing that
// could lead the request to another address.
bool isGraphPath(const std::string& path) {
    if (path.empty() || path.find("..") != std::string::npos) return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        // isalnum() needs the cast: a negative char, as in UTF-8 text, would be undefined
        // behaviour. A '?', '#', '%' or ':' fails, so "me?fields=id" is refused and query fields
        // have to come in as parameters.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' ||
               c == '.';
    });
}

// The service's message from a Graph error answer, or empty.
std::string graphError(const std::string& body, int* code) {
    // A body that is not JSON, or has no "error" object, reads as an empty object at each step, so
    // the code is 0 and the message empty.
    const QJsonObject error =
        QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().value("error").toObject();
    if (code) *code = error.value("code").toInt();
    return error.value("message").toString().toStdString();
}

// Whether an "images" entry gives an address and a size a picture can
// have: both sides positive and within what the picture loader takes.
bool saneImage(const GraphValue& image) {
    if (!image["source"].isString() || image["source"].toString().empty()) return false;
    // toNumber() gives 0 for a missing side or one sent as text, which the test for less than 1
    // then refuses.
    const double w = image["width"].toNumber(), h = image["height"].toNumber();
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1) return false;
    return runtime::PictureLoader::sizeLimitPassed(runtime::clampedWhole(w, 1, INT64_MAX),
                                                   runtime::clampedWhole(h, 1, INT64_MAX))
        .empty();
}

// Fills a photo's "source" from the largest and its "picture" from the
// smallest of its "images" where the answer lacks them. Only entries with
// a sane size are ranked, so that a missing, zero, negative or absurd size
// never passes the thumbnail off as the full picture; where none has one,
// the service's own order stands (largest first).
GraphValue withPhotoAddresses(const GraphValue& result) {
    // An answer without a "data" list, such as the {"id":"5"} of a POST to me/photos, passes
    // through unchanged.
    if (!result["data"].isList()) return result;
    GraphValue::List photos;
    for (const GraphValue& photo : result["data"].list()) {
        const GraphValue::List& images = photo["images"].list();
        if (!photo.isObject() || images.empty()) {
            photos.push_back(photo);
            continue;
        }
        std::vector<const GraphValue*> sane, listed;
        for (const GraphValue& image : images) {
            if (saneImage(image)) sane.push_back(&image);
            if (image["source"].isString() && !image["source"].toString().empty())
                listed.push_back(&image);
        }
        const GraphValue* largest = nullptr;
        const GraphValue* smallest = nullptr;
        if (!sane.empty()) {
            const auto area = [](const GraphValue* image) {
                return (*image)["width"].toNumber() * (*image)["height"].toNumber();
            };
            // With 130x130 and 960x720 the areas are 16900 and 691200: the first gives "picture",
            // the second "source". A single sane entry gives both. The areas are doubles, so no
            // integer product can overflow.
            const auto [low, high] = std::minmax_element(
                sane.begin(), sane.end(),
                [&](const GraphValue* a, const GraphValue* b) { return area(a) < area(b); });
            smallest = *low;
            largest = *high;
        } else if (!listed.empty()) {
            largest = listed.front();
            smallest = listed.back();
        }
        // Copies of a GraphValue share their objects, so the addresses are added to a copy and
        // `result` stays as it came.
        GraphValue::Object entry = photo.object();
        if (!photo["source"].isString() && largest)
            entry["source"] = (*largest)["source"].toString();
        if (!photo["picture"].isString() && smallest)
            entry["picture"] = (*smallest)["source"].toString();
        photos.push_back(GraphValue(std::move(entry)));
    }
    GraphValue::Object whole = result.object();
    whole["data"] = GraphValue(std::move(photos));
    return GraphValue(std::move(whole));
}

// The picture as PNG, or as JPEG where that is less than half the size.
bool encode(const raster::BitmapData& picture, QByteArray* bytes, QString* type) {
    if (picture.disposed() || picture.width() <= 0) return false;
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    if (!picture.image().save(&pngBuffer, "PNG")) return false;
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    const QImage opaque = picture.image().convertToFormat(QImage::Format_RGB32);
    // For a PNG of 1000 bytes a JPEG of 499 wins (998 < 1000) and one of 500 does not. A failed
    // JPEG save ends in the PNG too.
    if (opaque.save(&jpegBuffer, "JPEG", 90) && jpeg.size() * 2 < png.size()) {
        *bytes = std::move(jpeg);
        *type = "image/jpeg";
    } else {
        *bytes = std::move(png);
        *type = "image/png";
    }
    return true;
}

}  // namespace

FacebookGraph::FacebookGraph(FacebookSettings settings)
    : settings_(std::move(settings)), secrets_(SecretStore::getInstance()) {}

FacebookGraph::~FacebookGraph() {
    // send() gives its callbacks a bare `this`, without an alive token, so the requests still
    // under way have to be cancelled here.
    for (const runtime::FetchId id : requests_) runtime::cancelFetch(id);
}

std::string FacebookGraph::tokenKey() const {
    // The id is part of the key, so a token stored for one application is not read for another.
    return "facebook/" + settings_.appId + "/token";
}

void FacebookGraph::init(const std::string& appId, const std::string& /*suffix*/) {
    if (!isSupported()) return;
    // The build's id stands; an app passing another one is told so once.
    if (!appId.empty() && appId != settings_.appId) {
        log("init with an application id other than the build's; using the build's");
    }
    // One check per object: a second init() does not read the store again.
    if (check_ != Check::NotStarted) return;
    check_ = Check::Running;
    const auto alive = aliveToken();
    secrets_->read(tokenKey(), [this, alive](std::optional<std::string> secret) {
        if (*alive) storedTokenRead(std::move(secret));
    });
}

void FacebookGraph::storedTokenRead(std::optional<std::string> secret) {
    // Each way out of this method ends in checkFinished(), at once or from the request's callback;
    // a login() waiting for the check would otherwise get no answer.
    if (!secret) return checkFinished(false);
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(*secret)).object();
    const std::string token = record.value("access_token").toString().toStdString();
    // Seconds since the epoch, 0 for none; anything else is no token of ours.
    const QJsonValue end = record.value("expires_at");
    // A missing end reads as 0, meaning none. A number goes through wholeIn() with the range 0 to
    // 2^53, up to which a double holds whole seconds exactly. Text or null gives nullopt, and the
    // record is dropped below.
    const auto expiresAt = end.isUndefined() ? std::optional<std::int64_t>(0)
                           : end.isDouble()  ? runtime::wholeIn(end.toDouble(), 0, 1ll << 53)
                                             : std::nullopt;
    if (token.empty() || !expiresAt || (*expiresAt != 0 && *expiresAt <= nowSeconds())) {
        forgetToken();
        return checkFinished(false);
    }
    // Set before the request, as graphRequestTo() puts token_ in its header. accepted_ is still
    // false, so isLoggedIn() says no until the answer is in.
    token_ = token;
    expiresAt_ = *expiresAt;
    // Whether the service still accepts it: the cheapest question there is,
    // under the same rules as every other request that carries the token.
    send(graphRequestTo("me", {{"fields", "id"}}), [this](const runtime::FetchResult& answer) {
        if (answer.status >= 400) {
            int code = 0;
            graphError(answer.bytes, &code);
            // 190: the token is invalid or expired; anything else may pass.
            if (code == 190 || answer.status == 401) forgetToken();
            // After a 500, say, the stored token remains and a later run can try it again; in this
            // run login() goes to the browser.
            return checkFinished(false);
        }
        checkFinished(answer.ok && answer.status == 200);
    });
}

void FacebookGraph::checkFinished(bool accepted) {
    accepted_ = accepted && !token_.empty();
    check_ = Check::Done;
    if (!loginWaiting_) return;
    loginWaiting_ = false;
    if (isLoggedIn()) return later(SocialSharing::FB_LOGGED_IN);
    startBrowserLogin();
}

bool FacebookGraph::isLoggedIn() const {
    // The end is compared at each call, so a login lapses by itself, without an event. With
    // expiresAt_ at 1000 it holds at 999 and no longer at 1000.
    return accepted_ && !token_.empty() && (expiresAt_ == 0 || expiresAt_ > nowSeconds());
}

std::vector<std::string> FacebookGraph::knownPermissions(const std::string& readPermissions,
                                                         std::vector<std::string>* dropped) {
    // " email, friends_likes,email," gives known {"email"} and dropped {"friends_likes"}: blanks,
    // empty entries and repeats go, and the order stays. `dropped` may be null.
    std::vector<std::string> known;
    std::stringstream list(readPermissions);
    std::string permission;
    while (std::getline(list, permission, ',')) {
        // For an entry of blanks only, find_first_not_of() gives npos and the whole text is
        // erased; the next line then erases from npos + 1, which is 0, on an empty string.
        permission.erase(0, permission.find_first_not_of(" \t"));
        permission.erase(permission.find_last_not_of(" \t") + 1);
        if (permission.empty()) continue;
        if (isRetired(permission)) {
            if (dropped) dropped->push_back(permission);
        } else if (std::find(known.begin(), known.end(), permission) == known.end()) {
            known.push_back(permission);
        }
    }
    return known;
}

void FacebookGraph::login(const std::string& readPermissions) {
    if (!isSupported()) return later(SocialSharing::FB_LOGIN_FAILED, "Facebook is not supported");
    std::vector<std::string> dropped;
    // Kept in a member because the browser may open only later, from checkFinished(), when the
    // stored token was not accepted.
    scopes_ = knownPermissions(readPermissions, &dropped);
    if (!dropped.empty()) {
        std::string names;
        for (const auto& name : dropped) names += (names.empty() ? "" : ",") + name;
        log("asking without the permissions the service no longer knows: " + names);
    }
    // One login at a time: the running one's outcome answers this call too.
    if (browserLogin_.running() || loginWaiting_) return;
    if (check_ == Check::NotStarted) init(settings_.appId, {});
    // check_ is read again after init() rather than taken to be Running: if the check ended within
    // that call, the login simply goes on below.
    if (check_ == Check::Running) {
        loginWaiting_ = true;
        return;
    }
    if (isLoggedIn()) return later(SocialSharing::FB_LOGGED_IN);
    startBrowserLogin();
}

void FacebookGraph::startBrowserLogin() {
    BrowserLogin::Settings login;
    login.authorizationUrl = settings_.authorizationUrl;
    login.tokenUrl = settings_.tokenUrl;
    login.clientId = settings_.appId;
    login.scopes = scopes_;
    login.scopeSeparator = ",";
    login.serviceName = "Facebook";
    login.loopbackPort = settings_.redirectPort;
    login.answerTimeoutMs = settings_.loginTimeoutMs;
    login.requestTimeoutMs = settings_.requestTimeoutMs;
    const auto alive = aliveToken();
    browserLogin_.start(login, [this, alive](BrowserLogin::Outcome outcome) {
        if (*alive) loginFinished(std::move(outcome));
    });
}

void FacebookGraph::loginFinished(BrowserLogin::Outcome outcome) {
    switch (outcome.result) {
        case BrowserLogin::Result::Cancelled:
            log("login cancelled: " + outcome.reason);
            return later(SocialSharing::FB_LOGIN_CANCELLED);
        case BrowserLogin::Result::Failed:
            log("login failed: " + outcome.reason);
            return later(SocialSharing::FB_LOGIN_FAILED, outcome.reason);
        case BrowserLogin::Result::LoggedIn:
            break;
    }
    token_ = std::move(outcome.tokens.accessToken);
    // expiresIn counts from now: 3600 at time 1000 gives 4600. Zero or less is stored as 0, which
    // isLoggedIn() takes as no limit.
    expiresAt_ = outcome.tokens.expiresIn > 0 ? nowSeconds() + outcome.tokens.expiresIn : 0;
    accepted_ = true;
    // storedTokenRead() reads these two names and a numeric end; change both places together.
    QJsonObject record{{"access_token", qs(token_)}, {"expires_at", double(expiresAt_)}};
    secrets_->write(tokenKey(), QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString(),
                    [](bool lasting) {
                        if (!lasting) log("no secret store: the login lasts for this run only");
                    });
    later(SocialSharing::FB_LOGGED_IN);
}

void FacebookGraph::forgetToken() {
    token_.clear();
    expiresAt_ = 0;
    accepted_ = false;
    // The stored copy goes too; otherwise the next run would read the refused token and ask about
    // it again.
    secrets_->remove(tokenKey());
}

runtime::FetchRequest FacebookGraph::graphRequestTo(const std::string& path,
                                                    const SocialSharing::GraphParams& query) const {
    QUrl url(qs(settings_.graphUrl + "/" + path));
    QUrlQuery fields;
    for (const auto& [key, value] : query) fields.addQueryItem(qs(key), qs(value));
    if (!query.empty()) url.setQuery(fields);
    runtime::FetchRequest request;
    request.url = url.toString(QUrl::FullyEncoded).toStdString();
    // The token rides in a header, never in the address, which error texts
    // and logs may show.
    request.headers = {{"Authorization", "Bearer " + token_}, {"Accept", "application/json"}};
    request.credential = true;
    // A negative limit becomes 0: converted straight to unsigned, -1 would turn into the largest
    // number there is, in effect no limit.
    request.maxBytes = std::uint64_t(std::max<std::int64_t>(0, settings_.maxAnswerBytes));
    request.deadlineMs = settings_.requestTimeoutMs;
    return request;
}

void FacebookGraph::send(runtime::FetchRequest request,
                         std::function<void(runtime::FetchResult)> done) {
    // The id is known only once fetch() returns, yet the callback needs it to leave requests_, so
    // both share this cell. The order counts on fetch() not answering before it returns.
    auto id = std::make_shared<runtime::FetchId>(0);
    *id = runtime::fetch(std::move(request),
                         [this, id, done = std::move(done)](runtime::FetchResult answer) {
                             requests_.erase(*id);
                             done(std::move(answer));
                         });
    requests_.insert(*id);
}

void FacebookGraph::graphRequest(const std::string& path, const std::string& method,
                                 const SocialSharing::GraphParams& params) {
    if (!isSupported()) return later(SocialSharing::FB_REQUEST_FAILED, "Facebook is not supported");
    if (!isLoggedIn()) return later(SocialSharing::FB_REQUEST_FAILED, "not logged in to Facebook");
    std::string clean = path;
    while (!clean.empty() && clean.front() == '/') clean.erase(0, 1);
    if (!isGraphPath(clean)) {
        return later(SocialSharing::FB_REQUEST_FAILED, "not a Graph path: " + path);
    }
    // Compared after the leading slashes are gone, so "/me/photos" counts as well.
    const bool photoList = clean == "me/photos";
    runtime::FetchRequest request;
    if (method == "GET") {
        SocialSharing::GraphParams query = params;
        if (photoList && !query.count("fields")) query["fields"] = PHOTO_FIELDS;
        request = graphRequestTo(clean, query);
    } else if (method == "POST" || method == "DELETE") {
        // For these methods the parameters travel in the body as a form, so the address carries
        // none of them.
        request = graphRequestTo(clean, {});
        request.method = method;
        request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
        request.body = runtime::urlEncodedForm({params.begin(), params.end()});
    } else {
        return later(SocialSharing::FB_REQUEST_FAILED, "not a Graph method: " + method);
    }
    send(std::move(request), [this, photoList](const runtime::FetchResult& answer) {
        graphAnswered(answer, photoList);
    });
}

void FacebookGraph::postPhoto(const std::string& message, const raster::BitmapData& picture) {
    if (!isSupported()) return later(SocialSharing::FB_REQUEST_FAILED, "Facebook is not supported");
    if (!isLoggedIn()) return later(SocialSharing::FB_REQUEST_FAILED, "not logged in to Facebook");
    QByteArray bytes;
    QString type;
    if (!encode(picture, &bytes, &type)) {
        return later(SocialSharing::FB_REQUEST_FAILED, "no picture to post");
    }
    runtime::FormData form;
    form.add("message", message, "text/plain; charset=utf-8");
    form.addFile("source", type == "image/png" ? "quorvel.png" : "quorvel.jpg", type.toStdString(),
                 bytes.toStdString());
    runtime::FetchRequest request = graphRequestTo("me/photos", {});
    request.method = "POST";
    // The content type names the boundary between the parts, so it must come from the same form as
    // the body.
    request.headers.push_back({"Content-Type", form.contentType()});
    request.body = form.body();
    // Replaces the deadline set by graphRequestTo(), by default 120000 ms instead of 30000, since
    // the picture has to go up first.
    request.deadlineMs = settings_.uploadTimeoutMs;
    send(std::move(request),
         [this](const runtime::FetchResult& answer) { graphAnswered(answer, false); });
}

void FacebookGraph::graphAnswered(const runtime::FetchResult& answer, bool photoList) {
    using runtime::FetchFailure;
    const char* failed = SocialSharing::FB_REQUEST_FAILED;
    if (answer.failure == FetchFailure::TooLarge)
        return later(failed, "Facebook's answer is too large");
    if (answer.failure == FetchFailure::TimedOut)
        return later(failed, "Facebook did not answer in time");
    // The status is looked at before answer.ok, so that the service's own message is reported
    // where there is one. {"error":{"message":"Expired","code":190}} forgets the token and sends
    // FB_REQUEST_FAILED with "Expired".
    if (answer.status >= 400) {
        int code = 0;
        const std::string message = graphError(answer.bytes, &code);
        if (code == 190) forgetToken();
        return later(failed, message.empty()
                                 ? "Facebook answered HTTP " + std::to_string(answer.status)
                                 : message);
    }
    if (!answer.ok) return later(failed, "could not reach Facebook: " + answer.error);
    SocialSharing::GraphResponse response{answer.bytes, GraphValue::parse(answer.bytes)};
    if (response.result.isNull()) return later(failed, "Facebook's answer is not JSON");
    if (photoList) response.result = withPhotoAddresses(response.result);
    // later() carries only a text, so this event, which carries the whole response, makes its own
    // deferred call with the same test of `alive`.
    const auto alive = aliveToken();
    runtime::callLater([this, alive, response = std::move(response)] {
        if (*alive) dispatchEvent(SocialSharing::FB_REQUEST_RESPONSE, response);
    });
}

// `type` is kept as a bare pointer until the later turn, so it has to be a constant such as the
// FB_ names. An empty error sends the event without data.
void FacebookGraph::later(const char* type, std::string error) {
    const auto alive = aliveToken();
    runtime::callLater([this, alive, type, error = std::move(error)] {
        if (!*alive) return;
        if (error.empty()) {
            dispatchEvent(type);
        } else {
            dispatchEvent(type, error);
        }
    });
}

}  // namespace device

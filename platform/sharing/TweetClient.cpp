/*
 * Turns a picture and a text into two HTTP calls and their answers into an id or a message for the
 * user. uploadPicture() and createPost() each build a request and pass it to send(), which adds
 * the address and token and runs one request at a time; readAnswer() then judges the result. The
 * id from the upload is what createPost() expects as `mediaId`, so the upload has to finish first.
 */
#include "sharing/TweetClient.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "runtime/Clock.h"
#include "runtime/FormData.h"

namespace device {

namespace {

// Longest text of the service quoted in a message.
constexpr int MAX_QUOTED = 200;

// The service's own reason in an error answer: a problem's detail, the first
// error's message or the problem's title.
std::string serviceReason(const std::string& body) {
    // A body that isn't JSON parses to an empty object, so each lookup gives an empty string and
    // the caller falls back to the HTTP status.
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    QString reason = json.value("detail").toString();
    const QJsonArray errors = json.value("errors").toArray();
    if (reason.isEmpty() && !errors.isEmpty()) {
        reason = errors.first().toObject().value("message").toString();
    }
    if (reason.isEmpty()) reason = json.value("title").toString();
    // simplified() turns line breaks and runs of spaces into single spaces, so the reason fits
    // into a one-line message; the cut comes after that.
    return reason.simplified().left(MAX_QUOTED).toStdString();
}

}  // namespace

TweetClient::TweetClient(Settings settings) : settings_(std::move(settings)) {}

TweetClient::~TweetClient() {
    cancel();
}

void TweetClient::cancel() {
    // The count drops a failure waiting in failLater(); a request under way is stopped through its
    // id instead.
    ++attempt_;
    if (running_) runtime::cancelFetch(std::exchange(running_, 0));
}

QByteArray TweetClient::encodePicture(const QImage& picture) {
    // The picture is opaque: JPEG keeps a photo small. The service shows no
    // more than MAX_PICTURE_SIDE; from the best quality down until it fits,
    // then at half the size.
    QImage opaque = picture.convertToFormat(QImage::Format_RGB888);
    // Only shrinks: 8000x6000 becomes 4096x3072, while a smaller picture keeps its size.
    if (std::max(opaque.width(), opaque.height()) > MAX_PICTURE_SIDE) {
        opaque = opaque.scaled(MAX_PICTURE_SIDE, MAX_PICTURE_SIDE, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    }
    // A null picture skips the loop and gives empty bytes, which uploadPicture() reports as a
    // failure. If 4096x3072 is over the limit even at quality 60, the next round starts at
    // 2048x1536 with quality 92 again.
    while (!opaque.isNull()) {
        for (const int quality : {92, 85, 75, 60}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!opaque.save(&buffer, "JPEG", quality)) return {};
            if (bytes.size() <= MAX_PICTURE_BYTES) return bytes;
        }
        // A side of 1 would halve to 0, so the search ends here without a result.
        if (std::min(opaque.width(), opaque.height()) < 2) return {};
        opaque = opaque.scaled(opaque.width() / 2, opaque.height() / 2, Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    }
    return {};
}

void TweetClient::failLater(const Done& done, const std::string& message) {
    runtime::callLater([this, done, message, attempt = attempt_, alive = alive_.watch()] {
        if (*alive && attempt == attempt_) done({false, {}, message});
    });
}

void TweetClient::uploadPicture(const std::string& accessToken, const QImage& picture, Done done) {
    const QByteArray jpeg = encodePicture(picture);
    if (jpeg.isEmpty()) {
        // Known at once, yet delivered on a later turn, so that `done` doesn't run inside the
        // caller's own call.
        failLater(done, "The picture could not be prepared for Twitter.");
        return;
    }
    runtime::FormData form;
    form.add("media_category", "tweet_image");
    form.add("media_type", "image/jpeg");
    form.addFile("media", "picture.jpg", "image/jpeg", jpeg.toStdString());
    runtime::FetchRequest request;
    request.method = "POST";
    request.headers = {{"Content-Type", form.contentType()}};
    request.body = form.body();
    // With the default timeout of 30000 ms the upload gets 120000 ms.
    request.deadlineMs = UPLOAD_DEADLINE_FACTOR * settings_.requestTimeoutMs;
    send("/media/upload", accessToken, std::move(request), "take the picture", std::move(done));
}

void TweetClient::createPost(const std::string& accessToken, const std::string& text,
                             const std::string& mediaId, Done done) {
    // A post of a picture alone has no text at all, not an empty one.
    QJsonObject post;
    // Text "Hi" with media id "12" gives {"media":{"media_ids":["12"]},"text":"Hi"}; an empty
    // argument leaves its key out.
    if (!text.empty()) post.insert("text", QString::fromStdString(text));
    if (!mediaId.empty()) {
        post.insert("media",
                    QJsonObject{{"media_ids", QJsonArray{QString::fromStdString(mediaId)}}});
    }
    runtime::FetchRequest request;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(post).toJson(QJsonDocument::Compact).toStdString();
    request.deadlineMs = settings_.requestTimeoutMs;
    send("/tweets", accessToken, std::move(request), "publish the post", std::move(done));
}

void TweetClient::send(const std::string& path, const std::string& accessToken,
                       runtime::FetchRequest request, const std::string& what, Done done) {
    // A new call replaces the one under way, whose `done` is then not called.
    cancel();
    request.url = settings_.apiUrl + path;
    request.headers.push_back({"Authorization", "Bearer " + accessToken});
    request.credential = true;
    request.maxBytes = MAX_ANSWER_BYTES;
    running_ = runtime::fetch(std::move(request),
                              [this, what, done = std::move(done)](runtime::FetchResult answer) {
                                  // Cleared before `done` runs, because `done` may start the next
                                  // call, as when a post follows its upload. Clearing it
                                  // afterwards would wipe the new request's id and leave cancel()
                                  // nothing to stop.
                                  running_ = 0;
                                  done(readAnswer(answer, what));
                              });
}

TweetClient::Result TweetClient::readAnswer(const runtime::FetchResult& answer,
                                            const std::string& what) {
    using runtime::FetchFailure;
    const auto failed = [](std::string message) { return Result{false, {}, std::move(message)}; };
    switch (answer.failure) {
        case FetchFailure::None:
        // An error status isn't final here: the body may hold the service's reason, which is read
        // below.
        case FetchFailure::Status:
            break;
        case FetchFailure::TimedOut:
            return failed("Twitter did not answer in time. Please try again later.");
        case FetchFailure::TooLarge:
            return failed("Twitter's answer could not be read.");
        case FetchFailure::Refused:
            // A redirect elsewhere is refused after its answer; an address
            // refused before anything went out is this build's own.
            if (answer.status == 0) return failed("Twitter is not set up correctly in this build.");
            break;
        case FetchFailure::Unreadable:
        case FetchFailure::Unreachable:
            return failed("Twitter could not be reached. Please check the connection.");
    }
    // Comes before the general case so that a rejected token asks the user to try again rather
    // than quoting the service.
    if (answer.status == 401)
        return failed("Twitter did not accept the sign-in. Please try again.");
    // The status test also catches a refused redirect, such as 302. For a 403 while posting, the
    // message is "Twitter did not publish the post: " plus the reason, or "Twitter did not publish
    // the post (HTTP 403)." when none is given.
    if (answer.status >= 300 || !answer.ok) {
        const std::string reason = serviceReason(answer.bytes);
        return failed(
            "Twitter did not " + what +
            (reason.empty() ? " (HTTP " + std::to_string(answer.status) + ")." : ": " + reason));
    }
    const QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(answer.bytes))
                                 .object()
                                 .value("data")
                                 .toObject();
    const QJsonValue id = data.value("id");
    const std::string text = id.isString() ? id.toString().toStdString() : std::string();
    if (text.empty()) return failed("Twitter's answer could not be read.");
    return {true, text, {}};
}

}  // namespace device

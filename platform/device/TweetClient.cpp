/*
 * Sends a picture or a post as one authorised HTTP request and reports the outcome through a
 * callback. Both kinds of request pass through prepare(), which checks the address and cancels the
 * previous request, and then await(), which sorts the answer into an id or a message for the user.
 * One request runs at a time: running_ points at its reply, and attempt_ changes with each cancel
 * so that failures still queued for an earlier call stay silent. A post with a picture needs the
 * upload first, since the id it yields goes into createPost().
 */
#include "device/TweetClient.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

#include "device/BrowserLogin.h"
#include "runtime/Clock.h"

namespace device {

namespace {

// Largest answer read; the API's answers are a few hundred bytes.
constexpr qint64 MAX_ANSWER = 64 * 1024;
// Longest text of the service quoted in a message.
constexpr int MAX_QUOTED = 200;

// The service's own reason in an error answer: a problem's detail, the first
// error's message or the problem's title.
std::string serviceReason(const QByteArray& body) {
    // A body that is not JSON parses to an empty object, so the result is empty and the caller
    // falls back to the HTTP status.
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    QString reason = json.value("detail").toString();
    const QJsonArray errors = json.value("errors").toArray();
    if (reason.isEmpty() && !errors.isEmpty()) {
        reason = errors.first().toObject().value("message").toString();
    }
    if (reason.isEmpty()) reason = json.value("title").toString();
    return reason.simplified().left(MAX_QUOTED).toStdString();
}

}  // namespace

TweetClient::TweetClient(Settings settings) : settings_(std::move(settings)) {
    network_.setTransferTimeout(settings_.requestTimeoutMs);
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TweetClient::~TweetClient() {
    cancel();
}

void TweetClient::cancel() {
    // Counted even with no request running: a failure from failLater() may still be queued, and
    // the changed number silences it.
    ++attempt_;
    if (!running_) return;
    // abort() emits finished() at once, so running_ is cleared and the handler disconnected first;
    // otherwise the cancelled call would report a time-out.
    QNetworkReply* reply = std::exchange(running_, nullptr);
    reply->disconnect(&context_);
    reply->abort();
    reply->deleteLater();
}

QByteArray TweetClient::encodePicture(const QImage& picture) {
    // The picture is opaque: JPEG keeps a photo small. The service shows no
    // more than MAX_PICTURE_SIDE; from the best quality down until it fits,
    // then at half the size.
    QImage opaque = picture.convertToFormat(QImage::Format_RGB888);
    // 8192 x 2048 becomes 4096 x 1024; a smaller picture is not enlarged. A null picture has sides
    // of 0, skips the loop and gives empty bytes.
    if (std::max(opaque.width(), opaque.height()) > MAX_PICTURE_SIDE) {
        opaque = opaque.scaled(MAX_PICTURE_SIDE, MAX_PICTURE_SIDE, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    }
    while (!opaque.isNull()) {
        // The first quality that fits wins. If none does at 4096 x 1024, the next round starts
        // again from 92 at 2048 x 512.
        for (const int quality : {92, 85, 75, 60}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!opaque.save(&buffer, "JPEG", quality)) return {};
            if (bytes.size() <= MAX_PICTURE_BYTES) return bytes;
        }
        // Halving a side of 1 would give 0, so the search ends with empty bytes, which
        // uploadPicture() reports as a failure.
        if (std::min(opaque.width(), opaque.height()) < 2) return {};
        opaque = opaque.scaled(opaque.width() / 2, opaque.height() / 2, Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    }
    return {};
}

void TweetClient::failLater(const Done& done, const std::string& message) {
    runtime::callLater(
        [this, done, message, attempt = attempt_, alive = std::weak_ptr<bool>(alive_)] {
            // The weak pointer is tested first because attempt_ can be read only while the client
            // exists.
            if (alive.lock() && attempt == attempt_) done({false, {}, message});
        });
}

bool TweetClient::prepare(const std::string& path, const std::string& accessToken,
                          QNetworkRequest& request, const Done& done) {
    const std::string address = settings_.apiUrl + path;
    const std::string refused =
        BrowserLogin::refusedAddress("the Twitter address", address, settings_.allowPlainLoopback);
    // On refusal failLater() takes over the answer, so callers just return. cancel() stays below
    // this branch: run after failLater(), it would change attempt_ and silence that very failure.
    if (!refused.empty()) {
        failLater(done, "Twitter is not set up correctly in this build.");
        return false;
    }
    cancel();
    request.setUrl(QUrl(QString::fromStdString(address)));
    request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(accessToken));
    request.setTransferTimeout(settings_.requestTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return true;
}

void TweetClient::uploadPicture(const std::string& accessToken, const QImage& picture, Done done) {
    const QByteArray jpeg = encodePicture(picture);
    if (jpeg.isEmpty()) {
        failLater(done, "The picture could not be prepared for Twitter.");
        return;
    }
    QNetworkRequest request;
    if (!prepare("/media/upload", accessToken, request, done)) return;

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto field = [form](const char* name, const QByteArray& value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=\"") + name + "\"");
        part.setBody(value);
        form->append(part);
    };
    field("media_category", "tweet_image");
    field("media_type", "image/jpeg");
    QHttpPart media;
    media.setHeader(QNetworkRequest::ContentDispositionHeader,
                    "form-data; name=\"media\"; filename=\"picture.jpg\"");
    media.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
    media.setBody(jpeg);
    form->append(media);

    QNetworkReply* reply = network_.post(request, form);
    // The form is read while the request is sent and post() does not take ownership; as the
    // reply's child it lasts as long as the reply.
    form->setParent(reply);
    await(reply, "take the picture", std::move(done));
}

void TweetClient::createPost(const std::string& accessToken, const std::string& text,
                             const std::string& mediaId, Done done) {
    QNetworkRequest request;
    if (!prepare("/tweets", accessToken, request, done)) return;
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // A post of a picture alone has no text at all, not an empty one.
    QJsonObject post;
    // Text "Hi" with media id "12" gives {"media":{"media_ids":["12"]},"text":"Hi"}.
    if (!text.empty()) post.insert("text", QString::fromStdString(text));
    if (!mediaId.empty()) {
        post.insert("media",
                    QJsonObject{{"media_ids", QJsonArray{QString::fromStdString(mediaId)}}});
    }
    QNetworkReply* reply =
        network_.post(request, QJsonDocument(post).toJson(QJsonDocument::Compact));
    await(reply, "publish the post", std::move(done));
}

void TweetClient::await(QNetworkReply* reply, const std::string& what, Done done) {
    // Unlike cancel(), the abort() of the limit below finds running_ still equal to `reply`, so
    // the handler runs and reports a time-out. By default that is after 4 * 30000 = 120000 ms.
    running_ = reply;
    // The time-out above is one of silence; a sender that trickles is ended
    // here, so the sheet waits a bounded time for every answer.
    QTimer::singleShot(WHOLE_REQUEST_FACTOR * settings_.requestTimeoutMs, reply,
                       [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, &context_, [this, reply, what, done] {
        if (running_ != reply) return;
        // Cleared before `done` runs, so that `done` can start the next request without cancelling
        // this finished one.
        running_ = nullptr;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // One byte beyond the limit is asked for, so that 65537 bytes read reveal an answer that
        // is too long. An aborted reply is closed, hence the isOpen() test.
        const QByteArray body = reply->isOpen() ? reply->read(MAX_ANSWER + 1) : QByteArray();
        const auto failed = [&done](std::string message) { done({false, {}, std::move(message)}); };
        if (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError) {
            return failed("Twitter did not answer in time. Please try again later.");
        }
        if (status == 401) {
            return failed("Twitter did not accept the sign-in. Please try again.");
        }
        // Qt also reports an HTTP error status as a reply error, so the status comes before the
        // general error test; otherwise a 403 would read as a lost connection. Redirects are not
        // followed and end here too.
        if (status >= 300) {
            const std::string reason = serviceReason(body);
            return failed(
                "Twitter did not " + what +
                (reason.empty() ? " (HTTP " + std::to_string(status) + ")." : ": " + reason));
        }
        if (reply->error() != QNetworkReply::NoError || status == 0) {
            return failed("Twitter could not be reached. Please check the connection.");
        }
        const QJsonObject data = QJsonDocument::fromJson(body).object().value("data").toObject();
        const QJsonValue id = data.value("id");
        const std::string text = id.isString() ? id.toString().toStdString() : std::string();
        if (body.size() > MAX_ANSWER || text.empty()) {
            return failed("Twitter's answer could not be read.");
        }
        done({true, text, {}});
    });
}

}  // namespace device

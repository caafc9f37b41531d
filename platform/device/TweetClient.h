#pragma once

#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QNetworkReply;
class QNetworkRequest;

namespace device {

// The two calls of Twitter's HTTP API v2 that a post with a picture needs: the
// picture through the media endpoint, then the post with the media's id. Each
// is made with a user's access token as a bearer token.
//
// Every request has an inactivity time-out and a bound on its whole time,
// follows no redirect (the token must not travel to another address), reads a
// bounded answer and uses TLS with the system's certificate checks; plain
// http only to the loopback interface when the settings allow it (tests).
// Failures carry a message a user can read; it never holds the token.
class TweetClient {
  public:
    struct Settings {
        // The API's address with its version ("https://api.x.com/2").
        std::string apiUrl;
        int requestTimeoutMs = 30000;
        bool allowPlainLoopback = false;
    };

    struct Result {
        bool ok = false;
        // The media id or the post id.
        std::string id;
        // Why it failed, for the user.
        std::string message;
    };
    using Done = std::function<void(Result)>;

    // A request ends after this many times its inactivity time-out however
    // its answer trickles in.
    static constexpr int WHOLE_REQUEST_FACTOR = 4;
    // The largest picture the media endpoint takes, and the longest side the
    // service shows.
    static constexpr int MAX_PICTURE_BYTES = 5 * 1024 * 1024;
    static constexpr int MAX_PICTURE_SIDE = 4096;

    explicit TweetClient(Settings settings);
    ~TweetClient();
    TweetClient(const TweetClient&) = delete;
    TweetClient& operator=(const TweetClient&) = delete;

    // Uploads `picture` as a JPEG; `done` gets the media id.
    void uploadPicture(const std::string& accessToken, const QImage& picture, Done done);
    // Creates the post; `done` gets the post's id. An empty `mediaId` posts the
    // text alone, an empty `text` the picture alone.
    void createPost(const std::string& accessToken, const std::string& text,
                    const std::string& mediaId, Done done);
    // Drops the request running without an outcome; safe to repeat.
    void cancel();

    // The picture as the JPEG sent: at most MAX_PICTURE_SIDE long, in the best
    // quality that fits the endpoint's limit, smaller where none does.
    static QByteArray encodePicture(const QImage& picture);

  private:
    // The request to `path` below the API's address, or why it may not be sent.
    bool prepare(const std::string& path, const std::string& accessToken, QNetworkRequest& request,
                 const Done& done);
    // Answers `done` with a failure on a later turn, unless cancelled first.
    void failLater(const Done& done, const std::string& message);
    // Waits for the answer of `reply`; `what` names the step in messages
    // ("take the picture").
    void await(QNetworkReply* reply, const std::string& what, Done done);

    Settings settings_;
    QNetworkAccessManager network_;
    QObject context_;
    QNetworkReply* running_ = nullptr;
    // Tells late failures of a cancelled call apart.
    std::uint64_t attempt_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace device

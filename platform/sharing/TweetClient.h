#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/AliveToken.h"
#include "runtime/Fetch.h"

namespace device {

// The two calls of Twitter's HTTP API v2 that a post with a picture needs: the
// picture through the media endpoint, then the post with the media's id. Each
// is made with a user's access token as a bearer token, through the runtime's
// requests (runtime::fetch), which keep the token with the API's origin,
// bound the answer while it arrives and end a call that stalls or outlasts
// its deadline. Failures carry a message a user can read; it never holds the
// token.
class TweetClient {
  public:
    struct Settings {
        // The API's address with its version ("https://api.x.com/2").
        std::string apiUrl;
        // How long a post may take once sent; the picture's upload may take
        // UPLOAD_DEADLINE_FACTOR times as long.
        int requestTimeoutMs = 30000;
    };

    struct Result {
        bool ok = false;
        // The media id or the post id.
        std::string id;
        // Why it failed, for the user.
        std::string message;
    };
    using Done = std::function<void(Result)>;

    static constexpr int UPLOAD_DEADLINE_FACTOR = 4;
    // Largest answer read; the API's answers are a few hundred bytes.
    static constexpr std::uint64_t MAX_ANSWER_BYTES = 64 * 1024;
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

    // What an answer of the API says: the id in its data, or why the call
    // failed; `what` names the step in messages ("take the picture").
    static Result readAnswer(const runtime::FetchResult& answer, const std::string& what);

  private:
    // Sends `request` to `path` below the API's address with the token.
    void send(const std::string& path, const std::string& accessToken,
              runtime::FetchRequest request, const std::string& what, Done done);
    // Answers `done` with a failure on a later turn, unless cancelled first.
    void failLater(const Done& done, const std::string& message);

    Settings settings_;
    runtime::FetchId running_ = 0;
    // Tells late failures of a cancelled call apart.
    std::uint64_t attempt_ = 0;
    runtime::AliveToken alive_;
};

}  // namespace device

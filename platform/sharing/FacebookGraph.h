#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "device/SecretStore.h"
#include "runtime/Fetch.h"
#include "sharing/BrowserLogin.h"
#include "sharing/FacebookBackend.h"
#include "sharing/FacebookSettings.h"

namespace device {

// Facebook on the desktop: the login in the system browser (BrowserLogin),
// the Graph API over HTTPS and the photo post as a multipart upload.
//
// The access token lives in the secret store and in this object, never in a
// file, a log line or the text of a failure. At init() a stored token is
// asked of the service once; the backend is logged in only when the service
// still accepts it. A token the service rejects later is forgotten.
//
// Every request goes through the runtime's requests (runtime::fetch), which
// keep the token with the Graph's origin, bound the answer while it arrives
// and end a request that stalls or outlasts its deadline; failures carry the
// service's own message where it gave one.
class FacebookGraph : public FacebookBackend {
  public:
    explicit FacebookGraph(FacebookSettings settings = FacebookSettings::fromBuild());
    ~FacebookGraph() override;

    bool isSupported() const override { return !settings_.appId.empty(); }
    void init(const std::string& appId, const std::string& suffix) override;
    bool isLoggedIn() const override;
    void login(const std::string& readPermissions) override;
    void graphRequest(const std::string& path, const std::string& method,
                      const SocialSharing::GraphParams& params) override;
    void postPhoto(const std::string& message, const raster::BitmapData& picture) override;

    // The permissions of `readPermissions` (comma-separated) that the service
    // still knows; the others go to `dropped`.
    static std::vector<std::string> knownPermissions(const std::string& readPermissions,
                                                     std::vector<std::string>* dropped);
    // The fields asked for on "me/photos" when the caller names none. The
    // current Graph API gives a photo's full-size address in "images" (an
    // entry's "source" is filled from it where the answer has none).
    static constexpr const char* PHOTO_FIELDS = "id,name,picture,images";

  private:
    enum class Check { NotStarted, Running, Done };

    std::string tokenKey() const;
    void storedTokenRead(std::optional<std::string> secret);
    void checkFinished(bool accepted);
    void startBrowserLogin();
    void loginFinished(BrowserLogin::Outcome outcome);
    void forgetToken();

    // A request to `path` below the Graph's address, with the token.
    runtime::FetchRequest graphRequestTo(const std::string& path,
                                         const SocialSharing::GraphParams& query) const;
    // Sends `request`; `done` gets its answer unless this object goes first.
    void send(runtime::FetchRequest request, std::function<void(runtime::FetchResult)> done);
    void graphAnswered(const runtime::FetchResult& answer, bool photoList);
    void later(const char* type, std::string error = {});

    FacebookSettings settings_;
    std::shared_ptr<SecretStore> secrets_;
    // The requests under way, dropped with this object.
    std::set<runtime::FetchId> requests_;
    BrowserLogin browserLogin_;
    Check check_ = Check::NotStarted;
    std::string token_;
    // Seconds since the epoch; 0 when the service gave no end.
    std::int64_t expiresAt_ = 0;
    bool accepted_ = false;
    // A login asked for while the stored token was being checked.
    bool loginWaiting_ = false;
    std::vector<std::string> scopes_;
};

}  // namespace device

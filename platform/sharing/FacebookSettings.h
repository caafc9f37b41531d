#pragma once

#include <cstdint>
#include <string>

namespace device {

// Where and how the desktop Facebook backend reaches the service.
struct FacebookSettings {
    // Empty: Facebook is unsupported in this build.
    std::string appId;
    std::string authorizationUrl;
    std::string tokenUrl;
    // The Graph API address with its version, without a trailing slash.
    std::string graphUrl;
    // The loopback port of the login's answer; 0: any free one.
    int redirectPort = 0;
    // How long the user may take in the browser before the login counts as
    // cancelled.
    int loginTimeoutMs = 5 * 60 * 1000;
    // How long a request may take once sent (the login's token request
    // too), and a photo post with its upload.
    int requestTimeoutMs = 30000;
    int uploadTimeoutMs = 120000;
    // Largest Graph answer read; a longer one fails the request.
    std::int64_t maxAnswerBytes = 8 << 20;

    // The build's settings: the application id and the real service's
    // addresses unless the build chose others.
    static FacebookSettings fromBuild();
};

}  // namespace device

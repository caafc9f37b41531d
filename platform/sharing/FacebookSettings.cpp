/*
 * Copies the build's constants into a FacebookSettings; the timeouts and the answer limit keep the
 * struct's defaults.
 */
#include "sharing/FacebookSettings.h"

#include "BuildSettings.h"

namespace device {

FacebookSettings FacebookSettings::fromBuild() {
    FacebookSettings settings;
    settings.appId = settings::FACEBOOK_APP_ID;
    settings.authorizationUrl = settings::FACEBOOK_AUTHORIZATION_URL;
    settings.tokenUrl = settings::FACEBOOK_TOKEN_URL;
    settings.graphUrl = settings::FACEBOOK_GRAPH_URL;
    settings.redirectPort = settings::FACEBOOK_REDIRECT_PORT;
    // graphRequestTo() puts its own slash before the path, so one left here would be doubled.
    while (!settings.graphUrl.empty() && settings.graphUrl.back() == '/') {
        settings.graphUrl.pop_back();
    }
    return settings;
}

}  // namespace device

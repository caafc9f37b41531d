/*
 * Computes the stage centre and the platform flags and defines the constants taken from the build
 * settings. The flags get a first value during static initialisation and can be taken again
 * through initPlatform, which uses the same parsing.
 */
#include "Constants.h"

#include "BuildSettings.h"
#include "runtime/Capabilities.h"

// Size and centre change together here; writing STAGE_WIDTH alone would leave CenterX stale. A
// stage of 375 by 667 gets the centre 187, 333.
void Constants::init(int w, int h) {
    STAGE_WIDTH = w;
    STAGE_HEIGHT = h;
    // Integer division truncates toward zero, also for odd sizes.
    CenterX = STAGE_WIDTH / 2;
    CenterY = STAGE_HEIGHT / 2;
}

// The search is case-sensitive and matches anywhere in the text, so "Android Linux" sets Android
// and isMobile, and a text with neither word leaves all three flags false.
Constants::PlatformFlags Constants::platformFlags(const std::string& manufacturer) {
    const bool ios = manufacturer.find("iOS") != std::string::npos;
    const bool android = manufacturer.find("Android") != std::string::npos;
    return {ios, android, ios || android};
}

void Constants::initPlatform() {
    const PlatformFlags flags = platformFlags(runtime::Capabilities::manufacturer());
    iOS = flags.iOS;
    Android = flags.Android;
    isMobile = flags.isMobile;
}

bool Constants::iOS = Constants::platformFlags(runtime::Capabilities::manufacturer()).iOS;
bool Constants::Android = Constants::platformFlags(runtime::Capabilities::manufacturer()).Android;
bool Constants::isMobile = Constants::platformFlags(runtime::Capabilities::manufacturer()).isMobile;

const std::string Constants::FBAppID = settings::FACEBOOK_APP_ID;
const std::string Constants::iTunesAppID = settings::STORE_APP_ID;
const std::string Constants::GCM_PROJECT_NUMBER = settings::PUSH_PROJECT_NUMBER;
const std::string Constants::ANALYTICS_IOS_KEY = settings::ANALYTICS_KEY_IOS;
const std::string Constants::ANALYTICS_ANDROID_KEY = settings::ANALYTICS_KEY_ANDROID;
const std::string Constants::PROMO_IOS_TOKEN = settings::PROMO_TOKEN_IOS;
const std::string Constants::PROMO_IOS_SECRET = settings::PROMO_SECRET_IOS;
const std::string Constants::PROMO_ANDROID_TOKEN = settings::PROMO_TOKEN_ANDROID;
const std::string Constants::PROMO_ANDROID_SECRET = settings::PROMO_SECRET_ANDROID;
const std::string Constants::bitly2iTunes = settings::SHORT_STORE_LINK;

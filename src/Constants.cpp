#include "Constants.h"

#include "BuildSettings.h"

void Constants::init(int w, int h) {
    STAGE_WIDTH = w;
    STAGE_HEIGHT = h;
    // Integer division truncates toward zero, also for odd sizes.
    CenterX = STAGE_WIDTH / 2;
    CenterY = STAGE_HEIGHT / 2;
}

Constants::PlatformFlags Constants::platformFlags(const std::string& manufacturer) {
    const bool ios = manufacturer.find("iOS") != std::string::npos;
    const bool android = manufacturer.find("Android") != std::string::npos;
    return {ios, android, ios || android};
}

std::string Constants::manufacturer() {
#if defined(__ANDROID__)
    return "Android Linux";
#elif defined(__APPLE__) && defined(QUORVEL_TARGET_IOS)
    return "Apple iOS";
#else
    return "Desktop Linux";
#endif
}

const bool Constants::iOS = Constants::platformFlags(Constants::manufacturer()).iOS;
const bool Constants::Android = Constants::platformFlags(Constants::manufacturer()).Android;
const bool Constants::isMobile = Constants::platformFlags(Constants::manufacturer()).isMobile;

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

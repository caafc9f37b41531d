#pragma once

#include <cstdint>
#include <string>

// Values read all over the app: the logical stage, the interface scale
// factors, platform and device flags, fonts and the message-bubble style,
// store names, the version, and the identifiers of outside services.
// Start-up writes the device flags, the scale factors and (through init) the
// logical stage once; the root object and the settings store write USER_ID.
class Constants {
  public:
    Constants() = delete;

    // Logical stage; the design size until init runs.
    static inline int STAGE_WIDTH = 320;
    static inline int STAGE_HEIGHT = 480;
    static inline int CenterX = 160;
    static inline int CenterY = 240;

    static inline double INTERFACE_SCALE = 2;
    static inline double ANDR_SCALE = 1;

    // From the runtime's manufacturer description (see initPlatform).
    static bool iOS;
    static bool Android;
    static bool isMobile;
    static inline bool isTablet = false;
    static inline bool isiPadRetina = false;
    static inline bool isAndroidTabletRetina = false;
    static inline bool isAndroidRetina = false;

    static inline const std::string appFont = "Helvetica";
    static inline const int fontSize = 18;
    static inline const int bgForm = 0;
    static inline const std::uint32_t bgMsgColor = 0x87D1FF;

    static inline const std::string GameName = "quorvelfbapp";
    static inline const std::string COOKIE_GAME_SETTINGS = GameName + "_settings";
    static inline const std::string APP_VERSION = "2.0.8";
    static inline std::string USER_ID;

    static inline const int TopMargin = 80;
    static inline const std::string nameFacebookSelectButton = "btnquorvel";

    static inline const bool showPromoAds = true;
    static inline const std::string PROMO_PLC_MAINMENU = "main_menu";
    static inline const std::string PROMO_PLC_EDITORWARP = "editor_warp";

    // Build-time settings; empty when not supplied.
    static const std::string FBAppID;
    static inline const std::string perms = "user_photos,friends_photos";
    static const std::string iTunesAppID;
    static const std::string GCM_PROJECT_NUMBER;
    static const std::string ANALYTICS_IOS_KEY;
    static const std::string ANALYTICS_ANDROID_KEY;
    static const std::string PROMO_IOS_TOKEN;
    static const std::string PROMO_IOS_SECRET;
    static const std::string PROMO_ANDROID_TOKEN;
    static const std::string PROMO_ANDROID_SECRET;
    static const std::string bitly2iTunes;

    // Build-time switch: the save-and-share scene also logs its trace lines.
    static inline const bool logConsole = false;

    // Sets the logical stage and its centre (halves truncated toward zero).
    static void init(int w, int h);

    // The platform flags a manufacturer description gives.
    struct PlatformFlags {
        bool iOS;
        bool Android;
        bool isMobile;
    };
    static PlatformFlags platformFlags(const std::string& manufacturer);
    // Takes the platform flags from the runtime's manufacturer description
    // again: the desktop host calls it once it has chosen the device profile,
    // before anything reads them.
    static void initPlatform();
};

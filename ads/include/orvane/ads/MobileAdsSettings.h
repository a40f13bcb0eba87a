#pragma once
// Which ad network serves which ad type on each platform, and each network's configuration. Loaded
// once from the packaged asset "MobileAdSettings" (MobileAdSettings.json); the game may replace the
// shared record with one that has its settings file applied.

#include <string>
#include <vector>

namespace Orvane {

class MobileAdsSettings {
public:
    enum class ConsentSetting { NotRequired = 0, RequireOnlyInEEA = 1, RequireAll = 2 };
    enum class BannerPosition { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };
    enum class BannerSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

    static constexpr const char* DisabledNetworkId = "None";
    static constexpr const char* MainNetworkId = "AdMob";
    static constexpr const char* SecondNetworkId = "Backfill";
    static const std::vector<std::string>& NetworkIds();

    // Picks the current platform's value: the Android one everywhere but on iOS.
    template <class T>
    static const T& ReturnPlatformValue(const T& android, const T& ios) {
#if defined(__APPLE__)
        (void)android;
        return ios;
#else
        (void)ios;
        return android;
#endif
    }

    struct PlatformSettings {
        std::string bannerNetworkId = DisabledNetworkId;
        std::string interstitialNetworkId = DisabledNetworkId;
        std::string rewardNetworkId = DisabledNetworkId;
    };

    struct MainAdNetworkConfig {
        struct PlatformConfig {
            std::string appId, bannerUnitId, interstitialUnitId, rewardUnitId;
            bool showBannerOnStart = false;
            std::vector<std::string> deviceTestIds;
            BannerSize bannerSize = BannerSize::Banner;
            BannerPosition bannerPosition = BannerPosition::Bottom;
        };
        PlatformConfig androidConfig, iosConfig;
        bool isChildDirected = false;
        const PlatformConfig& Current() const { return ReturnPlatformValue(androidConfig, iosConfig); }
    };

    struct SecondAdNetworkConfig {
        struct PlatformConfig {
            std::string gameId, bannerPlacement, interstitialPlacement, rewardPlacement;
            bool showBannerOnAppStart = false;
            BannerPosition bannerPosition = BannerPosition::Bottom;
        };
        PlatformConfig androidConfig, iosConfig;
        bool enableTestAds = false;
        const PlatformConfig& Current() const { return ReturnPlatformValue(androidConfig, iosConfig); }
    };

    bool adsEnabled = false;
    ConsentSetting consentSetting = ConsentSetting::NotRequired;
    PlatformSettings androidSettings, iosSettings;
    MainAdNetworkConfig mainNetworkConfig;
    SecondAdNetworkConfig secondNetworkConfig;
    // Base address of the consent-location endpoint ("https://host[:port]"); "/getconfig/pubvendors"
    // is appended. Empty: none configured.
    std::string consentLocationBaseAddress;

    const PlatformSettings& CurrentPlatformSettings() const {
        return ReturnPlatformValue(androidSettings, iosSettings);
    }

    // The shared record: the asset, read on first use, unless one was set.
    static const MobileAdsSettings& Shared();
    static void SetShared(const MobileAdsSettings& settings);
    // Forgets the shared record, so the next Shared() reads the asset again.
    static void ResetShared();

    static const char* ConsentSettingName(ConsentSetting s);
    static const char* BannerPositionName(BannerPosition p);
};

}  // namespace Orvane

#pragma once
// The remote rewards client. At start it looks up the player's record (keyed by the device id) in
// the rewards database; every completed level then adds coins to it, asks the service's
// notification function to tell the device, and shows a notice with the grant and the new total
// that fades out. Interstitials shown by the direct ad controller are counted in the record.
//
// The service is outside the game: nothing here waits on it, retries, or tells the player about a
// failure. Without an address, a token and a notification address the client stays inert. The
// token never reaches a log line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "orvane/engine/Graphic.h"
#include "orvane/engine/Routine.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/Ui.h"
#include "orvane/remote/User.h"

namespace Orvane {

class APIIntergration : public Component {
    ORVANE_COMPONENT(APIIntergration)
public:
    static constexpr const char* kTag = "APIIntergration";
    static constexpr float kGrantDelay = 0.2f;         // seconds from the completion to the grant
    static constexpr double kNotificationLimit = 5.0;  // seconds the notification request may take
    static constexpr float kNoticeHold = 1.5f;         // seconds the notice stays at full alpha
    // A record is two counts and a device token: an answer to the lookup beyond this is no record,
    // and is refused without being read (reading it would hold the frame that gets it).
    static constexpr std::size_t kMaxUserRecordBytes = 64 * 1024;

    // The one live client; a second one destroys its own object. Empty once it is destroyed.
    static Ref<APIIntergration> instance;

    // Settings. APIURL ends with "/"; auth is the database token (letters and digits).
    std::string APIURL;
    std::string auth;
    std::int32_t coinCount = 5;  // coins per completed level
    // The notice: an object with a canvas group, hidden between notices, that lives as long as the
    // client (under the client's own object, say), and its text.
    Ref<Object> popupPanel;
    Ref<Text> cointext;
    // State.
    User user;
    std::int32_t rewardCoin = 0;
    bool userFound = false;
    RoutineId popupCoroutine = 0;
    // Setting: the address of the service's notification function.
    std::string notificationURL;
    // How long the notification request may take, in seconds (kNotificationLimit; tests shorten it).
    double notificationLimit = kNotificationLimit;

    APIIntergration() = default;
    // A copy takes the settings and the notice; it has no state and is not the instance.
    APIIntergration(const APIIntergration& o);
    void RemapReferences(const CloneMap& m) override;

    // Looks the record up again.
    void CheckUser();
    // Grants coinCount coins (each completed level), or the given number.
    void AddCoin();
    void AddCoin(std::int32_t coin);
    // Counts an interstitial; the client listens for the direct ad controller's from its start.
    void OnInterstitialAdShowed();

    // The settings are complete and safe to use; when not, the client does nothing.
    bool Usable() const { return usable_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Whether the settings can be used; says why not once.
    bool CheckSettings();
    std::string UserAddress() const;
    Routine LookUpUser();
    Routine Grant(std::int32_t amount);
    Routine Notify(NotificationData data);
    Routine ShowNotice();
    void SetNoticeAlpha(float alpha);

    bool usable_ = false;
    bool reported_ = false;  // why the client is off has been said
};

}  // namespace Orvane

/*
 * Passes events to the analytics service through one shared object that the first getInstance()
 * call makes. init() has to start the service before events count: the three logging calls check
 * supported() and drop, without queuing, whatever comes earlier.
 */
#include "utils/Analytics.h"

#include <stdexcept>

#include "Constants.h"

std::unique_ptr<Analytics> Analytics::instance_;

namespace {
bool exists = false;
}  // namespace

Analytics& Analytics::getInstance() {
    if (!instance_) instance_ = std::make_unique<Analytics>();
    return *instance_;
}

Analytics::Analytics() {
    // A refused second object leaves the flag set, since a constructor that throws runs no
    // destructor.
    if (exists) {
        throw std::logic_error(
            "StateManager is a singleton that is only accessible via the \"getInstance\" public "
            "property.");
    }
    exists = true;
}

Analytics::~Analytics() {
    // Lets getInstance() construct again after resetForTesting(); the new object holds a fresh
    // service that needs its own init().
    exists = false;
}

void Analytics::resetForTesting() {
    instance_.reset();
}

bool Analytics::supported() const {
    return service_.started();
}

void Analytics::init(const std::string& userid) {
    if (!Constants::isMobile) return;
    service_.startSession(Constants::Android ? Constants::ANALYTICS_ANDROID_KEY
                                             : Constants::ANALYTICS_IOS_KEY);
    service_.setAppVersion(Constants::APP_VERSION);
    service_.setUserId(userid);
}

void Analytics::logEvent(const std::string& logWhere, const std::string& logWhat,
                         const Props& props) {
    if (supported()) service_.logEvent(eventName(logWhere, logWhat), props);
}

void Analytics::startTimedEvent(const std::string& logWhat, const Props& props) {
    if (supported()) service_.startTimedEvent(logWhat, props);
}

void Analytics::endTimedEvent(const std::string& logWhat, const Props& props) {
    if (supported()) service_.endTimedEvent(logWhat, props);
}

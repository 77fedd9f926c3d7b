/*
 * Keeps the play counters in the key-value store and sends the session events built from them.
 * Awake decides whether this is the first run, starts the clock and publishes the instance; Start
 * relies on that and closes the previous run's session before it announces the new one. Level and
 * dead-screen events raise the counters, while each pause stores the active seconds for the next
 * run to report. Both ways of tearing down go through Release, which takes back what Awake
 * published.
 */
#include "profile/StatisticsManager.h"

#include "common/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/StoredCounter.h"
#include "profile/UserProfileModel.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "services/CustomParameter.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace Managers {

namespace {

// Logs a missing store with the key concerned, so callers only have to fall back or skip when they
// get null.
platform::IKeyValueStore* Store(const char* key) {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        engine::Log::Error("No key-value store for the statistics entry \"{}\"", key);
    }
    return store;
}

// The default covers two cases: an entry that is absent and a store that is missing.
int ReadInt(const char* key, int defaultValue) {
    platform::IKeyValueStore* store = Store(key);
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

// Without a store the value is dropped; the log entry from Store is the only sign, as the caller
// gets no result.
void WriteInt(const char* key, int value) {
    if (platform::IKeyValueStore* store = Store(key)) {
        store->SetInt(key, value);
    }
}

// Counters stay at their largest value instead of wrapping, so a count never goes down.
void RaiseInt(const char* key, int defaultValue) {
    if (platform::IKeyValueStore* store = Store(key)) {
        // Callers pass the same default as the matching getter: 1 for the session id and the level
        // attempts, 0 for the other counters. Change both together, or the count will not continue
        // from the value the getter showed.
        platform::StoredCounter::Increment(*store, key, defaultValue);
    }
}

// Whole seconds between two instants, halves to even.
int RoundedSeconds(engine::Clock::TimePoint from, engine::Clock::TimePoint to) {
    const double seconds = std::chrono::duration<double>(to - from).count();
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(seconds));
}

}

StatisticsManager::~StatisticsManager() {
    Release();
}

// Runs from OnDestroy and again from the destructor, so it must stay harmless when repeated.
void StatisticsManager::Release() {
    pauseConnection.Disconnect();
    // If a later manager's Awake has replaced the instance, the pointer and the skin switch source
    // belong to that one and must stay.
    if (instance == this) {
        instance = nullptr;
        // The source captures this manager, so it has to go before the object does.
        Profile::Impl::UserProfileModel::SetAllCharacterOpenSource(nullptr);
    }
}

std::string StatisticsManager::CurrentStageName() const {
    platform::IKeyValueStore* store = Store(CURRENT_STAGE_NAME);
    return store ? store->GetString(CURRENT_STAGE_NAME, "no") : "no";
}

void StatisticsManager::SetCurrentStageName(const std::string& value) {
    if (platform::IKeyValueStore* store = Store(CURRENT_STAGE_NAME)) {
        store->SetString(CURRENT_STAGE_NAME, value);
    }
}

int StatisticsManager::CurrentStageNumber() const {
    return ReadInt(CURRENT_STAGE_NUMBER, 1);
}
void StatisticsManager::SetCurrentStageNumber(int value) {
    WriteInt(CURRENT_STAGE_NUMBER, value);
}
int StatisticsManager::LevelAttemptsCount() const {
    return ReadInt(LEVEL_ATTEMPTS_COUNT, 1);
}
void StatisticsManager::SetLevelAttemptsCount(int value) {
    WriteInt(LEVEL_ATTEMPTS_COUNT, value);
}
int StatisticsManager::LevelRevivesCount() const {
    return ReadInt(LEVEL_REVIVES_COUNT, 0);
}
void StatisticsManager::SetLevelRevivesCount(int value) {
    WriteInt(LEVEL_REVIVES_COUNT, value);
}
int StatisticsManager::SessionAttemptsCount() const {
    return ReadInt(SESSION_ATTEMPTS_COUNT, 0);
}
void StatisticsManager::SetSessionAttemptsCount(int value) {
    WriteInt(SESSION_ATTEMPTS_COUNT, value);
}
int StatisticsManager::SessionRevivesCount() const {
    return ReadInt(SESSION_REVIVES_COUNT, 0);
}
void StatisticsManager::SetSessionRevivesCount(int value) {
    WriteInt(SESSION_REVIVES_COUNT, value);
}
int StatisticsManager::LastSecInGame() const {
    return ReadInt(LST_SEC_IN_GAME, 0);
}
void StatisticsManager::SetLastSecInGame(int value) {
    WriteInt(LST_SEC_IN_GAME, value);
}
int StatisticsManager::SessionId() const {
    return ReadInt(SESSION_ID, 1);
}
int StatisticsManager::BonusLevelNumber() const {
    return ReadInt(BONUS_LEVEL_NUMBER, 1);
}
void StatisticsManager::SetBonusLevelNumber(int value) {
    WriteInt(BONUS_LEVEL_NUMBER, value);
}

// Example: 100.4 seconds after Awake, with one finished pause of 20.2 seconds, this gives 100 - 20
// = 80. Every pause is rounded on its own, so the result can differ slightly from the exact time.
// A pause still running is not subtracted until the resume.
int StatisticsManager::SecInSession() {
    secInSession = RoundedSeconds(openTime, engine::Clock::Now()) - lastTime;
    return secInSession;
}

void StatisticsManager::Awake() {
    // Only the presence of the entry matters; its value is not read. Without a store the run
    // counts as a later one.
    if (platform::IKeyValueStore* store = Store(FIRST_GAME_START);
        store && !store->HasKey(FIRST_GAME_START)) {
        store->SetInt(FIRST_GAME_START, 1);
        isFirstOpen = true;
    }
    isOpen = true;
    instance = this;
    openTime = engine::Clock::Now();
    // A missing locator leaves the profile model null, and the rest of the setup still runs.
    if (ServiceLocator* locator = ServiceLocator::Instance()) {
        userProfileModel = locator->Get<Profile::IUserProfileModel>();
    } else {
        engine::Log::Error(
            "No service locator when the statistics manager was created; it has no profile model");
    }
    // The flag is read at each call, so SetIsAllCharacterOpen takes effect at the next ownership
    // check.
    Profile::Impl::UserProfileModel::SetAllCharacterOpenSource([this] { return isAllCharacterOpen; });
    pauseConnection =
        engine::Application::OnPause.Subscribe([this](bool paused) { OnApplicationPause(paused); });
}

void StatisticsManager::Start() {
    // The first run has no earlier session to report, so its session number stays at the default
    // of 1.
    if (!isFirstOpen) {
        // Comes before the start event, so SessionId() already gives the new session's number when
        // that event is logged.
        ReportSessionEnd(true);
    }
    AnalyticsManager::LogEvent(Integration::AnalyticsKeys::Message::SESSION_START, {}, false);
}

void StatisticsManager::OnDestroy() {
    // The level and dead-screen handlers capture this manager and must not outlive it.
    connections.Clear();
    Release();
}

void StatisticsManager::ReportSessionEnd(bool atStart) {
    using Integration::CustomParameter;
    using Keys = Integration::AnalyticsKeys::KeyNames;
    // The values are read before the resets below; afterwards the session counts would be sent as
    // 0.
    std::vector<CustomParameter> parameters{
        CustomParameter(Keys::LAST_LEVEL_ATTEMPTS_COUNT, LevelAttemptsCount()),
        CustomParameter(Keys::LAST_LEVEL_REVIVES_COUNT, LevelRevivesCount()),
        CustomParameter(Keys::SESSION_REVIVES_COUNT, SessionRevivesCount()),
        CustomParameter(Keys::SESSION_ATTEMPTS_COUNT, SessionAttemptsCount()),
        CustomParameter(Keys::STAGES_NUMBER, CurrentStageNumber()),
        CustomParameter(Keys::STAGES_NAME, CurrentStageName()),
    };
    if (atStart) {
        // The current clock measures the new run, so the previous run's time comes from the entry
        // its last pause stored.
        parameters.emplace_back(Keys::SECS_IN_GAME, LastSecInGame());
    }
    AnalyticsManager::LogEvent(Integration::AnalyticsKeys::ParameterNames::SESSION_END, std::move(parameters),
                               atStart);
    // Only the session counters start again. The level's attempts and revives stay, as a level can
    // go on across sessions.
    RaiseInt(SESSION_ID, 1);
    SetSessionRevivesCount(0);
    SetSessionAttemptsCount(0);
    lastTime = 0;
    secInSession = 0;
}

void StatisticsManager::LevelOnLevelLosed() {
    // The defaults differ because the level count includes the try under way, while the session
    // count holds losses only.
    RaiseInt(LEVEL_ATTEMPTS_COUNT, 1);
    RaiseInt(SESSION_ATTEMPTS_COUNT, 0);
}

void StatisticsManager::LevelOnStageCompleted(int index, const std::string& stageName) {
    SetCurrentStageName(stageName);
    // Index 2 is stored as 3; the largest int stays as it is instead of overflowing.
    SetCurrentStageNumber(platform::StoredCounter::SaturatingAdd(index, 1));
}

void StatisticsManager::DeadScreenOnRestart() {
    RaiseInt(LEVEL_REVIVES_COUNT, 0);
    RaiseInt(SESSION_REVIVES_COUNT, 0);
}

void StatisticsManager::OnApplicationPause(bool paused) {
    if (paused) {
        pauseTime = engine::Clock::Now();
        pausePending = true;
        // Stored at once, because the run may end while paused and the next start reads this
        // entry.
        SetLastSecInGame(SecInSession());
        return;
    }
    // Every resume sets normal speed, so a time scale chosen before the pause is lost.
    engine::Time::SetTimeScale(1.0f);
    // The resume that arrives at start has no pause before it; a repeated resume must not count the
    // same pause twice.
    if (pausePending) {
        // A pause of 12.6 seconds adds 13.
        lastTime += RoundedSeconds(pauseTime, engine::Clock::Now());
        pausePending = false;
    }
    isOpen = false;
}

}

/*
 * Checks that the player's switches are stored, announced and read back, using a real SQLite file
 * in a temporary folder. The fixture installs that store and recording haptics as the process's
 * services. Reopen closes and opens the file in the middle of a test, so later reads can only pass
 * if the values reached the disk.
 */
#include "services/PlayerSettings.h"

#include "engine/core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingHaptics.h"
#include "platform/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Switch = PlayerSettings::Switch;

class PlayerSettingsTest : public ::testing::Test {
protected:
    PlayerSettingsTest() {
        previous = platform::PlatformServices::Current();
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("swerve-settings-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an interrupted run could otherwise supply
        // old values.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::PlatformServices::Current().haptics = &haptics;
        Reopen();
        engine::Log::SetConsole(false);
    }
    ~PlayerSettingsTest() override {
        platform::PlatformServices::Current() = previous;
        // The file is closed before its folder is deleted, and only after the services have
        // stopped pointing at the store.
        store.reset();
        std::filesystem::remove_all(folder);
        engine::Log::SetConsole(true);
    }
    // Closes the store and opens the same file again, as a new run of the program would.
    void Reopen() {
        // The service pointer is cleared first so it never refers to a closed store, and the old
        // store is closed before the same file is opened again.
        platform::PlatformServices::Current().store = nullptr;
        store.reset();
        store = std::make_unique<platform::SqliteKeyValueStore>((folder / "save.db").string());
        platform::PlatformServices::Current().store = store.get();
    }

    std::filesystem::path folder;
    std::unique_ptr<platform::SqliteKeyValueStore> store;
    platform::RecordingHaptics haptics;
    platform::PlatformServices previous;
};

}

TEST_F(PlayerSettingsTest, EverySwitchSurvivesARestart) {
    // With nothing stored, the defaults show: three switches on, left-handed off.
    EXPECT_TRUE(PlayerSettings::IsOn(Switch::Effects));
    EXPECT_TRUE(PlayerSettings::IsOn(Switch::Music));
    EXPECT_TRUE(PlayerSettings::IsOn(Switch::Vibration));
    EXPECT_FALSE(PlayerSettings::IsOn(Switch::LeftHanded));

    std::vector<std::pair<Switch, bool>> changes;
    engine::Connection listening =
        PlayerSettings::OnChanged.Subscribe([&](Switch which, bool on) { changes.emplace_back(which, on); });
    for (Switch which : {Switch::Effects, Switch::Music, Switch::Vibration}) {
        PlayerSettings::Set(which, false);
    }
    PlayerSettings::Set(Switch::LeftHanded, true);
    PlayerSettings::Set(Switch::LeftHanded, true);
    // Three switches go off and one goes on; the repeated left-handed call adds no fifth entry.
    EXPECT_EQ(changes.size(), 4u) << "setting the same value again is no change";
    EXPECT_FALSE(haptics.IsEnabled()) << "the haptics follow the vibration switch";

    Reopen();
    EXPECT_FALSE(PlayerSettings::IsOn(Switch::Effects));
    EXPECT_FALSE(PlayerSettings::IsOn(Switch::Music));
    EXPECT_FALSE(PlayerSettings::IsOn(Switch::Vibration));
    EXPECT_TRUE(PlayerSettings::IsOn(Switch::LeftHanded));
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store->GetInt("vibroOn", -1), 0) << "the haptics' own key";

    PlayerSettings::Set(Switch::Music, true);
    Reopen();
    EXPECT_TRUE(PlayerSettings::IsOn(Switch::Music));
}

// Neither value is taken as a plain truth value: 7 gives the default on, while -2 gives the
// default off although it is not zero.
TEST_F(PlayerSettingsTest, AStoredValueOtherThanZeroOrOneReadsAsTheDefault) {
    store->SetInt(PlayerSettings::EFFECTS_ON_KEY, 7);
    store->SetInt(PlayerSettings::LEFT_HANDED_KEY, -2);
    EXPECT_TRUE(PlayerSettings::IsOn(Switch::Effects));
    EXPECT_FALSE(PlayerSettings::IsOn(Switch::LeftHanded));
}

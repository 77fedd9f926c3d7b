/*
 * Checks the application information service against the real machine, with settings kept in
 * memory. Answers to the advertising id request come through the engine queue, so a test has to
 * run a frame before it looks at them. Opening addresses is tested on both the desktop service and
 * its fake, which must agree on refusing other schemes.
 */
#include "platform/DesktopAppInfo.h"
#include "platform/FakeAppInfo.h"
#include "platform/MemoryKeyValueStore.h"

#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace platform::test {
namespace {

TEST(DesktopAppInfo, AnswersTheBuildAndTheMachine) {
    PumpedEngine engine;
    MemoryKeyValueStore store;
    DesktopAppInfo info(store, engine.Queue());
    EXPECT_EQ(info.Version(), SWERVE_VERSION);
    EXPECT_FALSE(info.DeviceModel().empty());
    EXPECT_NE(info.OperatingSystem().find("Linux"), std::string::npos) << info.OperatingSystem();
    // Both answers are accepted because the test machine may be offline.
    const auto r = info.InternetReachability();
    EXPECT_TRUE(r == NetworkReachability::NotReachable || r == NetworkReachability::ViaLocalAreaNetwork);
}

TEST(DesktopAppInfo, AdvertisingIdIsOneRandomUuidPerInstallAnsweredLater) {
    PumpedEngine engine;
    MemoryKeyValueStore store;
    std::optional<AdvertisingIdResult> first, second;
    {
        DesktopAppInfo info(store, engine.Queue());
        info.RequestAdvertisingId([&](const AdvertisingIdResult& r) { first = r; });
        EXPECT_FALSE(first.has_value());
        engine.engine.Tick(0.016f);
    }
    ASSERT_TRUE(first);
    EXPECT_TRUE(DesktopAppInfo::IsUuid(first->id)) << first->id;
    // In the 8-4-4-4-12 layout the third group starts at 8 + 1 + 4 + 1 = 14, and its first digit
    // is the version; 4 means random.
    EXPECT_EQ(first->id[14], '4');
    // A new object over the same store stands for a restart and must find the stored id.
    DesktopAppInfo restarted(store, engine.Queue());
    restarted.RequestAdvertisingId([&](const AdvertisingIdResult& r) { second = r; });
    engine.engine.Tick(0.016f);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, first->id);
    EXPECT_NE(DesktopAppInfo::NewUuid(), DesktopAppInfo::NewUuid());
}

TEST(DesktopAppInfo, OpensOnlyWebAddressesWithoutAShell) {
    PumpedEngine engine;
    MemoryKeyValueStore store;
    engine::Log::SetConsole(false);
    DesktopAppInfo info(store, engine.Queue(), {"true"});
    // The semicolon and ${IFS} would mean something to a shell; here they are ordinary characters
    // of one address.
    EXPECT_TRUE(info.OpenUrl("https://example.org/privacy?x=1;touch${IFS}/tmp/swerve-pwned"));
    EXPECT_TRUE(info.OpenUrl("http://example.org/terms"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "example.org", "",
                            "https://example.org/a b"}) {
        EXPECT_FALSE(info.OpenUrl(bad)) << bad;
    }
    FakeAppInfo fake(engine.Queue());
    EXPECT_FALSE(fake.OpenUrl("ftp://example.org"));
    EXPECT_TRUE(fake.OpenUrl("https://example.org"));
    EXPECT_EQ(fake.opened.size(), 1u);
}

}
}

#pragma once

namespace platform {

class IKeyValueStore;
class IRemoteConfigClient;

/// The outside services the game reaches, set up once by the program at start (or by a test's
/// harness) and read by the game's own service classes. Non-owning: whoever sets a pointer keeps the
/// service alive until it clears it. Main thread only.
struct PlatformServices {
    IKeyValueStore* store = nullptr;
    IRemoteConfigClient* remoteConfig = nullptr;

    /// The process's services.
    static PlatformServices& Current() {
        static PlatformServices services;
        return services;
    }
};

}

// Answers the remote-configuration fetch with arbitrary text and runs the game's whole path: the
// dependency check, the fetch, activation, the copy into the game's options, typed reads of every key
// the answer holds, and a second start that reads the activated values back from the store.

#include "engine/core/Log.h"
#include "platform/HttpRemoteConfigClient.h"
#include "platform/MainThreadQueue.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/ScriptedHttpClient.h"
#include "services/CloudRemoteOptionsMonitor.h"
#include "services/CloudService.h"
#include "services/RemoteConfig.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scripted response and the client's settings share this address; if they differed, the input
// would never reach the client.
constexpr const char* ADDRESS = "https://config.example/app.json";

// Joins the keys of the answer with those the game declares, so keys the answer lacks are read
// too. Each key is read as every type, whatever its value is.
void ReadEveryKey(const platform::IRemoteConfigClient& client) {
    std::vector<std::string> keys;
    for (const auto& item : client.Values().Active().items()) {
        keys.push_back(item.key());
    }
    for (const auto& property : Integration::RemoteConfig::RemoteConfig::Properties()) {
        keys.push_back(property.name);
    }
    for (const std::string& key : keys) {
        (void)client.GetString(key);
        (void)client.GetBool(key);
        (void)client.GetLong(key);
        (void)client.GetDouble(key);
        (void)client.GetBytes(key);
        (void)client.Source(key);
    }
}

// Work run from the queue may add more, so it is drained in rounds; the limit of 16 keeps an input
// from running on forever.
void Drain(platform::MainThreadQueue& queue) {
    for (int frame = 0; frame < 16 && queue.Pending() > 0; ++frame) {
        queue.Drain();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so the console is silenced on the first input
    // only.
    static const bool quiet = (engine::Log::SetConsole(false), true);
    (void)quiet;
    auto queue = std::make_shared<platform::MainThreadQueue>();
    platform::ScriptedHttpClient http(queue);
    platform::HttpResponse answer;
    answer.ok = true;
    answer.status = 200;
    // Copied by length, so zero bytes within the input are kept.
    answer.body.assign(reinterpret_cast<const char*>(data), size);
    http.SetResponse(ADDRESS, answer);
    platform::MemoryKeyValueStore store;
    platform::RemoteConfigSettings settings;
    settings.address = ADDRESS;
    {
        // The inner scope ends the first client, service and monitor before the restart, leaving
        // the store to carry the values over.
        platform::HttpRemoteConfigClient client(http, store, queue, settings);
        Integration::CloudService service(&client);
        Integration::RemoteConfig::CloudRemoteOptionsMonitor<Integration::RemoteConfig::RemoteConfig> monitor(
            service);
        monitor.Initialize();
        service.Init();
        Drain(*queue);
        ReadEveryKey(client);
        monitor.Dispose();
    }
    // Neither started nor drained, so what it reads comes from the store and not from a new fetch.
    platform::HttpRemoteConfigClient restarted(http, store, queue, settings);
    ReadEveryKey(restarted);
    return 0;
}

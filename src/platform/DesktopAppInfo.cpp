/*
 * Answers questions about the machine and the install from Linux system files, `uname`, the
 * interface list and the key-value store. Model and system name are read once in the constructor,
 * while reachability is computed on demand and cached in mutable members. The advertising
 * identifier is created on first request and then reused from the store, with its answer delivered
 * through the main-thread queue. Addresses are opened by a detached process, after `Url::Parse`
 * has accepted them.
 */
#include "platform/DesktopAppInfo.h"

#include "engine/core/Log.h"
#include "platform/Url.h"

#include <fmt/format.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <random>

namespace platform {

namespace {

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.pop_back();
    }
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) {
        ++start;
    }
    return s.substr(start);
}

// A missing or unreadable file gives an empty string, because `getline` then leaves `line` empty;
// the constructor relies on this to choose its fallback.
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // The prefix `PRETTY_NAME=` is 12 characters long. A value that starts with a quote
            // loses its first and last character, so `"Debian"` becomes `Debian`.
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
                value = value.substr(1, value.size() - 2);
            }
            return Trim(value);
        }
    }
    return {};
}

}

DesktopAppInfo::DesktopAppInfo(IKeyValueStore& kvStore, MainThreadQueuePtr mainQueue, AppInfoSettings config)
    : store(kvStore), queue(std::move(mainQueue)), settings(std::move(config)) {
    utsname uts{};
    const bool haveUname = uname(&uts) == 0;
    deviceModel = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    // Without a firmware product name the processor architecture stands in, as in "Desktop
    // x86_64".
    if (deviceModel.empty()) {
        deviceModel = haveUname ? fmt::format("Desktop {}", uts.machine) : "Desktop";
    }
    const std::string kernel = haveUname ? fmt::format("{} {}", uts.sysname, uts.release) : "Linux";
    const std::string distribution = OsReleaseName();
    operatingSystem = distribution.empty() ? kernel : fmt::format("{} ({})", distribution, kernel);
}

std::string DesktopAppInfo::Version() const {
    return SWERVE_VERSION;
}

bool DesktopAppInfo::IsUuid(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

std::string DesktopAppInfo::NewUuid() {
    std::random_device device;
    std::uniform_int_distribution<int> byte(0, 255);
    unsigned char b[16];
    for (unsigned char& x : b) {
        x = static_cast<unsigned char>(byte(device));
    }
    // The high half of byte 6 becomes 4 (version) and the top two bits of byte 8 become 10
    // (variant): 0xa7 turns into 0x47 and 0xff into 0xbf. The other 122 bits stay random.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    return fmt::format("{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:"
                       "02x}{:02x}{:02x}",
                       b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                       b[14], b[15]);
}

void DesktopAppInfo::RequestAdvertisingId(AdvertisingIdCallback done) {
    std::string id = store.GetString(ADVERTISING_ID_KEY);
    if (!IsUuid(id)) {
        // An empty value is the normal first request and is not logged; the message names the key,
        // not the rejected value.
        if (!id.empty()) {
            engine::Log::Error("Stored advertising identifier '{}' is not a UUID; a new one is made",
                               ADVERTISING_ID_KEY);
        }
        id = NewUuid();
        store.SetString(ADVERTISING_ID_KEY, id);
    }
    // The answer is posted even when the identifier is already known, so `done` does not run
    // inside this call, and it is dropped if this object is gone by then.
    std::weak_ptr<bool> token = alive;
    queue->Post([token, id, done = std::move(done)] {
        if (!token.expired() && done) {
            done(AdvertisingIdResult{id, true, {}});
        }
    });
}

NetworkReachability DesktopAppInfo::InternetReachability() const {
    const auto now = std::chrono::steady_clock::now();
    if (reachabilityChecked && now - reachabilityCheckedAt < std::chrono::seconds(2)) {
        return reachability;
    }
    // The check is marked as done before the interfaces are listed, so a failed `getifaddrs` is
    // also cached as not reachable for two seconds.
    reachabilityChecked = true;
    reachabilityCheckedAt = now;
    reachability = NetworkReachability::NotReachable;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return reachability;
    }
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // `ifa_addr` can be null for an interface without an address, so it is tested before the
        // family is read from it.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        const int family = a->ifa_addr->sa_family;
        if (family == AF_INET) {
            reachability = NetworkReachability::ViaLocalAreaNetwork;
            break;
        }
        if (family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            // An IPv6 link-local address is configured by the interface itself and does not lead
            // beyond the local link, so it does not count as reachable.
            if (!IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) {
                reachability = NetworkReachability::ViaLocalAreaNetwork;
                break;
            }
        }
    }
    // The loop leaves with `break` rather than `return` so that the list is freed on each path.
    freeifaddrs(list);
    return reachability;
}

bool DesktopAppInfo::OpenUrl(const std::string& url) {
    if (!Url::Parse(url)) {
        engine::Log::Error("Not opening '{}': only http and https addresses are opened", url);
        return false;
    }
    // Arguments are built before the fork: the child only calls exec and _exit.
    std::string command = settings.openCommand;
    // `execvp` takes mutable strings, hence the copies. The address is a separate argument and no
    // shell parses it, so characters such as `&` in a query need no quoting.
    std::string address = url;
    char* argv[] = {command.data(), address.data(), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        engine::Log::Error("Cant open '{}': fork failed", url);
        return false;
    }
    if (child == 0) {
        // A second fork leaves the browser to init, so no zombie waits for this process.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            // A new session detaches the opened program from this process's terminal and its
            // signals.
            setsid();
            execvp(argv[0], argv);
            _exit(127);
        }
        // The exit status tells the parent whether the second fork worked: 0 if it did, 1 if not.
        // `_exit` skips the exit handlers and stream buffers inherited from the parent.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // The first child exits at once, so this wait is short; it is repeated when a signal
    // interrupts it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        engine::Log::Error("Cant open '{}': the browser could not be started", url);
        return false;
    }
    return true;
}

}

/*
 * Works out where the program keeps its files and finds its content. The four user folders share
 * Resolve, which tries the override, then the environment variable, then a folder under the home
 * directory. ContentFolder has its own chain of fallbacks. Paths are only computed here, not
 * created.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* APP_FOLDER = "/swerve";

std::string Home() {
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return home;
    }
    // The user database stands in when HOME is unset or empty, and the current folder is the last
    // resort.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

// The base-directory rules ignore a relative or empty variable.
std::string Resolve(const std::string& chosen, const char* variable, const char* homeRelative) {
    // An override is used as it stands, without the application folder appended.
    if (!chosen.empty()) {
        return chosen;
    }
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') {
        return std::string(value) + APP_FOLDER;
    }
    // With HOME=/home/user and no usable XDG_DATA_HOME, the data folder is
    // /home/user/.local/share/swerve.
    return Home() + homeRelative + APP_FOLDER;
}

}

std::string Paths::DataFolder() {
    return Resolve(dataOverride, "XDG_DATA_HOME", "/.local/share");
}

std::string Paths::StateFolder() {
    return Resolve(stateOverride, "XDG_STATE_HOME", "/.local/state");
}

std::string Paths::ConfigFolder() {
    return Resolve(configOverride, "XDG_CONFIG_HOME", "/.config");
}

std::string Paths::CacheFolder() {
    return Resolve(cacheOverride, "XDG_CACHE_HOME", "/.cache");
}

std::string Paths::LogFile() {
    return StateFolder() + "/swerve.log";
}

std::string Paths::ContentFolder() {
    if (!contentOverride.empty()) {
        return contentOverride;
    }
    // Read on each call, unlike the installed folder below, and a relative value is accepted.
    if (const char* value = std::getenv("SWERVE_CONTENT"); value && *value) {
        return value;
    }
    // The program does not move while it runs, so the folder beside it is looked up once.
    static const std::string installed = [] {
        std::error_code error;
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        // A failed lookup gives an empty string, which leads to the build's folder below.
        return error ? std::string() : InstalledContentFolder(executable.string());
    }();
    return installed.empty() ? std::string(SWERVE_CONTENT_DIR) : installed;
}

std::string Paths::InstalledContentFolder(const std::string& executable) {
    if (executable.empty()) {
        return {};
    }
    // For /opt/app/bin/swerve this gives /opt/app/share/swerve/content; the ".." is removed in the
    // text, without following links.
    const std::filesystem::path folder =
        (std::filesystem::path(executable).parent_path() / ".." / "share" / "swerve" / "content")
            .lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return {};
    }
    return folder.string();
}

std::string Paths::ContentFile(std::string_view relative) {
    std::string file = ContentFolder();
    // Adds the separator just where it is missing, so "/a" and "/a/" give the same file path.
    if (!file.empty() && file.back() != '/') {
        file += '/';
    }
    return file.append(relative);
}

}

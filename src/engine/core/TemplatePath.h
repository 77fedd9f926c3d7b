#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Conversion between stored template paths and resource paths. A stored template path is the
/// 17-character folder part "Assets/Resources/", the resource path and the 7-character extension
/// ".prefab"; the resource path names the file content/resources/<resource path>.prefab.
class TemplatePath {
public:
    static constexpr std::string_view FOLDER = "Assets/Resources/";
    static constexpr std::string_view EXTENSION = ".prefab";

    /// The resource path inside `storedPath`; nullopt (and `error` set when given) when the stored
    /// path is too short, does not start with FOLDER or end with EXTENSION, or holds no valid
    /// resource path.
    static std::optional<std::string> ToResourcePath(std::string_view storedPath,
                                                     std::string* error = nullptr);
    /// The stored path of `resourcePath`; nullopt (and `error` set) for an invalid resource path.
    static std::optional<std::string> ToStoredPath(std::string_view resourcePath,
                                                   std::string* error = nullptr);
    /// Empty when `resourcePath` is usable ('/'-separated parts, none empty, "." or "..", no
    /// backslash); otherwise what is wrong with it.
    static std::string Check(std::string_view resourcePath);
};

}

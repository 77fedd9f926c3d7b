/*
 * Converts between stored template paths, which carry a folder prefix and an extension, and the
 * bare resource path between the two. Both directions run the same check on the bare part, so a
 * path that converts one way also converts back. A failure gives nullopt and, if the caller passed
 * a string for it, the reason.
 */
#include "engine/core/TemplatePath.h"

#include <fmt/format.h>

namespace engine {

// Returns the problem as text, or an empty string when the path is acceptable.
std::string TemplatePath::Check(std::string_view resourcePath) {
    if (resourcePath.empty()) {
        return "the resource path is empty";
    }
    if (resourcePath.find('\\') != std::string_view::npos ||
        resourcePath.find('\0') != std::string_view::npos) {
        return fmt::format("resource path \"{}\" holds a backslash or a zero character", resourcePath);
    }
    std::size_t start = 0;
    // The test is <= so that a trailing '/' is caught: "Props/" brings start to 6, equal to the
    // size, and the empty last part is refused.
    while (start <= resourcePath.size()) {
        const std::size_t end = std::min(resourcePath.find('/', start), resourcePath.size());
        const std::string_view part = resourcePath.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return fmt::format("resource path \"{}\" has an empty, \".\" or \"..\" part", resourcePath);
        }
        start = end + 1;
    }
    return {};
}

std::optional<std::string> TemplatePath::ToResourcePath(std::string_view storedPath, std::string* error) {
    std::string problem;
    // Has to come first: after it the substr calls below stay in range, folder and extension
    // cannot overlap, and at least one character remains between them.
    if (storedPath.size() <= FOLDER.size() + EXTENSION.size()) {
        problem = fmt::format(
            "stored template path \"{}\" is {} characters long; it needs more than {} ({} + {})", storedPath,
            storedPath.size(), FOLDER.size() + EXTENSION.size(), FOLDER.size(), EXTENSION.size());
    } else if (storedPath.substr(0, FOLDER.size()) != FOLDER) {
        problem = fmt::format("stored template path \"{}\" does not start with \"{}\"", storedPath, FOLDER);
    } else if (storedPath.substr(storedPath.size() - EXTENSION.size()) != EXTENSION) {
        problem = fmt::format("stored template path \"{}\" does not end with \"{}\"", storedPath, EXTENSION);
    } else {
        std::string resource(
            storedPath.substr(FOLDER.size(), storedPath.size() - FOLDER.size() - EXTENSION.size()));
        problem = Check(resource);
        if (problem.empty()) {
            return resource;
        }
        problem = fmt::format("stored template path \"{}\": {}", storedPath, problem);
    }
    if (error) {
        *error = problem;
    }
    return std::nullopt;
}

std::optional<std::string> TemplatePath::ToStoredPath(std::string_view resourcePath, std::string* error) {
    std::string problem = Check(resourcePath);
    if (!problem.empty()) {
        if (error) {
            *error = problem;
        }
        return std::nullopt;
    }
    std::string stored;
    stored.reserve(FOLDER.size() + resourcePath.size() + EXTENSION.size());
    stored.append(FOLDER).append(resourcePath).append(EXTENSION);
    return stored;
}

}

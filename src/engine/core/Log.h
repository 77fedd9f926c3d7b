#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The diagnostic log: two kinds of plain one-line entries, to stderr and to a log file.
class Log {
public:
    enum class Kind { Info, Error };

    /// Writes an ordinary line.
    static void Info(std::string_view line);
    /// Writes an error line.
    static void Error(std::string_view line);

    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... args) {
        Info(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... args) {
        Error(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }

    /// Also appends every line to `path` (created with its folders); an empty path stops that.
    /// Returns false (and logs an error) when the file cannot be opened.
    static bool SetFile(const std::string& path);
    /// Turns the stderr copy on or off (tests keep it quiet).
    static void SetConsole(bool on);
    /// Observer of every line, for tests; pass nullptr to remove. Returns the previous observer.
    using Observer = std::function<void(Kind, const std::string&)>;
    static Observer SetObserver(Observer observer);
};

}

#pragma once

#include <optional>
#include <string>

namespace platform {

/// The parts of an absolute `http`/`https` address that the services check before using it.
struct Url {
    /// Lower case: "http" or "https".
    std::string scheme;
    /// Lower case, without brackets for IPv6 literals.
    std::string host;
    /// 0 when the address names none.
    int port = 0;
    /// Everything after the authority, "" or starting with '/', '?' or '#'.
    std::string rest;

    /// The parts of `text`, or nothing when it is not an http/https address with a host (or holds
    /// spaces or control characters).
    static std::optional<Url> Parse(const std::string& text);
    /// `text` as a log line may show it: without its query and fragment, and without everything from
    /// the scheme's "://" to its last '@' (user information). Also for text that does not parse, so a
    /// refused address can be named without its password.
    static std::string Shown(const std::string& text);
    /// True for 127.0.0.1 (any 127.x.y.z), ::1 and localhost.
    bool IsLoopback() const;
};

}

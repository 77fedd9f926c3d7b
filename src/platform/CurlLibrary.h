#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace platform {

/// The libcurl functions the game calls, from the library loaded at run time. libcurl brings TLS,
/// Kerberos, LDAP, SSH and more with it, several megabytes of resident memory that a game with no
/// remote address configured never uses, so nothing links it: the first transfer loads it.
/// Loading and `curl_global_init` happen once per process, from any thread.
class CurlLibrary {
public:
    /// The shared object loaded by `Get`: libcurl's ABI name, as Debian's libcurl4 installs it.
    static constexpr const char* FILE_NAME = "libcurl.so.4";

    /// `curl_global_init`.
    CURLcode (*globalInit)(long flags) = nullptr;
    /// `curl_easy_init`.
    CURL* (*easyInit)() = nullptr;
    /// `curl_easy_setopt`.
    CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...) = nullptr;
    /// `curl_easy_perform`.
    CURLcode (*easyPerform)(CURL* curl) = nullptr;
    /// `curl_easy_getinfo`.
    CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    /// `curl_easy_cleanup`.
    void (*easyCleanup)(CURL* curl) = nullptr;
    /// `curl_easy_strerror`.
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    /// `curl_slist_append`.
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    /// `curl_slist_free_all`.
    void (*slistFreeAll)(curl_slist* list) = nullptr;

    /// The process's libcurl, loaded and initialised on the first call; null when it cannot be
    /// loaded, with the reason in `LoadError` (one log line says it the first time).
    static const CurlLibrary* Get();
    /// Why `Get` found no libcurl, or empty.
    static const std::string& LoadError();

    /// Loads `fileName` and resolves every function above, without initialising it; null with
    /// `error` set when the file is missing or lacks one of them. The library stays loaded for the
    /// process's life, so the pointers never dangle.
    static std::unique_ptr<CurlLibrary> Load(const char* fileName, std::string& error);
};

}

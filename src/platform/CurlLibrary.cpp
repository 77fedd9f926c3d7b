/*
 * Loads libcurl at run time and fills a table of function pointers from it. `Load` opens a library
 * and looks up each function; `Get` does this once for the process, initialises the result and
 * keeps it, or keeps the reason for the failure.
 */
#include "platform/CurlLibrary.h"

#include "engine/core/Log.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace platform {

namespace {

// Written only while `Get` makes its one attempt, so it no longer changes once any call to `Get`
// has returned.
std::string& ErrorText() {
    static std::string text;
    return text;
}

// Stores the named symbol in `out`, whose type supplies the signature; a missing one leaves `out`
// alone and puts its name in `error`.
template <typename F>
bool Resolve(void* handle, const char* name, F& out, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error = fmt::format("it has no {}", name);
        return false;
    }
    out = reinterpret_cast<F>(symbol);
    return true;
}

}

std::unique_ptr<CurlLibrary> CurlLibrary::Load(const char* fileName, std::string& error) {
    // Local binding: its symbols stay out of the way of everything else in the process.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : fmt::format("{} cannot be loaded", fileName);
        return nullptr;
    }
    auto library = std::make_unique<CurlLibrary>();
    std::string missing;
    // The chain stops at the first failure, so `missing` names the first function not found.
    const bool complete = Resolve(handle, "curl_global_init", library->globalInit, missing) &&
                          Resolve(handle, "curl_easy_init", library->easyInit, missing) &&
                          Resolve(handle, "curl_easy_setopt", library->easySetopt, missing) &&
                          Resolve(handle, "curl_easy_perform", library->easyPerform, missing) &&
                          Resolve(handle, "curl_easy_getinfo", library->easyGetinfo, missing) &&
                          Resolve(handle, "curl_easy_cleanup", library->easyCleanup, missing) &&
                          Resolve(handle, "curl_easy_strerror", library->easyStrerror, missing) &&
                          Resolve(handle, "curl_slist_append", library->slistAppend, missing) &&
                          Resolve(handle, "curl_slist_free_all", library->slistFreeAll, missing);
    if (!complete) {
        error = fmt::format("{} is not a usable libcurl: {}", fileName, missing);
        // Closed only on this path. On success the handle is deliberately not kept, as the
        // resolved pointers need the library to stay loaded.
        dlclose(handle);
        return nullptr;
    }
    return library;
}

const CurlLibrary* CurlLibrary::Get() {
    // Initialising a local static runs once even when several threads arrive together; the others
    // wait for it. A failure is kept as well, so later calls return null without trying again or
    // logging twice.
    static const std::unique_ptr<CurlLibrary> library = [] {
        std::string error;
        std::unique_ptr<CurlLibrary> found = Load(FILE_NAME, error);
        if (found && found->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            error = "libcurl could not be initialised";
            found.reset();
        }
        if (!found) {
            ErrorText() = error;
            engine::Log::Error("No HTTPS: {}; requests fail", error);
        }
        return found;
    }();
    return library.get();
}

const std::string& CurlLibrary::LoadError() {
    return ErrorText();
}

}

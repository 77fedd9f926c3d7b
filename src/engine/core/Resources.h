#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/TemplateRequest.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Template;

/// Outcome of a synchronous template load: the template, or an error line that names the file.
struct TemplateResult {
    std::shared_ptr<const Template> asset;
    std::string error;
    explicit operator bool() const { return asset != nullptr; }
};

/// Templates by resource path: the file content/resources/<resource path>.prefab (JSON text; see
/// `Template`). Loads synchronously or on a worker thread, keeps what it loaded in a cache so a second
/// load is free, and drops cached templates nothing else holds on request. Add it to the engine
/// (`engine.AddSystem<Resources>()`); background loads complete in its `OnInput`, on the main thread.
///
/// A template is referenced while anyone keeps its `shared_ptr` (a request, a result, a caller's
/// table). Instances do not refer to their template: they are independent copies, so they never
/// keep it loaded.
class Resources : public EngineSystem {
public:
    /// Loads from `contentRoot`, by default the build's content folder.
    explicit Resources(std::string contentRoot = Paths::ContentFolder());
    ~Resources() override;

    /// The running engine's resource system, or nullptr.
    static Resources* Instance() { return Engine::System<Resources>(); }

    /// The content folder (holding resources/).
    const std::string& ContentRoot() const { return contentRoot; }
    /// Changes the content folder and empties the cache. Loads in flight finish from the old folder.
    void SetContentRoot(std::string root);
    /// The file a resource path names.
    std::string FileOf(std::string_view resourcePath) const;
    /// The file as error lines show it: the content folder's name, then resources/<path>.prefab.
    std::string DisplayName(std::string_view resourcePath) const;

    /// Loads `resourcePath` now (from the cache when there). On failure every problem is logged and the
    /// result carries the first, with the file named; failures are not cached. A template that names
    /// or places itself, directly or not, fails with the chain of paths ("A -> B -> A").
    TemplateResult Load(std::string_view resourcePath);
    /// Starts a background load: the file is read and its JSON parsed on a worker thread, the template
    /// is built and the request completed on the main thread during a later frame's input phase,
    /// never inside this call (also when the template is cached). Templates it names through template
    /// fields or places as children are loaded synchronously at that point.
    TemplateRequestPtr LoadAsync(std::string_view resourcePath);
    /// True when the template of `resourcePath` is in the cache.
    bool IsCached(std::string_view resourcePath) const;
    /// Number of cached templates.
    std::size_t CachedCount() const { return cache.size(); }
    /// Drops every cached template that nothing outside the cache holds (a template named by a field of
    /// another cached template is held by it); returns how many.
    std::size_t UnloadUnused();

    /// Completes finished background loads.
    void OnInput() override;

private:
    struct Worker;
    struct Ready {
        TemplateRequestPtr request;
        std::shared_ptr<const Template> asset;
        std::string error;
    };

    // Logs `errors` and returns the line a result or request carries.
    static std::string Report(const std::vector<std::string>& errors);
    void StartWorker();

    std::string contentRoot;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache;
    std::map<std::string, std::vector<TemplateRequestPtr>, std::less<>> waiting;
    std::vector<Ready> ready;
    // Paths being parsed now, outermost first; a template field or placed template that names one of
    // them is a cycle.
    std::vector<std::string> parsing;
    std::unique_ptr<Worker> worker;
};

}

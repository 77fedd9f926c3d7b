#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

/// The game's registry of profile, shop and unlock services. When it wakes it becomes `Instance` and
/// runs its registration, which builds every service once, in dependency order; consumers fetch them
/// by type and share them. The services live until the locator is destroyed, then go in reverse
/// order. What is registered is decided above the folders of those services (the game's wiring
/// passes `GameServices::Registration`), so any folder can fetch a service by type. Main thread only.
class ServiceLocator final : public engine::Component {
public:
    /// Fetches `ServiceLocator::Instance()->Get<T>()` anew on every call; nothing is cached.
    template <typename T>
    class LazyDependency {
    public:
        /// The registered T, or nullptr (logged) when there is no locator or no such service.
        T* Get() const {
            ServiceLocator* locator = ServiceLocator::Instance();
            if (!locator) {
                engine::Log::Error("No service locator to fetch {} from", typeid(T).name());
                return nullptr;
            }
            return locator->Get<T>();
        }
    };

    /// Builds and registers the services into the waking locator.
    using Registration = std::function<void(ServiceLocator&)>;

    /// `build` runs once, when the locator wakes; without one the locator stays empty.
    explicit ServiceLocator(Registration build = nullptr);
    ~ServiceLocator() override;

    /// The locator that woke last and still exists, or nullptr.
    static ServiceLocator* Instance() { return _instance; }

    /// The object registered for exactly T. A type never registered is a programming error: it is
    /// logged and answered with nullptr.
    template <typename T>
    T* Get() const {
        T* found = Find<T>();
        if (!found) {
            engine::Log::Error("Service locator: nothing is registered for {}", typeid(T).name());
        }
        return found;
    }
    /// The object registered for exactly T, or nullptr without a log line: for a service the caller
    /// can do without.
    template <typename T>
    T* Find() const {
        auto it = _dependencies.find(std::type_index(typeid(T)));
        return it == _dependencies.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    /// Registers `dep` for T and keeps it alive with the locator. A second registration for T (or a
    /// null `dep`) is a programming error: it is logged and refused with false, the first one stays.
    template <typename T>
    bool Add(std::shared_ptr<T> dep) {
        const std::type_index key(typeid(T));
        if (!dep) {
            engine::Log::Error("Service locator: refused to register nothing for {}", typeid(T).name());
            return false;
        }
        if (_dependencies.contains(key)) {
            engine::Log::Error("Service locator: {} is already registered; the second one is refused",
                               typeid(T).name());
            return false;
        }
        _dependencies.emplace(key, dep);
        order.push_back(key);
        return true;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Release();

    static inline ServiceLocator* _instance = nullptr;
    Registration registration;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _dependencies;
    std::vector<std::type_index> order;
};

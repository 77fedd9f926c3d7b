#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Shop {
class TamroShopGoods;
}

/// The game's registry of profile, shop and unlock services. When it wakes it becomes `Instance` and
/// builds every service once, in dependency order; consumers fetch them by type and share them. The
/// services live until the locator is destroyed, then go in reverse order. Main thread only.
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

    /// `shopGoods` is the skin catalogue; without one the locator loads the content's catalogue file.
    explicit ServiceLocator(std::shared_ptr<Shop::TamroShopGoods> shopGoods = nullptr);
    ~ServiceLocator() override;

    /// The locator that woke last and still exists, or nullptr.
    static ServiceLocator* Instance() { return _instance; }

    /// The object registered for exactly T. A type never registered is a programming error: it is
    /// logged and answered with nullptr.
    template <typename T>
    T* Get() const {
        auto it = _dependencies.find(std::type_index(typeid(T)));
        if (it == _dependencies.end()) {
            engine::Log::Error("Service locator: nothing is registered for {}", typeid(T).name());
            return nullptr;
        }
        return static_cast<T*>(it->second.get());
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
    void Register();
    void Release();

    static inline ServiceLocator* _instance = nullptr;
    std::shared_ptr<Shop::TamroShopGoods> _shopGoods;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _dependencies;
    std::vector<std::type_index> order;
};

/*
 * Runs the locator's life cycle: waking publishes it and builds the services, destruction drops
 * them.
 */
#include "common/ServiceLocator.h"

ServiceLocator::ServiceLocator(Registration build) : registration(std::move(build)) {}

// After `OnDestroy` the order list is empty, so this second `Release` does nothing.
ServiceLocator::~ServiceLocator() {
    Release();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void ServiceLocator::Awake() {
    // Published before the registration runs, so services being built can already use `Instance`.
    _instance = this;
    if (registration) {
        registration(*this);
    }
}

void ServiceLocator::OnDestroy() {
    Release();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void ServiceLocator::Release() {
    // Later services refer to earlier ones, so they go first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        _dependencies.erase(*it);
    }
    order.clear();
}

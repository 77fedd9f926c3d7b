#pragma once

#include "profile/ICurrency.h"

#include <fmt/format.h>

#include <memory>
#include <string>

namespace Profile {

/// The common body of the currency kinds: one amount, starting at 0. `T` is the concrete kind, which
/// names itself through `T::KIND_NAME`.
template <typename T>
class BaseCurrency : public ICurrency {
public:
    float Amount() const override { return amount; }
    void SetAmount(float value) override { amount = value; }
    /// A new `T` holding the same amount.
    std::shared_ptr<ICurrency> Copy() const override {
        auto copy = std::make_shared<T>();
        copy->SetAmount(amount);
        return copy;
    }
    std::string ToString() const override {
        return fmt::format("(Type: {}, Amount: {})", T::KIND_NAME, amount);
    }

private:
    float amount = 0.0f;
};

}

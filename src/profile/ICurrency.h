#pragma once

#include <memory>
#include <string>

namespace Profile {

/// One wallet entry. Its concrete kind (`CoinCurrency`, `AdCurrency`, `KeyCurrency`) is its identity
/// inside a wallet.
class ICurrency {
public:
    virtual ~ICurrency() = default;

    /// The amount held; a float, stored truncated toward zero.
    virtual float Amount() const = 0;
    virtual void SetAmount(float value) = 0;
    /// A new currency of the same kind with the same amount.
    virtual std::shared_ptr<ICurrency> Copy() const = 0;
    /// Diagnostic text "(Type: <kind>, Amount: <amount>)".
    virtual std::string ToString() const = 0;
};

}

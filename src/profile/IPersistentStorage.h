#pragma once

#include "engine/core/AsyncOperation.h"

#include <memory>
#include <utility>

namespace Profile {

/// A finished or pending read that carries its result once done (empty when it failed).
template <typename T>
class ReadOperation : public engine::AsyncOperation {
public:
    /// The value read; meaningful only when done without an error.
    const T& Result() const { return result; }
    /// Completes with `value`.
    void Succeed(T value) {
        result = std::move(value);
        Complete();
    }

private:
    T result{};
};

/// Writes and reads one record. A failure is carried by the returned operation, never thrown.
template <typename T>
class IPersistentStorage {
public:
    virtual ~IPersistentStorage() = default;

    /// Stores `value`; the operation carries the failure, if any.
    virtual engine::AsyncOperationPtr Write(const T& value) = 0;
    /// Reads the stored record.
    virtual std::shared_ptr<ReadOperation<T>> Read() = 0;
};

}

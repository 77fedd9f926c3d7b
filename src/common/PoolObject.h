#pragma once

#include "engine/core/Component.h"

#include <string>

/// Marks a template and its copies as poolable: `PoolManager` keeps returned copies under `Name()`.
/// Templates name it "PoolObject" with the string field "Name".
class PoolObject : public engine::Component {
public:
    /// The pool this object belongs to (not the object's own name); empty means not pooled.
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// Makes the type known to templates; safe to call more than once.
    static void Register();

private:
    std::string name;
};

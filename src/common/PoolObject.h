#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class FieldReader;
}

/// Marks a template and its copies as poolable: `PoolManager` keeps returned copies under `Name()`.
/// Templates name it "PoolObject" with the string field "Name".
class PoolObject : public engine::Component {
public:
    /// The pool this object belongs to (not the object's own name); empty means not pooled.
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// Template field: "Name", the pool the object returns to.
    static void ReadFields(PoolObject& object, engine::FieldReader& reader);

private:
    std::string name;
};

#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class FieldReader;
class Template;
}

/// A street hydrant that starts spraying the first time the ball strikes it: a copy of the water
/// effect is made beside it (under its parent, at its position). Once.
class Hydrant : public engine::Component {
public:
    /// True once the ball struck the hydrant.
    bool IsEffectPlayed() const { return isEffectPlayed; }

    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Template fields: "waterEffectPrefab" (an effect template, may be null).
    static void ReadFields(Hydrant& hydrant, engine::FieldReader& reader);

    std::shared_ptr<const engine::Template> waterEffectPrefab;

private:
    bool isEffectPlayed = false;
};

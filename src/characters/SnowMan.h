#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class FieldReader;
class Template;
}

class BreakingObstacle;

/// A snowman that falls apart like any breakable obstacle and leaves a puff of snow where it was hit:
/// when its `BreakingObstacle` breaks, a copy of the snow effect is made under the snowman at the
/// point of the hit.
class SnowMan : public engine::Component {
public:
    /// Template fields: "breakingObstacle" (a reference to its `BreakingObstacle`),
    /// "snowDestroyEffectPrefab" (an effect template).
    static void ReadFields(SnowMan& snowMan, engine::FieldReader& reader);

    engine::Ref<BreakingObstacle> breakingObstacle;
    std::shared_ptr<const engine::Template> snowDestroyEffectPrefab;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Connection breakConnection;
};

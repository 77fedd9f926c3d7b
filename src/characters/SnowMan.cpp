/*
 * Spawns a snow effect where the linked obstacle breaks, by subscribing to its break event for as
 * long as this component lives.
 */
#include "characters/SnowMan.h"

#include "characters/BreakingObstacle.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

void SnowMan::Awake() {
    BreakingObstacle* obstacle = breakingObstacle.Get();
    if (!obstacle) {
        return;
    }
    breakConnection = obstacle->OnBreak.Subscribe([this](engine::Vector3 position) {
        if (snowDestroyEffectPrefab) {
            snowDestroyEffectPrefab->Instantiate(GetTransform()).GetTransform().SetPosition(position);
        }
    });
}

void SnowMan::OnDestroy() {
    // The handler captures `this`, so it must be gone before the component is, or a later break
    // would call into a destroyed object.
    breakConnection.Disconnect();
}

void SnowMan::ReadFields(SnowMan& snowMan, engine::FieldReader& reader) {
    reader.Read("breakingObstacle", snowMan.breakingObstacle);
    reader.Read("snowDestroyEffectPrefab", snowMan.snowDestroyEffectPrefab);
}

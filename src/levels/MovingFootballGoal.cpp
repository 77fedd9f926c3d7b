/*
 * Freezes a defended goal as soon as one of its defenders goes limp. `Start` listens to each
 * defender's ragdoll, and the handler then works through both lists, obstacles first and defenders
 * second. The subscriptions live in `ragdollConnections` and are dropped on destruction, because
 * their handlers capture this component.
 */
#include "levels/MovingFootballGoal.h"

#include "characters/Enemy.h"
#include "characters/EnemyAnimation.h"
#include "characters/MovingObstacle.h"
#include "characters/Ragdoll.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void MovingFootballGoal::Start() {
    for (const engine::Ref<Enemy>& entry : enemies) {
        Enemy* enemy = entry.Get();
        ::Ragdoll* ragdoll = enemy ? enemy->Ragdoll() : nullptr;
        // A defender without a ragdoll triggers nothing himself, but he is still frozen and turned
        // when another one falls.
        if (ragdoll) {
            ragdollConnections +=
                ragdoll->OnRagdollEnable.Subscribe([this, enemy] { HandleRagdollEnable(*enemy); });
        }
    }
}

void MovingFootballGoal::OnDestroy() {
    ragdollConnections.Clear();
}

void MovingFootballGoal::HandleRagdollEnable(const Enemy& fallen) {
    for (const engine::Ref<MovingObstacle>& entry : allMovingObstacles) {
        if (MovingObstacle* obstacle = entry.Get()) {
            obstacle->StopMove();
        }
    }
    for (const engine::Ref<Enemy>& entry : enemies) {
        Enemy* enemy = entry.Get();
        if (!enemy) {
            continue;
        }
        // This comes before the skip below, so the fallen defender changes controller too. With no
        // controller set, the animations stay as they are.
        if (EnemyAnimation* animation = enemy->EnemyAnimation();
            animation && afterCollisionController.IsSet()) {
            animation->ChangeRuntimeController(afterCollisionController.Build());
        }
        // The falling defender still reads as standing while his ragdoll announces itself; turning
        // him would swing his limp body round the holder, so only the others turn.
        const ::Ragdoll* ragdoll = enemy->Ragdoll();
        if (enemy == &fallen || (ragdoll && ragdoll->InRagdoll())) {
            continue;
        }
        engine::Transform& transform = enemy->GetTransform();
        // Only the yaw is replaced: angles of (10, 35, 0) become (10, 180, 0).
        const engine::Vector3 euler = transform.EulerAngles();
        transform.SetEulerAngles(engine::Vector3(euler.x, 180.0f, euler.z));
    }
}

void MovingFootballGoal::ReadFields(MovingFootballGoal& goal, engine::FieldReader& reader) {
    reader.Read("enemies", goal.enemies);
    reader.Read("allMovingObstacles", goal.allMovingObstacles);
    ControllerAsset::Read(reader, "afterCollisionController", goal.afterCollisionController);
}

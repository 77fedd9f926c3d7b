#include "levels/BallContact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "shell/TagManager.h"

bool BallContact::IsBall(const engine::Collider& other) {
    const engine::Rigidbody* body = other.AttachedRigidbody();
    return body && other.GetGameObject().CompareTag(TagManager::BALL);
}

/*
 * Turns calls on a small tween handle into calls on the current TweenManager, which holds the
 * actual state. Each method looks the manager up anew, so a handle may outlive it: queries then
 * answer false or 0 and the other calls do nothing. Setters return a copy of the handle, so every
 * call in a chain addresses the same tween.
 */
#include "engine/core/Tween.h"

#include "engine/core/TweenManager.h"

namespace engine {

namespace {
// Null while no manager exists, so callers test the result before using it.
TweenManager* Manager() {
    return TweenManager::Instance();
}
}

bool Tween::IsActive() const {
    return Manager() && Manager()->IsActive(*this);
}

bool Tween::IsPlaying() const {
    return Manager() && Manager()->IsPlaying(*this);
}

bool Tween::IsComplete() const {
    return Manager() && Manager()->IsComplete(*this);
}

float Tween::Duration(bool includeLoops) const {
    return Manager() ? Manager()->Duration(*this, includeLoops) : 0.0f;
}

float Tween::Elapsed() const {
    return Manager() ? Manager()->Elapsed(*this) : 0.0f;
}

int Tween::CompletedLoops() const {
    return Manager() ? Manager()->CompletedLoops(*this) : 0;
}

bool Tween::IsSequence() const {
    return Manager() && Manager()->IsSequence(*this);
}

Tween Tween::SetId(const Object& owner) const {
    if (Manager()) {
        // Both identifier forms share one manager call: a non-null owner selects the object
        // identifier, and the string argument is then ignored.
        Manager()->SetId(*this, &owner, {});
    }
    return *this;
}

Tween Tween::SetId(std::string id) const {
    if (Manager()) {
        // The null owner makes the manager store the string. It is moved because the parameter is
        // already this call's own copy.
        Manager()->SetId(*this, nullptr, std::move(id));
    }
    return *this;
}

Tween Tween::SetTarget(const Object& target) const {
    if (Manager()) {
        Manager()->SetTarget(*this, target);
    }
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (Manager()) {
        Manager()->SetEase(*this, ease);
    }
    return *this;
}

Tween Tween::SetEase(const AnimationCurve& curve) const {
    if (Manager()) {
        Manager()->SetEase(*this, curve);
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (Manager()) {
        Manager()->SetDelay(*this, seconds);
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (Manager()) {
        Manager()->SetLoops(*this, loops, type);
    }
    return *this;
}

Tween Tween::SetUpdate(UpdateType type) const {
    if (Manager()) {
        Manager()->SetUpdate(*this, type);
    }
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (Manager()) {
        Manager()->SetRelative(*this, relative);
    }
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (Manager()) {
        Manager()->SetAutoKill(*this, autoKill);
    }
    return *this;
}

Tween Tween::From() const {
    if (Manager()) {
        Manager()->From(*this);
    }
    return *this;
}

Tween Tween::OnStart(std::function<void()> callback) const {
    if (Manager()) {
        // The five callback setters differ only in the slot they name; passing an empty function
        // clears that slot.
        Manager()->SetCallback(*this, TweenManager::Callback::Start, std::move(callback));
    }
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (Manager()) {
        Manager()->SetCallback(*this, TweenManager::Callback::Update, std::move(callback));
    }
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> callback) const {
    if (Manager()) {
        Manager()->SetCallback(*this, TweenManager::Callback::StepComplete, std::move(callback));
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (Manager()) {
        Manager()->SetCallback(*this, TweenManager::Callback::Complete, std::move(callback));
    }
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) const {
    if (Manager()) {
        Manager()->SetCallback(*this, TweenManager::Callback::Kill, std::move(callback));
    }
    return *this;
}

Tween Tween::Append(const Tween& tween) const {
    if (Manager()) {
        // A negative time stands for the sequence's current end: if its items fill 2 seconds, the
        // new tween starts at 2.
        Manager()->Insert(*this, -1.0, false, tween);
    }
    return *this;
}

Tween Tween::Join(const Tween& tween) const {
    if (Manager()) {
        // With the join flag set the manager ignores the 0.0 and uses the start of the last tween
        // or interval added.
        Manager()->Insert(*this, 0.0, true, tween);
    }
    return *this;
}

Tween Tween::Insert(float seconds, const Tween& tween) const {
    if (Manager()) {
        // Negative seconds become 0, because the manager would take a negative time as a request
        // to append; -3 therefore inserts at the very start.
        Manager()->Insert(*this, seconds > 0.0f ? seconds : 0.0, false, tween);
    }
    return *this;
}

Tween Tween::AppendInterval(float seconds) const {
    if (Manager()) {
        // The flag chooses the side: false lengthens the end, true puts the gap first and shifts
        // the existing items.
        Manager()->AddInterval(*this, seconds, false);
    }
    return *this;
}

Tween Tween::PrependInterval(float seconds) const {
    if (Manager()) {
        Manager()->AddInterval(*this, seconds, true);
    }
    return *this;
}

Tween Tween::AppendCallback(std::function<void()> callback) const {
    if (Manager()) {
        // Uses the same negative marker as Append, so the callback sits at the end as it is now,
        // not at the end of items added later.
        Manager()->InsertCallback(*this, -1.0, std::move(callback));
    }
    return *this;
}

Tween Tween::InsertCallback(float seconds, std::function<void()> callback) const {
    if (Manager()) {
        // Clamped to 0 for the same reason as in Insert: a negative time would append.
        Manager()->InsertCallback(*this, seconds > 0.0f ? seconds : 0.0, std::move(callback));
    }
    return *this;
}

void Tween::Kill(bool complete) const {
    if (Manager()) {
        Manager()->Kill(*this, complete);
    }
}

void Tween::Complete() const {
    if (Manager()) {
        Manager()->Complete(*this);
    }
}

void Tween::Pause() const {
    if (Manager()) {
        Manager()->SetPaused(*this, true);
    }
}

void Tween::Play() const {
    if (Manager()) {
        Manager()->SetPaused(*this, false);
    }
}

void Tween::Restart(bool includeDelay) const {
    if (Manager()) {
        Manager()->Restart(*this, includeDelay);
    }
}

void Tween::Goto(float seconds, bool andPlay) const {
    if (Manager()) {
        Manager()->Goto(*this, seconds, andPlay);
    }
}

}

/*
 * Plays a controller's states on an object hierarchy: time moves on, events and transitions follow
 * from it, and the weighted mix of clips is written to transforms and float setters. Advance runs
 * one frame in a fixed order: rebind if the controller version differs, refresh blend weights,
 * move time and queue events, progress the fade, dispatch events, test transitions, apply the
 * pose. The playing list has the newest state at the back, with the state being faded out before
 * it. Event handlers may change the controller or the state in the middle of a frame, so Advance
 * checks both again after dispatching.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

namespace {

// Floor for the divisor in Advance, which would be zero if no weighted child had a clip.
constexpr float MIN_LENGTH = 0.001f;
// Contributions at or below this are skipped, which also keeps ApplyPose from dividing by a
// vanishing total.
constexpr float MIN_WEIGHT = 1e-5f;
// A frame far longer than a clip would otherwise queue thousands of calls of one event.
constexpr int MAX_PASSES_PER_FRAME = 64;

// Depth-first search that excludes the root itself. A child's whole subtree is searched before its
// next sibling, so with duplicate names a deep match under the first child wins over a direct
// second child.
Transform* FindDescendant(Transform& root, const std::string& part) {
    for (Transform* child : root.Children()) {
        if (child->Owner().Name() == part) {
            return child;
        }
        if (Transform* found = FindDescendant(*child, part)) {
            return found;
        }
    }
    return nullptr;
}

// The first child's clip decides for the whole blend; a state with no children, or with a null
// first clip, counts as one-shot.
bool StateLoops(const AnimatorState& state) {
    return !state.children.empty() && state.children.front().clip && state.children.front().clip->Loop();
}

const char* KindName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

}

// Raising the generation lets DispatchEvents and Advance notice a swap made inside an event
// handler. The old bound list is left in place on purpose, because BindParts takes the rest poses
// from it.
void Animator::SetController(std::shared_ptr<AnimatorController> value) {
    controller = std::move(value);
    ++controllerGeneration;
    reported.clear();
    bindingVersion = 0;
    ResetState();
}

void Animator::ResetState() {
    values.clear();
    playing.clear();
    pendingEvents.clear();
    fading = false;
    fadeElapsed = 0.0f;
    fadeDuration = 0.0f;
    if (!controller) {
        return;
    }
    // One value per parameter in the controller's order, so an index from FindParameter also
    // addresses values.
    for (const auto& parameter : controller->Parameters()) {
        values.push_back({parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool});
    }
    if (!controller->States().empty()) {
        Playing start;
        start.state = controller->DefaultState();
        playing.push_back(std::move(start));
        // Weights are filled in now so that CurrentBlendWeights has an answer before the first
        // Advance.
        UpdateWeights(playing.back());
    }
}

void Animator::Play(const std::string& state, float normalizedTime) {
    CrossFade(state, 0.0f, normalizedTime);
}

// Goes through StartTransition with a transition that has no conditions, so no trigger is
// consumed. An unknown state is logged and playback stays as it was.
void Animator::CrossFade(const std::string& state, float duration, float normalizedTime) {
    const int index = controller ? controller->FindState(state) : -1;
    if (index < 0) {
        Log::Error("Animator on '{}': no state '{}' to play", Name(), state);
        return;
    }
    AnimatorTransition jump;
    jump.destination = index;
    jump.duration = duration;
    jump.offset = normalizedTime;
    if (fading) {
        // The fade already running is cut short so that at most two states ever mix.
        playing.erase(playing.begin(), playing.end() - 1);
        // The incoming state takes full weight whatever the fade had reached, for example from 0.3
        // straight to 1, and then becomes the state that is faded out.
        playing.back().weight = 1.0f;
        fading = false;
    }
    StartTransition(jump);
}

// Returns an index valid for both the controller's parameters and values, or -1, on which setters
// do nothing and getters return zero or false. A type mismatch counts as missing, since each type
// reads its own member of the value. The reported set limits the log to one line per name.
int Animator::ParameterSlot(const std::string& parameter, AnimatorParameterType type) const {
    if (!controller) {
        if (reported.insert("#nocontroller").second) {
            Log::Error("Animator on '{}': parameter '{}' used without a controller", Name(), parameter);
        }
        return -1;
    }
    const int index = controller->FindParameter(parameter);
    if (index < 0 || controller->Parameters()[static_cast<std::size_t>(index)].type != type) {
        if (reported.insert(parameter).second) {
            Log::Error("Animator on '{}': controller '{}' has no {} parameter '{}'", Name(),
                       controller->Name(), KindName(type), parameter);
        }
        return -1;
    }
    return index;
}

void Animator::SetFloat(const std::string& parameter, float value) {
    if (const int i = ParameterSlot(parameter, AnimatorParameterType::Float); i >= 0) {
        values[static_cast<std::size_t>(i)].f = value;
    }
}

float Animator::GetFloat(const std::string& parameter) const {
    const int i = ParameterSlot(parameter, AnimatorParameterType::Float);
    return i >= 0 ? values[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(const std::string& parameter, int value) {
    if (const int i = ParameterSlot(parameter, AnimatorParameterType::Int); i >= 0) {
        values[static_cast<std::size_t>(i)].i = value;
    }
}

int Animator::GetInteger(const std::string& parameter) const {
    const int i = ParameterSlot(parameter, AnimatorParameterType::Int);
    return i >= 0 ? values[static_cast<std::size_t>(i)].i : 0;
}

void Animator::SetBool(const std::string& parameter, bool value) {
    if (const int i = ParameterSlot(parameter, AnimatorParameterType::Bool); i >= 0) {
        values[static_cast<std::size_t>(i)].b = value;
    }
}

bool Animator::GetBool(const std::string& parameter) const {
    const int i = ParameterSlot(parameter, AnimatorParameterType::Bool);
    return i >= 0 && values[static_cast<std::size_t>(i)].b;
}

// Shares the b member with Bool parameters. The flag stays up until a transition that lists the
// trigger in its conditions starts, or until ResetTrigger or ResetState clears it.
void Animator::SetTrigger(const std::string& parameter) {
    if (const int i = ParameterSlot(parameter, AnimatorParameterType::Trigger); i >= 0) {
        values[static_cast<std::size_t>(i)].b = true;
    }
}

void Animator::ResetTrigger(const std::string& parameter) {
    if (const int i = ParameterSlot(parameter, AnimatorParameterType::Trigger); i >= 0) {
        values[static_cast<std::size_t>(i)].b = false;
    }
}

bool Animator::IsTriggerSet(const std::string& parameter) const {
    const int i = ParameterSlot(parameter, AnimatorParameterType::Trigger);
    return i >= 0 && values[static_cast<std::size_t>(i)].b;
}

// BindParts caches the setters it gets from the resolver, so the version is zeroed to mark that
// cache as stale.
void Animator::SetPropertyResolver(PropertyResolver resolver) {
    propertyResolver = std::move(resolver);
    bindingVersion = 0;
}

// The back of the list is the newest state, so during a fade this and the getters below describe
// the destination, not the state being left.
int Animator::CurrentState() const {
    return playing.empty() ? -1 : playing.back().state;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return playing.empty() ? none : controller->States()[static_cast<std::size_t>(playing.back().state)].name;
}

float Animator::CurrentNormalizedTime() const {
    return playing.empty() ? 0.0f : playing.back().normalizedTime;
}

const std::vector<float>& Animator::CurrentBlendWeights() const {
    static const std::vector<float> none;
    return playing.empty() ? none : playing.back().weights;
}

void Animator::Update() {
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// Rebuilds bound in the order of the controller's bindings, because the channel maps used in
// ApplyPose index into it. A part or property that can't be resolved still keeps its slot, so
// later indices don't shift.
void Animator::BindParts() {
    const auto& keys = controller->Bindings();
    std::vector<Bound> previous = std::move(bound);
    bound.clear();
    bound.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const AnimatorBinding& key = keys[i];
        Bound& b = bound[i];
        b.property = key.property;
        if (key.property == ClipProperty::Float) {
            if (propertyResolver) {
                b.setter = propertyResolver(key.part, key.name);
            }
            if (!b.setter && reported.insert("#float/" + key.part + "/" + key.name).second) {
                Log::Error("Animator on '{}': no float property '{}' on part '{}'", Name(), key.name,
                           key.part);
            }
            continue;
        }
        Transform* part = nullptr;
        if (key.part.empty()) {
            part = &GetTransform();
        } else if (key.part.find('/') != std::string::npos) {
            part = GetTransform().Find(key.part);
        } else {
            part = FindDescendant(GetTransform(), key.part);
        }
        if (!part) {
            if (reported.insert("#part/" + key.part).second) {
                Log::Error("Animator on '{}': part '{}' not found", Name(), key.part);
            }
            continue;
        }
        b.object = &part->Owner();
        bool kept = false;
        // The rest pose is what the part looked like before any controller moved it, so a
        // replaced controller blends towards the same pose as the first.
        for (const Bound& old : previous) {
            // The property has to match too, because rest holds a scale for LocalScale bindings
            // and a position for the others.
            if (old.object.Get() == &part->Owner() && old.property == key.property) {
                b.rest = old.rest;
                b.restRotation = old.restRotation;
                kept = true;
                break;
            }
        }
        if (!kept) {
            // Read before this controller writes anything to the part: both Advance and ApplyPose
            // bind before they set a transform.
            b.rest = key.property == ClipProperty::LocalScale ? part->LocalScale() : part->LocalPosition();
            b.restRotation = part->LocalRotation();
        }
    }
    bindingVersion = controller->Version();
}

// Lets a blend be driven by a parameter of any type: Bool and Trigger read as 1 or 0. A missing
// parameter gives 0 without a log entry, unlike ParameterSlot.
float Animator::ParameterAsFloat(const std::string& parameter) const {
    const int index = controller->FindParameter(parameter);
    if (index < 0) {
        return 0.0f;
    }
    const Value& v = values[static_cast<std::size_t>(index)];
    switch (controller->Parameters()[static_cast<std::size_t>(index)].type) {
    case AnimatorParameterType::Float:
        return v.f;
    case AnimatorParameterType::Int:
        return static_cast<float>(v.i);
    default:
        return v.b ? 1.0f : 0.0f;
    }
}

// Runs for each playing state every frame, so a state that is fading out still follows its blend
// parameters.
void Animator::UpdateWeights(Playing& p) const {
    const AnimatorState& state = controller->States()[static_cast<std::size_t>(p.state)];
    if (state.type == BlendType::Clip) {
        p.weights.assign(state.children.size(), 1.0f);
        return;
    }
    const float x = ParameterAsFloat(state.parameterX);
    const float y = state.type == BlendType::Blend1D ? 0.0f : ParameterAsFloat(state.parameterY);
    BlendWeights(state, x, y, p.weights);
}

// Fills out with one weight per child, in child order. The children need no sorting in any blend
// type.
void Animator::BlendWeights(const AnimatorState& state, float x, float y, std::vector<float>& out) {
    const auto& children = state.children;
    const std::size_t n = children.size();
    out.assign(n, 0.0f);
    if (n == 0) {
        return;
    }
    if (n == 1 || state.type == BlendType::Clip) {
        out.assign(n, 1.0f / static_cast<float>(n));
        return;
    }
    if (state.type == BlendType::Blend1D) {
        // Finds the highest threshold at or below x and the lowest one above it. With thresholds
        // 0, 2 and 6 and x = 3, lower is 2 and upper is 6, t is 0.25, and the weights are 0, 0.75
        // and 0.25. Of equal thresholds the first child is used.
        int lower = -1;
        int upper = -1;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = children[i].threshold;
            if (t <= x && (lower < 0 || t > children[static_cast<std::size_t>(lower)].threshold)) {
                lower = static_cast<int>(i);
            }
            if (t > x && (upper < 0 || t < children[static_cast<std::size_t>(upper)].threshold)) {
                upper = static_cast<int>(i);
            }
        }
        // With x below the lowest threshold, or at or above the highest, one side is missing and
        // the end child takes everything.
        if (lower < 0 || upper < 0) {
            out[static_cast<std::size_t>(lower < 0 ? upper : lower)] = 1.0f;
            return;
        }
        const float lo = children[static_cast<std::size_t>(lower)].threshold;
        const float hi = children[static_cast<std::size_t>(upper)].threshold;
        // The divisor is positive, since lo is at most x and hi is above it.
        const float t = (x - lo) / (hi - lo);
        out[static_cast<std::size_t>(lower)] = 1.0f - t;
        out[static_cast<std::size_t>(upper)] = t;
        return;
    }
    const Vector2 p(x, y);
    if (state.type == BlendType::FreeformCartesian2D) {
        float total = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            // Each child starts at 1 and is limited by every other child: the weight falls
            // linearly from 1 at its own position to 0 at the other's, and the smallest result
            // counts. For children at (0,0), (1,0) and (0,1) and input (0.25, 0.5) this gives 0.5,
            // 0.25 and 0.5, normalized to 0.4, 0.2 and 0.4.
            float w = 1.0f;
            const Vector2 pi = children[i].position;
            for (std::size_t j = 0; j < n && w > 0.0f; ++j) {
                if (j == i) {
                    continue;
                }
                const Vector2 pij = children[j].position - pi;
                const float l2 = glm::dot(pij, pij);
                // Children at the same position don't limit each other; the division below would
                // have a zero divisor.
                if (l2 < 1e-10f) {
                    continue;
                }
                w = std::fmin(w, Clamp01(1.0f - glm::dot(p - pi, pij) / l2));
            }
            out[i] = w;
            total += w;
        }
        if (total > 0.0f) {
            for (float& w : out) {
                w /= total;
            }
        }
        return;
    }
    // Simple directional: the centre child fills what the two enclosing directions leave.
    int centre = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (glm::dot(children[i].position, children[i].position) < 1e-10f) {
            centre = static_cast<int>(i);
            break;
        }
    }
    const float length = glm::length(p);
    // An input at the origin has no direction, so the centre child takes all, or the first child
    // if there is no centre.
    if (length < 1e-5f) {
        out[static_cast<std::size_t>(centre >= 0 ? centre : 0)] = 1.0f;
        return;
    }
    const float angle = std::atan2(p.y, p.x);
    constexpr float PI = 3.14159265358979f;
    int a = -1;
    int b = -1;
    float bestA = -10.0f;
    float bestB = 10.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<int>(i) == centre) {
            continue;
        }
        // Signed angle from the input to the child, wrapped into (-PI, PI]. The closest child at
        // or clockwise of the input becomes a, the closest counterclockwise becomes b. For an
        // input at 30 degrees and children at 0 and 90, d is -30 for a and 60 for b.
        float d = std::atan2(children[i].position.y, children[i].position.x) - angle;
        while (d > PI) {
            d -= 2.0f * PI;
        }
        while (d <= -PI) {
            d += 2.0f * PI;
        }
        if (d <= 0.0f && d > bestA) {
            bestA = d;
            a = static_cast<int>(i);
        }
        if (d > 0.0f && d < bestB) {
            bestB = d;
            b = static_cast<int>(i);
        }
    }
    // If all directions lie on one side, both indices name the same child, which the
    // single-direction branch below handles.
    if (a < 0) {
        a = b;
    }
    if (b < 0) {
        b = a;
    }
    const Vector2 A = children[static_cast<std::size_t>(a)].position;
    const Vector2 B = children[static_cast<std::size_t>(b)].position;
    float wa = 0.0f;
    float wb = 0.0f;
    const float det = A.x * B.y - A.y * B.x;
    if (a == b || std::fabs(det) < 1e-6f || bestB - bestA >= PI) {
        // No pair encloses the input within half a turn: use the closest direction alone.
        const int best = (a == b || -bestA <= bestB) ? a : b;
        const Vector2 C = children[static_cast<std::size_t>(best)].position;
        // Projects the input onto the child's direction, as a share of the child's distance: with
        // C at (2, 0) and input (1, 0.5) the weight is 0.5. An input pointing away gives 0.
        const float w = std::fmax(0.0f, glm::dot(p, C) / glm::dot(C, C));
        if (best == a) {
            wa = w;
        } else {
            wb = w;
        }
    } else {
        // Solves p = wa * A + wb * B by Cramer's rule. With A = (1, 0), B = (0, 1) and p = (0.3,
        // 0.5), wa is 0.3 and wb is 0.5, which leaves 0.2 for a centre child.
        wa = std::fmax(0.0f, (p.x * B.y - p.y * B.x) / det);
        wb = std::fmax(0.0f, (A.x * p.y - A.y * p.x) / det);
    }
    float sum = wa + wb;
    // An input beyond the children is scaled back to a sum of 1. Without a centre child a smaller
    // sum is scaled up as well, since nothing else could take the remainder: 0.3 and 0.5 become
    // 0.375 and 0.625.
    if (sum > 1.0f || (centre < 0 && sum > 0.0f)) {
        wa /= sum;
        wb /= sum;
        sum = 1.0f;
    }
    // Added rather than assigned, because a and b can be the same child and the zero wb would then
    // overwrite wa.
    out[static_cast<std::size_t>(a)] += wa;
    out[static_cast<std::size_t>(b)] += wb;
    if (centre >= 0) {
        out[static_cast<std::size_t>(centre)] += 1.0f - sum;
    }
}

// Weighted sum of the clip lengths, so blended clips run in step on one normalized time line: 1 s
// at 0.25 and 2 s at 0.75 give 1.75 s. A state without children counts as 1 s long, so its time
// still moves and exit times can be reached.
float Animator::MotionLength(const Playing& p) const {
    const AnimatorState& state = controller->States()[static_cast<std::size_t>(p.state)];
    if (state.children.empty()) {
        return 1.0f;
    }
    float length = 0.0f;
    for (std::size_t i = 0; i < state.children.size(); ++i) {
        const float w = i < p.weights.size() ? p.weights[i] : 0.0f;
        if (state.children[i].clip) {
            length += w * state.children[i].clip->Length();
        }
    }
    return length < MIN_LENGTH ? MIN_LENGTH : length;
}

// Only queues the calls. Handlers may change the playing list, so they must not run while Advance
// is iterating over it.
void Animator::CollectEvents(const Playing& p) {
    const AnimatorState& state = controller->States()[static_cast<std::size_t>(p.state)];
    // Children of a blend share the time line; only the heaviest one speaks, so a blend of clips
    // carrying the same event does not call it twice.
    int chosen = -1;
    float best = 0.0f;
    for (std::size_t i = 0; i < state.children.size() && i < p.weights.size(); ++i) {
        if (state.children[i].clip && p.weights[i] > best) {
            best = p.weights[i];
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) {
        return;
    }
    const AnimationClip& clip = *state.children[static_cast<std::size_t>(chosen)].clip;
    if (clip.Events().empty()) {
        return;
    }
    const float a = p.previousTime;
    const float b = p.normalizedTime;
    // The range excludes its start and includes its end, so an event exactly on a frame boundary
    // is passed once. While fresh is set the start counts too, otherwise an event at the entry
    // time would be lost.
    auto passed = [&](float x) { return (x > a || (p.fresh && x >= a)) && x <= b; };
    if (clip.Loop()) {
        // Tests the event in each pass the step touches. For a 2 s clip with an event at 0.5 s and
        // a step from 0.9 to 1.3, pass 0 puts it at 0.25, outside the range, and pass 1 at 1.25,
        // inside it, so it is queued once.
        const int first = static_cast<int>(std::floor(a));
        int last = static_cast<int>(std::floor(b));
        if (last - first > MAX_PASSES_PER_FRAME) {
            last = first + MAX_PASSES_PER_FRAME;
        }
        for (int k = first; k <= last; ++k) {
            for (const ClipEvent& e : clip.Events()) {
                if (passed(static_cast<float>(k) + e.time / clip.Length())) {
                    pendingEvents.push_back({e.function});
                }
            }
        }
        return;
    }
    for (const ClipEvent& e : clip.Events()) {
        if (passed(e.time / clip.Length())) {
            pendingEvents.push_back({e.function});
        }
    }
}

void Animator::DispatchEvents() {
    if (pendingEvents.empty()) {
        return;
    }
    // The queue is moved into a local list, so a handler that calls ResetState, which clears
    // pendingEvents, can't disturb this loop.
    std::vector<PendingEvent> events = std::move(pendingEvents);
    pendingEvents.clear();
    const unsigned startGeneration = controllerGeneration;
    for (const PendingEvent& e : events) {
        // Looked up again for each event, as the handlers of the previous one may have added or
        // removed receivers.
        const auto receivers = GetGameObject().GetComponents<AnimationEventReceiver>();
        if (receivers.empty() && reported.insert("#event/" + e.function).second) {
            Log::Error("Animator on '{}': clip event '{}' has no receiver", Name(), e.function);
        }
        for (AnimationEventReceiver* receiver : receivers) {
            receiver->OnAnimationEvent(e.function);
            // After SetController the remaining events belong to the replaced controller and are
            // dropped. A Play or CrossFade doesn't raise the generation, so the rest of the events
            // still go out.
            if (startGeneration != controllerGeneration) {
                return;
            }
        }
    }
}

// All conditions must hold, together with the exit time if there is one; a transition with neither
// is never taken. This only tests: triggers are cleared in StartTransition. The playing list must
// not be empty.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    if (transition.conditions.empty() && !transition.hasExitTime) {
        return false;
    }
    if (transition.hasExitTime) {
        const Playing& current = playing.back();
        const AnimatorState& state = controller->States()[static_cast<std::size_t>(current.state)];
        const float now = current.normalizedTime;
        bool reached = false;
        // For one-shot states, and for exit times of 1 or more, the time counts from state entry,
        // so 2.5 means two and a half passes. Otherwise it is a point within each pass of the
        // loop.
        if (!StateLoops(state) || transition.exitTime >= 1.0f) {
            reached = now >= transition.exitTime;
        } else {
            const float fraction = now - std::floor(now);
            // The second test catches a step that wrapped past the exit point: with exit time 0.9
            // and a step from 0.85 to 1.05 the fraction is only 0.05, but the pass number went up.
            reached = fraction >= transition.exitTime || std::floor(now) > std::floor(current.previousTime);
        }
        if (!reached) {
            return false;
        }
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        const int index = controller->FindParameter(condition.parameter);
        if (index < 0) {
            return false;
        }
        const auto type = controller->Parameters()[static_cast<std::size_t>(index)].type;
        const Value& v = values[static_cast<std::size_t>(index)];
        // Flag modes need a Bool or Trigger and number modes a Float or Int; a condition whose
        // mode doesn't fit the type never holds.
        const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (condition.mode) {
        case ConditionMode::If:
            holds = flag && v.b;
            break;
        case ConditionMode::IfNot:
            holds = flag && !v.b;
            break;
        case ConditionMode::Greater:
            holds = !flag && number > condition.threshold;
            break;
        case ConditionMode::Less:
            holds = !flag && number < condition.threshold;
            break;
        case ConditionMode::Equals:
            holds =
                !flag && (type == AnimatorParameterType::Int ? v.i == static_cast<int>(condition.threshold)
                                                             : Approximately(v.f, condition.threshold));
            break;
        case ConditionMode::NotEqual:
            holds =
                !flag && (type == AnimatorParameterType::Int ? v.i != static_cast<int>(condition.threshold)
                                                             : !Approximately(v.f, condition.threshold));
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// Any-state transitions come before the state's own, each list in order, and the first match wins.
// It returns right after starting one, because current is then out of date.
bool Animator::CheckTransitions() {
    const int current = playing.back().state;
    const int count = static_cast<int>(controller->States().size());
    for (const AnimatorTransition& t : controller->AnyStateTransitions()) {
        if (t.destination < 0 || t.destination >= count) {
            continue;
        }
        // Without this check an any-state transition whose condition stays true would restart its
        // own destination again and again.
        if (t.destination == current && !t.canTransitionToSelf) {
            continue;
        }
        if (ConditionsHold(t)) {
            StartTransition(t);
            return true;
        }
    }
    for (const AnimatorTransition& t : controller->States()[static_cast<std::size_t>(current)].transitions) {
        if (t.destination >= 0 && t.destination < count && ConditionsHold(t)) {
            StartTransition(t);
            return true;
        }
    }
    return false;
}

void Animator::StartTransition(const AnimatorTransition& transition) {
    // Triggers are used up here, when the transition is really taken, so one that was set but not
    // yet matched stays available.
    for (const AnimatorCondition& condition : transition.conditions) {
        const int index = controller->FindParameter(condition.parameter);
        if (index >= 0 && controller->Parameters()[static_cast<std::size_t>(index)].type ==
                              AnimatorParameterType::Trigger) {
            values[static_cast<std::size_t>(index)].b = false;
        }
    }
    Playing next;
    next.state = transition.destination;
    next.normalizedTime = transition.offset;
    // Both times start at the offset, so events before it don't count as passed.
    next.previousTime = transition.offset;
    UpdateWeights(next);
    if (transition.duration <= 0.0f) {
        // The state left at once still shows the frame it reached (the last frame of a one-shot
        // clip), which matters when the destination drives nothing.
        ApplyPose();
        playing.clear();
        next.weight = 1.0f;
        playing.push_back(std::move(next));
        fading = false;
        return;
    }
    for (Playing& p : playing) {
        // The outgoing state fades from the weight it has now, which Advance scales down to zero.
        p.fadeStartWeight = p.weight;
    }
    next.weight = 0.0f;
    playing.push_back(std::move(next));
    fading = true;
    fadeElapsed = 0.0f;
    fadeDuration = transition.duration;
}

void Animator::Advance(float deltaTime) {
    if (!controller || playing.empty()) {
        return;
    }
    if (bindingVersion != controller->Version()) {
        BindParts();
    }
    const float step = deltaTime * speed;
    const unsigned startGeneration = controllerGeneration;
    for (Playing& p : playing) {
        // Must come before the time step, because MotionLength and CollectEvents read these
        // weights.
        UpdateWeights(p);
    }
    // With a zero or negative step, time, events, fades and transitions stand still, but the pose
    // below is still applied with the fresh blend weights.
    if (step > 0.0f) {
        for (Playing& p : playing) {
            const AnimatorState& state = controller->States()[static_cast<std::size_t>(p.state)];
            p.previousTime = p.normalizedTime;
            // Time is counted in passes, not seconds: a step of 0.02 s at state speed 1.5 over a
            // length of 0.6 s adds 0.05. It may grow past 1, as TimeAt wraps or clamps it.
            p.normalizedTime += step * state.speed / MotionLength(p);
            CollectEvents(p);
            p.fresh = false;
        }
        if (fading) {
            // The fade runs on the scaled step, so an animator speed of 2 halves its real
            // duration. The divisor is above zero because StartTransition handles other durations
            // without a fade.
            fadeElapsed += step;
            const float w = Clamp01(fadeElapsed / fadeDuration);
            for (std::size_t i = 0; i + 1 < playing.size(); ++i) {
                playing[i].weight = playing[i].fadeStartWeight * (1.0f - w);
            }
            playing.back().weight = w;
            if (w >= 1.0f) {
                playing.erase(playing.begin(), playing.end() - 1);
                fading = false;
            }
        }
        // Runs before the transition check, so a parameter set by a handler can trigger a
        // transition in the same frame.
        DispatchEvents();
        // No transition is looked for during a fade, nor in a frame where a handler replaced the
        // controller.
        if (startGeneration == controllerGeneration && !fading) {
            CheckTransitions();
        }
    }
    if (!controller || playing.empty()) {
        return;
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    // Play can lead here through StartTransition before the first Advance has bound anything.
    if (bindingVersion != controller->Version()) {
        BindParts();
    }
    // Samples from all states and clips are summed per binding first and written once at the end,
    // so a part shared by several clips gets one blended value.
    for (Bound& b : bound) {
        b.vector = Vector3(0.0f);
        b.rotation = Vector4(0.0f);
        b.weight = 0.0f;
    }
    for (const Playing& p : playing) {
        if (p.weight <= MIN_WEIGHT) {
            continue;
        }
        const AnimatorState& state = controller->States()[static_cast<std::size_t>(p.state)];
        for (std::size_t c = 0; c < state.children.size() && c < p.weights.size(); ++c) {
            const float w = p.weight * p.weights[c];
            const AnimationClip* clip = state.children[c].clip.get();
            if (w <= MIN_WEIGHT || !clip) {
                continue;
            }
            const float seconds = clip->TimeAt(p.normalizedTime);
            const auto& map = controller->ChannelBindings(p.state, static_cast<int>(c));
            const auto& channels = clip->Channels();
            for (std::size_t j = 0; j < channels.size(); ++j) {
                // The map runs parallel to the clip's channels and gives each one's index in
                // bound.
                Bound& b = bound[static_cast<std::size_t>(map[j])];
                if (!b.setter && !b.object.IsValid()) {
                    continue;
                }
                const Vector3 v = clip->Sample(channels[j], seconds);
                if (b.property == ClipProperty::LocalRotation) {
                    const Quaternion q = EulerDegrees(v);
                    Vector4 qv(q.x, q.y, q.z, q.w);
                    // A quaternion and its negative are the same rotation, but summing them with
                    // opposite signs would cancel out, so each sample is turned to the side of the
                    // sum so far.
                    if (b.weight > 0.0f && glm::dot(b.rotation, qv) < 0.0f) {
                        qv = -qv;
                    }
                    b.rotation += w * qv;
                } else {
                    b.vector += w * v;
                }
                b.weight += w;
            }
        }
    }
    for (Bound& b : bound) {
        // A binding that no playing clip drives keeps its present value; it isn't returned to the
        // rest pose.
        if (b.weight <= MIN_WEIGHT) {
            continue;
        }
        if (b.property == ClipProperty::Float) {
            if (b.setter) {
                // Floats have no rest value, so the sum is divided by its weight: a value of 8 at
                // weight 0.25 sums to 2 and is written as 8.
                b.setter(b.vector.x / b.weight);
            }
            continue;
        }
        GameObject* object = b.object.Get();
        if (!object) {
            continue;
        }
        Transform& t = object->GetTransform();
        // The share no clip drives, as when only one of two fading states animates this part; the
        // rest pose fills it. At weight 0.25 with clip value 4 and rest 0, the position becomes 1.
        const float missing = 1.0f - b.weight;
        if (b.property == ClipProperty::LocalRotation) {
            Vector4 q = b.rotation;
            if (missing > 0.0f) {
                Vector4 rest(b.restRotation.x, b.restRotation.y, b.restRotation.z, b.restRotation.w);
                if (glm::dot(q, rest) < 0.0f) {
                    rest = -rest;
                }
                q += missing * rest;
            }
            // Normalizing removes the length of the weighted sum, so rotations need no division by
            // weight.
            q = glm::normalize(q);
            t.SetLocalRotation(Quaternion(q.w, q.x, q.y, q.z));
            continue;
        }
        const Vector3 v = missing > 0.0f ? b.vector + missing * b.rest : b.vector / b.weight;
        if (b.property == ClipProperty::LocalScale) {
            t.SetLocalScale(v);
        } else {
            t.SetLocalPosition(v);
        }
    }
}

}

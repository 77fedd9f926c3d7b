/*
 * Draws a gesture's frame counts for a skill and lays a swipe out as one list of pointer events
 * per frame. The layout in Build must stay in step with Timing::ReleaseFrame, which BotPlayer uses
 * to time the kick before the swipe is planned.
 */
#include "bot/SwipeGesture.h"

#include "bot/BotRandom.h"

#include <algorithm>

SwipeGesture::Timing SwipeGesture::Timing::Draw(BotSkill skill) {
    const BotSkillProfile& profile = BotSkillProfile::Of(skill);
    Timing timing;
    // Reaction is drawn before drag; swapping the two would change the gestures a given seed
    // produces.
    timing.reactionFrames =
        BotRandom::Stream().RangeInclusive(profile.reactionFramesMin, profile.reactionFramesMax);
    timing.holdFrames = profile.holdFrames;
    timing.dragFrames =
        std::max(1, BotRandom::Stream().RangeInclusive(profile.dragFramesMin, profile.dragFramesMax));
    return timing;
}

SwipeGesture SwipeGesture::Build(const Swipe& swipe, BotSkill skill, float dragThreshold) {
    return Build(swipe, Timing::Draw(skill), dragThreshold);
}

SwipeGesture SwipeGesture::Build(const Swipe& swipe, const Timing& timing, float dragThreshold) {
    SwipeGesture gesture;
    gesture.frames.resize(static_cast<std::size_t>(std::max(0, timing.reactionFrames)));

    const engine::Vector2 along = swipe.end - swipe.begin;
    const float length = glm::length(along);
    // A zero-length swipe has no direction, so straight up stands in and the division by zero is
    // avoided.
    const engine::Vector2 direction = length > 0.0f ? along / length : engine::Vector2(0.0f, 1.0f);
    // The finger lands just behind the begin point; its first move crosses the drag threshold there.
    const engine::Vector2 press = swipe.begin - direction * (dragThreshold + 1.0f);
    gesture.frames.push_back({{PointerStep::Kind::Down, press}});
    for (int i = 0; i < timing.holdFrames; ++i) {
        gesture.frames.emplace_back();
    }
    gesture.frames.push_back({{PointerStep::Kind::Move, swipe.begin}});

    const int drag = std::max(1, timing.dragFrames);
    for (int i = 1; i <= drag; ++i) {
        // A flick: slow off the mark, fastest in the middle, easing into the lift.
        const float t = static_cast<float>(i) / static_cast<float>(drag);
        const float eased = t * t * (3.0f - 2.0f * t);
        gesture.frames.push_back(
            {{PointerStep::Kind::Move, i == drag ? swipe.end : swipe.begin + along * eased}});
    }
    // With 10 reaction, 2 hold and 8 drag frames, Down is frame 10, the move to begin 13, the drag
    // 14 to 21 and this lift 22, matching ReleaseFrame.
    gesture.frames.push_back({{PointerStep::Kind::Up, swipe.end}});
    return gesture;
}

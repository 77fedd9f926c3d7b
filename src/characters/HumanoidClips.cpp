/*
 * Builds the humanoid's animation clips in code from hand-written poses. A clip function picks a
 * key list, `Make` turns it into a position track for the pelvis and a rotation track for each
 * bone, and a static keeps the result, so later calls share one clip. Left-hand movements are
 * mirrored from right-hand ones, and backward steps are forward cycles played in reverse, so an
 * edit to a source pose reaches the clips derived from it. Looping clips end on the pose they
 * start with; one-shot clips get their events before they are handed out as const.
 */
#include "characters/HumanoidClips.h"

#include "characters/HumanoidRig.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using B = HumanoidBone;

// Angles are Euler degrees in the rig's local frames: a hanging limb swings forward with negative
// x, a knee bends with positive x, an elbow bends the forearm forward with negative x; the left
// limbs go outwards with negative z and the right ones with positive z; a spine or head leans
// forward with positive x and turns right with positive y.
struct Pose {
    // Offset from the standing pelvis height, which `Make` adds. It moves the whole body, whereas
    // the rotation stored for `B::Pelvis` tilts it.
    Vector3 pelvis{0.0f, 0.0f, 0.0f};
    // Zero unless a pose sets it. `Make` writes a key for every bone, so a bone a pose leaves out
    // is held at zero rotation rather than left alone.
    std::array<Vector3, HumanoidRig::BONE_COUNT> rotation{};

    Vector3& operator[](B bone) { return rotation[static_cast<std::size_t>(bone)]; }
    const Vector3& operator[](B bone) const { return rotation[static_cast<std::size_t>(bone)]; }
};

using Keys = std::vector<std::pair<float, Pose>>;

// Base that many poses copy and adjust. Where they assign a whole vector all three angles are
// replaced; where they set `.x` alone the sideways spread given here survives, so a change here
// reaches gaits, dances and the kick.
Pose Stand() {
    Pose p;
    p[B::LeftArm] = {2.0f, 0.0f, -7.0f};
    p[B::RightArm] = {2.0f, 0.0f, 7.0f};
    p[B::LeftElbow] = {-12.0f, 0.0f, 0.0f};
    p[B::RightElbow] = {-12.0f, 0.0f, 0.0f};
    p[B::LeftHips] = {-2.0f, 0.0f, -2.0f};
    p[B::RightHips] = {-2.0f, 0.0f, 2.0f};
    p[B::LeftKnee] = {4.0f, 0.0f, 0.0f};
    p[B::RightKnee] = {4.0f, 0.0f, 0.0f};
    return p;
}

// Reflects a pose across the body's middle plane: the sideways pelvis offset and the y and z
// angles change sign, while x stays. Paired limbs also trade sides, so a right hip of {-8, 0, 17}
// becomes a left hip of {-8, 0, -17}. Pelvis, spine and head are flipped in place.
Pose Mirror(const Pose& p) {
    Pose m;
    m.pelvis = {-p.pelvis.x, p.pelvis.y, p.pelvis.z};
    auto flip = [](const Vector3& r) { return Vector3(r.x, -r.y, -r.z); };
    for (std::size_t i = 0; i < m.rotation.size(); ++i) {
        m.rotation[i] = flip(p.rotation[i]);
    }
    // Reads from `p`, not `m`, so writing the left limb cannot spoil the value the right one
    // needs. A paired bone missing from this list would be flipped without changing sides.
    for (auto [l, r] : {std::pair{B::LeftArm, B::RightArm}, std::pair{B::LeftElbow, B::RightElbow},
                        std::pair{B::LeftHips, B::RightHips}, std::pair{B::LeftKnee, B::RightKnee}}) {
        m[l] = flip(p[r]);
        m[r] = flip(p[l]);
    }
    return m;
}

Keys MirrorKeys(const Keys& keys) {
    Keys out;
    for (const auto& [t, pose] : keys) {
        out.emplace_back(t, Mirror(pose));
    }
    return out;
}

// Walks the list backwards so the new times rise again: with a length of 1.0 the key at 0.25 moves
// to 0.75. `length` has to equal the last key's time, or the result does not start at 0.
Keys Reversed(const Keys& keys, float length) {
    Keys out;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        out.emplace_back(length - it->first, it->second);
    }
    return out;
}

// Expects keys in rising time order that fit within `length`. The clip is returned non-const so
// that callers can still add events to it.
std::shared_ptr<AnimationClip> Make(const std::string& name, float length, bool loop, const Keys& keys) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    std::vector<std::pair<float, Vector3>> values;
    for (const auto& [t, pose] : keys) {
        // The track holds the pelvis's full local position, not an offset, so the standing height
        // is added to every key. Without it the body would sink by that height.
        values.emplace_back(t, Vector3(0.0f, HumanoidRig::PELVIS_HEIGHT, 0.0f) + pose.pelvis);
    }
    clip->SetVectorKeys(HumanoidRig::BoneName(B::Pelvis), ClipProperty::LocalPosition, values);
    for (int bone = 0; bone < HumanoidRig::BONE_COUNT; ++bone) {
        // The buffer is shared by all tracks; without the clear each bone would also receive the
        // keys of the one before it.
        values.clear();
        for (const auto& [t, pose] : keys) {
            values.emplace_back(t, pose.rotation[static_cast<std::size_t>(bone)]);
        }
        clip->SetVectorKeys(HumanoidRig::BoneName(static_cast<B>(bone)), ClipProperty::LocalRotation, values);
    }
    return clip;
}

// `bob` and `sway` are pelvis offsets in the rig's length units, the other members are degrees.
// The constants below fill them by position, so the order of the members matters.
struct Gait {
    float hip;
    float kneeContact;
    float kneePass;
    float trailKnee;
    float arm;
    float elbow;
    float lean;
    float bob;
    float sway;
    float twist;
};

// Two steps starting with the left heel down in front: contact, passing, mirrored contact,
// mirrored passing. The body is lowest at contact and highest as the free leg passes.
Keys Cycle(const Gait& g, float period, float start = 0.0f) {
    // Opposite arm and leg swing together. With WALK the left hip goes forward to -24 and the
    // right one back to 24 * 0.8 = 19.2, while the right arm goes forward to -22 and the left one
    // back to 17.6.
    Pose contact = Stand();
    contact[B::LeftHips].x = -g.hip;
    contact[B::LeftKnee].x = g.kneeContact;
    contact[B::RightHips].x = g.hip * 0.8f;
    contact[B::RightKnee].x = g.trailKnee;
    contact[B::RightArm].x = -g.arm;
    contact[B::LeftArm].x = g.arm * 0.8f;
    contact[B::RightElbow].x = -g.elbow * 1.3f;
    contact[B::LeftElbow].x = -g.elbow;
    // The turns of spine, pelvis and head cancel out: for WALK, -7 + 4.2 + 2.8 = 0. Shoulders and
    // hips counter-turn while the head keeps facing ahead, so the factors 0.6 and 0.4 belong
    // together.
    contact[B::MiddleSpine] = {g.lean, -g.twist, 0.0f};
    contact[B::Pelvis] = {0.0f, g.twist * 0.6f, 0.0f};
    contact[B::Head] = {-g.lean * 0.5f, g.twist * 0.4f, 0.0f};
    contact.pelvis = {0.0f, -g.bob, 0.0f};

    // The left leg carries the body nearly straight while the right one swings through bent: with
    // WALK its hip is at -9.6 and its knee at 48. The mirrored copy sways the pelvis to the other
    // side.
    Pose passing = Stand();
    passing[B::LeftHips].x = 4.0f;
    passing[B::LeftKnee].x = 6.0f;
    passing[B::RightHips].x = -g.hip * 0.4f;
    passing[B::RightKnee].x = g.kneePass;
    passing[B::RightArm].x = -g.arm * 0.1f;
    passing[B::LeftArm].x = g.arm * 0.1f;
    passing[B::RightElbow].x = -g.elbow;
    passing[B::LeftElbow].x = -g.elbow;
    passing[B::MiddleSpine] = {g.lean, 0.0f, 2.0f};
    passing[B::Pelvis] = {0.0f, 0.0f, -3.0f};
    passing[B::Head] = {-g.lean * 0.5f, 0.0f, 0.0f};
    passing.pelvis = {-g.sway, g.bob, 0.0f};

    // A start of 0.1 and a period of 0.48 give keys at 0.1, 0.22, 0.34, 0.46 and 0.58. The last
    // repeats the first, so a loop closes without a jump.
    return {{start, contact},
            {start + period * 0.25f, passing},
            {start + period * 0.5f, Mirror(contact)},
            {start + period * 0.75f, Mirror(passing)},
            {start + period, contact}};
}

constexpr Gait WALK{24.0f, 6.0f, 48.0f, 14.0f, 22.0f, 18.0f, 4.0f, 0.022f, 0.02f, 7.0f};
constexpr Gait RUN{40.0f, 22.0f, 100.0f, 45.0f, 45.0f, 85.0f, 14.0f, 0.045f, 0.015f, 11.0f};
constexpr Gait BACKPEDAL{30.0f, 16.0f, 80.0f, 30.0f, 30.0f, 75.0f, 8.0f, 0.04f, 0.012f, 6.0f};

// The right leg reaches out, both feet stand wide with the pelvis lowest, then the left leg closes
// up. The times are written for a clip of 1.0, which `WalkRight` and the mirrored `WalkLeft` both
// use.
Keys StrafeRight() {
    Pose together = Stand();
    together[B::MiddleSpine] = {2.0f, 0.0f, -2.0f};
    together[B::LeftHips] = {-2.0f, 0.0f, -3.0f};
    together[B::RightHips] = {-2.0f, 0.0f, 3.0f};

    Pose reach = together;
    reach[B::RightHips] = {-8.0f, 0.0f, 17.0f};
    reach[B::RightKnee] = {24.0f, 0.0f, 0.0f};
    reach[B::LeftHips] = {-2.0f, 0.0f, -3.0f};
    reach[B::RightArm] = {0.0f, 0.0f, 18.0f};
    reach[B::LeftArm] = {4.0f, 0.0f, -12.0f};
    reach[B::Pelvis] = {0.0f, 0.0f, 3.0f};
    reach.pelvis = {-0.012f, 0.012f, 0.0f};

    Pose wide = together;
    wide[B::LeftHips] = {-3.0f, 0.0f, -10.0f};
    wide[B::RightHips] = {-3.0f, 0.0f, 10.0f};
    wide[B::LeftKnee] = {9.0f, 0.0f, 0.0f};
    wide[B::RightKnee] = {9.0f, 0.0f, 0.0f};
    wide[B::RightArm] = {2.0f, 0.0f, 12.0f};
    wide[B::LeftArm] = {2.0f, 0.0f, -12.0f};
    wide.pelvis = {0.0f, -0.028f, 0.0f};

    Pose follow = together;
    follow[B::LeftHips] = {-8.0f, 0.0f, -4.0f};
    follow[B::LeftKnee] = {26.0f, 0.0f, 0.0f};
    follow[B::RightHips] = {-2.0f, 0.0f, 6.0f};
    follow[B::RightArm] = {2.0f, 0.0f, 9.0f};
    follow[B::LeftArm] = {2.0f, 0.0f, -9.0f};
    follow[B::Pelvis] = {0.0f, 0.0f, -3.0f};
    follow.pelvis = {0.012f, 0.012f, 0.0f};

    return {{0.0f, together}, {0.25f, reach}, {0.5f, wide}, {0.75f, follow}, {1.0f, together}};
}

// Starts from an all-zero pose, not from `Stand`, so nothing of the relaxed stance carries over.
// `width` is the outward angle of each hip. The head tilts back 24 degrees against a spine leaning
// 28 forward, which keeps the gaze close to level.
Pose KeeperCrouch(float width) {
    Pose k;
    k.pelvis = {0.0f, -0.13f, 0.0f};
    k[B::LeftHips] = {-38.0f, 0.0f, -width};
    k[B::RightHips] = {-38.0f, 0.0f, width};
    k[B::LeftKnee] = {62.0f, 0.0f, 0.0f};
    k[B::RightKnee] = {62.0f, 0.0f, 0.0f};
    k[B::MiddleSpine] = {28.0f, 0.0f, 0.0f};
    k[B::Head] = {-24.0f, 0.0f, 0.0f};
    k[B::LeftArm] = {-35.0f, 0.0f, -48.0f};
    k[B::RightArm] = {-35.0f, 0.0f, 48.0f};
    k[B::LeftElbow] = {-25.0f, 0.0f, 0.0f};
    k[B::RightElbow] = {-25.0f, 0.0f, 0.0f};
    return k;
}

// `lift` and `follow` copy `start` and inherit its sideways lean of -4. `wide` is a new crouch
// with a broader stance, so it has to set that lean again or the trunk would straighten at every
// stride.
Keys ShuffleRight() {
    Pose start = KeeperCrouch(16.0f);
    start[B::MiddleSpine].z = -4.0f;
    Pose lift = start;
    lift[B::RightHips] = {-42.0f, 0.0f, 27.0f};
    lift[B::RightKnee].x = 76.0f;
    lift[B::LeftHips] = {-36.0f, 0.0f, -12.0f};
    lift.pelvis.y = -0.115f;
    lift[B::RightArm].z = 54.0f;
    Pose wide = KeeperCrouch(21.0f);
    wide[B::MiddleSpine].z = -4.0f;
    wide.pelvis.y = -0.155f;
    wide[B::LeftKnee].x = 68.0f;
    wide[B::RightKnee].x = 68.0f;
    Pose follow = start;
    follow[B::LeftHips] = {-42.0f, 0.0f, -6.0f};
    follow[B::LeftKnee].x = 78.0f;
    follow[B::RightHips] = {-36.0f, 0.0f, 14.0f};
    follow.pelvis.y = -0.115f;
    follow[B::LeftArm].z = -54.0f;
    return {{0.0f, start}, {0.125f, lift}, {0.25f, wide}, {0.375f, follow}, {0.5f, start}};
}

// `dip` is how much further the pelvis sinks, and the joints bend in proportion. For 0.02 the
// pelvis goes to -0.055, the hips to -11.2, the knees to 18.4 and the spine to 7.2. The factors
// need tuning together, or the feet drift from the ground.
Pose KickerStance(float dip) {
    Pose r = Stand();
    r.pelvis = {0.0f, -0.035f - dip, 0.0f};
    r[B::LeftHips] = {-10.0f - dip * 60.0f, 0.0f, -4.0f};
    r[B::RightHips] = {-10.0f - dip * 60.0f, 0.0f, 4.0f};
    r[B::LeftKnee].x = 16.0f + dip * 120.0f;
    r[B::RightKnee].x = 16.0f + dip * 120.0f;
    r[B::MiddleSpine] = {6.0f + dip * 60.0f, 0.0f, 0.0f};
    r[B::Head] = {10.0f, 0.0f, 0.0f};
    r[B::LeftArm] = {-8.0f, 0.0f, -12.0f - dip * 60.0f};
    r[B::RightArm] = {-8.0f, 0.0f, 12.0f + dip * 60.0f};
    r[B::LeftElbow].x = -30.0f;
    r[B::RightElbow].x = -30.0f;
    return r;
}

Keys DiscoPoint() {
    Pose up = Stand();
    up[B::RightArm] = {-20.0f, 0.0f, 145.0f};
    up[B::RightElbow] = {-5.0f, 0.0f, 0.0f};
    up[B::LeftArm] = {10.0f, 0.0f, -42.0f};
    up[B::LeftElbow] = {-95.0f, 0.0f, 0.0f};
    up[B::Pelvis] = {0.0f, 0.0f, -5.0f};
    up[B::MiddleSpine] = {0.0f, 0.0f, 6.0f};
    up[B::Head] = {-10.0f, 12.0f, 0.0f};
    up[B::LeftKnee].x = 6.0f;
    up[B::RightKnee].x = 14.0f;
    up.pelvis = {0.04f, -0.015f, 0.0f};
    // Copied from `up`, so the bent left arm is the same in both poses while the right arm swings
    // from high outside to low across the body.
    Pose down = up;
    down[B::RightArm] = {-48.0f, 0.0f, -22.0f};
    down[B::RightElbow] = {-10.0f, 0.0f, 0.0f};
    down[B::Pelvis] = {0.0f, 0.0f, 5.0f};
    down[B::MiddleSpine] = {5.0f, 0.0f, -6.0f};
    down[B::Head] = {10.0f, -10.0f, 0.0f};
    down[B::LeftHips] = {-10.0f, 0.0f, -4.0f};
    down[B::RightHips] = {-10.0f, 0.0f, 4.0f};
    down[B::LeftKnee].x = 18.0f;
    down[B::RightKnee].x = 18.0f;
    down.pelvis = {-0.04f, -0.05f, 0.0f};
    Keys keys{{0.0f, Stand()}};
    // Beats fall every 0.4 from 0.3 to 2.7. Seven of them start and finish on `up`, and the last
    // key leaves 0.5 to return to standing.
    for (int beat = 0; beat < 7; ++beat) {
        keys.emplace_back(0.3f + 0.4f * static_cast<float>(beat), beat % 2 == 0 ? up : down);
    }
    keys.emplace_back(3.2f, Stand());
    return keys;
}

Keys JumpArmsUp() {
    Keys keys{{0.0f, Stand()}};
    for (int hop = 0; hop < 4; ++hop) {
        // Each hop takes 0.6: crouches fall at 0.2, 0.8, 1.4 and 2.0, each followed 0.3 later by
        // its `air` pose. The last `air` key is at 2.3, ahead of the landing at 2.55.
        const float t = 0.2f + 0.6f * static_cast<float>(hop);
        // Added to both arms with the same sign, so they sway to one side together instead of
        // spreading. At 15 the crouch has the arms at -155 and 125 and the air pose at -153 and
        // 183; the sign changes with each hop.
        const float wave = hop % 2 == 0 ? 15.0f : -15.0f;
        Pose crouch = Stand();
        crouch.pelvis = {0.0f, -0.1f, 0.0f};
        crouch[B::LeftHips] = {-32.0f, 0.0f, -6.0f};
        crouch[B::RightHips] = {-32.0f, 0.0f, 6.0f};
        crouch[B::LeftKnee].x = 58.0f;
        crouch[B::RightKnee].x = 58.0f;
        crouch[B::MiddleSpine] = {14.0f, 0.0f, 0.0f};
        crouch[B::Head] = {-6.0f, 0.0f, 0.0f};
        crouch[B::LeftArm] = {-10.0f, 0.0f, -140.0f - wave};
        crouch[B::RightArm] = {-10.0f, 0.0f, 140.0f - wave};
        crouch[B::LeftElbow].x = -30.0f;
        crouch[B::RightElbow].x = -30.0f;
        Pose air = Stand();
        air.pelvis = {0.0f, 0.12f, 0.0f};
        air[B::LeftHips] = {-6.0f, 0.0f, -5.0f};
        air[B::RightHips] = {-6.0f, 0.0f, 5.0f};
        air[B::LeftKnee].x = 14.0f;
        air[B::RightKnee].x = 14.0f;
        air[B::MiddleSpine] = {-6.0f, 0.0f, wave * 0.3f};
        air[B::Head] = {-14.0f, 0.0f, 0.0f};
        air[B::LeftArm] = {-5.0f, 0.0f, -168.0f + wave};
        air[B::RightArm] = {-5.0f, 0.0f, 168.0f + wave};
        air[B::LeftElbow].x = -8.0f;
        air[B::RightElbow].x = -8.0f;
        keys.emplace_back(t, crouch);
        keys.emplace_back(t + 0.3f, air);
    }
    Pose land = Stand();
    land.pelvis = {0.0f, -0.07f, 0.0f};
    land[B::LeftKnee].x = 40.0f;
    land[B::RightKnee].x = 40.0f;
    land[B::LeftHips].x = -24.0f;
    land[B::RightHips].x = -24.0f;
    land[B::MiddleSpine].x = 10.0f;
    land[B::LeftArm] = {-20.0f, 0.0f, -60.0f};
    land[B::RightArm] = {-20.0f, 0.0f, 60.0f};
    keys.emplace_back(2.55f, land);
    keys.emplace_back(2.85f, Stand());
    return keys;
}

// One uneven pose and its mirror image alternate, so the deeper knee bend of 50 changes legs with
// each beat. The spine turns 30 one way while the pelvis turns 14 the other, and the head turns
// back by 18.
Keys Twist() {
    Pose a = Stand();
    a.pelvis = {0.0f, -0.07f, 0.0f};
    a[B::LeftHips] = {-24.0f, 0.0f, -6.0f};
    a[B::RightHips] = {-20.0f, 0.0f, 6.0f};
    a[B::LeftKnee].x = 50.0f;
    a[B::RightKnee].x = 32.0f;
    a[B::Pelvis] = {0.0f, -14.0f, 0.0f};
    a[B::MiddleSpine] = {8.0f, 30.0f, 0.0f};
    a[B::Head] = {0.0f, -18.0f, 0.0f};
    a[B::LeftArm] = {-40.0f, 0.0f, -35.0f};
    a[B::RightArm] = {20.0f, 0.0f, 35.0f};
    a[B::LeftElbow].x = -95.0f;
    a[B::RightElbow].x = -95.0f;
    const Pose b = Mirror(a);
    Keys keys{{0.0f, Stand()}};
    for (int beat = 0; beat < 7; ++beat) {
        keys.emplace_back(0.3f + 0.4f * static_cast<float>(beat), beat % 2 == 0 ? a : b);
    }
    keys.emplace_back(3.2f, Stand());
    return keys;
}

// Runs from the ready stance through the strides, plant, strike and follow-through to an upright
// watching pose. The first key matches the pose at which the `KickerReady` loop begins and ends,
// so the two clips join there.
Keys Kick() {
    Keys keys{{0.0f, KickerStance(0.0f)}};
    // Three strides in place, ending with the left foot reaching out for the plant.
    Keys strides = Cycle(RUN, 0.48f, 0.1f);
    // The strides fill 0.1 to 0.58, after the stance key at 0 and before the plant at 0.72. A
    // longer period would push them past the plant and break the time order.
    keys.insert(keys.end(), strides.begin(), strides.end());

    Pose plant = Stand();
    plant.pelvis = {0.0f, -0.05f, 0.0f};
    plant[B::LeftHips] = {-22.0f, 0.0f, -4.0f};
    plant[B::LeftKnee].x = 18.0f;
    plant[B::RightHips] = {48.0f, 0.0f, 6.0f};
    plant[B::RightKnee].x = 100.0f;
    plant[B::LeftArm] = {-20.0f, 0.0f, -75.0f};
    plant[B::RightArm] = {35.0f, 0.0f, 25.0f};
    plant[B::LeftElbow].x = -30.0f;
    plant[B::RightElbow].x = -30.0f;
    plant[B::MiddleSpine] = {-6.0f, -18.0f, 6.0f};
    plant[B::Pelvis] = {0.0f, -12.0f, 0.0f};
    plant[B::Head] = {14.0f, 12.0f, 0.0f};

    // Each phase copies the one before, so joints not mentioned hold their angle; both elbows stay
    // at -30 from the plant on. The kicking hip swings from 48 through -40 here to -78 in
    // `follow`, while the knee snaps from 100 to 15.
    Pose contact = plant;
    contact.pelvis = {0.0f, -0.04f, 0.0f};
    contact[B::RightHips] = {-40.0f, 0.0f, 2.0f};
    contact[B::RightKnee].x = 15.0f;
    contact[B::LeftHips] = {-10.0f, 0.0f, -4.0f};
    contact[B::LeftKnee].x = 20.0f;
    contact[B::LeftArm] = {-30.0f, 0.0f, -80.0f};
    contact[B::RightArm] = {45.0f, 0.0f, 30.0f};
    contact[B::MiddleSpine] = {8.0f, 8.0f, 2.0f};
    contact[B::Pelvis] = {0.0f, 10.0f, 0.0f};
    contact[B::Head] = {18.0f, 0.0f, 0.0f};

    Pose follow = contact;
    follow.pelvis = {0.0f, 0.025f, 0.0f};
    follow[B::RightHips] = {-78.0f, 0.0f, 0.0f};
    follow[B::RightKnee].x = 10.0f;
    follow[B::LeftHips] = {6.0f, 0.0f, -4.0f};
    follow[B::LeftKnee].x = 8.0f;
    follow[B::MiddleSpine] = {-10.0f, 14.0f, 0.0f};
    follow[B::Pelvis] = {0.0f, 18.0f, 0.0f};
    follow[B::LeftArm] = {10.0f, 0.0f, -60.0f};
    follow[B::RightArm] = {-35.0f, 0.0f, 45.0f};
    follow[B::Head] = {6.0f, 0.0f, 0.0f};

    Pose settle = Stand();
    settle[B::RightHips] = {-30.0f, 0.0f, 4.0f};
    settle[B::RightKnee].x = 32.0f;
    settle[B::MiddleSpine] = {0.0f, 6.0f, 0.0f};
    settle[B::LeftArm] = {0.0f, 0.0f, -25.0f};
    settle[B::RightArm] = {0.0f, 0.0f, 25.0f};

    Pose watch = Stand();
    watch[B::Head] = {-6.0f, 0.0f, 0.0f};
    keys.emplace_back(0.72f, plant);
    // The same constant times the ball event in `RunUpAndKick`, so pose and event stay together
    // when it changes. It has to lie between 0.72 and 1.05 to keep the keys in order.
    keys.emplace_back(HumanoidClips::KICK_HIT_TIME, contact);
    keys.emplace_back(1.05f, follow);
    keys.emplace_back(1.25f, settle);
    // Also the clip's length and the time of its end event, so it has to be later than the 1.25 of
    // `settle`.
    keys.emplace_back(HumanoidClips::KICK_LENGTH, watch);
    return keys;
}

// Shared by the looping and the one-shot idle. Both pass 2.4 as the length, which has to match the
// last key here.
Keys IdleKeys() {
    Pose a = Stand();
    a[B::MiddleSpine] = {2.0f, 0.0f, 0.0f};
    a[B::Head] = {-2.0f, 0.0f, 0.0f};
    Pose look = a;
    look[B::Head] = {-1.0f, 8.0f, 0.0f};
    look.pelvis = {0.012f, -0.006f, 0.0f};
    Pose shift = a;
    // Weight moves onto one leg: the pelvis shifts and tilts by -3, the spine leans 2 the other
    // way, and the left knee loosens to 10.
    shift.pelvis = {0.025f, -0.012f, 0.0f};
    shift[B::MiddleSpine] = {3.0f, 0.0f, 2.0f};
    shift[B::Pelvis] = {0.0f, 0.0f, -3.0f};
    shift[B::LeftHips] = {-3.0f, 0.0f, -3.6f};
    shift[B::RightHips] = {-1.0f, 0.0f, 0.4f};
    shift[B::LeftKnee].x = 10.0f;
    shift[B::LeftArm] = {0.0f, 0.0f, -10.0f};
    shift[B::RightArm] = {4.0f, 0.0f, 6.0f};
    shift[B::LeftElbow].x = -16.0f;
    Pose back = a;
    back[B::Head] = {-1.0f, -7.0f, 0.0f};
    back.pelvis = {-0.008f, -0.004f, 0.0f};
    return {{0.0f, a}, {0.6f, look}, {1.2f, shift}, {1.8f, back}, {2.4f, a}};
}

}

std::shared_ptr<const AnimationClip> HumanoidClips::Idle() {
    static const auto clip = Make("Idle", 2.4f, true, IdleKeys());
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidClips::IdleOnce() {
    // The event is added inside the one-time initialisation, while the clip is still mutable.
    // Added outside it, each call would put another end event on the shared clip.
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto c = Make("IdleOnce", 2.4f, false, IdleKeys());
        c->AddEvent(2.4f, ANIMATION_ENDED);
        return c;
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidClips::WalkForward() {
    static const auto clip = Make("WalkForward", 1.0f, true, Cycle(WALK, 1.0f));
    return clip;
}

// A shorter, slightly backward-leaning walk played in reverse. The adjusted gait counts at the
// first call alone, because the static clip is built once.
std::shared_ptr<const AnimationClip> HumanoidClips::WalkBack() {
    Gait back = WALK;
    back.lean = -2.0f;
    back.hip = 20.0f;
    static const auto clip = Make("WalkBack", 1.0f, true, Reversed(Cycle(back, 1.0f), 1.0f));
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidClips::WalkRight() {
    static const auto clip = Make("WalkRight", 1.0f, true, StrafeRight());
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidClips::WalkLeft() {
    static const auto clip = Make("WalkLeft", 1.0f, true, MirrorKeys(StrafeRight()));
    return clip;
}

// Clips are cached by dance and event name, because the event is part of the clip: callers that
// want different end events get separate clips, and the same pair returns the same one.
std::shared_ptr<const AnimationClip> HumanoidClips::Dance(int index, const std::string& endEvent) {
    static std::map<std::pair<int, std::string>, std::shared_ptr<const AnimationClip>> made;
    // Wraps any index into range. The remainder of a negative number is negative in C++, hence the
    // added count: -1 ends up at DANCE_COUNT - 1.
    const int which = ((index % DANCE_COUNT) + DANCE_COUNT) % DANCE_COUNT;
    auto& slot = made[{which, endEvent}];
    if (!slot) {
        static const std::array<const char*, DANCE_COUNT> NAMES = {"DiscoPoint", "JumpArmsUp", "Twist"};
        const Keys keys = which == 0 ? DiscoPoint() : (which == 1 ? JumpArmsUp() : Twist());
        // Taken from the last key, so clip length and end event follow the dance: 3.2 for
        // "DiscoPoint" and "Twist", 2.85 for "JumpArmsUp".
        const float length = keys.back().first;
        auto clip = Make(NAMES[static_cast<std::size_t>(which)], length, false, keys);
        clip->AddEvent(length, endEvent);
        slot = clip;
    }
    return slot;
}

// Halfway through, the pelvis goes from -0.13 to -0.11 and the arms open from 48 to 53 degrees,
// then both return, which gives a slow breathing motion.
std::shared_ptr<const AnimationClip> HumanoidClips::KeeperReady() {
    Pose low = KeeperCrouch(15.0f);
    low.pelvis.y = -0.11f;
    low[B::LeftArm].z = -53.0f;
    low[B::RightArm].z = 53.0f;
    static const auto clip = Make("KeeperReady", 1.2f, true,
                                  {{0.0f, KeeperCrouch(15.0f)}, {0.6f, low}, {1.2f, KeeperCrouch(15.0f)}});
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidClips::KeeperShuffleRight() {
    static const auto clip = Make("KeeperShuffleRight", 0.5f, true, ShuffleRight());
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidClips::KeeperShuffleLeft() {
    static const auto clip = Make("KeeperShuffleLeft", 0.5f, true, MirrorKeys(ShuffleRight()));
    return clip;
}

// The pelvis drifts to -0.01, back to the middle and on to 0.01, with the deepest dip of 0.02 at
// the midpoint. The sideways steps use a dip of 0.01, so the sinking and rising are even.
std::shared_ptr<const AnimationClip> HumanoidClips::KickerReady() {
    Pose left = KickerStance(0.01f);
    left.pelvis.x = -0.01f;
    Pose right = KickerStance(0.01f);
    right.pelvis.x = 0.01f;
    static const auto clip = Make("KickerReady", 1.6f, true,
                                  {{0.0f, KickerStance(0.0f)},
                                   {0.4f, left},
                                   {0.8f, KickerStance(0.02f)},
                                   {1.2f, right},
                                   {1.6f, KickerStance(0.0f)}});
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidClips::RunUpAndKick() {
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto c = Make("RunUpAndKick", KICK_LENGTH, false, Kick());
        c->AddEvent(KICK_HIT_TIME, BALL_HIT);
        c->AddEvent(KICK_LENGTH, RUN_ENDED);
        return c;
    }();
    return clip;
}

// The period, the reversal length and the clip length are the same 0.6 and have to change
// together; with them the passing key at 0.15 moves to 0.45.
std::shared_ptr<const AnimationClip> HumanoidClips::RunBack() {
    static const auto clip = Make("RunBack", 0.6f, true, Reversed(Cycle(BACKPEDAL, 0.6f), 0.6f));
    return clip;
}

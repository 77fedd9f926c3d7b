#pragma once

#include "engine/core/Component.h"

namespace engine {
class FieldReader;
}

/// Spectator stands beside a field stage: stepped rows along both sides of the pitch, from the
/// object's origin for `length` metres along +z, filled with a crowd of coloured blocks, and with
/// `backStand` a third stand across the far end behind the goal. Each stand's steps and crowd are
/// two meshes of their own, on children named "LeftSteps", "LeftCrowd", "RightSteps", "RightCrowd",
/// "BackSteps" and "BackCrowd", so a stand out of the camera's view is culled alone; they are made
/// once for every distinct set of values and shared by all tribunes alike, so the crowds of equal
/// stands are drawn as one instanced batch. Built when created and again when the length changes.
class Tribune : public engine::Component {
public:
    /// Length of the side stands along +z, in metres (at least 1).
    float length = 30.0f;
    /// Distance from the centre line to the front of each side stand, in metres.
    float innerHalfWidth = 9.0f;
    /// Rows of each stand (1 to 12); each row stands higher than the one in front.
    int rows = 4;
    /// Share of the seats taken, 0 to 1.
    float fill = 0.82f;
    /// Seed of the crowd's seating and shirt colours; equal seeds give equal crowds.
    int seed = 11;
    /// Also a stand across the far end, `backOffset` metres behind the end of the side stands.
    bool backStand = false;
    /// See `backStand`.
    float backOffset = 4.0f;

    /// Sets `length` and rebuilds when it changed.
    void SetLength(float value);
    /// Number of spectators in the crowd as built.
    int CrowdCount() const { return crowdCount; }

    /// Reads the template fields "length", "innerHalfWidth", "rows", "fill", "seed", "backStand" and
    /// "backOffset"; values outside their ranges are refused naming the field.
    static void ReadFields(Tribune& tribune, engine::FieldReader& reader);

protected:
    void Awake() override;

private:
    void Build();

    int crowdCount = 0;
    bool built = false;
};

#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class FieldReader;
}

/// Marks a child of a skin template as an accessory worn on the body: when the human is built the
/// child moves onto the rig's attach point or body part named `Point()`, keeping its local transform.
/// With a `Paint()` region its renderers (its own and its children's) take that colour of the side's
/// palette, so a sack or a cape changes with the team.
class SkinAttachment : public engine::Component {
public:
    /// Name of the attach point ("HatPoint", "FloatRingPoint") or body part ("Head", "Pelvis").
    const std::string& Point() const { return point; }
    void SetPoint(std::string value) { point = std::move(value); }
    /// Palette region painted on the accessory ("shirt", "trim", "shorts", "socks", "hair", "skin",
    /// "shoes", "eyes"), or "" to keep the accessory's own colours.
    const std::string& Paint() const { return paint; }
    void SetPaint(std::string value) { paint = std::move(value); }

    /// True when `region` names a palette region a paint may use.
    static bool IsPaintRegion(const std::string& region);

    /// Template fields: "point" (string, required), "paint" (string).
    static void ReadFields(SkinAttachment& attachment, engine::FieldReader& reader);

private:
    std::string point;
    std::string paint;
};

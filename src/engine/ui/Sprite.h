#pragma once

#include "engine/ui/UiTexture.h"
#include "engine/ui/UiTypes.h"

#include <memory>

namespace engine::ui {

/// A region of a texture drawn by an image: `uv` in texture coordinates (0..1).
struct Sprite {
    /// Shared texture; nullptr for none.
    std::shared_ptr<UiTexture> texture;
    /// Region in texture coordinates.
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};

    /// True when there is a texture to draw.
    explicit operator bool() const { return texture != nullptr; }
    /// Width over height of the region in texels (1 without a texture).
    float Aspect() const {
        if (!texture || uv.height == 0.0f) {
            return 1.0f;
        }
        return (uv.width * float(texture->Width())) / (uv.height * float(texture->Height()));
    }
};

}

/*
 * Once a frame, `Draw` renders each active camera that has a target texture into a framebuffer
 * cached under that texture's id, then hands the GL colour texture to the `RenderTexture` for
 * others to show. The cache holds weak references, so it does not keep a texture alive; entries
 * whose texture has gone are swept at the start of the next `Draw`. `Bind` makes, reuses or
 * resizes a framebuffer, and `Release` frees one. All of this, destruction included, needs the GL
 * context to be current.
 */
#include "engine/gfx/CameraTextures.h"

#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace engine::gfx {

CameraTextures::~CameraTextures() {
    for (auto& [id, target] : targets) {
        Release(target);
    }
}

// The three GL names are made together in `Bind`, so testing the framebuffer covers them all and a
// second call deletes nothing. `failed` and the map entry are left alone.
void CameraTextures::Release(Target& target) {
    if (target.framebuffer) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
    }
    target.framebuffer = 0;
    target.color = 0;
    target.depth = 0;
    // A texture that outlives its framebuffer must not go on showing a deleted GL name. When the
    // texture itself has expired, the lock is null and there is nothing to reset.
    if (std::shared_ptr<RenderTexture> texture = target.texture.lock()) {
        texture->SetNativeHandle(0);
    }
}

// Erasing the entry also forgets its `failed` mark. `erase` returns the next iterator, so the loop
// advances by itself only when it keeps an entry.
void CameraTextures::ReleaseUnreferenced() {
    for (auto it = targets.begin(); it != targets.end();) {
        if (it->second.texture.expired()) {
            Release(it->second);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns true with the target's framebuffer bound at the asked size. A failed target is refused
// at any later size for as long as its entry lives.
bool CameraTextures::Bind(Target& target, int width, int height) {
    if (target.failed) {
        return false;
    }
    if (target.framebuffer && target.width == width && target.height == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        return true;
    }
    Release(target);
    glGenFramebuffers(1, &target.framebuffer);
    glGenTextures(1, &target.color);
    glGenRenderbuffers(1, &target.depth);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Shown about pixel for pixel, or stretched a little when the quality is lowered: no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Tried once: a texture the driver refuses stays empty rather than failing every frame.
        Log::Error("Camera texture framebuffer of {}x{} is incomplete; the texture stays empty", width,
                   height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release(target);
        target.failed = true;
        return false;
    }
    // Recorded only once the framebuffer is complete, as the early return above trusts this size.
    target.width = width;
    target.height = height;
    return true;
}

void CameraTextures::Draw(Renderer& renderer, const RenderSettings& settings, float scale) {
    passes = 0;
    ReleaseUnreferenced();
    // Keeps a zero or negative scale from collapsing the textures, and one above 1 from exceeding
    // their own size.
    const float s = std::clamp(scale, 0.05f, 1.0f);
    for (Camera* camera : Camera::All()) {
        const std::shared_ptr<RenderTexture>& texture = camera->TargetTexture();
        if (!texture || !camera->IsActiveAndEnabled()) {
            continue;
        }
        Target& target = targets[texture->Id()];
        // Set before `Bind`, whose `Release` goes through this reference to clear the old handle.
        target.texture = texture;
        // Rounded, then held to at least one pixel: 250 at 0.75 is 187.5 and gives 188, while 4 at
        // 0.05 is 0.2 and gives 1 rather than 0.
        const int width =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(texture->Width()) * s)));
        const int height =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(texture->Height()) * s)));
        if (!Bind(target, width, height)) {
            continue;
        }
        drawList.Prepare(*camera);
        // A copy for each camera, so its background colour and missing sky don't reach the other
        // cameras or the main view.
        RenderSettings look = settings;
        look.skyGradient = false;
        look.clearColor = camera->BackgroundColor();
        renderer.Render(drawList, look, width, height);
        // Set on every pass, because a resize in `Bind` has zeroed the handle and made a new
        // colour texture.
        texture->SetNativeHandle(target.color);
        texture->MarkDrawn();
        ++passes;
    }
    // Reached even when no camera was drawn, so the caller can count on framebuffer 0.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Camera;
class RenderTexture;
}
namespace engine::ui {
class UiTexture;
}

namespace Ui {

/// The pictures the skin icons show: each skin's figure, dressed as the player's, standing and facing
/// the viewer, drawn once from the hips up into a small texture with a transparent background. The
/// figure is built far from the game on the preview layer (which the game's camera leaves out) with a
/// camera of its own; once the drawing layer has drawn its picture the camera goes off and the figure
/// goes, and the picture stays, shared by every icon of that skin, until the service's scene goes.
/// Pictures are made when first asked for, at most `AT_ONCE` at a time (each takes a frame or two),
/// so no frame stalls. A frame that is not drawn only delays them; headless, where nothing is drawn,
/// the figures being drawn wait (off every view) until the scene goes.
class SkinPortraits : public engine::Component {
public:
    /// Size of one picture in pixels.
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 200;
    /// Figures built and waiting for their drawing at once, at most.
    static constexpr int AT_ONCE = 2;
    /// Where the figures stand: far from the game and from the shop's preview.
    static constexpr float POSITION = 4000.0f;

    /// The live service, or null.
    static SkinPortraits* Instance() { return instance; }
    /// The live service, or a new one in the scene of `near` (it goes with that scene).
    static SkinPortraits& For(engine::GameObject& near);

    /// The picture of the figure of the skin template `skinPrefab`: the same texture for every call
    /// with the same path, drawn on a later frame. Null for an empty path; a template that cannot be
    /// loaded is logged once and its picture stays empty.
    std::shared_ptr<engine::ui::UiTexture> Portrait(const std::string& skinPrefab);
    /// True once the picture of `skinPrefab` has been drawn.
    bool IsDrawn(const std::string& skinPrefab) const;
    /// Pictures asked for and not finished yet (queued or being drawn).
    std::size_t PendingCount() const;
    /// Pictures kept.
    std::size_t Count() const { return portraits.size(); }
    /// Cameras on now (one per figure being drawn).
    int ActiveCameras() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Entry {
        std::shared_ptr<engine::RenderTexture> drawn;
        std::shared_ptr<engine::ui::UiTexture> shown;
        bool done = false;
    };
    struct Stand {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Camera> camera;
        engine::Ref<engine::GameObject> figure;
        std::string skinPrefab;
    };

    void Finish(Stand& stand);
    bool Begin(Stand& stand, const std::string& skinPrefab);
    Stand& MakeStand(std::size_t index);

    std::map<std::string, Entry> portraits;
    std::deque<std::string> queue;
    std::array<Stand, AT_ONCE> stands;

    static inline SkinPortraits* instance = nullptr;
};

}

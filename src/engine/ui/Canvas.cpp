/*
 * Lays out a tree of UI elements, records the graphics it meets as a flat list, and answers
 * drawing and hit-testing from that list. The layout walk goes parent first and passes alpha,
 * input switches, clip and offset down by value; drawing then reads the list forwards and raycasts
 * read it backwards. Enabled canvases sit in a shared registry, which the static methods sort
 * before they run over it. The list holds plain pointers and is only as fresh as the last
 * `UpdateLayout`, so a layout pass has to come before a raycast or a mesh build.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiMesh.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Enabled canvases in the order they were enabled, not in draw order; `All` returns a sorted copy.
// The pointers are not owned, so `OnDisable` has to take each one out.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> list;
    return list;
}

// Depth-first search that tests an object before its children. An inactive object hides its whole
// subtree from the search.
GameObject* FindIn(Transform& t, const std::string& name) {
    GameObject& go = t.Owner();
    // Objects destroyed this frame are gone for the UI already.
    if (!go.ActiveInHierarchy() || go.IsDestroying()) {
        return nullptr;
    }
    if (go.Name() == name) {
        return &go;
    }
    for (Transform* child : t.Children()) {
        if (GameObject* found = FindIn(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}

Canvas& Canvas::Create(const std::string& name, int order) {
    GameObject& go = GameObject::Create(name);
    RectTransform::Of(go);
    // The scaler goes on before the canvas, because the canvas's `Awake` reads the scale factor
    // through it. The closing layout pass gives the caller a valid rectangle and node list at
    // once.
    go.AddComponent<CanvasScaler>();
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.SetSortOrder(order);
    canvas.UpdateLayout();
    return canvas;
}

Vector2 Canvas::ScreenSize() {
    return Vector2(float(Screen::Width()), float(Screen::Height()));
}

float Canvas::ScaleFactor() const {
    const auto* scaler = GetGameObject().GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactorFor(ScreenSize()) : 1.0f;
}

void Canvas::Awake() {
    serial = ++nextSerial;
    RectTransform& rt = RectTransform::Of(GetGameObject());
    if (GetTransform().Parent()) {
        Log::Error("Canvas '{}' is not on a root object; it is laid out as a plain element", Name());
    }
    ApplyScreen(rt);
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Canvas::ApplyScreen(RectTransform& root) {
    float scale = ScaleFactor();
    Vector2 size = ScreenSize() / scale;
    root.anchorMin = Vector2(0.0f);
    root.anchorMax = Vector2(0.0f);
    root.sizeDelta = size;
    root.anchorRef = Vector2(0.0f);
    // The rectangle is relative to the pivot. On a 540 x 960 screen at scale 0.5 the size is 1080
    // x 1920 units; with the pivot at (0.5, 0.5) the rectangle starts at (-540, -960) and the root
    // is placed at pixel (270, 480).
    root.rect = Rect{-size.x * root.pivot.x, -size.y * root.pivot.y, size.x, size.y};
    root.WriteLocal(ScreenSize() * root.pivot);
    Transform& t = GetTransform();
    Vector3 s = t.LocalScale();
    // Written only when it differs, so an unchanged screen leaves the transform's scale alone.
    if (s.x != scale || s.y != scale || s.z != 1.0f) {
        t.SetLocalScale(Vector3(scale, scale, 1.0f));
    }
}

void Canvas::UpdateLayout() {
    // Cleared before the early return, so an inactive canvas keeps no stale graphics to draw or
    // hit.
    nodes.clear();
    auto* rt = GetGameObject().GetComponent<RectTransform>();
    if (!rt || !GetGameObject().ActiveInHierarchy()) {
        return;
    }
    Visit(*rt, Inherited{1.0f, true, true, false, Rect{}, Vector2(0.0f)});
}

// `state` is a copy, so what one element changes reaches its descendants but not its siblings. The
// element's own rectangle and layout group are dealt with before the children are visited, since
// their rectangles depend on it.
void Canvas::Visit(RectTransform& rt, Inherited state) {
    rt.Recompute();
    if (LayoutGroup* layout = rt.layoutGroup; layout && layout->Enabled()) {
        layout->Arrange(rt);
    }
    if (CanvasGroup* group = rt.canvasGroup; group && group->Enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The two switches can only be turned
        // off on the way down, never back on.
        state.alpha *= group->Alpha();
        state.interactable = state.interactable && group->Interactable();
        state.blocks = state.blocks && group->BlocksRaycasts();
    }
    if (Selectable* sel = rt.selectable; sel && sel->IsActiveAndEnabled()) {
        sel->RefreshVisual(state.interactable);
    }
    Affine2 m = rt.LocalToScreen();
    // Offsets add up in screen pixels and go into `toScreen` only. `fromScreen` leaves them out,
    // so an element that is shifted visually keeps its hit area where it was.
    state.offset += m.ApplyVector(rt.visualOffset);
    if (Graphic* g = rt.graphic; g && g->IsActiveAndEnabled()) {
        Node node;
        node.rect = &rt;
        node.graphic = g;
        node.fromScreen = m.Inverse();
        node.toScreen = m;
        node.toScreen.origin += state.offset;
        node.alpha = state.alpha;
        node.blocksRaycasts = state.blocks;
        node.clipped = state.clipped;
        node.clip = state.clip;
        nodes.push_back(node);
    }
    // Done after the node is stored, so an element clips its children but not its own graphic.
    // Nested clips shrink to their common area.
    if (rt.clipsChildren) {
        Rect own = rt.ScreenRect();
        state.clip = state.clipped ? Rect::Intersect(state.clip, own) : own;
        state.clipped = true;
    }
    for (Transform* child : rt.GetTransform().Children()) {
        GameObject& go = child->Owner();
        if (!go.ActiveSelf() || go.IsDestroying()) {
            continue;
        }
        if (auto* childRect = go.GetComponent<RectTransform>()) {
            Visit(*childRect, state);
        }
    }
}

void Canvas::Raycast(const Vector2& screen, std::vector<GameObject*>& hits) const {
    // Later nodes are drawn over earlier ones, so walking backwards yields the topmost hit first.
    // Alpha is not tested: a fully faded graphic still takes hits unless a group stops it.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Node& n = *it;
        if (!n.blocksRaycasts || !n.graphic->RaycastTarget()) {
            continue;
        }
        if (n.clipped && !n.clip.Contains(screen)) {
            continue;
        }
        if (n.graphic->HitLocal(n.fromScreen.Apply(screen), n.rect->LocalRect())) {
            hits.push_back(&n.rect->GetGameObject());
        }
    }
}

void Canvas::BuildMesh(UiMesh& mesh) const {
    for (const Node& n : nodes) {
        if (n.alpha <= 0.0f) {
            continue;
        }
        mesh.SetTransform(n.toScreen);
        mesh.SetClip(n.clip, n.clipped);
        n.graphic->Populate(mesh, n.rect->LocalRect(), n.alpha);
    }
    // Leaves the mesh unclipped for whatever is added after this canvas.
    mesh.SetClip(Rect{}, false);
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> list = Registry();
    std::sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) {
        // Serials are handed out in `Awake`, so equal orders keep a fixed sequence even when
        // canvases are disabled and enabled again.
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial < b->serial;
    });
    return list;
}

bool Canvas::Opaque() const {
    if (!coversScreen) {
        return false;
    }
    const auto* group = GetGameObject().GetComponent<CanvasGroup>();
    // Only a group on the canvas object itself is looked at; groups further down do not count.
    return !group || !group->Enabled() || group->Alpha() >= 1.0f;
}

bool Canvas::ScreenCovered() {
    const std::vector<Canvas*>& list = Registry();
    return std::any_of(list.begin(), list.end(), [](const Canvas* c) { return c->Opaque(); });
}

void Canvas::UpdateAll() {
    for (Canvas* c : All()) {
        c->UpdateLayout();
    }
}

void Canvas::RaycastAll(const Vector2& screen, std::vector<GameObject*>& hits) {
    std::vector<Canvas*> list = All();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->Raycast(screen, hits);
    }
}

void Canvas::BuildAll(UiMesh& mesh) {
    mesh.Clear();
    const std::vector<Canvas*> list = All();
    // Canvases beneath one that covers the screen are laid out but not drawn: nobody could see them,
    // and a software renderer would shade every pixel they cover.
    std::size_t first = 0;
    // Searches from the top for the highest covering canvas. With three canvases and the middle
    // one covering, `first` is 1: canvas 0 is only laid out, 1 and 2 are drawn. With none
    // covering, `first` stays 0 and all are drawn.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i]->Opaque()) {
            first = i;
            break;
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->UpdateLayout();
        if (i >= first) {
            list[i]->BuildMesh(mesh);
        }
    }
}

GameObject* Canvas::FindElement(const std::string& name) {
    std::vector<Canvas*> list = All();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (GameObject* found = FindIn((*it)->GetTransform(), name)) {
            return found;
        }
    }
    return nullptr;
}

}

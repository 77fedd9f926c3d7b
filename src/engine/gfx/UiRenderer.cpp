#include "engine/gfx/UiRenderer.h"

#include <epoxy/gl.h>

#include "engine/gfx/ShaderProgram.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiMesh.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine::gfx {

namespace {

// Glyph runs also use each glyph's outline colour and width (atlas texels); the other programs
// leave them.
const char* const VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in float aOutlineWidth;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out float vOutlineWidth;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vOutlineWidth = aOutlineWidth;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 1 samples coverage from an alpha-only atlas, mode 2 multiplies by an RGBA texture; untextured
// vertices (negative u) use their colour as it is in any mode.
const char* const FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vUv.x >= 0.0) {
        if (uMode == 1) {
            c.a *= texture(uTexture, vUv).r;
        } else if (uMode == 2) {
            c *= texture(uTexture, vUv);
        }
    }
    fragColor = c;
}
)";

// Runs of untextured triangles take this one: a software renderer shades every pixel of a draw
// through both branches above, so a filtered texture read on pixels that discard it is most of
// the overlay's cost.
const char* const PLAIN_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Glyph runs take this one, which reads the glyph atlas only, for the same reason. Red is the
// glyph's coverage; green its nearness (1 on the glyph, 0 at uReach texels out), from which the
// outline is laid under the glyph in the same pixel, as if drawn first.
const char* const ALPHA_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in float vOutlineWidth;
uniform sampler2D uTexture;
uniform float uReach;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 glyph = texture(uTexture, vUv).rg;
    float distance = (1.0 - glyph.g) * uReach;
    float soft = max(fwidth(distance), 1e-3);
    vec4 c = vColor;
    if (vUv.x >= 0.0) {
        c.a *= glyph.r;
    }
    if (vOutlineWidth > 0.0) {
        float outline = clamp((vOutlineWidth - distance) / soft + 0.5, 0.0, 1.0) * vOutline.a;
        float a = c.a + outline * (1.0 - c.a);
        c = vec4((c.rgb * c.a + vOutline.rgb * outline * (1.0 - c.a)) / max(a, 1e-5), a);
    }
    fragColor = c;
}
)";

// Immutable texture storage is core from GL 4.2 and GLES 3.0, an extension before.
bool HasTextureStorage() {
    static const bool has = !epoxy_is_desktop_gl() || epoxy_gl_version() >= 42 ||
                            epoxy_has_gl_extension("GL_ARB_texture_storage");
    return has;
}

// Textures not drawn for this many frames are released.
constexpr std::uint64_t TEXTURE_IDLE_FRAMES = 600;

// A layer is kept as pixels when its triangles cover its bounds at least this many times over.
constexpr float KEEP_OVERDRAW = 1.25f;

}

UiRenderer::UiRenderer() {
    program = LinkShaderProgram(VERTEX, FRAGMENT, "UI");
    plainProgram = LinkShaderProgram(VERTEX, PLAIN_FRAGMENT, "UI plain");
    alphaProgram = LinkShaderProgram(VERTEX, ALPHA_FRAGMENT, "UI glyphs");
    if (!program || !plainProgram || !alphaProgram) {
        return;
    }
    alphaScreenLocation = glGetUniformLocation(alphaProgram, "uScreen");
    alphaTextureLocation = glGetUniformLocation(alphaProgram, "uTexture");
    alphaReachLocation = glGetUniformLocation(alphaProgram, "uReach");
    plainScreenLocation = glGetUniformLocation(plainProgram, "uScreen");
    screenLocation = glGetUniformLocation(program, "uScreen");
    modeLocation = glGetUniformLocation(program, "uMode");
    textureLocation = glGetUniformLocation(program, "uTexture");

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const GLsizei stride = sizeof(ui::UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, outlineColor)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, outlineWidth)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    // Without a current context the names are gone with it already.
    if (!SDL_GL_GetCurrentContext()) {
        return;
    }
    for (auto& [id, tex] : textures) {
        glDeleteTextures(1, &tex.name);
    }
    for (auto& [key, layer] : layers) {
        ReleaseLayer(layer);
    }
    if (vao) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    if (program) {
        glDeleteProgram(program);
    }
    if (plainProgram) {
        glDeleteProgram(plainProgram);
    }
    if (alphaProgram) {
        glDeleteProgram(alphaProgram);
    }
}

void UiRenderer::Render(const ui::UiMesh& mesh, int width, int height) {
    BeginFrame();
    DrawMesh(mesh, width, height);
    EndFrame();
}

void UiRenderer::BeginFrame() {
    // The last frame's swap handed its draws over.
    unflushedDraws = 0;
    draws = 0;
    batchesDrawn = 0;
    layersKept = 0;
    ++frame;
}

void UiRenderer::DrawLayer(std::uint64_t key, const ui::UiMesh& mesh, bool unchanged, int width, int height) {
    Layer& layer = layers[key];
    layer.lastFrame = frame;
    if (!Ready() || mesh.Indices().empty() || width <= 0 || height <= 0) {
        layer.valid = false;
        return;
    }
    if (!unchanged) {
        layer.valid = false;
        DrawMesh(mesh, width, height);
        return;
    }
    if (!layer.valid || layer.width != width || layer.height != height) {
        // Kept pixels pay off only where the layer's shapes pile up: a full-screen quad of them
        // costs about as much as one screen of blended shapes.
        const ui::Rect bounds = Bounds(mesh, width, height);
        if (bounds.width <= 0.0f || bounds.height <= 0.0f ||
            CoveredPixels(mesh) < KEEP_OVERDRAW * bounds.width * bounds.height ||
            !KeepPixels(layer, mesh, width, height)) {
            layer.valid = false;
            DrawMesh(mesh, width, height);
            return;
        }
        layer.bounds = bounds;
    }
    DrawKept(layer, width, height);
}

void UiRenderer::EndFrame() {
    for (auto it = layers.begin(); it != layers.end();) {
        if (it->second.lastFrame != frame) {
            ReleaseLayer(it->second);
            it = layers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastFrame > TEXTURE_IDLE_FRAMES) {
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

ui::Rect UiRenderer::Bounds(const ui::UiMesh& mesh, int width, int height) {
    float x0 = float(width);
    float y0 = float(height);
    float x1 = 0.0f;
    float y1 = 0.0f;
    for (const ui::UiVertex& v : mesh.Vertices()) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    x0 = std::max(0.0f, std::floor(x0));
    y0 = std::max(0.0f, std::floor(y0));
    x1 = std::min(float(width), std::ceil(x1));
    y1 = std::min(float(height), std::ceil(y1));
    return ui::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float UiRenderer::CoveredPixels(const ui::UiMesh& mesh) {
    const std::vector<ui::UiVertex>& v = mesh.Vertices();
    const std::vector<std::uint32_t>& idx = mesh.Indices();
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].position;
        const Vector2 b = v[idx[i + 1]].position;
        const Vector2 c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

bool UiRenderer::KeepPixels(Layer& layer, const ui::UiMesh& mesh, int width, int height) {
    if (layer.framebuffer == 0 || layer.width != width || layer.height != height) {
        ReleaseLayer(layer);
        glGenTextures(1, &layer.texture);
        glBindTexture(GL_TEXTURE_2D, layer.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLint drawn = 0;
        GLint read = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGenFramebuffers(1, &layer.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layer.texture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
        if (!complete) {
            ReleaseLayer(layer);
            return false;
        }
        layer.width = width;
        layer.height = height;
    }
    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layer.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The layer's colours go in weighted by their cover, so the texture is drawn later with the
    // same result as the shapes drawn straight onto the screen.
    DrawMesh(mesh, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    layer.valid = true;
    return true;
}

void UiRenderer::DrawKept(const Layer& layer, int width, int height) {
    const ui::Rect& r = layer.bounds;
    const float w = float(width);
    const float h = float(height);
    const ui::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const ui::UiVertex quad[4] = {
        {Vector2(r.x, r.y), Vector2(r.x / w, r.y / h), white},
        {Vector2(r.x + r.width, r.y), Vector2((r.x + r.width) / w, r.y / h), white},
        {Vector2(r.x + r.width, r.y + r.height), Vector2((r.x + r.width) / w, (r.y + r.height) / h), white},
        {Vector2(r.x, r.y + r.height), Vector2(r.x / w, (r.y + r.height) / h), white},
    };
    const std::uint32_t corners[6] = {0, 1, 2, 0, 2, 3};
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniform2f(screenLocation, w, h);
    glUniform1i(textureLocation, 0);
    glUniform1i(modeLocation, 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, layer.texture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(quad)), quad, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(corners)), corners, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    ++draws;
    ++layersKept;
    glBindVertexArray(0);
    glUseProgram(0);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
}

void UiRenderer::ReleaseLayer(Layer& layer) {
    if (layer.framebuffer) {
        glDeleteFramebuffers(1, &layer.framebuffer);
    }
    if (layer.texture) {
        glDeleteTextures(1, &layer.texture);
    }
    layer.framebuffer = 0;
    layer.texture = 0;
    layer.width = 0;
    layer.height = 0;
    layer.valid = false;
}

void UiRenderer::HandOver() {
    if (unflushedDraws > 0) {
        glFlush();
        unflushedDraws = 0;
    }
}

void UiRenderer::Upload(const ui::UiTexture& t) {
    GpuTexture& gpu = textures[t.Id()];
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    const ui::UiTexture::Format format = t.PixelFormat();
    const GLint internal = format == ui::UiTexture::Format::Alpha8  ? GL_R8
                           : format == ui::UiTexture::Format::Glyph ? GL_RG8
                                                                    : GL_RGBA8;
    const GLenum layout = format == ui::UiTexture::Format::Alpha8  ? GL_RED
                          : format == ui::UiTexture::Format::Glyph ? GL_RG
                                                                   : GL_RGBA;
    // Mipmaps keep glyphs baked large crisp when drawn small; they are filtered on the CPU rather
    // than by glGenerateMipmap (see MipChain.h), and may have been worked out ahead.
    const std::vector<MipChain::Level>& mips = t.MipLevels();
    const GLint levels = GLint(mips.size()) + 1;
    if (HasTextureStorage()) {
        // Storage for every level at once: given level by level, a software driver gathers the
        // levels into one texture again at the first draw that samples them.
        if (gpu.version != 0) {
            // Immutable storage is not given again: a changed texture gets a new name.
            glDeleteTextures(1, &gpu.name);
            glGenTextures(1, &gpu.name);
            glBindTexture(GL_TEXTURE_2D, gpu.name);
        }
        glTexStorage2D(GL_TEXTURE_2D, levels, GLenum(internal), t.Width(), t.Height());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.Width(), t.Height(), layout, GL_UNSIGNED_BYTE,
                        t.Pixels().data());
        GLint level = 0;
        for (const MipChain::Level& mip : mips) {
            glTexSubImage2D(GL_TEXTURE_2D, ++level, 0, 0, mip.width, mip.height, layout, GL_UNSIGNED_BYTE,
                            mip.pixels.data());
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.Width(), t.Height(), 0, layout, GL_UNSIGNED_BYTE,
                     t.Pixels().data());
        GLint level = 0;
        for (const MipChain::Level& mip : mips) {
            glTexImage2D(GL_TEXTURE_2D, ++level, internal, mip.width, mip.height, 0, layout, GL_UNSIGNED_BYTE,
                         mip.pixels.data());
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.version = t.Version();
    // The GPU holds them now; a texture that can make its pixels again need not keep a second copy
    // (the glyph atlas: 2 MB).
    t.DropPixels();
}

void UiRenderer::DrawMesh(const ui::UiMesh& mesh, int width, int height) {
    if (!Ready() || mesh.Indices().empty() || width <= 0 || height <= 0) {
        return;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(plainProgram);
    glUniform2f(plainScreenLocation, float(width), float(height));
    glUseProgram(alphaProgram);
    glUniform2f(alphaScreenLocation, float(width), float(height));
    glUniform1i(alphaTextureLocation, 0);
    glUniform1f(alphaReachLocation, ui::Font::OUTLINE_REACH);
    glUseProgram(program);
    glUniform2f(screenLocation, float(width), float(height));
    glUniform1i(textureLocation, 0);
    unsigned bound = program;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices().size() * sizeof(ui::UiVertex)),
                 mesh.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STREAM_DRAW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    for (const ui::UiBatch& batch : mesh.Batches()) {
        if (batch.indexCount == 0) {
            continue;
        }
        ++batchesDrawn;
        int mode = 0;
        const ui::UiTexture* pendingUpload = nullptr;
        // A camera's picture not drawn yet leaves its textured triangles out.
        bool picturePending = false;
        if (const RenderTexture* drawn = batch.texture ? batch.texture->Source() : nullptr) {
            glBindTexture(GL_TEXTURE_2D, drawn->NativeHandle());
            picturePending = drawn->NativeHandle() == 0;
            mode = 2;
        } else if (const ui::UiTexture* t = batch.texture) {
            GpuTexture& gpu = textures[t->Id()];
            if (gpu.name == 0) {
                glGenTextures(1, &gpu.name);
            }
            glBindTexture(GL_TEXTURE_2D, gpu.name);
            gpu.lastFrame = frame;
            mode = t->PixelFormat() != ui::UiTexture::Format::Rgba8 ? 1 : 2;
            // Uploaded just before the batch's first textured run, so the shapes ahead of it are
            // drawn, and handed over, first (see HandOver).
            if (gpu.version != t->Version()) {
                pendingUpload = t;
            }
        }
        if (bound != program) {
            glUseProgram(program);
            bound = program;
        }
        glUniform1i(modeLocation, mode);
        if (batch.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(batch.clip.x), GLint(batch.clip.y), GLsizei(batch.clip.width + 0.5f),
                      GLsizei(batch.clip.height + 0.5f));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Consecutive triangles with and without texture go to the program that fits them, in
        // the mesh's order so blending stays the same.
        const std::vector<ui::UiVertex>& vertices = mesh.Vertices();
        const std::vector<std::uint32_t>& indices = mesh.Indices();
        const std::uint32_t end = batch.firstIndex + batch.indexCount;
        // A triangle with any textured corner keeps the texture read, so none loses its texture.
        auto texturedAt = [&](std::uint32_t i) {
            if (mode == 0) {
                return false;
            }
            for (std::uint32_t k = i; k < std::min(i + 3, end); ++k) {
                if (vertices[indices[k]].uv.x >= 0.0f) {
                    return true;
                }
            }
            return false;
        };
        std::uint32_t runStart = batch.firstIndex;
        while (runStart < end) {
            const bool textured = texturedAt(runStart);
            std::uint32_t runEnd = runStart + 3;
            while (runEnd < end && texturedAt(runEnd) == textured) {
                runEnd += 3;
            }
            runEnd = std::min(runEnd, end);
            if (textured && picturePending) {
                runStart = runEnd;
                continue;
            }
            if (textured && pendingUpload) {
                HandOver();
                Upload(*pendingUpload);
                pendingUpload = nullptr;
            }
            const unsigned use = !textured ? plainProgram : mode == 1 ? alphaProgram : program;
            if (std::find(programsDrawn.begin(), programsDrawn.end(), use) == programsDrawn.end()) {
                HandOver();
                programsDrawn.push_back(use);
            }
            if (use != bound) {
                glUseProgram(use);
                bound = use;
            }
            glDrawElements(GL_TRIANGLES, GLsizei(runEnd - runStart), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(runStart) * sizeof(std::uint32_t)));
            if (frame < 3) {
                char b[96];
                std::snprintf(b, sizeof b, "  draw prog=%u mode=%d clip=%d n=%u", use, mode,
                              int(batch.clipped), runEnd - runStart);
            }
            ++draws;
            ++unflushedDraws;
            runStart = runEnd;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

}

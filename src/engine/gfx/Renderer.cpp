/*
 * Turns a prepared DrawList into OpenGL calls, one picture per Render call. Render clears the
 * target, uploads meshes and instances, then draws opaque batches, sky, shadows, transparent
 * batches, trails and particles in that order, with blending on and depth writes off from the
 * shadows onward. Mesh buffers live in a cache keyed by mesh address: Upload fills it, DrawBatches
 * draws from it and EvictUnused empties it of meshes long undrawn. The passes share GL state and
 * the mesh program's uniforms, so several of them depend on what an earlier pass set or put back.
 */
#include "engine/gfx/Renderer.h"

#include "engine/gfx/ShaderProgram.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

namespace engine::gfx {

namespace {

// The shader bodies are written once for both desktop GL 3.3 and GLES 3.0 (see ShaderProgram.h).
// Light and fog are worked out per vertex: the meshes are low-poly with flat faces, so per-pixel
// work would change nothing visible, and on a software rasteriser the fragment stage is the frame.
const char* const MESH_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in float aBone;
uniform mat4 uViewProj;
uniform mat4 uBones[BONE_SLOTS];
uniform float uSkinned;
uniform float uOutline;
uniform vec4 uOutlineColor;
uniform float uOutlineOn;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
uniform vec3 uFogColor;
uniform float uFogOn;
uniform float uLit;
uniform float uDoubleSided;
out vec4 vFront;
out vec4 vBack;
vec3 Shade(vec3 base, vec3 n) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    return base * (ambient + uLightColor * diffuse);
}
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 position = aPosition;
    vec3 normal = aNormal;
    // A skinned body's vertex is placed by its part's bone first, then by the body's own matrix.
    if (uSkinned > 0.5) {
        mat4 bone = uBones[min(int(aBone + 0.5), BONE_SLOTS - 1)];
        position = (bone * vec4(position, 1.0)).xyz;
        normal = mat3(bone) * normal;
    }
    vec3 n = normalize(mat3(model) * normal);
    vec4 world = model * vec4(position, 1.0);
    world.xyz += n * uOutline;
    vec4 color = aColor * aTint;
    float fog = uFogOn * clamp((distance(world.xyz, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    if (uOutlineOn > 0.5) {
        vFront = vec4(mix(uOutlineColor.rgb, uFogColor, fog), uOutlineColor.a * color.a);
        vBack = vFront;
    } else {
        vFront = vec4(mix(uLit > 0.5 ? Shade(color.rgb, n) : color.rgb, uFogColor, fog), color.a);
        vBack = vFront;
        // A double-sided face shows its back lit as seen from that side.
        if (uDoubleSided > 0.5 && uLit > 0.5) {
            vBack.rgb = mix(Shade(color.rgb, -n), uFogColor, fog);
        }
    }
    gl_Position = uViewProj * world;
}
)";

// Both sides were coloured in the vertex stage, so this only picks one. Which side counts as front
// follows the clockwise winding set in Render.
const char* const MESH_FS = R"(
in vec4 vFront;
in vec4 vBack;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = gl_FrontFacing ? vFront : vBack;
}
)";

// Spans a camera-facing quad from the right and up axes. Corners run from -0.5 to 0.5, so the w of
// aPosSize is the full width: a size of 2 reaches 1 unit to each side. Doubling the corner gives
// the fragment stage a disc of radius 1.
const char* const SPRITE_VS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aPosSize.w;
    vCorner = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const SPRITE_FS = R"(
in vec2 vCorner;
in vec4 vColor;
uniform float uSoftness;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = 1.0 - smoothstep(1.0 - uSoftness, 1.0, r);
    if (a <= 0.0) {
        discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Lays the quad flat in the XZ plane instead of facing the camera. The w here is a radius, hence
// the factor 2: a corner at 0.5 lands exactly one radius from the centre along each axis.
const char* const SHADOW_VS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosRadius;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aPosRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aPosRadius.w * 2.0;
    vCorner = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Needs no vertex data: vertex ids 0 to 3 give the strip (-1, uBottom), (1, uBottom), (-1, 1), (1,
// 1). The position has z equal to w, which puts the sky at depth 1, behind whatever the opaque
// pass drew.
const char* const SKY_VS = R"(
uniform mat4 uInvViewProj;
uniform float uBottom;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : uBottom);
    vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = farP.xyz / farP.w - nearP.xyz / nearP.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Blends from horizon to top by the height of the view direction; the halfway mix falls at 0.265,
// midway between -0.02 and 0.55. SKY_GRADIENT_START must equal the C++ constant of the same name,
// because SkyBottom leaves undrawn what lies below it.
const char* const SKY_FS = R"(
const float SKY_GRADIENT_START = -0.02;
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    float h = normalize(vDir).y;
    fragColor = vec4(mix(uHorizon, uTop, smoothstep(SKY_GRADIENT_START, 0.55, h)), 1.0);
}
)";

void SetVec3(int location, const Vector3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

void SetColor3(int location, const Color& c) {
    glUniform3f(location, c.x, c.y, c.z);
}

// Below this height of the view direction the sky is its horizon colour, which the clear already is.
constexpr float SKY_GRADIENT_START = -0.02f;

// The lowest height on screen (-1 at the bottom, 1 at the top) above which some view direction
// rises past the sky gradient's start; 1 or more when none does. A horizontal line of the screen
// is highest in the middle and lowest at its ends (or the other way round), so those three points
// stand for it, whatever the camera's roll.
float SkyBottom(const Matrix4& inverseViewProjection) {
    // Rows are scanned upward in steps of 2/64 = 0.03125 of screen height, and the first one with
    // a direction above the threshold ends the search.
    constexpr int STEPS = 64;
    for (int i = 0; i <= STEPS; ++i) {
        const float y = -1.0f + 2.0f * float(i) / float(STEPS);
        for (float x : {-1.0f, 0.0f, 1.0f}) {
            // The same screen point is unprojected on the near and far planes; the difference of
            // the two world points is the view direction there.
            const Vector4 n = inverseViewProjection * Vector4(x, y, -1.0f, 1.0f);
            const Vector4 f = inverseViewProjection * Vector4(x, y, 1.0f, 1.0f);
            const Vector3 dir = Vector3(f) / f.w - Vector3(n) / n.w;
            if (glm::normalize(dir).y > SKY_GRADIENT_START) {
                // The true crossing may lie between the previous row and this one, so the result
                // steps one row back. A hit at y = 0 returns -0.03125; a hit on the bottom row is
                // held at -1.
                return std::max(-1.0f, y - 2.0f / float(STEPS));
            }
        }
    }
    return 1.0f;
}

// The bone slots of the mesh shader, one per bone a skinned mesh may name.
const std::string MESH_VS_SOURCE =
    "#define BONE_SLOTS " + std::to_string(SkinnedMeshRenderer::MAX_BONES) + "\n" + MESH_VS;

// One instance of a quad as attributes 1 and 2 of quadVao read it: posSize at offset 0 and the
// colour one Vector4 later. The constructor's pointers depend on this order. The w holds a size
// for particles and a radius for shadows.
struct SpriteInstance {
    Vector4 posSize;
    Color color;
};

// Compared only on frames divisible by 60, so buffers can outlive the limit a little: a mesh last
// drawn in frame 10 is still kept at frame 300 (290 unused) and goes at frame 360.
constexpr std::uint64_t EVICT_AFTER_FRAMES = 300;

}

// The GL objects made for one mesh and a record of what they hold. Nothing frees the GL names when
// this struct is destroyed; ~Renderer and EvictUnused delete them by hand first.
struct Renderer::GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    // Bone index of each vertex, as floats, for a skinned mesh.
    GLuint bones = 0;
    // The mesh version the buffers were last filled from. It starts at 0, so the first fill relies
    // on a mesh reporting some other version.
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
    // Value of the renderer's frame counter at the latest Upload, which EvictUnused measures age
    // from.
    std::uint64_t lastUsed = 0;
};

// The four linked programs, 0 standing for one that failed, and the uniform locations already
// asked for.
struct Renderer::Programs {
    GLuint mesh = 0;
    GLuint sprite = 0;
    GLuint shadow = 0;
    GLuint sky = 0;

    // Looking a uniform up by name costs the driver a string search, and a frame sets hundreds, so
    // each location is asked for once. Names are the literals below, told apart by address.
    struct Uniform {
        GLuint program;
        const char* name;
        GLint location;
    };
    std::vector<Uniform> uniforms;

    // The program is part of the match because names such as uViewProj occur in several programs.
    // Should the same literal have two addresses, the cost is a second entry with the same
    // location. A location of -1 is remembered too, and GL ignores uniform calls made with it.
    GLint Location(GLuint program, const char* name) {
        for (const Uniform& u : uniforms) {
            if (u.program == program && u.name == name) {
                return u.location;
            }
        }
        const GLint location = glGetUniformLocation(program, name);
        uniforms.push_back({program, name, location});
        return location;
    }
};

// Links the programs and records the fixed vertex layouts, so later passes only bind a vertex
// array and refill its buffers. A GL context must already be current.
Renderer::Renderer() : programs(std::make_unique<Programs>()) {
    programs->mesh = LinkShaderProgram(MESH_VS_SOURCE.c_str(), MESH_FS, "mesh");
    programs->sprite = LinkShaderProgram(SPRITE_VS, SPRITE_FS, "particle");
    programs->shadow = LinkShaderProgram(SHADOW_VS, SPRITE_FS, "shadow");
    programs->sky = LinkShaderProgram(SKY_VS, SKY_FS, "sky");
    // One failed program is enough to make Render stop after its clear.
    ready = programs->mesh && programs->sprite && programs->shadow && programs->sky;

    glGenBuffers(1, &instanceBuffer);

    // Corner order suits a four-vertex triangle strip, the way every quad pass draws it.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &spriteBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
    // A divisor of 1 advances these attributes once per quad rather than per corner. The pointers
    // remember spriteBuffer itself, so refilling that buffer later needs no new setup.
    for (GLuint loc : {1u, 2u}) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                              reinterpret_cast<void*>(std::size_t(loc - 1) * sizeof(Vector4)));
        glVertexAttribDivisor(loc, 1);
    }

    glGenVertexArrays(1, &trailVao);
    glBindVertexArray(trailVao);
    glGenBuffers(1, &trailVertexBuffer);
    glGenBuffers(1, &trailIndexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, trailVertexBuffer);
    // The index buffer binding is stored in the bound vertex array. Made here while trailVao is
    // bound, it lets DrawTrails reach the right buffer by binding trailVao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, trailIndexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));

    // Stays without attributes, but a core profile refuses to draw with no vertex array bound.
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(0);
}

// Must run while the GL context is still current. Meshes without bones pass a buffer name of 0,
// which glDeleteBuffers ignores.
Renderer::~Renderer() {
    for (auto& [mesh, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu->vao);
        glDeleteBuffers(1, &gpu->vbo);
        glDeleteBuffers(1, &gpu->ibo);
        glDeleteBuffers(1, &gpu->bones);
    }
    const GLuint buffers[] = {instanceBuffer, quadBuffer, spriteBuffer, trailVertexBuffer, trailIndexBuffer};
    glDeleteBuffers(5, buffers);
    const GLuint vaos[] = {quadVao, trailVao, skyVao};
    glDeleteVertexArrays(3, vaos);
    for (GLuint p : {programs->mesh, programs->sprite, programs->shadow, programs->sky}) {
        if (p) {
            glDeleteProgram(p);
        }
    }
}

// Finds or creates the GPU copy of a mesh and refills it only when the mesh's version has changed,
// so calling it repeatedly in a frame is cheap. It binds the vertex array only when it creates or
// refills, so a caller about to draw has to bind gpu.vao itself.
Renderer::GpuMesh& Renderer::Upload(const Mesh& mesh) {
    auto& slot = meshes[&mesh];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // The per-instance model columns and tint are switched on here but given no pointers,
        // since their offset differs per batch. PointInstances must set them before each draw.
        for (GLuint loc = 3; loc <= 7; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    }
    GpuMesh& gpu = *slot;
    if (gpu.version != mesh.Version()) {
        // Binding the vertex array first makes the index target below mean this mesh's buffer;
        // otherwise the upload would go to the index buffer of whichever array was bound.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices().size() * sizeof(Vertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(std::uint32_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        if (mesh.HasBones()) {
            if (!gpu.bones) {
                glGenBuffers(1, &gpu.bones);
            }
            // The shader takes the bone index as a float attribute and rounds it back, so the
            // indices are converted one by one.
            const std::vector<float> bones(mesh.BoneIndices().begin(), mesh.BoneIndices().end());
            glBindBuffer(GL_ARRAY_BUFFER, gpu.bones);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bones.size() * sizeof(float)), bones.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(8);
            glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
        } else {
            // With the array off, aBone takes the constant attribute value and no longer reads a
            // buffer filled from an earlier version of the mesh.
            glDisableVertexAttribArray(8);
        }
        gpu.version = mesh.Version();
        gpu.indexCount = GLsizei(mesh.Indices().size());
    }
    // Stamped even when nothing was uploaded: this is what keeps a mesh in use from being evicted.
    gpu.lastUsed = frame;
    return gpu;
}

// Points the bound vertex array's instance attributes at a batch's first instance. The start goes
// into the byte offset because GL 3.3 and GLES 3.0 have no base-instance draw. For firstInstance
// 10, model column 2 begins at 10 * sizeof(DrawInstance) + 32 bytes. The model matrix has to sit
// at the start of DrawInstance.
void Renderer::PointInstances(std::uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = std::size_t(firstInstance) * sizeof(DrawInstance);
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(base + c * sizeof(Vector4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
}

// Draws the opaque or the transparent batches. The mesh program must be in use, the instance
// buffer filled, and uSkinned, uOutline and uOutlineOn at 0; all three are 0 again on return. Face
// culling is left as the last batch set it.
void Renderer::DrawBatches(const DrawList& list, const std::vector<DrawBatch>& batches) {
    const GLuint p = programs->mesh;
    // Mirrors the current value of uSkinned, so the uniform is sent only when it changes between
    // batches.
    bool skinned = false;
    for (const DrawBatch& b : batches) {
        GpuMesh& gpu = Upload(*b.mesh);
        glBindVertexArray(gpu.vao);
        PointInstances(b.firstInstance);
        // Skinning needs both matrices from the batch and a bone buffer on the mesh; lacking
        // either, the body is drawn rigid.
        const bool skin = b.boneCount > 0 && gpu.bones != 0;
        // A batch's matrices lie in one run from firstBone, so one call sends them all. The count
        // is capped at the size of uBones, and the shader caps the index it reads in the same way.
        if (skin) {
            glUniformMatrix4fv(programs->Location(p, "uBones"),
                               GLsizei(std::min<std::size_t>(b.boneCount, SkinnedMeshRenderer::MAX_BONES)),
                               GL_FALSE, glm::value_ptr(list.BoneMatrices()[b.firstBone]));
        }
        if (skin != skinned) {
            glUniform1f(programs->Location(p, "uSkinned"), skin ? 1.0f : 0.0f);
            skinned = skin;
        }
        glUniform1f(programs->Location(p, "uLit"), b.lit ? 1.0f : 0.0f);
        glUniform1f(programs->Location(p, "uFogOn"), b.fog ? 1.0f : 0.0f);
        glUniform1f(programs->Location(p, "uDoubleSided"), b.doubleSided ? 1.0f : 0.0f);
        // Without culling both sides reach the fragment stage, where the back shows the colour lit
        // with the reversed normal.
        if (b.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.instanceCount));
        ++draws;
        // Three indices make a triangle: 36 indices drawn for 10 instances count as 120.
        CountTriangles(std::size_t(gpu.indexCount / 3) * b.instanceCount);
        if (b.outlineWidth > 0.0f) {
            // An inverted hull: the grown back faces peek out around the silhouette. Drawn after the
            // body, so the depth test drops the hull's hidden fragments before they are shaded.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            glUniform1f(programs->Location(p, "uOutline"), b.outlineWidth);
            glUniform1f(programs->Location(p, "uOutlineOn"), 1.0f);
            glUniform4fv(programs->Location(p, "uOutlineColor"), 1, glm::value_ptr(b.outlineColor));
            glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(b.instanceCount));
            ++draws;
            CountTriangles(std::size_t(gpu.indexCount / 3) * b.instanceCount);
            // The next batch's body expects back-face culling and no growth, so the hull's
            // settings are undone at once.
            glCullFace(GL_BACK);
            glUniform1f(programs->Location(p, "uOutline"), 0.0f);
            glUniform1f(programs->Location(p, "uOutlineOn"), 0.0f);
        }
    }
    // DrawTrails uses the same program afterwards, and its vertices carry no bones.
    if (skinned) {
        glUniform1f(programs->Location(p, "uSkinned"), 0.0f);
    }
}

// Adds to the frame's total and flushes once enough has gathered. With a limit of 1000, two draws
// of 600 flush after the second; the count then restarts at 0 and the surplus 200 is not carried
// over. Sky, shadows, trails and particles add to the total directly and so never cause a flush.
void Renderer::CountTriangles(std::size_t count) {
    triangles += count;
    trianglesSinceFlush += count;
    if (flushTriangles > 0 && trianglesSinceFlush >= flushTriangles) {
        glFlush();
        ++flushes;
        trianglesSinceFlush = 0;
    }
}

// Runs after the opaque batches so the depth test can reject sky pixels behind them. It leaves its
// own program in use and, if it drew, depth writes off.
void Renderer::DrawSky(const DrawList& list, const RenderSettings& settings) {
    const GLuint p = programs->sky;
    glUseProgram(p);
    const Matrix4 inv = glm::inverse(list.Projection() * list.View());
    // Only the part of the screen where the gradient shows is drawn: below it the clear colour is
    // the same, and a software rasteriser pays for every covered pixel even where the depth test
    // then hides the sky.
    const float bottom = SkyBottom(inv);
    if (bottom >= 1.0f) {
        return;
    }
    glUniformMatrix4fv(programs->Location(p, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform1f(programs->Location(p, "uBottom"), bottom);
    SetColor3(programs->Location(p, "uTop"), settings.skyTop);
    SetColor3(programs->Location(p, "uHorizon"), settings.skyHorizon);
    // The sky's depth of 1 equals the cleared depth, so GL_LESS would reject all of it. The usual
    // comparison is put back after the draw.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++draws;
    triangles += 2;
    glDepthFunc(GL_LESS);
}

// Draws all blob shadows as one instanced call of flat quads, with blending already enabled by
// Render.
void Renderer::DrawShadows(const DrawList& list) {
    if (list.Shadows().empty()) {
        return;
    }
    std::vector<SpriteInstance> data;
    data.reserve(list.Shadows().size());
    for (const BlobShadow& s : list.Shadows()) {
        // The small lift and the polygon offset below both pull the quad in front of the ground it
        // lies on, which would otherwise fight it for depth.
        data.push_back(
            {Vector4(s.position + Vector3(0, 0.015f, 0), s.radius), Color(0.05f, 0.08f, 0.05f, s.strength)});
    }
    const GLuint p = programs->shadow;
    glUseProgram(p);
    const Matrix4 vp = list.Projection() * list.View();
    glUniformMatrix4fv(programs->Location(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    // Full strength only within a quarter of the radius, then a long fade to the edge.
    glUniform1f(programs->Location(p, "uSoftness"), 0.75f);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
    // Shadows and both particle passes refill this one buffer within a frame. GL keeps commands in
    // order, so a draw already issued still uses the data it was given.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(SpriteInstance)), data.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(data.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++draws;
    triangles += data.size() * 2;
}

// Draws the trails with the mesh program, using the camera and fog uniforms Render has set and the
// zero skinning and outline values DrawBatches leaves behind.
void Renderer::DrawTrails(const DrawList& list) {
    if (list.TrailIndices().empty()) {
        return;
    }
    const GLuint p = programs->mesh;
    glUseProgram(p);
    glBindVertexArray(trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, trailVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.TrailVertices().size() * sizeof(Vertex)),
                 list.TrailVertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.TrailIndices().size() * sizeof(std::uint32_t)),
                 list.TrailIndices().data(), GL_STREAM_DRAW);
    // No instance arrays here: the constant attribute values give an identity model and no tint.
    glVertexAttrib4f(3, 1, 0, 0, 0);
    // Attributes 3 to 6 are the columns of the model matrix. They take these constants because
    // trailVao never enables arrays for them.
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(6, 0, 0, 0, 1);
    glVertexAttrib4f(7, 1, 1, 1, 1);
    // Unlit trails show their vertex colour as it is, and uDoubleSided then has no effect, so
    // whatever the last batch left in it does not matter.
    glUniform1f(programs->Location(p, "uLit"), 0.0f);
    glUniform1f(programs->Location(p, "uFogOn"), 1.0f);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, GLsizei(list.TrailIndices().size()), GL_UNSIGNED_INT, nullptr);
    ++draws;
    triangles += list.TrailIndices().size() / 3;
}

// Draws one set of particles in a single instanced call, in the order given. The caller chooses
// the blend function, which is how the same code serves normal and additive particles.
void Renderer::DrawParticles(const DrawList& list, const std::vector<Billboard>& particles) {
    if (particles.empty()) {
        return;
    }
    std::vector<SpriteInstance> data;
    data.reserve(particles.size());
    for (const Billboard& b : particles) {
        data.push_back({Vector4(b.position, b.size), b.color});
    }
    const GLuint p = programs->sprite;
    glUseProgram(p);
    const Matrix4 vp = list.Projection() * list.View();
    glUniformMatrix4fv(programs->Location(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    const Matrix4& v = list.View();
    // The first two rows of the view rotation are the camera's right and up axes in world space.
    // Matrices are indexed column first, so a row is gathered across v[0], v[1] and v[2].
    SetVec3(programs->Location(p, "uRight"), Vector3(v[0][0], v[1][0], v[2][0]));
    SetVec3(programs->Location(p, "uUp"), Vector3(v[0][1], v[1][1], v[2][1]));
    glUniform1f(programs->Location(p, "uSoftness"), 0.25f);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(SpriteInstance)), data.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(data.size()));
    ++draws;
    triangles += data.size() * 2;
}

// Frees the buffers of meshes that have gone undrawn too long. If such a mesh is drawn again,
// Upload builds it anew.
void Renderer::EvictUnused() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        // lastUsed is copied from frame, which only grows, so the unsigned difference does not
        // wrap.
        if (frame - it->second->lastUsed > EVICT_AFTER_FRAMES) {
            glDeleteVertexArrays(1, &it->second->vao);
            glDeleteBuffers(1, &it->second->vbo);
            glDeleteBuffers(1, &it->second->ibo);
            glDeleteBuffers(1, &it->second->bones);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Render(const DrawList& list, const RenderSettings& settings, int width, int height, int x,
                      int y) {
    // Advanced before any Upload, so meshes drawn now are stamped with this frame's number.
    ++frame;
    draws = 0;
    triangles = 0;
    trianglesSinceFlush = 0;
    flushes = 0;
    glViewport(x, y, width, height);
    // The clear obeys the scissor, not the viewport: the rest of the target keeps what it holds.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    // With a gradient the clear must be the horizon colour, because DrawSky leaves the part of the
    // screen below the gradient to it.
    const Color clear = settings.skyGradient ? settings.skyHorizon : settings.clearColor;
    // A clear colour's alpha matters where the picture is a texture shown over something else.
    glClearColor(clear.x, clear.y, clear.z, settings.skyGradient ? 1.0f : clear.w);
    // glClear does not touch the depth buffer while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // Meshes new to the driver are handed over before the first draw. A software renderer keeps
    // about 64 KB of its frame's binned state for every buffer made between two draws, until the
    // frame is shown; a level's first frame brings hundreds of meshes, and those megabytes would
    // set the game's peak memory.
    for (const std::vector<DrawBatch>* batches : {&list.Opaque(), &list.Transparent()}) {
        for (const DrawBatch& b : *batches) {
            Upload(*b.mesh);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Instances of all batches, opaque and transparent, go up in one buffer; each batch later
    // reads from its own offset.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.Instances().size() * sizeof(DrawInstance)),
                 list.Instances().data(), GL_STREAM_DRAW);

    const GLuint p = programs->mesh;
    glUseProgram(p);
    const Matrix4 vp = list.Projection() * list.View();
    glUniformMatrix4fv(programs->Location(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    // The diffuse term in the shader is a plain dot product and needs a unit vector, so the light
    // direction must not have zero length.
    SetVec3(programs->Location(p, "uLightDir"), glm::normalize(settings.lightDirection));
    const Color light = settings.lightColor * settings.lightIntensity;
    SetColor3(programs->Location(p, "uLightColor"), light);
    SetColor3(programs->Location(p, "uAmbientSky"), settings.ambientSky);
    SetColor3(programs->Location(p, "uAmbientGround"), settings.ambientGround);
    SetVec3(programs->Location(p, "uCameraPos"), list.CameraPosition());
    SetColor3(programs->Location(p, "uFogColor"), settings.fogColor);
    glUniform2f(programs->Location(p, "uFogRange"), settings.fogStart, settings.fogEnd);
    glUniform1f(programs->Location(p, "uOutline"), 0.0f);
    glUniform1f(programs->Location(p, "uOutlineOn"), 0.0f);
    glUniform1f(programs->Location(p, "uSkinned"), 0.0f);
    // Batches still set uFogOn themselves, so fog is disabled by moving its start out of reach: at
    // any distance below 1e9 the fog factor clamps to 0.
    if (!settings.fogEnabled) {
        glUniform2f(programs->Location(p, "uFogRange"), 1e9f, 2e9f);
    }
    DrawBatches(list, list.Opaque());

    if (settings.skyGradient) {
        DrawSky(list, settings);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut
    // holes in each other.
    glDepthMask(GL_FALSE);
    DrawShadows(list);
    // The shadow or sky pass may have left another program in use. Uniform values belong to their
    // program, so those set above still hold.
    glUseProgram(p);
    DrawBatches(list, list.Transparent());
    DrawTrails(list);
    DrawParticles(list, list.Particles());
    // Additive particles add their light to what is already there instead of covering it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    DrawParticles(list, list.AdditiveParticles());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (frame % 60 == 0) {
        EvictUnused();
    }
}

}

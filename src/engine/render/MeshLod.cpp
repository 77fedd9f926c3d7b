#include "engine/render/MeshLod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace engine {

Mesh MeshLod::Simplify(const Mesh& mesh, int cells) {
    const Bounds& b = mesh.GetBounds();
    const float side = std::max({b.extents.x, b.extents.y, b.extents.z}) * 2.0f;
    if (mesh.TriangleCount() == 0 || cells < 1 || !(side > 0.0f)) {
        Mesh copy(mesh.Vertices(), mesh.Indices());
        if (mesh.HasBones()) {
            copy.SetBoneIndices(mesh.BoneIndices());
        }
        return copy;
    }
    // Each bone's vertices are merged on a grid of their own, laid over that bone's part: the parts
    // move apart when drawn, so no cell may join two of them.
    struct Grid {
        Vector3 origin{0.0f};
        float cell = 1.0f;
    };
    std::vector<Grid> grids;
    if (mesh.HasBones()) {
        for (const Bounds& part : mesh.BoneBounds()) {
            const float partSide = std::max({part.extents.x, part.extents.y, part.extents.z}) * 2.0f;
            grids.push_back({part.Min(), partSide > 0.0f ? partSide / float(cells) : 1.0f});
        }
    } else {
        grids.push_back({b.Min(), side / float(cells)});
    }
    struct Sum {
        Vector3 position{0.0f};
        Vector3 normal{0.0f};
        Color color{0.0f};
        std::uint8_t bone = 0;
        int count = 0;
    };
    std::unordered_map<std::uint64_t, std::uint32_t> cellIndex;
    std::vector<Sum> sums;
    std::vector<std::uint32_t> remap(mesh.VertexCount());
    const auto coordinate = [&](float v, float cell) {
        return std::uint64_t(std::clamp(int(std::floor(v / cell)), 0, cells)) & 0xffffu;
    };
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
        const Vertex& v = mesh.Vertices()[i];
        const std::uint8_t bone = mesh.HasBones() ? mesh.BoneIndices()[i] : 0;
        const Grid& grid = grids[bone];
        const Vector3 p = v.position - grid.origin;
        const std::uint64_t key = coordinate(p.x, grid.cell) | coordinate(p.y, grid.cell) << 16 |
                                  coordinate(p.z, grid.cell) << 32 | std::uint64_t(bone) << 48;
        auto [it, added] = cellIndex.emplace(key, std::uint32_t(sums.size()));
        if (added) {
            sums.emplace_back();
            sums.back().bone = bone;
        }
        Sum& s = sums[it->second];
        s.position += v.position;
        s.normal += v.normal;
        s.color += v.color;
        ++s.count;
        remap[i] = it->second;
    }
    std::vector<Vertex> vertices;
    std::vector<std::uint8_t> bones;
    vertices.reserve(sums.size());
    for (const Sum& s : sums) {
        const float n = float(s.count);
        const float length = glm::length(s.normal);
        vertices.push_back(
            {s.position / n, length > 0.0f ? s.normal / length : Vector3(0, 1, 0), s.color / n});
        bones.push_back(s.bone);
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.Indices().size() / 4);
    const auto& source = mesh.Indices();
    // Layers that lie close together (hair over a head, a trim over a sleeve) fall into the same
    // cells and would give the same triangle twice.
    std::unordered_set<std::uint64_t> seen;
    for (std::size_t t = 0; t + 2 < source.size(); t += 3) {
        std::uint32_t a = remap[source[t]];
        std::uint32_t c = remap[source[t + 1]];
        std::uint32_t d = remap[source[t + 2]];
        // A triangle whose corners share a cell has collapsed to a line or a point.
        if (a == c || c == d || a == d) {
            continue;
        }
        // The same triangle in any rotation (the winding kept) is the same key.
        while (a > c || a > d) {
            std::swap(a, c);
            std::swap(c, d);
        }
        const std::uint64_t key = std::uint64_t(a) << 42 | std::uint64_t(c) << 21 | std::uint64_t(d);
        if (seen.insert(key).second) {
            indices.insert(indices.end(), {a, c, d});
        }
    }
    Mesh out(std::move(vertices), std::move(indices));
    if (mesh.HasBones()) {
        out.SetBoneIndices(std::move(bones));
    }
    return out;
}

}

#pragma once

#include "engine/render/Mesh.h"

namespace engine {

/// Coarse stand-ins for meshes seen small on screen, made by vertex clustering: the vertices are
/// merged cell by cell on a grid laid over the mesh (position, normal and colour averaged), and
/// the triangles that collapse (or repeat) are dropped. A far-away character a few pixels tall then
/// costs a software rasteriser a third or less of the triangles, each of which it pays for however
/// small.
class MeshLod {
public:
    /// Grid cells across the largest side of the mesh's bounds.
    static constexpr int CELLS = 4;

    /// `mesh` with its vertices merged on a grid of `cells` cells across its largest side; an empty
    /// mesh, or one too flat to cluster, comes back as it is. A mesh with bone indices is merged
    /// bone by bone, each on a grid across its own part, and keeps its bones.
    static Mesh Simplify(const Mesh& mesh, int cells = CELLS);
};

}

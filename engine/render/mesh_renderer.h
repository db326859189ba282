#pragma once
// Draws a mesh at its object's transform: a procedural shape (kind + size) or a mesh from the store.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh_store.h"
#include "engine/render/procedural_mesh.h"
#include "engine/render/surface.h"

namespace ob {

class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    /// The shape's bounding box in the object's space, metres (for a capsule: width, whole length, depth).
    glm::vec3 size{1.0f};
    /// Where the shape's centre sits in the object's space, metres (a limb hangs below its joint).
    glm::vec3 center{0.0f};
    /// Divisions around round shapes, 3..64.
    int segments = 16;
    /// Look when no shared material is set.
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    RenderMode mode = RenderMode::Opaque;
    /// A look shared with other renderers; takes precedence over color/mode.
    Ref<Material> sharedMaterial;
    bool castShadows = true;
    /// The procedural detail drawn over the colour (rust, paint, wood, brick...).
    Surface surface = Surface::Plain;

    MeshRenderer() = default;
    /// A copy takes the original's own material instance as a new instance of its own.
    MeshRenderer(const MeshRenderer& other);

    /// This renderer's own material, made on first call from the shared one (or from color and mode).
    /// Changing it changes this renderer alone. Lives as long as the renderer.
    Material& material();
    /// Whether material() has been called (the renderer no longer follows its shared material).
    bool hasOwnMaterial() const { return own_ != nullptr; }
    /// The colour and mode it is drawn with now.
    Color drawColor() const;
    RenderMode drawMode() const;

    /// Draws this mesh of the store instead of a shape (mesh becomes Custom). An empty handle draws nothing.
    void setMesh(MeshHandle handle);
    MeshHandle customMesh() const { return custom_; }
    /// The mesh to draw and its matrix relative to the object (shape size and centre applied).
    MeshHandle resolveMesh(glm::mat4& localMatrix) const;

    /// Called by the renderer with the matrix it draws this renderer at: how many frames in a row it has
    /// been drawn at that same matrix before (0 after a move). Props that keep still join the shadow
    /// map's static layer.
    int noteDrawnAt(const glm::mat4& model);

    static void registerType();

private:
    std::unique_ptr<Material> own_;
    MeshHandle custom_;
    glm::mat4 drawnAt_{0.0f};
    int stillFrames_ = 0;
};

}  // namespace ob

/*
 * Decides what a renderer draws: which mesh, with which local matrix, colour and mode. The look
 * comes from the renderer's own material first, then the shared one, then the plain fields. Once
 * the own material exists, it hides the other two.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/reflect/registry.h"

namespace ob {

// own_ is a unique_ptr, so the material is cloned below. The stillness fields are left at their
// defaults, so a copy starts counting afresh.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      mesh(o.mesh),
      size(o.size),
      center(o.center),
      segments(o.segments),
      color(o.color),
      mode(o.mode),
      sharedMaterial(o.sharedMaterial),
      castShadows(o.castShadows),
      surface(o.surface),
      custom_(o.custom_) {
    if (o.own_) own_ = std::make_unique<Material>(*o.own_);
}

int MeshRenderer::noteDrawnAt(const glm::mat4& model) {
    // The comparison is exact, and drawnAt_ starts as a zero matrix, so the first call with an
    // ordinary transform counts as a move. Matrices A, A, A, B return 0, 1, 2, 0.
    if (model == drawnAt_) {
        // The cap keeps the counter from overflowing on something that never moves.
        stillFrames_ = std::min(stillFrames_ + 1, 1 << 20);
    } else {
        drawnAt_ = model;
        stillFrames_ = 0;
    }
    return stillFrames_;
}

Material& MeshRenderer::material() {
    if (!own_) {
        // The look is read while own_ is still empty, so drawColor() and drawMode() yield the
        // shared or plain values. Later changes to those no longer reach this renderer.
        auto copy = std::make_unique<Material>();
        copy->color = drawColor();
        copy->mode = drawMode();
        own_ = std::move(copy);
    }
    return *own_;
}

Color MeshRenderer::drawColor() const {
    if (own_) return own_->color;
    if (const Material* m = sharedMaterial.get()) return m->color;
    return color;
}

RenderMode MeshRenderer::drawMode() const {
    if (own_) return own_->mode;
    if (const Material* m = sharedMaterial.get()) return m->mode;
    return mode;
}

void MeshRenderer::setMesh(MeshHandle handle) {
    mesh = MeshKind::Custom;
    custom_ = handle;
}

MeshHandle MeshRenderer::resolveMesh(glm::mat4& local) const {
    if (mesh == MeshKind::Custom) {
        // A custom mesh is only shifted by center; size and segments play no part.
        local = glm::translate(glm::mat4(1.0f), center);
        return custom_;
    }
    const ShapeMesh shape = sharedShapeMesh(mesh, size, segments);
    // The scale acts on the vertex before the shift, so center stays in unscaled metres. With
    // scale 2 and center.y -0.5, a vertex at y 0.5 lands at 0.5.
    local = glm::scale(glm::translate(glm::mat4(1.0f), center), shape.scale);
    return shape.mesh;
}

void MeshRenderer::registerType() {
    registerEnum<MeshKind>({{"Box", MeshKind::Box},
                            {"Ramp", MeshKind::Ramp},
                            {"Plane", MeshKind::Plane},
                            {"Sphere", MeshKind::Sphere},
                            {"Capsule", MeshKind::Capsule},
                            {"Cylinder", MeshKind::Cylinder},
                            {"Custom", MeshKind::Custom}});
    registerEnum<Surface>({{"Plain", Surface::Plain},
                           {"Asphalt", Surface::Asphalt},
                           {"Pavement", Surface::Pavement},
                           {"Brick", Surface::Brick},
                           {"Plaster", Surface::Plaster},
                           {"Concrete", Surface::Concrete},
                           {"Roof", Surface::Roof},
                           {"Rust", Surface::Rust},
                           {"Paint", Surface::Paint},
                           {"Wood", Surface::Wood}});
    registerComponent<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("center", &MeshRenderer::center)
        .field("segments", &MeshRenderer::segments)
        .field("color", &MeshRenderer::color)
        .field("mode", &MeshRenderer::mode)
        .field("sharedMaterial", &MeshRenderer::sharedMaterial)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("surface", &MeshRenderer::surface);
}

}  // namespace ob

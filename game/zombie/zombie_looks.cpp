/*
 * Gives a zombie its body at creation. Height and colours are drawn from the game random and go
 * into a new humanoid rig, or into an existing one that is not yet built. The rig's body parts are
 * then replaced by mesh renderers, which are also listed with the state manager if there is one.
 * Last come the head sphere and, if asked for, a ragdoll, both scaled from the rig's height, so
 * the rig has to stand before any of these steps.
 */
#include "game/zombie/zombie_looks.h"

#include <algorithm>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/ragdoll.h"
#include "engine/reflect/registry.h"
#include "engine/render/mesh_renderer.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

// An empty list still jitters the fallback, so zombies without a palette differ too. Each channel
// gets its own draw and is clamped: 0.98 plus 0.05 ends at 1.
ob::Color pick(const std::vector<ob::Color>& from, const ob::Color& fallback, float jitter) {
    ob::Random& rnd = ob::gameRandom();
    ob::Color c = from.empty() ? fallback : from[std::size_t(rnd.range(0, int(from.size())))];
    c.r = std::clamp(c.r + rnd.range(-jitter, jitter), 0.0f, 1.0f);
    c.g = std::clamp(c.g + rnd.range(-jitter, jitter), 0.0f, 1.0f);
    c.b = std::clamp(c.b + rnd.range(-jitter, jitter), 0.0f, 1.0f);
    return c;
}

ob::ColliderShape capsule(float radius, float height, float centreY) {
    ob::ColliderShape s;
    s.kind = ob::ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = {0.0f, centreY, 0.0f};
    return s;
}

ob::ColliderShape box(glm::vec3 size, float centreY) {
    ob::ColliderShape s;
    s.kind = ob::ColliderShape::Kind::Box;
    s.size = size;
    s.center = {0.0f, centreY, 0.0f};
    return s;
}

// Ten parts: pelvis, chest, head, and two pieces per limb; sizes for a 1.75 m figure, scaled.
ob::RagdollDef ragdollFor(float scale) {
    ob::RagdollDef def;
    // The shape comes in by value, so scaling touches only this part's copy. Mass is not scaled:
    // at scale 1.057 (1.85 m) the chest box grows from 0.4 to 0.423 high, yet its mass stays 14.
    auto part = [&](const char* bone, const char* parent, ob::ColliderShape shape, float mass) {
        ob::RagdollPartDef p;
        p.bone = bone;
        p.parentBone = parent;
        shape.center *= scale;
        shape.size *= scale;
        shape.radius *= scale;
        shape.height *= scale;
        p.shape = shape;
        p.mass = mass;
        def.parts.push_back(p);
    };
    const char* hips = "Hips";
    const char* chest = "Hips/Spine/Chest";
    // Each parent is listed before its children, and the empty parent name marks the root. The
    // names are full paths from the hips, so renaming a rig bone means changing them here as well.
    part(hips, "", box({0.32f, 0.2f, 0.2f}, 0.0f), 12.0f);
    part(chest, hips, box({0.36f, 0.4f, 0.22f}, 0.05f), 14.0f);
    // The centre lies at half the box's height (0.23 / 2), so the box starts at the head bone and
    // reaches upward; limb capsules have negative centres because they hang below their bones.
    part("Hips/Spine/Chest/Neck/Head", chest, box({0.2f, 0.23f, 0.22f}, 0.115f), 5.0f);
    part("Hips/Spine/Chest/LeftUpperArm", chest, capsule(0.05f, 0.3f, -0.14f), 2.5f);
    part("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm", "Hips/Spine/Chest/LeftUpperArm",
         capsule(0.045f, 0.4f, -0.18f), 2.0f);
    part("Hips/Spine/Chest/RightUpperArm", chest, capsule(0.05f, 0.3f, -0.14f), 2.5f);
    part("Hips/Spine/Chest/RightUpperArm/RightLowerArm", "Hips/Spine/Chest/RightUpperArm",
         capsule(0.045f, 0.4f, -0.18f), 2.0f);
    part("Hips/LeftUpperLeg", hips, capsule(0.07f, 0.44f, -0.21f), 7.0f);
    part("Hips/LeftUpperLeg/LeftLowerLeg", "Hips/LeftUpperLeg", capsule(0.06f, 0.5f, -0.23f), 4.0f);
    part("Hips/RightUpperLeg", hips, capsule(0.07f, 0.44f, -0.21f), 7.0f);
    part("Hips/RightUpperLeg/RightLowerLeg", "Hips/RightUpperLeg", capsule(0.06f, 0.5f, -0.23f), 4.0f);
    return def;
}

}  // namespace

void ZombieLooks::onCreate() {
    ob::GameObject& go = gameObject();
    ob::HumanoidRigDef look;
    look.height = ob::gameRandom().range(minHeight, maxHeight);
    look.skinColor = pick(skinColors, look.skinColor, colorJitter);
    look.shirtColor = pick(clothesColors, look.shirtColor, colorJitter);
    look.trousersColor = pick(clothesColors, look.trousersColor, colorJitter);
    ob::HumanoidRig* rig = go.getComponent<ob::HumanoidRig>();
    if (!rig) {
        rig = &go.addComponent<ob::HumanoidRig>(look);  // builds itself as it is created
    } else if (!rig->built()) {
        // A rig that is already built skips this and keeps its own look. The code further down
        // therefore reads rig->height, not look.height, which fits all three cases.
        rig->height = look.height;
        rig->skinColor = look.skinColor;
        rig->shirtColor = look.shirtColor;
        rig->trousersColor = look.trousersColor;
        rig->build();
    }
    auto* brain = go.getComponent<ZedraZombieStateManager>();
    std::vector<ob::BodyPart*> parts;
    go.getComponentsInChildren<ob::BodyPart>(parts, true);
    for (ob::BodyPart* part : parts) {
        auto& r = part->gameObject().addComponent<ob::MeshRenderer>();
        r.mesh = part->shape == ob::BodyShape::Box ? ob::MeshKind::Box : ob::MeshKind::Capsule;
        // Girth widens x and z only, so a bulk of 1.5 makes parts half as wide again but no
        // taller, and a bulk of 3 counts as 2. The ragdoll shapes and the head sphere do not
        // follow it.
        const float girth = std::clamp(bulk, 0.5f, 2.0f);
        r.size = part->size * glm::vec3(girth, 1.0f, girth);
        r.color = part->color;
        r.segments = 8;
        if (brain) brain->ZombieHealthStats.allRenderers.emplace_back(&r);
        // The renderer carries the look from here on; a horde pays for every component each frame.
        ob::Engine::current().destroy(*part);
    }
    if (ob::Transform* head = rig->bone(ob::HumanBone::Head)) {
        ob::GameObject& h = ob::Engine::current().createObject("HeadCollider", head);
        // The offset follows the figure's height (0.12 at 1.75 m, about 0.127 at 1.85 m), while
        // the radius is used as configured.
        h.transform().setLocalPosition({0.0f, 0.12f * rig->height / 1.75f, 0.0f});
        h.setTag("headshot");
        // Takes the zombie's own layer, so a query whose mask reaches the body reaches the head
        // too.
        h.setLayer(go.layer());
        h.addComponent<ob::SphereCollider>().radius = headRadius;
    }
    if (ragdoll) ob::Ragdoll::build(go, ragdollFor(rig->height / 1.75f));
}

void ZombieLooks::registerType() {
    ob::registerComponent<ZombieLooks>("ZombieLooks")
        .field("minHeight", &ZombieLooks::minHeight)
        .field("maxHeight", &ZombieLooks::maxHeight)
        .field("skinColors", &ZombieLooks::skinColors)
        .field("clothesColors", &ZombieLooks::clothesColors)
        .field("colorJitter", &ZombieLooks::colorJitter)
        .field("headRadius", &ZombieLooks::headRadius)
        .field("bulk", &ZombieLooks::bulk)
        .field("ragdoll", &ZombieLooks::ragdoll);
}

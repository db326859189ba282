/*
 * Keeps a camera above the player and gives tagged scene objects a flat, coloured icon for it to
 * draw. The follower copies the player's place and heading after each update and shares no data
 * with the icon side. That side scans at start and then at intervals: it finds objects by tag,
 * passes over those that already have an icon child, and hands the others to the attach method.
 * The child's name is the only mark that an object has been served, so both halves must use the
 * same one.
 */
#include "game/player/minimap.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"
#include "engine/render/mesh_renderer.h"

namespace {
constexpr float kMinimapOrthographicSize = 150.0f;
constexpr char kIconName[] = "MinimapIcon";

// Looks at direct children only, and only by name. An icon that was renamed or moved deeper would
// count as missing, and the next scan would add another.
bool hasIcon(const ob::Transform& t) {
    for (const ob::Transform* child : t.children())
        if (child->gameObject().name() == kIconName) return true;
    return false;
}
}  // namespace

// --- Minimap ---

void Minimap::onStart() {
    if (ob::Camera* cam = gameObject().getComponent<ob::Camera>())
        cam->orthographicSize = kMinimapOrthographicSize;
}

void Minimap::onAfterUpdate() {
    const ob::Transform* p = player.get();
    if (!p) return;
    ob::Transform& t = transform();
    const glm::vec3 at = p->position();
    // Only x and z come from the player, so the height set in the scene decides how far above the
    // camera hangs.
    t.setPosition({at.x, t.position().y, at.z});
    // Taking the yaw alone keeps the map level when the player's pitch or roll changes: a yaw of
    // 30 gives (90, 30, 0).
    t.setRotation(ob::eulerToQuat({90.0f, ob::quatToEuler(p->rotation()).y, 0.0f}));
}

void Minimap::registerType() { ob::registerComponent<Minimap>("Minimap").field("player", &Minimap::player); }

// --- gc_Minimap ---

ob::Ref<gc_Minimap> gc_Minimap::Instance;

void gc_Minimap::onCreate() { Instance = this; }

void gc_Minimap::onStart() { attachMissingIcons(); }

void gc_Minimap::onUpdate() {
    scanTimer_ += ob::Engine::current().time().deltaTime;
    if (scanTimer_ < iconScanInterval) return;
    // Set back to zero, so the overshoot is dropped: with an interval of 0.5 s and frames of 0.2
    // s, the scan runs every 0.6 s.
    scanTimer_ = 0.0f;
    attachMissingIcons();
}

void gc_Minimap::attachMissingIcons() {
    ob::Engine& engine = ob::Engine::current();
    for (std::size_t i = 0; i < MinimapIcons.size(); ++i) {
        // One pass per tag, not per entry: an object whose tag has two entries gets both at once.
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) seen = seen || MinimapIcons[j].Tag == MinimapIcons[i].Tag;
        if (seen || MinimapIcons[i].Tag.empty()) continue;
        for (ob::GameObject* go : engine.findObjectsWithTag(MinimapIcons[i].Tag))
            if (!hasIcon(go->transform())) AttachMinimapIconManually(&go->transform());
    }
}

void gc_Minimap::AttachMinimapIconManually(ob::Transform* t) {
    const ob::GameObject* prefab = minimapIconPrefab.get();
    // Without a prefab nothing is made and the object stays unmarked, so a prefab assigned later
    // is picked up by the next scan.
    if (!t || !prefab) return;
    ob::Engine& engine = ob::Engine::current();
    // Does not ask whether t already has an icon; the scan checks that first, and any other caller
    // must do so too.
    for (const MinimapIcon& entry : MinimapIcons) {
        if (entry.Tag != t->gameObject().tag()) continue;
        ob::GameObject& icon = engine.instantiate(*prefab, t);
        // This is the name hasIcon looks for. Without it each scan would add one more icon to the
        // same object.
        icon.setName(kIconName);
        icon.transform().setLocalRotation(ob::eulerToQuat({90.0f, 0.0f, 0.0f}));
        icon.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
        icon.transform().setLocalScale(glm::vec3(entry.iconScale));
        if (ob::MeshRenderer* r = icon.getComponent<ob::MeshRenderer>())
            r->material().color = entry.minimapIconColor;
        // Icons of objects gone since are dropped here, so the list holds live icons only.
        std::erase_if(AllIcons, [](const ob::Ref<ob::GameObject>& g) { return !g; });
        AllIcons.emplace_back(&icon);
    }
}

void MinimapIcon::registerType() {
    ob::registerRecord<MinimapIcon>("MinimapIcon")
        .field("Tag", &MinimapIcon::Tag)
        .field("minimapIconColor", &MinimapIcon::minimapIconColor)
        .field("iconScale", &MinimapIcon::iconScale);
}

void gc_Minimap::registerType() {
    ob::registerComponent<gc_Minimap>("gc_Minimap")
        .field("minimapIconPrefab", &gc_Minimap::minimapIconPrefab)
        .field("maxZoom", &gc_Minimap::maxZoom)
        .field("minZoom", &gc_Minimap::minZoom)
        .field("zoomAmount", &gc_Minimap::zoomAmount)
        .field("ZoomDuration", &gc_Minimap::ZoomDuration)
        .field("MinimapIcons", &gc_Minimap::MinimapIcons)
        .field("mainCamera", &gc_Minimap::mainCamera)
        .field("minimapCamera", &gc_Minimap::minimapCamera)
        .field("iconScanInterval", &gc_Minimap::iconScanInterval)
        .operation("AttachMinimapIconManually", &gc_Minimap::AttachMinimapIconManually);
}

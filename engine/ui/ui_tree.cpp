/*
 * Flattens the enabled root canvases into one back-to-front list and finds the widget under a
 * screen point. build sorts the roots and sends a Walker down each object tree, which passes
 * layout and group state from parent to child and appends to the shared lists. hit reads the last
 * build; its result points into nodes and is valid until the next one.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/stable_sort_small.h"
#include "engine/ui/rect_transform.h"

namespace ob::ui {
namespace {

struct Walker {
    UiTree& tree;
    const Canvas* canvas;
    float scale;

    void visit(GameObject& go, const RectLayout& parentLayout, const GroupState& parentGroup, bool isRoot) {
        RectLayout layout = parentLayout;
        if (!isRoot)
            if (const auto* rt = go.getComponent<RectTransform>()) layout = rt->layoutIn(parentLayout);
        GroupState group = parentGroup;
        // Group state gets a pass of its own, so a CanvasGroup also covers graphics listed before
        // it on the same object.
        for (const auto& c : go.components()) {
            if (c->life().destroyed || !c->enabled()) continue;
            if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get())) group = group.under(*g);
        }
        for (const auto& c : go.components()) {
            if (c->life().destroyed || !c->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get()))
                tree.nodes.push_back({g, canvas, layout, group, scale});
            if (auto* s = dynamic_cast<Selectable*>(c.get())) tree.selectables.push_back(s);
        }
        for (Transform* child : go.transform().children()) {
            GameObject& cg = child->gameObject();
            if (cg.activeSelf() && !cg.destroyPending()) visit(cg, layout, group, false);
        }
    }
};

}  // namespace

void UiTree::build(const Engine& engine) {
    nodes.clear();
    selectables.clear();
    roots_.clear();
    engine.forEachObjectOfType<Canvas>([this](Canvas& c) {
        // A nested canvas is no root: the walk from its root canvas reaches its objects, and a
        // second walk would list them twice.
        if (c.enabled() && rootCanvasOf(c.gameObject()) == &c) roots_.push_back(&c);
    });
    stableSortSmall(roots_.begin(), roots_.end(),
                    [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots_) {
        Walker w{*this, c, c->scaleFactor()};
        w.visit(c->gameObject(), c->rootLayout(), GroupState{}, true);
    }
}

const UiNode* UiTree::hit(glm::vec2 screen) const {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->group.blocksRaycasts) continue;
        // Layouts are in canvas pixels: with scale 2, screen point (200, 100) is tested as (100,
        // 50).
        if (it->layout.contains(screen / it->scale)) return &*it;
    }
    return nullptr;
}

}  // namespace ob::ui

/*
 * Turns the frame's touches and mouse state into events for the handlers on widgets. A press fixes
 * the pointer's target; later drags and the release go to that object wherever the pointer is, and
 * a click follows only if it is released over the same object. route handles touches first, then
 * the mouse button, then hover. Handlers may change the pointer list, so a record is removed or
 * copied before they run, or looked up again afterwards.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace ob::ui {
namespace {

/// Calls `fn(handler)` for every enabled pointer handler on the object, catching what it throws (logged).
template <class Fn>
void forEachHandler(GameObject& object, const char* what, Fn&& fn) {
    // Handlers may add components; walk a snapshot.
    std::vector<Component*> list;
    for (const auto& c : object.components()) list.push_back(c.get());
    for (Component* c : list) {
        auto* h = dynamic_cast<PointerHandler*>(c);
        // Tested just before each call, so a component disabled by an earlier handler in the list
        // is passed over.
        if (!h || !c->isActiveAndEnabled()) continue;
        // Caught per handler: one that throws does not keep the event from the rest.
        try {
            fn(*h);
        } catch (const std::exception& e) {
            log::error("UI: ", c->typeName(), ".", what, " of \"", object.name(), "\" failed: ", e.what());
        } catch (...) {
            log::error("UI: ", c->typeName(), ".", what, " of \"", object.name(), "\" failed");
        }
    }
}

PointerEvent eventOf(bool mouse, int id, glm::vec2 position, glm::vec2 delta, glm::vec2 press) {
    PointerEvent e;
    // The mouse shares id 0 with a possible finger 0; the mouse flag tells them apart, which is
    // why find compares both.
    e.pointerId = mouse ? 0 : id;
    e.position = position;
    e.delta = delta;
    e.pressPosition = press;
    e.mouse = mouse;
    return e;
}

}  // namespace

GameObject* PointerRouter::handlerAt(const UiTree& tree, glm::vec2 screen) {
    const UiNode* hit = tree.hit(screen);
    if (!hit) return nullptr;
    // Climbs from the widget hit towards the root. An object whose handlers are all disabled does
    // not stop the climb.
    for (Transform* t = &hit->graphic->transform(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        for (const auto& c : go.components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) return &go;
    }
    return nullptr;  // the widget on top swallows the pointer
}

PointerRouter::Pointer* PointerRouter::find(bool mouse, int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.mouse == mouse && p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

void PointerRouter::erase(Pointer& p) {
    // Copied out first, because p refers into the vector and erase_if moves elements over it while
    // comparing.
    const bool mouse = p.mouse;
    const int id = p.id;
    std::erase_if(pointers_, [&](const Pointer& q) { return q.mouse == mouse && q.id == id; });
}

void PointerRouter::down(const UiTree& tree, bool mouse, int id, glm::vec2 position) {
    Pointer p;
    p.mouse = mouse;
    p.id = id;
    p.position = p.pressPosition = position;
    // Keeps the sweep for vanished fingers in route from ending this touch in the frame it began.
    p.seen = true;
    GameObject* target = handlerAt(tree, position);
    p.target = target;
    // Recorded even without a target, so that the pointer's later moves are matched to it and
    // cannot pick up a widget midway.
    pointers_.push_back(p);
    if (target) {
        const PointerEvent e = eventOf(mouse, id, position, {0, 0}, position);
        forEachHandler(*target, "onPointerDown", [&](PointerHandler& h) { h.onPointerDown(e); });
    }
}

void PointerRouter::move(Pointer& p, glm::vec2 position) {
    const glm::vec2 delta = position - p.position;
    // Stored before the handlers run, after which p may no longer be in the list.
    p.position = position;
    if (delta == glm::vec2(0.0f)) return;
    if (GameObject* target = p.target.get()) {
        const PointerEvent e = eventOf(p.mouse, p.id, position, delta, p.pressPosition);
        forEachHandler(*target, "onDrag", [&](PointerHandler& h) { h.onDrag(e); });
    }
}

void PointerRouter::up(const UiTree& tree, Pointer& p, glm::vec2 position, bool click) {
    const Pointer copy = p;
    erase(p);  // before the handlers run: they may route nothing, but must not see it as down
    GameObject* target = copy.target.get();
    if (!target) return;
    const PointerEvent e =
        eventOf(copy.mouse, copy.id, position, position - copy.position, copy.pressPosition);
    forEachHandler(*target, "onPointerUp", [&](PointerHandler& h) { h.onPointerUp(e); });
    // The target is fetched again because onPointerUp may have removed it. The comparison is
    // between handler objects, so a release over another child of the same button still clicks.
    if (click && copy.target.get() && handlerAt(tree, position) == copy.target.get())
        forEachHandler(*target, "onPointerClick", [&](PointerHandler& h) { h.onPointerClick(e); });
}

void PointerRouter::route(const Input& input, const UiTree& tree) {
    // Touches must be reported again this frame to stay down; the mouse is exempt, as its button
    // state decides below.
    for (Pointer& p : pointers_) p.seen = p.mouse;

    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch t = input.getTouch(i);
        Pointer* p = find(false, t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                if (p) up(tree, *p, p->position, false);  // its end went unreported
                down(tree, false, t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (p) {
                    p->seen = true;
                    move(*p, t.position);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (p) {
                    // Sends the last movement as a drag, then looks the pointer up again, since an
                    // onDrag handler may have released it.
                    move(*p, t.position);
                    if ((p = find(false, t.fingerId))) up(tree, *p, t.position, t.phase == TouchPhase::Ended);
                }
                break;
        }
    }
    // Fingers that vanished without an end (the source was reset).
    for (std::size_t i = pointers_.size(); i-- > 0;)
        if (i < pointers_.size() && !pointers_[i].seen) up(tree, pointers_[i], pointers_[i].position, false);

    const bool locked = input.cursorLocked();
    // A locked cursor counts as a button not held, so locking it during a press ends that press,
    // without a click.
    const bool held = input.getMouseButton(0) && !locked;
    const bool downEdge = input.getMouseButtonDown(0) && !locked;
    const glm::vec2 at = input.mousePosition();
    Pointer* m = find(true, 0);
    if (m && (input.getMouseButtonUp(0) || !held)) {
        move(*m, at);
        if ((m = find(true, 0))) up(tree, *m, at, !locked);
        m = nullptr;
    }
    if (downEdge) {
        down(tree, true, 0, at);
        // Pressed and released within one frame: the release follows at once, so a quick click is
        // not lost.
        if (!held)
            if (Pointer* n = find(true, 0)) up(tree, *n, at, true);
    } else if (m) {
        move(*m, at);
    }
    hover(locked ? nullptr : handlerAt(tree, at), at);
}

void PointerRouter::hover(GameObject* over, glm::vec2 position) {
    GameObject* was = hovered_.get();
    if (over == was) return;
    hovered_ = over;
    const PointerEvent e = eventOf(true, 0, position, {0, 0}, position);
    if (was) forEachHandler(*was, "onPointerExit", [&](PointerHandler& h) { h.onPointerExit(e); });
    // hovered_ was set before onPointerExit ran; if a handler changed it meanwhile, the enter
    // event is dropped.
    if (over && hovered_.get() == over)
        forEachHandler(*over, "onPointerEnter", [&](PointerHandler& h) { h.onPointerEnter(e); });
}

// Ends every press at its last position with onPointerUp but no click, and forgets the hovered
// object without sending onPointerExit.
void PointerRouter::releaseAll() {
    hovered_ = nullptr;
    while (!pointers_.empty()) {
        Pointer p = pointers_.back();
        // Removed before its handlers run, so the loop shortens the list on each pass and a nested
        // call does not release the same pointer twice.
        pointers_.pop_back();
        if (GameObject* target = p.target.get()) {
            const PointerEvent e = eventOf(p.mouse, p.id, p.position, {0, 0}, p.pressPosition);
            forEachHandler(*target, "onPointerUp", [&](PointerHandler& h) { h.onPointerUp(e); });
        }
    }
}

}  // namespace ob::ui

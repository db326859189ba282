#pragma once
// Shared bits of the UI tests: an engine on a stepped clock with a UI system and no renderer, a canvas,
// and helpers that place widgets and read what the draw list holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace obtest {

/// Records the pointer events it hears as "down 3", "drag 3", "up 3", "click 3" (pointer ids).
struct PointerLog : ob::Component, ob::ui::PointerHandler {
    std::vector<std::string> events;
    glm::vec2 lastPosition{0.0f};
    void onPointerDown(const ob::ui::PointerEvent& e) override { add("down", e); }
    void onPointerUp(const ob::ui::PointerEvent& e) override { add("up", e); }
    void onDrag(const ob::ui::PointerEvent& e) override { add("drag", e); }
    void onPointerClick(const ob::ui::PointerEvent& e) override { add("click", e); }
    void add(const char* what, const ob::ui::PointerEvent& e) {
        events.push_back(std::string(what) + " " + std::to_string(e.pointerId));
        lastPosition = e.position;
    }
};

/// Placement of a rect in its parent.
struct Place {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine.useSteppedClock();
        ob::ui::setScreenPixels({1280, 720});
    }

    ob::GameObject& makeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        ob::GameObject& go = engine.createObject(name);
        go.addComponent<ob::ui::Canvas>().sortingOrder = sortingOrder;
        return go;
    }
    ob::GameObject& rect(const std::string& name, ob::GameObject& parent, const Place& p) {
        ob::GameObject& go = engine.createObject(name, &parent.transform());
        auto& rt = go.addComponent<ob::ui::RectTransform>();
        rt.anchorMin = p.anchorMin;
        rt.anchorMax = p.anchorMax;
        rt.pivot = p.pivot;
        rt.anchoredPosition = p.position;
        rt.sizeDelta = p.size;
        return go;
    }
    /// A rect with a plain image that catches pointers.
    ob::GameObject& imageRect(const std::string& name, ob::GameObject& parent, const Place& p) {
        ob::GameObject& go = rect(name, parent, p);
        go.addComponent<ob::ui::Image>();
        return go;
    }
    void frames(int n = 1) { engine.stepFrames(n, 1.0 / 60.0); }
    ob::ScriptedInput& input() { return ob::InputSystem::of(engine).scripted(); }
    /// The draw list for the current screen.
    ob::UiDrawList draw() {
        ob::UiDrawList list;
        ui.buildUi(list, ob::ui::screenPixels());
        return list;
    }

    ob::Engine engine;
    ob::ui::UiSystem ui{engine};
};

/// A bound response that counts its calls (an operation made here, not registered).
struct CallCounter {
    int calls = 0;
    ob::OperationDesc op;
    CallCounter() {
        op.name = "Count";
        op.call = [this](ob::Object*, const ob::ActionArg&) { ++calls; };
    }
    /// A response whose one action targets `target` (any live object) and counts.
    ob::Response response(ob::Object& target) {
        ob::Response r;
        ob::BoundAction a;
        a.target.setObject(&target);
        a.operation = &op;
        r.actions.push_back(a);
        return r;
    }
};

/// Area covered by the list's triangles (canvas pixels²).
inline float coveredArea(const ob::UiDrawList& list) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const glm::vec2 a = list.vertices[list.indices[i]].position,
                        b = list.vertices[list.indices[i + 1]].position,
                        c = list.vertices[list.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

/// True when some triangle of the list covers the point.
inline bool covers(const ob::UiDrawList& list, glm::vec2 p) {
    auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const glm::vec2 a = list.vertices[list.indices[i]].position,
                        b = list.vertices[list.indices[i + 1]].position,
                        c = list.vertices[list.indices[i + 2]].position;
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

}  // namespace obtest

#pragma once
// Turns the input's touches and mouse into UI pointer events: each pointer goes to the handlers of the
// object it went down on, for as long as it stays down, so several fingers work controls at once.
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_tree.h"

namespace ob::ui {

class PointerRouter {
public:
    /// Routes this frame's pointer changes through the tree (built this frame). The mouse is pointer 0
    /// and is left out while the cursor is locked (mouse-look); it also hovers: the handler object under
    /// it hears onPointerEnter when the mouse comes over it and onPointerExit when it leaves.
    void route(const Input& input, const UiTree& tree);
    /// Lets every pointer go without clicks (the UI system is going away, or input was reset).
    void releaseAll();
    /// Pointers now down.
    std::size_t activePointers() const { return pointers_.size(); }

    /// The object whose handlers get the events of a pointer going down at `screen`: the topmost widget
    /// there or its nearest parent with a handler; nullptr when nothing there handles pointers.
    static GameObject* handlerAt(const UiTree& tree, glm::vec2 screen);

private:
    struct Pointer {
        bool mouse = false;
        int id = 0;
        Ref<GameObject> target;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        bool seen = false;  // reported by the input this frame
    };

    Pointer* find(bool mouse, int id);
    void down(const UiTree& tree, bool mouse, int id, glm::vec2 position);
    void move(Pointer& p, glm::vec2 position);
    void up(const UiTree& tree, Pointer& p, glm::vec2 position, bool click);
    void erase(Pointer& p);

    void hover(GameObject* over, glm::vec2 position);

    std::vector<Pointer> pointers_;
    Ref<GameObject> hovered_;  // the handler object under the mouse
};

}  // namespace ob::ui

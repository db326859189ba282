/*
 * Turns stored descriptions of state callbacks into live objects, and matches an animator state
 * against a name. StateCallbackTypes is the single process-wide list of callback types, looked up
 * by name; a StateCallbackDef creates its object first and then writes each stored field value
 * into it.
 */
#include "engine/anim/state_callback.h"

#include "engine/anim/animator_controller.h"
#include "engine/reflect/color.h"

namespace ob {

bool AnimatorStateInfo::isName(std::string_view n) const {
    if (!state) return false;
    if (n == state->name) return true;
    // "Layer.State"
    if (!layerName || n.size() != layerName->size() + 1 + state->name.size()) return false;
    // The size check above keeps these reads in range. For layer Base and state Run, Base.Run has
    // 4 + 1 + 3 = 8 characters, with the dot at index 4.
    return n.substr(0, layerName->size()) == *layerName && n[layerName->size()] == '.' &&
           n.substr(layerName->size() + 1) == state->name;
}

const std::string& AnimatorStateInfo::name() const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return state ? state->name : kNone;
}

StateCallbackTypes& StateCallbackTypes::instance() {
    static StateCallbackTypes types;
    return types;
}

const StateCallbackType* StateCallbackTypes::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

void StateCallbackTypes::add(StateCallbackType type) {
    for (auto& t : types_) {
        // A repeated name overwrites the entry in place, so pointers handed out by find() stay
        // valid and see the new type.
        if (t->name == type.name) {
            *t = std::move(type);
            return;
        }
    }
    types_.push_back(std::make_unique<StateCallbackType>(std::move(type)));
}

void StateCallbackField::apply(void* self) const {
    void* p = address(self);
    switch (kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(p) = b;
            break;
        case FieldKind::Int:
            *static_cast<int*>(p) = i;
            break;
        case FieldKind::Float:
            *static_cast<float*>(p) = f[0];
            break;
        case FieldKind::String:
            *static_cast<std::string*>(p) = s;
            break;
        case FieldKind::Vec2:
            *static_cast<glm::vec2*>(p) = {f[0], f[1]};
            break;
        case FieldKind::Vec3:
            *static_cast<glm::vec3*>(p) = {f[0], f[1], f[2]};
            break;
        case FieldKind::Vec4:
            *static_cast<glm::vec4*>(p) = {f[0], f[1], f[2], f[3]};
            break;
        case FieldKind::Color:
            *static_cast<Color*>(p) = {f[0], f[1], f[2], f[3]};
            break;
        case FieldKind::Enum:
            setEnum(p, i);
            break;
        default:
            break;  // refused when the file was read
    }
}

std::unique_ptr<StateCallback> StateCallbackDef::instantiate() const {
    if (!create) return nullptr;
    auto [instance, self] = create();
    for (const StateCallbackField& f : fields) f.apply(self);
    // A structured binding isn't moved implicitly on return, so the std::move is needed to hand
    // over ownership.
    return std::move(instance);
}

}  // namespace ob

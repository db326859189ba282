// Trigger contacts: found after each step by testing every trigger against what its bounds meet, then
// delivered. A contact is reported Enter on its first step, Stay on each later step and Exit once it
// ends, or at once when either collider is disabled, deactivated or destroyed. All contacts of a step are
// found before any is delivered, and delivery goes through references, so listeners may destroy, disable
// or create anything.
#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/physics/world_impl.h"

namespace ob {

using namespace phys;

namespace {

// Puts the smaller index in the high 32 bits, so the key is the same whichever side finds the
// pair: indices (7, 3) and (3, 7) both give 3 << 32 | 7.
std::uint64_t pairKey(ObjectId a, ObjectId b) {
    std::uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
    return (std::uint64_t(lo) << 32) | hi;
}

const char* hookName(ContactEvent kind) {
    switch (kind) {
        case ContactEvent::Enter:
            return "onTriggerEnter";
        case ContactEvent::Stay:
            return "onTriggerStay";
        case ContactEvent::Exit:
            return "onTriggerExit";
    }
    return "?";
}

}  // namespace

// The verdict is kept per component type in ownerTypes, so the casts and name comparisons below
// run once for a type. A change to config.contactOwnerTypes is not noticed for types that already
// have an entry.
bool PhysicsWorld::Impl::isOwnerObject(const GameObject& go) {
    for (const auto& comp : go.components()) {
        Component* c = comp.get();
        if (c->life().destroyed) continue;
        const ComponentType* type = &c->type();
        auto it = ownerTypes.find(type);
        if (it == ownerTypes.end()) {
            bool owner = dynamic_cast<Rigidbody*>(c) || dynamic_cast<CharacterMotion*>(c);
            const std::string& name = type->name;
            // With t = "Door", "game::Door" matches: its last four characters are equal and the
            // two before them are "::". "TrapDoor" does not, because "ap" stands there instead.
            for (const std::string& t : config.contactOwnerTypes) {
                // A registered name, or the C++ name in any namespace.
                owner =
                    owner || name == t ||
                    (name.size() > t.size() + 2 && name.compare(name.size() - t.size(), t.size(), t) == 0 &&
                     name.compare(name.size() - t.size() - 2, 2, "::") == 0);
            }
            it = ownerTypes.emplace(type, owner).first;
        }
        if (it->second) return true;
    }
    return false;
}

// Climbs from the collider's own object towards the root, so the nearest owner wins. Null means
// that no object on the way is one.
GameObject* PhysicsWorld::Impl::findOwner(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (isOwnerObject(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Searches the hierarchy at most once per step and then answers from the record, so re-parenting
// during a step shows in the next one. The id is kept rather than a pointer, as the owner may be
// destroyed in between.
GameObject* PhysicsWorld::Impl::ownerOf(ColliderRecord& r) {
    Collider* c = r.ref.get();
    if (!c) return nullptr;
    if (r.ownerStep != step) {
        GameObject* o = findOwner(*c);
        r.owner = o ? o->id() : ObjectId{};
        r.ownerStep = step;
    }
    return static_cast<GameObject*>(ObjectTable::instance().find(r.owner));
}

// A collider without an owner stands for its own object. Two such colliders on one object
// therefore compare equal in findContacts and do not touch each other.
GameObject* PhysicsWorld::Impl::ownerOrSelf(ColliderRecord& r) {
    if (GameObject* o = ownerOf(r)) return o;
    Collider* c = r.ref.get();
    return c ? &c->gameObject() : nullptr;
}

// Appends to `out` without clearing it. A leaf's volume in the tree may be larger than the proxy's
// real box, so Process tests lo and hi again; boxes that just touch count as meeting. boxStack is
// shared between calls, so one search must not start inside another.
void PhysicsWorld::Impl::collectBox(const btDbvt& tree, const glm::vec3& lo, const glm::vec3& hi,
                                    std::vector<const Proxy*>& out) {
    struct Box : btDbvt::ICollide {
        glm::vec3 lo, hi;
        std::vector<const Proxy*>* out;
        void Process(const btDbvtNode* leaf) override {
            auto* p = static_cast<const Proxy*>(leaf->data);
            if (p->lo.x <= hi.x && p->hi.x >= lo.x && p->lo.y <= hi.y && p->hi.y >= lo.y && p->lo.z <= hi.z &&
                p->hi.z >= lo.z)
                out->push_back(p);
        }
    } box;
    box.lo = lo;
    box.hi = hi;
    box.out = &out;
    tree.collideTVNoStackAlloc(tree.m_root, btDbvtVolume::FromMM(toBt(lo), toBt(hi)), boxStack, box);
}

// Rebuilds the lists when the step, the trees or an object's layer changed since the last build,
// and otherwise returns them as they are. Clearing keeps their capacity for the next rebuild.
const PhysicsWorld::Impl::LayerIndex& PhysicsWorld::Impl::layerIndex() {
    LayerIndex& x = byLayer;
    if (x.step == step && x.treeChanges == treeChanges && x.layerChanges == GameObject::layerChanges())
        return x;
    x.step = step;
    x.treeChanges = treeChanges;
    x.layerChanges = GameObject::layerChanges();
    for (auto& list : x.solids) list.clear();
    for (auto& list : x.triggers) list.clear();
    for (auto& r : colliders.items) {
        Collider* c = r ? r->ref.get() : nullptr;
        if (!c) continue;
        const auto layer = std::size_t(c->gameObject().layer());
        // A negative layer turns into a huge unsigned value, so this one test drops it too.
        if (layer >= x.solids.size()) continue;
        // An attached collider files its body's proxy under the collider's own layer. A body with
        // two colliders on layer 3 is therefore listed twice there; findContacts absorbs the
        // repeat through seenStep.
        if (r->loose())
            (r->trigger ? x.triggers : x.solids)[layer].push_back(&r->proxy);
        else if (r->body && r->body->proxy.leaf)
            x.solids[layer].push_back(&r->body->proxy);
    }
    return x;
}

// Returns false with `out` untouched when the masked layers hold more than kDirect entries, and
// the caller must then search the tree. Layers holding 10 and 6 entries are tested here; one entry
// more and they are not.
bool PhysicsWorld::Impl::collectByLayer(const std::array<std::vector<const Proxy*>, 32>& lists,
                                        LayerMask mask, const glm::vec3& lo, const glm::vec3& hi,
                                        std::vector<const Proxy*>& out) {
    // A crowd's sensor spheres meet only the player's layer, and its sight looks only for the player:
    // the few proxies there are fewer to test than a tree holds around each zombie.
    constexpr std::size_t kDirect = 16;
    std::size_t n = 0;
    for (std::size_t l = 0; l < lists.size(); ++l)
        if (mask & layerBit(int(l))) n += lists[l].size();
    if (n > kDirect) return false;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        if (!(mask & layerBit(int(l)))) continue;
        for (const Proxy* p : lists[l])
            if (p->lo.x <= hi.x && p->hi.x >= lo.x && p->lo.y <= hi.y && p->hi.y >= lo.y && p->lo.z <= hi.z &&
                p->hi.z >= lo.z)
                out.push_back(p);
    }
    return true;
}

// Hits arrive in tree order or in layer order, depending on the search used. Sorting makes the
// order of events independent of that choice.
void PhysicsWorld::Impl::sortByJoinOrder(std::vector<const Proxy*>& found) {
    std::sort(found.begin(), found.end(),
              [](const Proxy* a, const Proxy* b) { return joinOrder(*a) < joinOrder(*b); });
}

// Updates `contacts` and lists the Enter and Stay events without calling any listener. A pair not
// met this time keeps its old seenStep, which is how deliverContacts knows that it ended.
void PhysicsWorld::Impl::findContacts(std::vector<std::pair<ContactEvent, std::uint64_t>>& events) {
    const LayerIndex& index = layerIndex();
    triggerLayers = 0;
    for (std::size_t l = 0; l < index.triggers.size(); ++l)
        if (!index.triggers[l].empty()) triggerLayers |= layerBit(int(l));
    for (std::size_t i = 0; i < colliders.items.size(); ++i) {
        ColliderRecord* t = colliders.items[i].get();
        if (!t || !t->trigger || !t->loose()) continue;
        Collider* tc = t->ref.get();
        if (!tc) continue;
        const int tLayer = tc->gameObject().layer();
        const LayerMask meets = config.layers.meetMask(tLayer);
        if (!meets) continue;
        triggerScratch.clear();
        // A refused direct search has added nothing, so the tree search that follows cannot double
        // its results.
        if (!collectByLayer(index.solids, meets, t->proxy.lo, t->proxy.hi, triggerScratch))
            collectBox(solidTree, t->proxy.lo, t->proxy.hi, triggerScratch);
        if (meets & triggerLayers) collectBox(triggerTree, t->proxy.lo, t->proxy.hi, triggerScratch);
        sortByJoinOrder(triggerScratch);
        GameObject* tOwner = ownerOrSelf(*t);
        for (const Proxy* px : triggerScratch) {
            if (px == &t->proxy) continue;
            // One proxy may stand for a body with several shapes, and the tree search does not
            // look at layers, so the layer is tested here for each shape.
            forEachShape(*px, [&](ShapeRef& s) {
                ColliderRecord* o = s.collider;
                if (!o || o == t || !(meets & layerBit(s.object->layer()))) return;
                if (ownerOrSelf(*o) == tOwner) return;  // parts of one body do not touch themselves
                if (!primsOverlap(t->prim, t->pose, *s.prim, s.pose)) return;
                Collider* oc = o->ref.get();
                const std::uint64_t key = pairKey(tc->id(), oc->id());
                // A pair first met in step 40 is Enter and in step 41 Stay. If it is apart in step
                // 42, seenStep remains 41 and the pair ends. Side a is the trigger that found it
                // first.
                auto [it, fresh] = contacts.try_emplace(key, Contact{tc, oc, step, false, false});
                if (fresh) {
                    events.emplace_back(ContactEvent::Enter, key);
                } else if (it->second.seenStep != step) {  // (a trigger meeting a trigger is seen twice)
                    it->second.seenStep = step;
                    events.emplace_back(ContactEvent::Stay, key);
                }
            });
        }
    }
}

void PhysicsWorld::Impl::deliverContacts() {
    // The lists are kept between steps so a step allocates nothing; taken out while in use, so a
    // listener that steps the world again gets lists of its own.
    std::vector<std::pair<ContactEvent, std::uint64_t>> events;
    std::vector<Contact> ended;
    events.swap(contactEventsScratch);
    ended.swap(endedContactsScratch);
    events.clear();
    ended.clear();
    findContacts(events);
    // Ended contacts are copied out and erased before any listener runs. A listener that drops
    // contacts then cannot break this loop or cause a second Exit for them.
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.seenStep != step) {
            ended.push_back(it->second);
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    for (const Contact& c : ended) deliverExit(c);
    for (auto& [kind, key] : events) {
        // Each side in turn; a listener may end the contact (disabling a side), and then it is gone.
        for (int side = 0; side < 2; ++side) {
            // Looked up again for each side, since the listener called before may have erased this
            // entry or others and a kept iterator could dangle.
            auto it = contacts.find(key);
            if (it == contacts.end()) break;
            Contact& c = it->second;
            Collider* self = side == 0 ? c.a.get() : c.b.get();
            Collider* other = side == 0 ? c.b.get() : c.a.get();
            if (!self || !other) break;
            (side == 0 ? c.heardA : c.heardB) = true;
            // The side is marked as having heard before it is called. If its listener disables a
            // collider during Enter, dropContacts copies the mark and this side gets its Exit,
            // while a side not yet reached gets neither.
            deliverTo(kind, *self, *other);
        }
    }
    events.clear();
    ended.clear();
    contactEventsScratch.swap(events);
    endedContactsScratch.swap(ended);
}

// Ends the contacts of `c` at once instead of at the next step. They are matched by id and erased
// before the first Exit goes out, so a listener may call back into here.
void PhysicsWorld::Impl::dropContacts(Collider& c) {
    // A kept list of its own: a marker is switched off while a step delivers its contacts too.
    std::vector<Contact> gone;
    gone.swap(droppedContactsScratch);
    gone.clear();
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.a.id() == c.id() || it->second.b.id() == c.id()) {
            gone.push_back(it->second);
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    for (const Contact& g : gone) deliverExit(g);
    gone.clear();
    // An Exit listener may have dropped contacts as well and put its own list back. The larger
    // buffer is the one kept.
    if (droppedContactsScratch.capacity() < gone.capacity()) droppedContactsScratch.swap(gone);
}

// A side hears Exit only if it heard the contact before. The references are resolved anew for the
// second side, because the first listener may have destroyed either collider.
void PhysicsWorld::Impl::deliverExit(const Contact& c) {
    if (c.heardA)
        if (Collider* a = c.a.get())
            if (Collider* b = c.b.get()) deliverTo(ContactEvent::Exit, *a, *b);
    if (c.heardB)
        if (Collider* b = c.b.get())
            if (Collider* a = c.a.get()) deliverTo(ContactEvent::Exit, *b, *a);
}

// Calls the hooks on the collider's own object and then on its owner, if that is another object.
void PhysicsWorld::Impl::deliverTo(ContactEvent kind, Collider& self, Collider& other) {
    const Ref<Collider> otherRef(other);
    const Ref<Collider> selfRef(self);
    auto callAll = [&](GameObject& go) {
        if (!go.activeInHierarchy() || go.destroyPending()) return;
        // The count is taken before the first call, so components that a listener adds wait for
        // the next event. The second bound covers a list that shrinks meanwhile.
        const std::size_t n = go.components().size();
        for (std::size_t i = 0; i < n && i < go.components().size(); ++i) {
            Component* c = go.components()[i].get();
            Collider* o = otherRef.get();
            if (!o || !go.activeInHierarchy()) return;
            if (!c->life().enabledCalled || c->life().destroyed) continue;
            try {
                switch (kind) {
                    case ContactEvent::Enter:
                        c->onTriggerEnter(*o);
                        break;
                    case ContactEvent::Stay:
                        c->onTriggerStay(*o);
                        break;
                    case ContactEvent::Exit:
                        c->onTriggerExit(*o);
                        break;
                }
            } catch (const std::exception& e) {
                log::error(c->typeName(), ".", hookName(kind), " of \"", go.name(), "\" failed: ", e.what());
            } catch (...) {
                log::error(c->typeName(), ".", hookName(kind), " of \"", go.name(), "\" failed");
            }
        }
    };
    // The owner is looked up before any call: a listener may re-parent things.
    ColliderRecord* r = record(self);
    GameObject* owner = r ? ownerOf(*r) : findOwner(self);
    Ref<GameObject> ownerRef(owner);
    callAll(self.gameObject());
    // The owner is skipped if the first round destroyed this collider, and the reference covers an
    // owner destroyed in that round.
    if (owner && owner != &self.gameObject() && selfRef.get())
        if (GameObject* o = ownerRef.get()) callAll(*o);
}

}  // namespace ob

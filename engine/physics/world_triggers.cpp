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

bool PhysicsWorld::Impl::isOwnerObject(const GameObject& go) {
    for (const auto& comp : go.components()) {
        Component* c = comp.get();
        if (c->life().destroyed) continue;
        const ComponentType* type = &c->type();
        auto it = ownerTypes.find(type);
        if (it == ownerTypes.end()) {
            bool owner = dynamic_cast<Rigidbody*>(c) || dynamic_cast<CharacterMotion*>(c);
            const std::string& name = type->name;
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

GameObject* PhysicsWorld::Impl::findOwner(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (isOwnerObject(t->gameObject())) return &t->gameObject();
    return nullptr;
}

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

GameObject* PhysicsWorld::Impl::ownerOrSelf(ColliderRecord& r) {
    if (GameObject* o = ownerOf(r)) return o;
    Collider* c = r.ref.get();
    return c ? &c->gameObject() : nullptr;
}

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

void PhysicsWorld::Impl::collectSolidsMeeting(const ColliderRecord& t, LayerMask meets) {
    // A crowd's sensor spheres meet only the player's layer: the few solids there are fewer to test
    // than the tree holds under each sphere.
    constexpr std::size_t kDirectSolids = 16;
    std::size_t direct = 0;
    for (std::size_t l = 0; l < solidsByLayer.size(); ++l)
        if (meets & layerBit(int(l))) direct += solidsByLayer[l].size();
    if (direct > kDirectSolids) {
        collectBox(solidTree, t.proxy.lo, t.proxy.hi, triggerScratch);
        return;
    }
    const glm::vec3& lo = t.proxy.lo;
    const glm::vec3& hi = t.proxy.hi;
    for (std::size_t l = 0; l < solidsByLayer.size(); ++l) {
        if (!(meets & layerBit(int(l)))) continue;
        for (const Proxy* p : solidsByLayer[l])
            if (p->lo.x <= hi.x && p->hi.x >= lo.x && p->lo.y <= hi.y && p->hi.y >= lo.y && p->lo.z <= hi.z &&
                p->hi.z >= lo.z)
                triggerScratch.push_back(p);
    }
}

void PhysicsWorld::Impl::findContacts(std::vector<std::pair<ContactEvent, std::uint64_t>>& events) {
    triggerLayers = 0;
    for (auto& list : solidsByLayer) list.clear();
    for (auto& r : colliders.items) {
        Collider* c = r ? r->ref.get() : nullptr;
        if (!c) continue;
        const int layer = c->gameObject().layer();
        if (layer < 0 || layer >= int(solidsByLayer.size())) continue;
        if (r->trigger) {
            if (r->loose()) triggerLayers |= layerBit(layer);
        } else if (r->loose()) {
            solidsByLayer[std::size_t(layer)].push_back(&r->proxy);
        } else if (r->body && r->body->proxy.leaf) {
            solidsByLayer[std::size_t(layer)].push_back(&r->body->proxy);
        }
    }
    for (std::size_t i = 0; i < colliders.items.size(); ++i) {
        ColliderRecord* t = colliders.items[i].get();
        if (!t || !t->trigger || !t->loose()) continue;
        Collider* tc = t->ref.get();
        if (!tc) continue;
        const int tLayer = tc->gameObject().layer();
        const LayerMask meets = config.layers.meetMask(tLayer);
        if (!meets) continue;
        triggerScratch.clear();
        collectSolidsMeeting(*t, meets);
        if (meets & triggerLayers) collectBox(triggerTree, t->proxy.lo, t->proxy.hi, triggerScratch);
        GameObject* tOwner = ownerOrSelf(*t);
        for (const Proxy* px : triggerScratch) {
            if (px == &t->proxy) continue;
            forEachShape(*px, [&](ShapeRef& s) {
                ColliderRecord* o = s.collider;
                if (!o || o == t || !(meets & layerBit(s.object->layer()))) return;
                if (ownerOrSelf(*o) == tOwner) return;  // parts of one body do not touch themselves
                if (!primsOverlap(t->prim, t->pose, *s.prim, s.pose)) return;
                Collider* oc = o->ref.get();
                const std::uint64_t key = pairKey(tc->id(), oc->id());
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
            auto it = contacts.find(key);
            if (it == contacts.end()) break;
            Contact& c = it->second;
            Collider* self = side == 0 ? c.a.get() : c.b.get();
            Collider* other = side == 0 ? c.b.get() : c.a.get();
            if (!self || !other) break;
            (side == 0 ? c.heardA : c.heardB) = true;
            deliverTo(kind, *self, *other);
        }
    }
    events.clear();
    ended.clear();
    contactEventsScratch.swap(events);
    endedContactsScratch.swap(ended);
}

void PhysicsWorld::Impl::dropContacts(Collider& c) {
    std::vector<Contact> gone;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.a.id() == c.id() || it->second.b.id() == c.id()) {
            gone.push_back(it->second);
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    for (const Contact& g : gone) deliverExit(g);
}

void PhysicsWorld::Impl::deliverExit(const Contact& c) {
    if (c.heardA)
        if (Collider* a = c.a.get())
            if (Collider* b = c.b.get()) deliverTo(ContactEvent::Exit, *a, *b);
    if (c.heardB)
        if (Collider* b = c.b.get())
            if (Collider* a = c.a.get()) deliverTo(ContactEvent::Exit, *b, *a);
}

void PhysicsWorld::Impl::deliverTo(ContactEvent kind, Collider& self, Collider& other) {
    const Ref<Collider> otherRef(other);
    const Ref<Collider> selfRef(self);
    auto callAll = [&](GameObject& go) {
        if (!go.activeInHierarchy() || go.destroyPending()) return;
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
    if (owner && owner != &self.gameObject() && selfRef.get())
        if (GameObject* o = ownerRef.get()) callAll(*o);
}

}  // namespace ob

/*
 * Keeps a symmetric table of which layers meet, one 32-bit row per layer, and fills it from a YAML
 * file. loadFile resolves each listed pair to two layer numbers and turns it off through setMeet.
 * It works on a copy, which replaces the table once the whole list has been accepted.
 */
#include "engine/physics/physics_layers.h"

#include "engine/core/file_reader.h"
#include "engine/scene/layer_table.h"
#include "engine/scene/yaml_document.h"

namespace ob {

void PhysicsLayers::setMeet(int a, int b, bool meet) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    if (meet) {
        // Both rows change together, so meet(a, b) and meet(b, a) agree. Turning off 8 and 12
        // clears bit 12 in row 8 and bit 8 in row 12.
        masks_[a] |= layerBit(b);
        masks_[b] |= layerBit(a);
    } else {
        masks_[a] &= ~layerBit(b);
        masks_[b] &= ~layerBit(a);
    }
}

void PhysicsLayers::reset() {
    for (LayerMask& m : masks_) m = kAllLayers;
}

bool PhysicsLayers::loadFile(const std::string& path, std::string& error) {
    if (!fileReader().isFile(path)) return true;
    scene::LayerTable names;
    if (!scene::readLayerTable(path, names, error)) return false;
    yaml::Document doc;
    if (!yaml::parseYamlFile(path, doc, error)) return false;
    yaml::ErrorSink errors(path, error);
    auto fail = [&](yaml::Mark m, const std::string& what) { return errors.fail(m, what); };
    const yaml::Node* pairs = doc.root().find("ignoreCollisions");
    if (!pairs || pairs->isNull()) return true;
    if (!pairs->isSequence())
        return fail(pairs->mark(), "expected ignoreCollisions as a list of [layer, layer] pairs, found " +
                                       pairs->describe());
    // An unquoted integer is taken as a layer number and must be 0..31; other scalars, a quoted
    // "4" included, are looked up as names.
    auto layerOf = [&](const yaml::Node& n, int& out) {
        std::int32_t number = 0;
        std::string ignored;
        if (!n.quoted() && n.asInt32(number, ignored)) {
            out = number;
            return number >= 0 && number < kCount;
        }
        return n.isScalar() && names.find(n.text(), out);
    };
    // Starts from the current table, so pairs that were already off stay off after a load.
    PhysicsLayers read = *this;
    for (const yaml::Node& pair : pairs->items()) {
        if (!pair.isSequence() || pair.size() != 2)
            return fail(pair.mark(), "expected a pair [layer, layer], found " + pair.describe());
        int a = -1, b = -1;
        if (!layerOf(pair[0], a))
            return fail(pair[0].mark(),
                        "unknown layer " + pair[0].describe() + " (known: " + names.list() + ")");
        if (!layerOf(pair[1], b))
            return fail(pair[1].mark(),
                        "unknown layer " + pair[1].describe() + " (known: " + names.list() + ")");
        read.setMeet(a, b, false);
    }
    *this = read;
    return true;
}

}  // namespace ob

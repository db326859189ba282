/*
 * Reads a YAML mapping of layer numbers to names and answers lookups on it. readLayerTable empties
 * its output, then adds entries in file order and stops at the first bad one, so after a failure
 * the table may hold the entries before it. LayerTable searches those pairs in the same order.
 */
#include "engine/scene/layer_table.h"

#include "engine/core/file_reader.h"
#include "engine/scene/yaml_document.h"

namespace ob::scene {

bool LayerTable::find(std::string_view name, int& out) const {
    for (const auto& [n, layer] : names) {
        if (n == name) {
            out = layer;
            return true;
        }
    }
    // With only {0: Ground} in the table, "Default" is unknown rather than a second name for layer
    // 0.
    bool zeroNamed = false;
    for (const auto& entry : names) zeroNamed = zeroNamed || entry.second == 0;
    if (name == "Default" && !zeroNamed) {
        out = 0;
        return true;
    }
    return false;
}

std::string LayerTable::list() const {
    std::string out;
    for (const auto& entry : names) out += (out.empty() ? "" : ", ") + entry.first;
    return out.empty() ? "Default" : out;
}

bool readLayerTable(const std::string& file, LayerTable& out, std::string& error) {
    out = LayerTable{};
    if (!fileReader().isFile(file)) return true;
    yaml::Document doc;
    if (!yaml::parseYamlFile(file, doc, error)) return false;
    yaml::ErrorSink errors(file, error);
    auto fail = [&](yaml::Mark m, const std::string& what) { return errors.fail(m, what); };
    const yaml::Node& root = doc.root();
    if (root.isNull()) return true;
    if (!root.isMapping())
        return fail(root.mark(), "expected a mapping with a layers: key, found " + root.describe());
    const yaml::Node* layers = root.find("layers");
    if (!layers || layers->isNull()) return true;
    if (!layers->isMapping()) {
        return fail(layers->mark(),
                    "expected layers as a mapping of number: name, found " + layers->describe());
    }
    for (const yaml::MapEntry& e : layers->entries()) {
        // -1 means no digit seen yet, so an empty key is refused. "12" goes -1, 1, 12. Checking
        // for more than 31 before each further digit keeps the number from overflowing: "9999"
        // stops at its third digit with 99 read.
        int layer = -1;
        for (char ch : e.key) {
            if (ch < '0' || ch > '9' || layer > 31) {
                layer = -1;
                break;
            }
            layer = (layer < 0 ? 0 : layer * 10) + (ch - '0');
        }
        if (layer < 0 || layer > 31)
            return fail(e.keyMark, "a layer number is 0..31, found \"" + std::string(e.key) + "\"");
        if (!e.value.isScalar() || e.value.text().empty()) {
            return fail(e.value.mark(),
                        "expected the name of layer " + std::string(e.key) + ", found " + e.value.describe());
        }
        // Names must be unique because find() returns the first match, which would hide a later
        // layer of the same name.
        for (const auto& [n, other] : out.names) {
            if (n == e.value.text()) {
                return fail(e.value.mark(),
                            "layer name \"" + n + "\" is already layer " + std::to_string(other));
            }
        }
        out.names.emplace_back(e.value.text(), layer);
    }
    return true;
}

}  // namespace ob::scene

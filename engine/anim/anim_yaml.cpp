/*
 * Puts a strict, typed layer over the YAML tree: each check or read either succeeds or records a
 * message with its position in the Reader. The first recorded error makes ok() false, and the
 * later checks and reads then refuse to run, so a caller can chain calls and test once at the end.
 * The free functions report through the same Reader, so syntax errors, wrong asset types and bad
 * values come out in one form.
 */
#include "engine/anim/anim_yaml.h"

#include <cmath>

namespace ob::animyaml {

bool Reader::fail(const yaml::Mark& at, const std::string& what) {
    // Later errors are often consequences of the first, so they are dropped instead of replacing
    // it.
    if (error_.empty()) error_ = yaml::errorAt(file_, at, what);
    return false;
}

bool Reader::expectMapping(const yaml::Node& n, std::string_view what) {
    if (!ok()) return false;
    if (n.isMapping()) return true;
    return fail(n, std::string(what) + " must be a mapping, found " + n.describe());
}

bool Reader::expectSequence(const yaml::Node& n, std::string_view what) {
    if (!ok()) return false;
    if (n.isSequence()) return true;
    return fail(n, std::string(what) + " must be a list, found " + n.describe());
}

bool Reader::checkKeys(const yaml::Node& map, std::initializer_list<std::string_view> allowed) {
    if (!ok()) return false;
    for (const yaml::MapEntry& e : map.entries()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || e.key == a;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        return fail(e.keyMark, "unknown key \"" + std::string(e.key) + "\" (expected one of: " + list + ")");
    }
    return true;
}

// Null means either a missing key or an error set earlier, so test the pointer before using it.
const yaml::Node* Reader::require(const yaml::Node& map, std::string_view key) {
    if (!ok()) return nullptr;
    const yaml::Node* n = map.find(key);
    if (!n) fail(map, "missing key \"" + std::string(key) + "\"");
    return n;
}

bool Reader::readFloat(const yaml::Node& n, float& out) {
    if (!ok()) return false;
    double v = 0.0;
    std::string err;
    if (!n.asFloat(v, err)) return fail(n, err);
    // Tested after narrowing: 1e39 is a finite double but becomes infinity as a float. `out` is
    // written only once this check has passed.
    if (!std::isfinite(float(v))) return fail(n, "number out of range: " + n.describe());
    out = float(v);
    return true;
}

bool Reader::readInt(const yaml::Node& n, int& out) {
    if (!ok()) return false;
    std::int32_t v = 0;
    std::string err;
    if (!n.asInt32(v, err)) return fail(n, err);
    out = v;
    return true;
}

bool Reader::readBool(const yaml::Node& n, bool& out) {
    if (!ok()) return false;
    std::string err;
    return n.asBool(out, err) || fail(n, err);
}

bool Reader::readString(const yaml::Node& n, std::string& out) {
    if (!ok()) return false;
    std::string err;
    return n.asString(out, err) || fail(n, err);
}

// An absent key returns ok(), not true, so a chain of optional reads still reports an earlier
// failure.
bool Reader::optFloat(const yaml::Node& map, std::string_view key, float& out) {
    const yaml::Node* n = map.find(key);
    return !n ? ok() : readFloat(*n, out);
}

bool Reader::optBool(const yaml::Node& map, std::string_view key, bool& out) {
    const yaml::Node* n = map.find(key);
    return !n ? ok() : readBool(*n, out);
}

bool Reader::optString(const yaml::Node& map, std::string_view key, std::string& out) {
    const yaml::Node* n = map.find(key);
    return !n ? ok() : readString(*n, out);
}

// The length is checked before anything is written, but a bad element leaves the ones before it
// stored: with a bad third number, out[0] and out[1] have already changed.
bool Reader::readNumbers(const yaml::Node& n, float* out, std::size_t count, std::string_view shape) {
    if (!ok()) return false;
    if (!n.isSequence() || n.size() != count)
        return fail(n, "expected " + std::string(shape) + ", found " + n.describe());
    for (std::size_t i = 0; i < count; ++i)
        if (!readFloat(n[i], out[i])) return false;
    return true;
}

bool checkAssetType(Reader& reader, const yaml::Node& root, std::string_view typeName) {
    const yaml::Node* type = root.find("asset");
    std::string name;
    // The key is optional, so a file without it is accepted as the expected type.
    if (!type) return reader.ok();
    if (!reader.readString(*type, name)) return false;
    if (name != typeName)
        return reader.fail(*type, "this file holds a " + std::string(typeName) + ", not a " + name);
    return true;
}

bool parseFile(Reader& reader, const std::string& path, yaml::Document& doc) {
    yaml::ParseError err;
    if (yaml::parseYamlFile(path, doc, err)) return true;
    return reader.fail(err.mark, err.message);
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    // The slash is kept, so a file name can be appended directly: "a/b.yaml" gives "a/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace ob::animyaml

// Feeds arbitrary bytes to the YAML document parser, then walks the tree and runs every conversion, so
// crashes, overflows, undefined behaviour and hangs anywhere in parsing or reading values are found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/scene/yaml_document.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();  // libFuzzer keeps the input that broke an invariant
}

void checkMark(ob::yaml::Mark m) { check(m.line >= 1 && m.column >= 1); }

void visit(const ob::yaml::Node& node, int depth) {
    using ob::yaml::NodeKind;
    check(depth <= ob::yaml::kMaxDepth);
    checkMark(node.mark());
    std::string error;
    std::int64_t i64 = 0;
    std::int32_t i32 = 0;
    double d = 0.0;
    bool b = false;
    std::string s;
    // every conversion must either succeed or explain itself
    check(node.asInt(i64, error) || !error.empty());
    error.clear();
    check(node.asInt32(i32, error) || !error.empty());
    error.clear();
    check(node.asFloat(d, error) || !error.empty());
    error.clear();
    check(node.asBool(b, error) || !error.empty());
    error.clear();
    check(node.asString(s, error) == node.isScalar());
    switch (node.kind()) {
        case NodeKind::Sequence:
            for (const ob::yaml::Node& item : node.items()) visit(item, depth + 1);
            break;
        case NodeKind::Mapping:
            for (const ob::yaml::MapEntry& e : node.entries()) {
                checkMark(e.keyMark);
                check(node.find(e.key) == &e.value);  // keys are unique
                visit(e.value, depth + 1);
            }
            break;
        default:
            check(node.size() == 0);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ob::yaml::Document doc;
    ob::yaml::ParseError err;
    if (ob::yaml::parseYaml(text, "fuzz.yaml", doc, err)) {
        visit(doc.root(), 1);
    } else {
        checkMark(err.mark);
        check(!err.message.empty());
        check(doc.root().isNull());
    }
    return 0;
}

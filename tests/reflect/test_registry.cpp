// The registration habit: a type registers next to its class, inherits its base's fields with base<>(),
// and every component carries Component's own `enabled`. The example at the top of registry.h is the
// Lamp below, compiled here so it cannot drift.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/reflect/registry.h"

namespace ob {
namespace {

// Registers a short chain of components with the shared Registry, then reaches a Lamp through its
// TypeDesc: found by name, created, its fields written by address and its operations called. A
// base has to be registered before the type that names it, and the fixture keeps that order. The
// registry is shared by the process, so what one test registers or marks is still there for those
// that run after it. The last test compares this source with the header as text.
struct Switch : Component {
    bool on = false;
    void toggle() { on = !on; }
    static void registerType() {
        registerBase<Switch>("Switch").field("on", &Switch::on).operation("Toggle", &Switch::toggle);
    }
};

struct Lamp : Switch {
    float brightness = 1.0f;
    int flickers = 0;
    void flicker() { ++flickers; }
    static void registerType();
};

// --- the example in registry.h, word for word ---
void Lamp::registerType() {
    // Compared with the header's example character by character, so a change of wording,
    // indentation or line breaks here has to be made in the header too.
    registerComponent<Lamp>("Lamp")
        .base<Switch>()
        .field("brightness", &Lamp::brightness)
        .operation("Flicker", &Lamp::flicker);
}
// --- end of the example ---

struct Unlisted : Component {};
// Unlisted has no registerType, so base<Unlisted>() finds no descriptor to inherit from; the death
// test relies on that.
struct Orphan : Unlisted {
    static void registerType() { registerComponent<Orphan>("Orphan").base<Unlisted>(); }
};

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() {
        Switch::registerType();
        Lamp::registerType();
    }
    const TypeDesc& lamp() { return *Registry::instance().find("Lamp"); }
};

// Writes a field the way the scene loader does: through the declaring type's view of the object.
template <class T>
void write(const FieldDesc& f, Object& owner, T value) {
    *static_cast<T*>(f.address(f.ownerType->self(&owner))) = value;
}

TEST_F(RegistryTest, ARegisteredComponentHasItsOwnItsBasesAndComponentsFieldsAndOperations) {
    std::unique_ptr<Component> made = lamp().createComponent();
    auto& l = dynamic_cast<Lamp&>(*made);

    const FieldDesc* brightness = lamp().findField("brightness");
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->kind, FieldKind::Float);
    // write deduces T from its last argument and casts the address to it unchecked, so the literal
    // must have the field's exact type: 0.25 without the f would store a double over a float.
    write(*brightness, l, 0.25f);
    EXPECT_EQ(l.brightness, 0.25f);

    const FieldDesc* on = lamp().findField("on");
    ASSERT_NE(on, nullptr) << "inherited from Switch";
    write(*on, l, true);
    EXPECT_TRUE(l.on);

    const FieldDesc* enabled = lamp().findField("enabled");
    ASSERT_NE(enabled, nullptr) << "every component inherits Component's fields";
    EXPECT_EQ(enabled->kind, FieldKind::Bool);
    write(*enabled, l, false);
    EXPECT_FALSE(l.enabled());

    std::vector<std::string> names;
    for (const FieldDesc* f : lamp().allFields()) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "on", "brightness"})) << "bases first";

    const OperationDesc* flicker = lamp().findOperation("Flicker");
    ASSERT_NE(flicker, nullptr);
    flicker->call(&l, ActionArg{});
    EXPECT_EQ(l.flickers, 1);
    const OperationDesc* toggle = lamp().findOperation("Toggle");
    ASSERT_NE(toggle, nullptr) << "inherited from Switch";
    toggle->call(&l, ActionArg{});
    // The write through the field left it true, so false shows that the operation reached this
    // same object.
    EXPECT_FALSE(l.on);
}

TEST_F(RegistryTest, ABaseIsKnownByNameButDataCannotCreateIt) {
    const TypeDesc* base = Registry::instance().find("Switch");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->role, TypeRole::Component);
    EXPECT_FALSE(base->createComponent);
    EXPECT_EQ(base->componentType, nullptr);
    EXPECT_EQ(lamp().base, base);
    EXPECT_EQ(base->base, componentRootType());
}

TEST(RegistryDeathTest, NamingABaseBeforeItRegisteredStopsWithBothNames) {
    // The death statement runs in a child process, so stopping there does not end the test run.
    // The .* lets a namespace stand before Unlisted.
    EXPECT_DEATH(Orphan::registerType(), "Orphan names .*Unlisted as its base before");
}

TEST(Registry, AGroupRegistersOnlyTheFirstTime) {
    // The name must be used nowhere else in the process, or this first call would already return
    // false.
    EXPECT_TRUE(Registry::instance().firstTime("test group"));
    EXPECT_FALSE(Registry::instance().firstTime("test group"));
}

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Registry, TheHeadersExampleIsTheOneCompiledHere) {
    const std::string header = readFile(OB_SOURCE_DIR "/engine/reflect/registry.h");
    const std::string test = readFile(OB_SOURCE_DIR "/tests/reflect/test_registry.cpp");
    ASSERT_FALSE(header.empty());
    // the example is the header's comment lines indented by "//   "
    std::istringstream lines(header);
    std::string line, example;
    // Stops at the first #include, so only the comment block above it counts. Cutting five
    // characters keeps the example's own indentation.
    while (std::getline(lines, line) && line.rfind("#include", 0) != 0)
        if (line.rfind("//   ", 0) == 0) example += line.substr(5) + "\n";
    ASSERT_FALSE(example.empty()) << "registry.h lost its example";
    EXPECT_NE(test.find(example), std::string::npos) << "registry.h shows:\n" << example;
}

}  // namespace
}  // namespace ob

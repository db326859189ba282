#pragma once
// What a checked file becomes: flat lists of objects and components, and per component a short list of
// field writes with every value converted and every reference resolved to an index or a path. Building
// from a plan only creates objects and copies values; nothing is left to check. Plans are immutable once
// their prepare step succeeded, so scenes prepared later share the plans of assets and templates.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/reflect/registry.h"
#include "engine/scene/asset_kind.h"
#include "engine/scene/yaml_document.h"

namespace ob::scene {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

enum class TargetKind : std::uint8_t {
    None,               // an empty reference
    Object,             // a game object of the unit
    Transform,          // its transform
    Component,          // one of its components
    Asset,              // a shared data asset, by path
    Template,           // a template's root, by path
    TemplateTransform,  // the root's transform
    TemplateComponent,  // one of the root's components
};

/// Where a reference points once built.
struct Target {
    TargetKind kind = TargetKind::None;
    std::uint32_t object = 0;     ///< unit-local object index (Object, Transform, Component)
    std::uint32_t component = 0;  ///< index among that object's components (Component, TemplateComponent)
    std::uint32_t path = 0;       ///< into Program::assets or Program::templates
};

enum class Op : std::uint8_t {
    Bool,
    Int,
    Float,
    String,
    Vec,
    Color,
    Enum,
    Ref,
    Response,
    BeginRecord,
    BeginList,
    End
};

/// One write. Top-level writes address their field in the owner object; inside BeginRecord..End in the
/// record; inside BeginList..End in list element `index`.
struct Instr {
    Op op = Op::End;
    std::uint8_t count = 0;            ///< Vec: number of floats (2..4); Color: 4
    std::uint32_t index = 0;           ///< element index when the write is inside a list
    const FieldDesc* field = nullptr;  ///< the written field (list elements: the element description)
    union Value {
        bool b;
        std::int32_t i;         // Int, Enum; BeginList: the list's size
        float f[4];             // Float, Vec, Color
        std::string_view text;  // String: text owned by the plan's document
        std::uint32_t index;    // Ref: Program::targets; Response: Program::responses
    } v{};
};

struct ActionPlan {
    std::uint32_t target = 0;  ///< Program::targets
    const OperationDesc* operation = nullptr;
    ArgKind arg = ArgKind::None;
    std::int32_t i = 0;
    float f = 0.0f;
    bool b = false;
    std::string_view text;        ///< String: text owned by the plan's document
    std::uint32_t argTarget = 0;  ///< Program::targets, for object arguments
};

struct ResponsePlan {
    std::uint32_t first = 0;  ///< Program::actions
    std::uint32_t count = 0;
};

struct AssetPlan;
struct TemplatePlan;

/// The writes of one file, with the tables they index.
struct Program {
    std::vector<Instr> instrs;
    std::vector<Target> targets;
    std::vector<ActionPlan> actions;
    std::vector<ResponsePlan> responses;
    /// Also the assets and templates this file needs, each once. They outlive the program: plans of a
    /// prepare only name plans of the same prepare or of the cache, and a scene plan holds all it needs.
    std::vector<const AssetPlan*> assets;
    std::vector<const TemplatePlan*> templates;
};

struct ObjectPlan {
    std::string_view name;  ///< text owned by a plan's document
    std::string_view tag;
    std::int32_t parent = -1;  ///< unit-local index; -1 for a root
    std::uint32_t index =
        0;  ///< its own unit-local index (its place in Unit::objects, unless instances precede it)
    std::uint32_t firstComponent = 0;
    std::uint32_t componentCount = 0;
    std::int32_t layer = 0;
    bool active = true;
    bool keepAcrossLoads = false;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  ///< local Euler degrees
    glm::vec3 scale{1.0f};
    /// Set on the root of an instance that stands for its template's objects instead of copying them:
    /// the template's object k is this unit's object index + k, and the root's components are the
    /// template's (componentCount is 0 here).
    const TemplatePlan* instanceOf = nullptr;
};

struct ComponentPlan {
    const TypeDesc* type = nullptr;
    const Program* program = nullptr;  ///< where the writes are (a template's, for copied components)
    std::uint32_t begin = 0;           ///< range in program->instrs
    std::uint32_t end = 0;
    std::uint32_t objectBase = 0;  ///< added to the program's object indices to get this unit's
    std::uint32_t object = 0;      ///< owner, unit-local
    std::uint32_t overrides = 0;   ///< overrides only: index of the changed component on `object`
};

struct Unit;

/// A unit's objects as a tree, to find objects by path without making every object's path: the first
/// child and the next sibling of each entry of Unit::objects, in file order; roots are the children of
/// kNone.
struct ObjectTree {
    static constexpr std::uint32_t kNone = 0xffffffff;
    std::uint32_t firstRoot = kNone;
    std::vector<std::uint32_t> firstChild;
    std::vector<std::uint32_t> nextSibling;

    explicit ObjectTree(const Unit& unit);
    ObjectTree() = default;
    std::uint32_t childrenOf(std::uint32_t entry) const {
        return entry == kNone ? firstRoot : firstChild[entry];
    }
};

/// A tree (templates: one root, index 0) or a forest (scenes) of objects, parents before children, in
/// file order. A template copies the instances it holds in, so it is one flat table, read once and
/// cached; a scene, read at every load, only points at its instances' templates (ObjectPlan::instanceOf).
struct Unit {
    std::vector<ObjectPlan> objects;        ///< in index order
    std::uint32_t objectCount = 0;          ///< indices in use: `objects` and the parts of instances
    std::vector<ComponentPlan> components;  ///< per object, contiguous, in object order
    std::vector<ComponentPlan> overrides;   ///< changes to components of template instances, in order
    /// Changed settings of parts (below the root) of instances that point at their template, each under
    /// the part's index, in index order.
    std::vector<ObjectPlan> partSettings;
    Program program;
    bool isTemplate = false;
    /// Templates: made once their file is read, for the paths of the files that use them.
    ObjectTree tree;

    /// Where object `index` is planned: its own entry, or an object of an instance's template.
    struct Place {
        const Unit* unit;
        std::uint32_t object;  ///< in unit->objects
    };
    Place place(std::uint32_t index) const;
    /// The entry of `objects` for an index that is not a part of an instance (a root or own object).
    std::uint32_t entryOf(std::uint32_t index) const;
};

/// What asset and template plans share: the file they were read from. Made shared, so that the plans
/// a program names can be held by the scene that needs them.
struct FilePlan : std::enable_shared_from_this<FilePlan> {
    std::string path;  ///< as written, "data/events/Menu"
    std::string file;
    std::shared_ptr<const yaml::Document> doc;
    bool reading = false;      ///< set while its own file is read (a template instance of itself is a cycle)
    std::uint32_t serial = 0;  ///< unique in its plan cache, counted from 0: an index for sets of plans
};

struct AssetPlan : FilePlan {
    static constexpr const char* kKind = "asset";
    const TypeDesc* type = nullptr;
    std::string name;
    Program program;                        ///< writes into the asset itself
    std::shared_ptr<const ReadAsset> read;  ///< set for an asset kind's file: made by its reader, no writes
};

struct TemplatePlan : FilePlan {
    static constexpr const char* kKind = "template";
    Unit unit;
};

/// Every asset and template plan that a scene needs, directly or through other plans, each once.
struct PlanSet {
    std::vector<std::shared_ptr<const AssetPlan>> assets;
    std::vector<std::shared_ptr<const TemplatePlan>> templates;
};

/// A scene, with every asset and template it needs directly or indirectly.
struct ScenePlan : PreparedScene {
    Unit unit;
    std::shared_ptr<const yaml::Document> doc;
    std::shared_ptr<const PlanSet> needs;  ///< shared with the plan cache, for reloads of the same file
};

}  // namespace ob::scene

#pragma once
// The checking half of loading: reads scene, template and asset files into plans, converting every value
// and resolving every reference, and stops at the first error with "file:line:column: what". Touches
// nothing of the engine, so it may run on a worker thread. One Loader per prepare call; plans that came
// through are committed to the shared cache only when the whole prepare succeeded.
#include <atomic>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/layer_table.h"
#include "engine/scene/scene_plan.h"

namespace ob::scene {

template <class Plan>
using PlanMap = StringMap<std::shared_ptr<const Plan>>;

/// How large a scene's plan came out: its next prepare (a reload) sizes its tables at once, instead of
/// growing them copy by copy as template instances pour in.
struct SceneSize {
    std::size_t objects = 0;
    std::size_t components = 0;
    std::size_t overrides = 0;
    std::size_t instrs = 0;
    std::size_t targets = 0;
    std::size_t pending = 0;
};

/// What a scene file's last prepare needed. A reload that names the same plans itself and reads no new
/// file needs the same set: it takes it whole instead of walking every plan again.
struct SceneNeeds {
    std::vector<const AssetPlan*> assets;  ///< named by the scene file itself
    std::vector<const TemplatePlan*> templates;
    std::shared_ptr<const PlanSet> all;
};

/// Plans of assets and templates checked by earlier prepares, shared by every prepare of one source.
struct PlanCache {
    std::string root;  ///< the assets root directory
    std::mutex mutex;
    PlanMap<AssetPlan> assets;
    PlanMap<TemplatePlan> templates;
    std::shared_ptr<const LayerTable> layers;
    std::atomic<std::uint32_t> serials{0};  ///< plans made so far (FilePlan::serial)
    StringMap<SceneSize> sceneSizes;        ///< by scene file, from its last prepare
    StringMap<SceneNeeds> sceneNeeds;       ///< by scene file, from its last prepare

    template <class Plan>
    PlanMap<Plan>& plans() {
        if constexpr (std::is_same_v<Plan, AssetPlan>)
            return assets;
        else
            return templates;
    }
};

/// Where a value is being written, for messages only (built into text when an error happens).
struct Where {
    const FieldDesc* field = nullptr;
    const Where* parent = nullptr;
    bool element = false;  ///< a list element: shown as [index]
    std::uint32_t index = 0;
    /// Outermost only: the type the file names, so an inherited field reads as "Button.interactable".
    const TypeDesc* owner = nullptr;
    std::string label() const;
    /// The outermost field of the chain (a field of the component or asset itself).
    const FieldDesc* top() const;
    /// The type that the outermost field is labelled with.
    const TypeDesc* topOwner() const;
};

/// The file being read and the program its writes go to.
struct FileContext {
    const std::string& file;
    Program& program;
    Unit* unit;  ///< null in asset files: they cannot name scene objects
    /// Where each plan is in the program's lists, by FilePlan::serial: index + 1, or 0 when not listed.
    /// A file may name many thousands of assets, so the lists are never searched.
    std::vector<std::uint32_t> listed{};
};

/// [Limit: >= 1] [Units: files] Asset and template files a prepare may be reading at once, each needing
/// the next (a template instance or reference inside a template, ...): bounds template nesting and the
/// reader's stack. The game nests three deep.
inline constexpr int kMaxFileNesting = 32;
/// [Limit: >= 1] [Units: objects + components] What one prepare may hold in all its plans, every template
/// instance counted in full: nested instances multiply, so a few kilobytes could otherwise ask for
/// gigabytes. A file within the YAML node limit holds at most about a third of it on its own.
inline constexpr std::size_t kMaxParts = std::size_t(1) << 20;

/// type.findField(key), trying first the field after `last` of the type's own: files mostly write fields
/// in the order their type registers them. Sets `last` to the field found.
const FieldDesc* findFieldInOrder(const TypeDesc& type, std::string_view key, const FieldDesc*& last);

class Loader {
public:
    explicit Loader(PlanCache& cache) : cache_(cache), assets_(&arena_), templates_(&arena_) {}

    /// A scene file under its file path (root-relative paths are made absolute by the caller).
    std::unique_ptr<ScenePlan> loadSceneFile(const std::string& file, std::string& error);
    /// The same from text, under a made-up file name (tests, the fuzzer).
    std::unique_ptr<ScenePlan> loadSceneText(std::string_view text, const std::string& fileName,
                                             std::string& error);
    /// A plan with no objects that only needs one asset or template (direct loads by game code).
    std::unique_ptr<ScenePlan> loadDependency(bool isTemplate, const std::string& path, std::string& error);

    // --- used by the readers ---
    /// Records the first error; always returns false so callers can `return fail(...)`.
    bool fail(const std::string& file, yaml::Mark mark, const std::string& message);
    /// The checked plan of an asset or template, reading its file on first use; null after an error.
    /// `path` is kept as a key: it must outlive the loader (document text does).
    const AssetPlan* asset(std::string_view path, const std::string& file, yaml::Mark mark);
    const TemplatePlan* templ(std::string_view path, const std::string& file, yaml::Mark mark);
    /// A default-made, never registered instance of the type, for type tests that need an object.
    Object* prototype(const TypeDesc& type);
    /// Registry::instance().find, remembering the last name: scenes list many objects of one type in a row,
    /// and many calls to one type.
    const TypeDesc* findType(std::string_view name);
    /// True when objects of `actual` are `wanted` objects (same type, a registered base, or derived).
    bool isA(const TypeDesc& actual, const TypeDesc& wanted);

    // objects (object_reader.cpp)
    bool readObject(FileContext& c, const yaml::Node& n, std::int32_t parent, bool isRoot);
    // values (field_reader.cpp)
    bool readField(FileContext& c, const Where& w, const yaml::Node& n, std::uint32_t index);
    /// A vector of `count` numbers; messages start with `w`'s label, or with `what` when `w` is null (the
    /// label is made only on failure).
    bool readVec(FileContext& c, const yaml::Node& n, int count, float* out, const Where* w,
                 std::string_view what = {});

private:
    enum class Need : std::uint8_t { Field, CallTarget, CallArg };
    /// A reference to resolve once every file is read: an object path, or a template root's component.
    struct Pending {
        Program* program = nullptr;
        const Unit* unit = nullptr;  // where the path is looked up
        std::uint32_t target = 0;
        std::string_view path;
        yaml::Mark mark;
        const std::string* file = nullptr;
        Need need = Need::Field;
        const FieldDesc* field = nullptr;          // Field
        const TypeDesc* callType = nullptr;        // CallTarget
        const OperationDesc* operation = nullptr;  // CallTarget, CallArg
        std::string_view call;                     // CallTarget, CallArg: "Type.Operation" as written
        const TemplatePlan* templ = nullptr;       // set: a component of this template's root
        const FieldDesc* top = nullptr;            // Field: the component's or asset's own field
        const TypeDesc* owner = nullptr;           // Field: the type written in the file
    };

    /// The asset or template files of one prepare: every plan it has met, and those it read itself.
    template <class Plan>
    struct Files {
        explicit Files(std::pmr::memory_resource* arena) : seen(arena) {}
        // cached, new, or null after a failed read; keys view the path as first written, in a document
        // of this prepare or of the cache, or a caller's path that outlives the loader
        std::pmr::unordered_map<std::string_view, const Plan*> seen;
        std::vector<std::shared_ptr<const Plan>> added;
    };

    std::unique_ptr<ScenePlan> compileScene(std::shared_ptr<yaml::Document> doc, std::string& error);
    /// Resolves the references, gathers what the scene needs and commits the new plans to the cache.
    /// `sceneFile`: the scene's file, for a scene file's prepare (null for a direct load).
    bool finish(ScenePlan& plan, std::string& error, const std::string* sceneFile);
    bool ensureLayers();
    template <class Plan>
    const Plan* load(Files<Plan>& files, std::string_view path, const std::string& file, yaml::Mark mark);
    bool readFile(AssetPlan& plan);
    bool readFile(TemplatePlan& plan);
    bool checkPath(std::string_view path, const char* what, const std::string& file, yaml::Mark mark);

    // object_reader.cpp
    bool readComponent(FileContext& c, const yaml::Node& n, std::uint32_t object);
    bool readSetting(FileContext& c, const yaml::MapEntry& e, ObjectPlan& o, bool& known);
    bool readOverrides(FileContext& c, const yaml::Node* components, std::uint32_t object,
                       const std::string& templatePath, std::string_view part);
    bool readChildOverrides(FileContext& c, const yaml::Node& n, std::uint32_t instance,
                            const TemplatePlan& source);
    bool readComponentFields(FileContext& c, const yaml::Node& n, const TypeDesc& type, ComponentPlan& cp);
    bool readLayer(FileContext& c, const yaml::Node& n, std::int32_t& out);
    /// Counts `parts` more objects and components against kMaxParts.
    bool grow(FileContext& c, yaml::Mark mark, std::size_t parts);
    std::uint32_t appendTemplate(Unit& unit, const Unit& source, std::int32_t parent);
    ObjectPlan& settingsOf(Unit& unit, std::uint32_t index, const TemplatePlan& source, std::uint32_t part);

    // field_reader.cpp
    bool readScalar(FileContext& c, const Where& w, const yaml::Node& n, Instr& in);
    bool readColor(FileContext& c, const Where& w, const yaml::Node& n, float* out);
    bool readRef(FileContext& c, const Where& w, const yaml::Node& n, std::uint32_t& out);
    bool readResponse(FileContext& c, const Where& w, const yaml::Node& n, std::uint32_t& out);
    bool readAction(FileContext& c, const Where& w, const yaml::Node& n, ActionPlan& out);
    bool readArg(FileContext& c, std::string_view call, const yaml::Node* n, ActionPlan& out);
    /// {asset: p} or {template: p}: false with *kind untouched when the node is neither shape.
    bool refShape(const yaml::Node& n, std::string_view& kind, const yaml::Node*& path);
    std::uint32_t addTarget(Program& p, Target t);
    /// The index of a plan in the file's program.assets or program.templates, listing it on first use.
    std::uint32_t assetIndex(FileContext& c, const AssetPlan& a) { return list(c, c.program.assets, a); }
    std::uint32_t templateIndex(FileContext& c, const TemplatePlan& t) {
        return list(c, c.program.templates, t);
    }
    template <class Plan>
    std::uint32_t list(FileContext& c, std::vector<const Plan*>& to, const Plan& plan);

    // reference_resolver.cpp
    bool resolvePending();
    bool resolve(Pending& p);
    /// The tree of a unit's objects: a template's own, or a scene's, made on first use.
    const ObjectTree& treeOf(const Unit& unit);
    /// The first object in file order whose path is `path` ("/Parent/Child"; a template's root is "/"),
    /// or ObjectTree::kNone.
    std::uint32_t findPath(const Unit& unit, std::string_view path);
    /// The first object below entry `top` (kNone: the roots) at `path`, whose part below `top` starts at
    /// `at`; instances are searched through their templates.
    std::uint32_t findBelow(const Unit& unit, std::uint32_t top, std::string_view path, std::size_t at);
    std::string componentList(const Unit& unit, std::uint32_t object);
    /// Queues a reference of the current file for resolving; fill in what the need requires.
    Pending& addPending(FileContext& c, std::uint32_t target, std::string_view path, yaml::Mark mark,
                        Need need);
    std::shared_ptr<const PlanSet> collect(const Program& scene);

    std::string_view lastTypeName_;  // views document text, which outlives the loader
    const TypeDesc* lastType_ = nullptr;
    // The record type of the last record field read: the elements of a list share one.
    const FieldDesc* recordField_ = nullptr;
    const TypeDesc* recordType_ = nullptr;
    PlanCache& cache_;
    // The nodes of this prepare's own maps and sets: freed at once with the loader. Declared before them.
    std::pmr::monotonic_buffer_resource arena_{16 * 1024};
    std::shared_ptr<const LayerTable> layers_;
    std::string error_;
    int nesting_ = 0;        // asset and template files being read
    std::size_t parts_ = 0;  // objects and components of every unit of this prepare
    Files<AssetPlan> assets_;
    Files<TemplatePlan> templates_;
    std::unordered_map<const TypeDesc*, std::unique_ptr<Object>> prototypes_;
    // The last asset type an asset field accepted: lists of one field name assets of one type in a row.
    const FieldDesc* acceptedField_ = nullptr;
    const TypeDesc* acceptedType_ = nullptr;
    std::unordered_map<const Unit*, std::unique_ptr<ObjectTree>> trees_;
    std::vector<Pending> pending_;
};

}  // namespace ob::scene

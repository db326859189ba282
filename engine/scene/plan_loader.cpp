// File level of the checking half: scene, asset and template files, the plan cache, and what a finished
// prepare hands to the builder.
#include "engine/scene/plan_loader.h"

#include <algorithm>
#include <memory_resource>
#include <vector>

#include "engine/core/file_reader.h"
#include "engine/scene/asset_path.h"

namespace ob::scene {
namespace {

// Gives a view into `path`, not a copy: "ui/menu/button" gives "button", and a path without a
// slash comes back whole.
std::string_view lastSegment(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool fileExists(const std::string& file) { return fileReader().isFile(file); }

}  // namespace

// Failures surface from nested files first, and callers above may report again while they unwind.
// Only the first text is kept, since it names the place where things went wrong.
bool Loader::fail(const std::string& file, yaml::Mark mark, const std::string& message) {
    if (error_.empty()) error_ = yaml::errorAt(file, mark, message);
    return false;
}

// The lock is held while the table is read, so prepares running side by side wait for one read and
// then share its result. A failed read leaves cache_.layers null, and the next prepare tries
// again.
bool Loader::ensureLayers() {
    if (layers_) return true;
    std::lock_guard lock(cache_.mutex);
    if (!cache_.layers) {
        auto table = std::make_shared<LayerTable>();
        std::string error;
        if (!readLayerTable(cache_.root + "/layers.yaml", *table, error)) {
            if (error_.empty()) error_ = error;
            return false;
        }
        cache_.layers = std::move(table);
    }
    layers_ = cache_.layers;
    return true;
}

// checkAssetPath fills `why` only as the tail of the message, so the text reads as kind, quoted
// path, reason. The position is that of the reference, not of the file the path would lead to.
bool Loader::checkPath(std::string_view path, const char* what, const std::string& file, yaml::Mark mark) {
    std::string why;
    return checkAssetPath(path, why) ||
           fail(file, mark, std::string(what) + " path \"" + std::string(path) + "\" " + why);
}

std::unique_ptr<ScenePlan> Loader::loadSceneFile(const std::string& file, std::string& error) {
    auto doc = std::make_shared<yaml::Document>();
    yaml::ParseError pe;
    // Tested before parsing so that a missing file gets its own message. Errors up to compileScene
    // go straight into `error`; error_ is used from there on.
    if (!fileExists(file)) {
        error = yaml::errorAt(file, {}, "scene file not found");
        return nullptr;
    }
    if (!yaml::parseYamlFile(file, *doc, pe)) {
        error = pe.describe();
        return nullptr;
    }
    return compileScene(std::move(doc), error);
}

std::unique_ptr<ScenePlan> Loader::loadSceneText(std::string_view text, const std::string& fileName,
                                                 std::string& error) {
    auto doc = std::make_shared<yaml::Document>();
    yaml::ParseError pe;
    if (!yaml::parseYaml(text, fileName, *doc, pe)) {
        error = pe.describe();
        return nullptr;
    }
    return compileScene(std::move(doc), error);
}

std::unique_ptr<ScenePlan> Loader::loadDependency(bool isTemplate, const std::string& path,
                                                  std::string& error) {
    auto plan = std::make_unique<ScenePlan>();
    const std::string file = "(load of " + path + ")";
    bool ok = ensureLayers();
    if (ok && isTemplate) {
        // There is no document behind a direct load, so messages carry the made-up file name and
        // an empty mark. Listing the one plan in the program is what makes collect start from it.
        const TemplatePlan* t = templ(path, file, {});
        if (t) plan->unit.program.templates.push_back(t);
        ok = t != nullptr;
    } else if (ok) {
        const AssetPlan* a = asset(path, file, {});
        if (a) plan->unit.program.assets.push_back(a);
        ok = a != nullptr;
    }
    // The null scene file keeps a direct load out of sceneNeeds: its set is collected afresh and
    // not remembered.
    if (!ok || !finish(*plan, error, nullptr)) {
        if (error.empty()) error = error_;
        return nullptr;
    }
    return plan;
}

// Checks the top-level keys first and reads the objects only afterwards, so an unknown key or a
// missing name is reported before any object is looked at. Every exit after the set-up goes
// through `done`, which finishes the plan or hands over the first error.
std::unique_ptr<ScenePlan> Loader::compileScene(std::shared_ptr<yaml::Document> doc, std::string& error) {
    auto plan = std::make_unique<ScenePlan>();
    // The plan shares the document, so views into its text made while reading stay valid as long
    // as the plan does.
    plan->doc = doc;
    const std::string& file = doc->fileName();
    FileContext c{file, plan->unit.program, &plan->unit};
    const yaml::Node& root = doc->root();
    auto done = [&](bool ok) -> std::unique_ptr<ScenePlan> {
        // `plan` is captured by reference, so it has to be moved explicitly into the returned
        // pointer.
        if (ok && finish(*plan, error, &file)) return std::move(plan);
        if (error.empty()) error = error_;
        return nullptr;
    };
    if (!ensureLayers()) return done(false);
    if (!root.isMapping()) {
        fail(file, root.mark(),
             "expected a scene: a mapping with name and objects, found " + root.describe());
        return done(false);
    }
    const yaml::Node* objects = nullptr;
    bool named = false;
    for (const yaml::MapEntry& e : root.entries()) {
        if (e.key == "name") {
            std::string why;
            if (e.value.isNull() || !e.value.asString(plan->name, why))
                return done(fail(file, e.value.mark(),
                                 "the scene's name: expected a text, found " + e.value.describe()));
            named = true;
        } else if (e.key == "objects") {
            // Only remembered here, so that `name` may stand before or after it.
            objects = &e.value;
        } else {
            return done(
                fail(file, e.keyMark,
                     "unknown key \"" + std::string(e.key) + "\" in a scene (expected name, objects)"));
        }
    }
    if (!named) return done(fail(file, root.mark(), "missing required key \"name\" in the scene"));
    // A missing or null `objects` is no error: the scene is then empty and still goes through
    // finish.
    if (objects && !objects->isNull()) {
        if (!objects->isSequence())
            return done(fail(file, objects->mark(),
                             "objects: expected a sequence of objects, found " + objects->describe()));
        // The size of the file's last plan, else a first guess from its roots: either saves most of
        // the regrowth of big scenes.
        SceneSize size{objects->size(), objects->size() * 2, 0, objects->size() * 8, 0, objects->size() * 2};
        {
            // Locked in a block of its own: reading the objects may reach load, which takes the
            // same non-recursive mutex.
            std::lock_guard lock(cache_.mutex);
            if (auto last = cache_.sceneSizes.find(file); last != cache_.sceneSizes.end())
                size = last->second;
        }
        Unit& u = plan->unit;
        // On a file's first prepare, 100 listed objects reserve 100 objects, 200 components, 800
        // instructions and 200 pending references, with nothing for overrides and targets. A wrong
        // guess costs only memory or regrowth, never correctness.
        u.objects.reserve(size.objects);
        u.components.reserve(size.components);
        u.overrides.reserve(size.overrides);
        u.program.instrs.reserve(size.instrs);
        u.program.targets.reserve(size.targets);
        pending_.reserve(size.pending);
        for (const yaml::Node& item : objects->items())
            if (!readObject(c, item, -1, true)) return done(false);
        // Measured after template instances have been expanded and before finish works on the
        // pending references. The sizes are stored even if resolving then fails, as they are only
        // hints.
        size = {u.objects.size(),        u.components.size(),      u.overrides.size(),
                u.program.instrs.size(), u.program.targets.size(), pending_.size()};
        // Released at the end of this block, before done(true) calls finish, which locks the mutex
        // again.
        std::lock_guard lock(cache_.mutex);
        cache_.sceneSizes.insert_or_assign(file, size);
    }
    return done(true);
}

const TypeDesc* Loader::findType(std::string_view name) {
    if (lastType_ && name == lastTypeName_) return lastType_;
    const TypeDesc* type = Registry::instance().find(name);
    // An unknown name is not remembered, so the last name and type keep belonging together. The
    // name is kept as a view, so the text passed in must outlive the loader.
    if (type) {
        lastTypeName_ = name;
        lastType_ = type;
    }
    return type;
}

const AssetPlan* Loader::asset(std::string_view path, const std::string& file, yaml::Mark mark) {
    return load(assets_, path, file, mark);
}

const TemplatePlan* Loader::templ(std::string_view path, const std::string& file, yaml::Mark mark) {
    return load(templates_, path, file, mark);
}

// Assets and templates alike: checked once per path, from this prepare, the cache, or their file.
template <class Plan>
const Plan* Loader::load(Files<Plan>& files, std::string_view path, const std::string& file,
                         yaml::Mark mark) {
    // One lookup for a path met before; a new one stays listed as null if it fails, and the prepare ends
    // with that first error. Elements of the map stay put, so `slot` survives the files read below.
    auto [it, added] = files.seen.try_emplace(path, nullptr);
    const Plan*& slot = it->second;
    // This may be a plan whose file is still being read further up the stack, when files refer to
    // each other in a circle. Such a plan is not complete yet.
    if (!added) return slot;
    {
        // a cached path passed checkPath when it was read
        std::lock_guard lock(cache_.mutex);
        // A plan found here goes into `seen` but not into `added`, so finish does not commit it a
        // second time. The lock ends before any file is read, because nested loads take it too.
        PlanMap<Plan>& cached = cache_.plans<Plan>();
        if (auto found = cached.find(path); found != cached.end()) return slot = found->second.get();
    }
    if (!checkPath(path, Plan::kKind, file, mark)) return nullptr;
    // nesting_ counts the files whose readFile is on the stack. With 32 of them open, a reference
    // to yet another unread file fails, while plans already met or cached were returned above and
    // cost no depth.
    if (nesting_ >= kMaxFileNesting) {
        fail(file, mark,
             std::string(Plan::kKind) + " " + std::string(path) + " nests files too deeply (more than " +
                 std::to_string(kMaxFileNesting) + " templates or assets, each needing the next)");
        return nullptr;
    }
    auto plan = std::make_shared<Plan>();
    // One atomic counter serves assets and templates in all loaders of the cache, so a serial
    // identifies a plan across both kinds. A failed read uses its number up, which only leaves a
    // gap.
    plan->serial = cache_.serials++;
    plan->path = path;
    // With path "ui/button" this is the root followed by "/ui/button.yaml".
    plan->file = cache_.root + "/" + plan->path + ".yaml";
    if (!fileExists(plan->file)) {
        // Reported at the reference that asked for the file, since the missing file has no
        // position of its own.
        fail(
            file, mark,
            std::string(Plan::kKind) + " file not found: " + plan->path + " (looked for " + plan->file + ")");
        return nullptr;
    }
    auto doc = std::make_shared<yaml::Document>();
    yaml::ParseError pe;
    if (!yaml::parseYamlFile(plan->file, *doc, pe)) {
        // The parse error already carries its own position, so it bypasses fail but still yields
        // to an earlier error.
        if (error_.empty()) error_ = pe.describe();
        return nullptr;
    }
    plan->doc = doc;
    // Listed before its file is read: a reference back to it from there resolves to this same plan.
    slot = plan.get();
    // This list owns the new plan until finish commits it; `seen` and the programs hold plain
    // pointers.
    files.added.push_back(plan);
    plan->reading = true;
    ++nesting_;
    bool ok = readFile(*plan);
    --nesting_;
    plan->reading = false;
    // made while the plan is still this prepare's own: cached plans are shared and never change
    if constexpr (std::is_same_v<Plan, TemplatePlan>) plan->unit.tree = ObjectTree(plan->unit);
    return ok ? plan.get() : nullptr;
}

bool Loader::readFile(AssetPlan& plan) {
    const std::string& file = plan.file;
    const yaml::Node& root = plan.doc->root();
    if (!root.isMapping())
        return fail(file, root.mark(),
                    "expected an asset: a mapping with asset: TypeName, found " + root.describe());
    // Looked up ahead of the loop because the other keys can only be understood once the type is
    // known. The key may therefore stand anywhere in the mapping.
    const yaml::MapEntry* typeEntry = root.findEntry("asset");
    if (!typeEntry) return fail(file, root.mark(), "missing required key \"asset\" (the asset's type)");
    const yaml::Node& typeNode = typeEntry->value;
    if (!typeNode.isScalar())
        return fail(file, typeNode.mark(), "asset: expected a type name, found " + typeNode.describe());
    const TypeDesc* type = findType(typeNode.text());
    if (!type) return fail(file, typeNode.mark(), "unknown type \"" + std::string(typeNode.text()) + "\"");
    if (type->role != TypeRole::Asset || !type->createAsset)
        return fail(file, typeNode.mark(), "type " + type->name + " is not an asset type");
    plan.type = type;
    // The default name, so "ui/button" is called "button" unless a `name` key replaces it below.
    plan.name = lastSegment(plan.path);
    // A type with its own reader gets the whole document, and its keys are not matched against
    // registered fields here. Null from the reader means failure.
    if (const AssetReader* reader = findAssetKind(type->name)) {
        std::string error;
        plan.read = (*reader)(*plan.doc, error);
        if (!plan.read && error_.empty()) error_ = error;
        return plan.read != nullptr;
    }
    FileContext c{file, plan.program, nullptr};
    const FieldDesc* last = nullptr;
    for (const yaml::MapEntry& e : root.entries()) {
        if (e.key == "asset") continue;
        // Taken as the asset's own name before fields are searched, so a registered field called
        // "name" cannot be set from an asset file.
        if (e.key == "name") {
            std::string why;
            if (e.value.isNull() || !e.value.asString(plan.name, why))
                return fail(file, e.value.mark(),
                            "the asset's name: expected a text, found " + e.value.describe());
            continue;
        }
        const FieldDesc* field = findFieldInOrder(*type, e.key, last);
        if (!field)
            return fail(file, e.keyMark,
                        "unknown field \"" + std::string(e.key) + "\" of type " + type->name);
        if (!readField(c, Where{field, nullptr, false, 0, plan.type}, e.value, 0)) return false;
    }
    return true;
}

bool Loader::readFile(TemplatePlan& plan) {
    const std::string& file = plan.file;
    const yaml::Node& root = plan.doc->root();
    if (!root.isMapping())
        return fail(file, root.mark(),
                    "expected a template: a mapping with template: {object}, found " + root.describe());
    const yaml::Node* object = nullptr;
    for (const yaml::MapEntry& e : root.entries()) {
        if (e.key != "template")
            return fail(file, e.keyMark,
                        "unknown key \"" + std::string(e.key) + "\" in a template file (expected template)");
        object = &e.value;
    }
    if (!object)
        return fail(file, root.mark(), "missing required key \"template\" (the template's root object)");
    // Set before the object is read, so the readers see from the start that the unit belongs to a
    // template.
    plan.unit.isTemplate = true;
    FileContext c{file, plan.unit.program, &plan.unit};
    return readObject(c, *object, -1, true);
}

// The order matters: references are resolved first, so a failure returns before any plan reaches
// the shared cache. The needed set is then settled, and only after that are the new plans
// committed.
bool Loader::finish(ScenePlan& plan, std::string& error, const std::string* sceneFile) {
    if (!resolvePending()) {
        error = error_;
        return false;
    }
    const Program& own = plan.unit.program;
    const bool readNew = !assets_.added.empty() || !templates_.added.empty();
    if (sceneFile && !readNew) {
        // the plans it names are the ones the kept set holds, so theirs are too: the set is the same
        std::lock_guard lock(cache_.mutex);
        auto last = cache_.sceneNeeds.find(*sceneFile);
        // Plans are compared by address and in order. The same plans named in another order do not
        // match, which only means that the set is collected again.
        if (last != cache_.sceneNeeds.end() && last->second.assets == own.assets &&
            last->second.templates == own.templates)
            plan.needs = last->second.all;
    }
    const bool reused = plan.needs != nullptr;
    // Walks the plans without holding the mutex, so other prepares are not held up by a large
    // scene.
    if (!reused) plan.needs = collect(own);
    std::lock_guard lock(cache_.mutex);
    // If another prepare committed the same path in the meantime, emplace keeps that entry. This
    // scene goes on using its own plan, which plan.needs keeps alive.
    for (auto& a : assets_.added) cache_.assets.emplace(a->path, a);
    for (auto& t : templates_.added) cache_.templates.emplace(t->path, t);
    // The kept set owns the plans behind the plain pointers stored beside it. Their addresses
    // therefore cannot be reused by newer plans, and the comparison above stays meaningful.
    if (sceneFile && !reused)
        cache_.sceneNeeds.insert_or_assign(*sceneFile, SceneNeeds{own.assets, own.templates, plan.needs});
    return true;
}

// Every asset and template the scene needs, directly or through other plans, each once. Plans taken
// from the cache name others that only the cache holds; programs point at them, so no lookup is needed.
std::shared_ptr<const PlanSet> Loader::collect(const Program& scene) {
    auto set = std::make_shared<PlanSet>();
    // Every plan it can reach was made before this point, so its serial is below the count.
    // bytes, not bits: filled with one memset and tested without bit arithmetic
    std::pmr::vector<std::uint8_t> seen(cache_.serials.load(), 0, &arena_);
    // True on the first meeting with a plan only. Marking it before its program is queued ends the
    // walk even when templates refer to each other in a circle.
    auto first = [&](const FilePlan* p) {
        if (seen[p->serial]) return false;
        seen[p->serial] = 1;
        return true;
    };
    // An explicit stack instead of recursion. If the scene names template T and asset A, and T
    // names A too, A is added from the scene's list and skipped when T's program is walked.
    std::vector<const Program*> work{&scene};
    while (!work.empty()) {
        const Program* p = work.back();
        work.pop_back();
        for (const AssetPlan* a : p->assets) {
            if (first(a)) {
                // Programs hold plain pointers, so shared ownership is regained from the plan
                // itself. This relies on plans being made by make_shared, as load does.
                set->assets.push_back(std::static_pointer_cast<const AssetPlan>(a->shared_from_this()));
                work.push_back(&a->program);
            }
        }
        for (const TemplatePlan* t : p->templates) {
            if (first(t)) {
                set->templates.push_back(std::static_pointer_cast<const TemplatePlan>(t->shared_from_this()));
                work.push_back(&t->unit.program);
            }
        }
    }
    return set;
}

}  // namespace ob::scene

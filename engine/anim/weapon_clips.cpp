// Weapon clip files: each clip is a list of [time, x, y, z, pitch, yaw, roll] keys, offsets in metres
// and degrees from the pose the game gives the weapon.
#include <algorithm>

#include "engine/anim/anim_yaml.h"
#include "engine/anim/weapon_animation.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace ob {

// Needs positions and rotations as long as times, and times in rising order. Outside the keyed
// span the nearest end key holds; with no keys the offset is zero.
void WeaponClip::sample(float t, glm::vec3& position, glm::quat& rotation) const {
    if (times.empty()) {
        position = glm::vec3(0.0f);
        rotation = glm::quat(1, 0, 0, 0);
        return;
    }
    if (t <= times.front()) {
        position = positions.front();
        rotation = rotations.front();
        return;
    }
    if (t >= times.back()) {
        position = positions.back();
        rotation = rotations.back();
        return;
    }
    // t now lies strictly between the first and last key, so both a and b are valid indices. With
    // keys at 0, 0.2 and 0.5 and t = 0.3, b is 2, a is 1 and f is 0.1 / 0.3, about 0.33. Strictly
    // increasing times, which readClip enforces, keep the divisor above 0.
    auto b = std::size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    auto a = b - 1;
    float f = (t - times[a]) / (times[b] - times[a]);
    position = glm::mix(positions[a], positions[b], f);
    rotation = glm::slerp(rotations[a], rotations[b], f);
}

// The result points into `clips`, so it holds only while that vector is unchanged.
const WeaponClip* WeaponClipSet::find(std::string_view name) const {
    for (const WeaponClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

// On failure the clip may be half filled; readClipSet then gives up on the whole set.
bool readClip(animyaml::Reader& r, const yaml::MapEntry& e, WeaponClip& clip) {
    const yaml::Node& n = e.value;
    clip.name = e.key;
    if (!r.expectMapping(n, "a weapon clip") || !r.checkKeys(n, {"wrap", "length", "keys"})) return false;
    // The default is a valid mode, so the failure branch below is reached only when the file has a
    // wrap key, and the result of n.find can be dereferenced there.
    std::string wrap = "once";
    if (!r.optString(n, "wrap", wrap)) return false;
    if (wrap == "once")
        clip.wrap = WrapMode::Once;
    else if (wrap == "loop")
        clip.wrap = WrapMode::Loop;
    else if (wrap == "clampForever")
        clip.wrap = WrapMode::ClampForever;
    else
        return r.fail(*n.find("wrap"), "wrap must be once, loop or clampForever");
    const yaml::Node* keys = r.require(n, "keys");
    if (!keys || !r.expectSequence(*keys, "keys")) return false;
    if (keys->size() < 2) return r.fail(*keys, "a weapon clip needs at least two keys");
    for (const yaml::Node& k : keys->items()) {
        float v[7];
        if (!r.readNumbers(k, v, 7, "[time, x, y, z, pitch, yaw, roll]")) return false;
        if (v[0] < 0.0f || (!clip.times.empty() && v[0] <= clip.times.back()))
            return r.fail(k, "key times must start at 0 or later and increase");
        clip.times.push_back(v[0]);
        clip.positions.emplace_back(v[1], v[2], v[3]);
        clip.rotations.push_back(eulerToQuat({v[4], v[5], v[6]}));
    }
    clip.length = clip.times.back();
    // Without a length the last key's time stands. With keys up to 0.5, a length of 0.8 holds the
    // last key for 0.3 seconds, while 0.4 cuts the clip off before it.
    if (!r.optFloat(n, "length", clip.length)) return false;
    // Two increasing times starting at 0 or later already give a positive default, so this catches
    // only a length written in the file.
    if (clip.length <= 0.0f) return r.fail(n, "a weapon clip must last longer than 0 seconds");
    return true;
}

}  // namespace

namespace {

bool readClipSet(animyaml::Reader& r, const yaml::Document& doc, WeaponClipSet& set) {
    const yaml::Node& root = doc.root();
    if (!r.expectMapping(root, "a weapon clip file") || !r.checkKeys(root, {"asset", "clips"}) ||
        !animyaml::checkAssetType(r, root, "WeaponClipSet"))
        return false;
    const yaml::Node* clips = r.require(root, "clips");
    if (!clips || !r.expectMapping(*clips, "clips")) return false;
    for (const yaml::MapEntry& e : clips->entries()) {
        WeaponClip clip;
        if (!readClip(r, e, clip)) return false;
        set.clips.push_back(std::move(clip));
    }
    return true;
}

// Keeps the parsed set as a template: make copies the clips, so it can be called repeatedly and
// each result is independent.
class ReadClipSet final : public ReadAsset {
public:
    explicit ReadClipSet(std::unique_ptr<WeaponClipSet> set) : set_(std::move(set)) {}
    std::unique_ptr<Asset> make() const override {
        auto copy = std::make_unique<WeaponClipSet>();
        copy->clips = set_->clips;
        return copy;
    }

private:
    std::unique_ptr<WeaponClipSet> set_;
};

}  // namespace

std::unique_ptr<WeaponClipSet> readWeaponClipSet(const std::string& path, std::string& error) {
    animyaml::Reader r(path);
    yaml::Document doc;
    auto set = std::make_unique<WeaponClipSet>();
    if (!animyaml::parseFile(r, path, doc) || !readClipSet(r, doc, *set)) {
        error = r.error();
        return nullptr;
    }
    set->setPath(path);
    return set;
}

// The document is already parsed, so only its contents are checked. Unlike readWeaponClipSet, this
// sets no path on the set.
std::unique_ptr<const ReadAsset> readWeaponClipSetAsset(const yaml::Document& doc, std::string& error) {
    animyaml::Reader r(doc.fileName());
    auto set = std::make_unique<WeaponClipSet>();
    if (!readClipSet(r, doc, *set)) {
        error = r.error();
        return nullptr;
    }
    return std::make_unique<ReadClipSet>(std::move(set));
}

// The store is asked first, so a path loaded before gives the same set again, and a path held by
// another kind of asset is an error. A new set is moved into the store, so callers must not delete
// the result. `error` is left untouched on success.
WeaponClipSet* loadWeaponClipSet(AssetStore& store, const std::string& path, std::string* error) {
    std::string e;
    if (Asset* found = store.findAsset(path)) {
        if (auto* set = dynamic_cast<WeaponClipSet*>(found)) return set;
        e = yaml::errorAt(path, {}, "already loaded as another kind of asset");
    } else if (std::unique_ptr<WeaponClipSet> set = readWeaponClipSet(path, e)) {
        return static_cast<WeaponClipSet*>(store.addAsset(path, std::move(set)));
    }
    log::error(e);
    if (error) *error = e;
    return nullptr;
}

}  // namespace ob

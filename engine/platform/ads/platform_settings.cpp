/*
 * Reads the platform settings from a YAML file and caches them on first use. The key table drives
 * both the check for unknown keys and the copying of values into fields. A reading error comes
 * back as text with its position; platformSettings() logs it and carries on with
 * default-constructed settings.
 */
#include "engine/platform/ads/platform_settings.h"

#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/yaml_document.h"

namespace ob {

namespace {

// Ties a key in a section to the string member it fills. A new setting needs a row in kKeys, and
// its section must also be listed in kSections, or it is never read.
struct Key {
    std::string_view section;
    std::string_view name;
    std::string PlatformSettings::*field;
};

const Key kKeys[] = {
    {"ads", "banner", &PlatformSettings::bannerId},
    {"ads", "mediumRectangle", &PlatformSettings::mediumRectangleId},
    {"ads", "interstitial", &PlatformSettings::interstitialId},
    {"ads", "rewarded", &PlatformSettings::rewardedId},
    {"links", "privacyPolicy", &PlatformSettings::privacyPolicyUrl},
    {"links", "storeHost", &PlatformSettings::storeHost},
    {"links", "feedback", &PlatformSettings::feedbackAddress},
    {"app", "productName", &PlatformSettings::productName},
    {"app", "identifier", &PlatformSettings::applicationId},
};
const std::string_view kSections[] = {"ads", "links", "app"};

std::string at(const yaml::Document& doc, yaml::Mark mark, const std::string& what) {
    return yaml::errorAt(doc.fileName(), mark, what);
}

bool readSection(const yaml::Document& doc, std::string_view section, PlatformSettings& out,
                 std::string& error) {
    const std::string name(section);
    const yaml::Node& root = doc.root();
    const yaml::Node* node = root.find(section);
    if (!node) {
        error = at(doc, root.mark(), "missing section \"" + name + "\"");
        return false;
    }
    if (!node->isMapping()) {
        error = at(doc, node->mark(), "\"" + name + "\" should be a mapping, found " + node->describe());
        return false;
    }
    for (const yaml::MapEntry& e : node->entries()) {
        bool known = false;
        // The section must match as well: "banner" is known under "ads" but rejected under
        // "links".
        for (const Key& k : kKeys) known = known || (k.section == section && e.key == k.name);
        if (!known) {
            error = at(doc, e.keyMark, "unknown key \"" + std::string(e.key) + "\" in \"" + name + "\"");
            return false;
        }
    }
    for (const Key& k : kKeys) {
        if (k.section != section) continue;
        const yaml::Node* value = node->find(k.name);
        if (!value) {
            // A missing key has no position of its own, so the error points at the section.
            error = at(doc, node->mark(), "missing \"" + std::string(k.name) + "\" in \"" + name + "\"");
            return false;
        }
        std::string text, why;
        if (!value->asString(text, why)) {
            error = at(doc, value->mark(), name + "." + std::string(k.name) + ": " + why);
            return false;
        }
        out.*k.field = std::move(text);
    }
    return true;
}

std::string gFile = kPlatformSettingsFile;
std::optional<PlatformSettings> gSettings;

}  // namespace

bool readPlatformSettings(const std::string& file, PlatformSettings& out, std::string& error) {
    yaml::Document doc;
    if (!yaml::parseYamlFile(file, doc, error)) return false;
    if (!doc.root().isMapping()) {
        error = at(doc, doc.root().mark(), "expected a mapping of sections, found " + doc.root().describe());
        return false;
    }
    // Filled aside, so that out keeps its old value when a later section fails.
    PlatformSettings read;
    for (std::string_view s : kSections)
        if (!readSection(doc, s, read, error)) return false;
    out = std::move(read);
    return true;
}

// The reference points into gSettings. Do not hold it across setPlatformSettingsFile(), which
// destroys the object.
const PlatformSettings& platformSettings() {
    if (!gSettings) {
        PlatformSettings s;
        std::string error;
        if (!readPlatformSettings(gFile, s, error)) log::error("platform settings not read: ", error);
        // Stored after a failure too, so the file is not read and the error not logged again on
        // each call.
        gSettings = std::move(s);
    }
    return *gSettings;
}

void setPlatformSettingsFile(const std::string& file) {
    gFile = file;
    // Drops the cache; the new file is read at the next platformSettings() call.
    gSettings.reset();
}

// Fills the cache directly, so no file is read until setPlatformSettingsFile() clears it.
void setPlatformSettings(const PlatformSettings& settings) { gSettings = settings; }

}  // namespace ob

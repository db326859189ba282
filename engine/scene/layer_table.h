#pragma once
// Layer names from assets/layers.yaml (`layers: {0: Default, 11: Destination, ...}`), so object data can
// name a layer instead of its number. Other keys of that file belong to other readers and are skipped.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ob::scene {

struct LayerTable {
    std::vector<std::pair<std::string, int>> names;

    /// The layer of a name; "Default" is 0 unless the file gives 0 another name.
    bool find(std::string_view name, int& out) const;
    /// "Default, Weapon, ..." for messages.
    std::string list() const;
};

/// Reads the table from `file`. A missing file is no error (only "Default" is known then); a malformed
/// one is, with "file:line:column: what" in `error`.
bool readLayerTable(const std::string& file, LayerTable& out, std::string& error);

}  // namespace ob::scene

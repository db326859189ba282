#pragma once
// Strict reading of animation data files (clips, controllers, weapon clips) from the YAML tree. The first
// error wins and reads "file:line:column: what"; every reader returns false once an error is set.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scene/yaml_document.h"

namespace ob::animyaml {

class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

    /// Records an error at a mark (only the first one is kept). Always returns false.
    bool fail(const yaml::Mark& at, const std::string& what);
    bool fail(const yaml::Node& at, const std::string& what) { return fail(at.mark(), what); }

    bool expectMapping(const yaml::Node& n, std::string_view what);
    bool expectSequence(const yaml::Node& n, std::string_view what);
    /// Every key of the mapping must be one of `allowed`; a misspelt key is an error at the key.
    bool checkKeys(const yaml::Node& map, std::initializer_list<std::string_view> allowed);
    /// The value under a key that must be present.
    const yaml::Node* require(const yaml::Node& map, std::string_view key);

    bool readFloat(const yaml::Node& n, float& out);
    bool readInt(const yaml::Node& n, int& out);
    bool readBool(const yaml::Node& n, bool& out);
    bool readString(const yaml::Node& n, std::string& out);
    /// Optional keys: absent leaves `out` as it is.
    bool optFloat(const yaml::Node& map, std::string_view key, float& out);
    bool optBool(const yaml::Node& map, std::string_view key, bool& out);
    bool optString(const yaml::Node& map, std::string_view key, std::string& out);
    /// A sequence of exactly `count` numbers, e.g. [t, pitch, yaw, roll]; `shape` names them for messages.
    bool readNumbers(const yaml::Node& n, float* out, std::size_t count, std::string_view shape);

private:
    std::string file_;
    std::string error_;
};

/// An optional `asset: TypeName` at the top of a file (as the scene loader's asset files have) must name
/// `typeName`.
bool checkAssetType(Reader& reader, const yaml::Node& root, std::string_view typeName);

/// Parses a file into `doc`; a syntax error is reported through the reader.
bool parseFile(Reader& reader, const std::string& path, yaml::Document& doc);

/// The directory part of a path ("" for a bare name), ending in '/' when not empty.
std::string directoryOf(const std::string& path);

}  // namespace ob::animyaml

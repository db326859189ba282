#pragma once
// A small read-only YAML document tree: scene, template and data files are parsed into it once, then the
// loader walks it and converts values with strict checks, so every error can point at a file, line and
// column.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/yaml_error.h"

namespace ob::yaml {

/// A plain `~`, `null`, `Null`, `NULL` or empty value is Null; a quoted one ("null") is a Scalar.
enum class NodeKind { Null, Scalar, Sequence, Mapping };

/// Deepest nesting of sequences and mappings a file may have; deeper input is a parse error.
inline constexpr int kMaxDepth = 256;

/// What one parse may cost; going past a limit is an error, so hostile or damaged data cannot exhaust
/// memory. The defaults are far above any file of the game.
struct Limits {
    /// [Limit: >= 0] [Units: bytes] Size of the text; a larger file is refused before it is read.
    std::size_t maxBytes = std::size_t(16) << 20;
    /// [Limit: >= 1] [Units: nodes] Scalars (keys included), sequences and mappings of one document.
    std::size_t maxNodes = std::size_t(1) << 20;
};

struct MapEntry;

/// One node of the tree. Owned by its Document (children live in the document's blocks, so a node is
/// valid as long as its document); read-only once parsed.
class Node {
public:
    Node() = default;
    Node(Node&&) noexcept = default;
    Node& operator=(Node&&) noexcept = default;
    // A copy would still point into the document's blocks: pass nodes by reference.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeKind kind() const { return kind_; }
    bool isNull() const { return kind_ == NodeKind::Null; }
    bool isScalar() const { return kind_ == NodeKind::Scalar; }
    bool isSequence() const { return kind_ == NodeKind::Sequence; }
    bool isMapping() const { return kind_ == NodeKind::Mapping; }

    /// Where the node starts in the file.
    Mark mark() const { return mark_; }

    /// The scalar's text (unescaped, without quotes); empty for other kinds. The text lives in the
    /// node's document: valid as long as the document.
    std::string_view text() const { return text_; }
    /// True for a quoted or block (| >) scalar: always a string, never a number, bool or null.
    bool quoted() const { return quoted_; }

    /// Number of items of a sequence or entries of a mapping; 0 for scalars and null.
    std::size_t size() const { return size_; }
    /// Item i of a sequence. Out of range, or not a sequence: a null node (check size() first).
    const Node& operator[](std::size_t i) const;
    /// The items of a sequence in file order; empty for other kinds.
    std::span<const Node> items() const {
        if (kind_ != NodeKind::Sequence || !children_) return {};
        return {static_cast<const Node*>(children_), size_};
    }

    /// The entries of a mapping in file order; empty for other kinds.
    std::span<const MapEntry> entries() const;
    /// The value under a key of a mapping, or nullptr when absent (or not a mapping). Linear in the size.
    const Node* find(std::string_view key) const;
    /// Like find, but gives the whole entry (for the key's mark).
    const MapEntry* findEntry(std::string_view key) const;

    /// How the node reads in a message: `"abc"`, `the string "12"`, `null`, `a sequence`, `a mapping`.
    std::string describe() const;

    // Strict conversions. On failure they return false, leave `out` unchanged and set `error` to a message
    // that says what was expected and what was found (without the mark: the caller adds mark()).

    /// Plain decimal integer with optional sign, or 0x hex (no sign); the full int64 range.
    bool asInt(std::int64_t& out, std::string& error) const;
    /// As asInt, range-checked to int32.
    bool asInt32(std::int32_t& out, std::string& error) const;
    /// Plain decimal number with optional fraction and exponent; .inf, .nan and hex are rejected, and so
    /// is a value beyond the double range (a value too small to represent reads as 0).
    bool asFloat(double& out, std::string& error) const;
    /// As asFloat, range-checked to float (beyond FLT_MAX is an error).
    bool asFloat32(float& out, std::string& error) const;
    /// Plain true/false, True/False or TRUE/FALSE only.
    bool asBool(bool& out, std::string& error) const;
    /// Any scalar's text, quoted or plain (`count: 12` reads as "12"); null and collections are errors.
    bool asString(std::string& out, std::string& error) const;

private:
    friend class TreeBuilder;

    NodeKind kind_ = NodeKind::Null;
    bool quoted_ = false;
    std::uint32_t size_ = 0;  // items or entries
    Mark mark_;
    std::string_view text_;           // in the document's text blocks
    const void* children_ = nullptr;  // a sequence's Nodes or a mapping's MapEntries, in a document block
};

/// One key of a mapping with its value. Keys are scalars and unique within their mapping; the key's text
/// lives in the document, as a scalar's.
struct MapEntry {
    std::string_view key;
    Mark keyMark;
    Node value;
};

inline std::span<const MapEntry> Node::entries() const {
    if (kind_ != NodeKind::Mapping || !children_) return {};
    return {static_cast<const MapEntry*>(children_), size_};
}

/// A parsed file: owns the root node (null for an empty file) and every node below it. Moving a document
/// keeps its nodes where they are.
class Document {
public:
    Document() = default;
    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;

    const Node& root() const { return root_; }
    /// The name given to the parser, for messages about nodes of this document.
    const std::string& fileName() const { return fileName_; }

private:
    friend class TreeBuilder;

    Node root_;
    std::string fileName_;
    // The children of all collections, one contiguous run per collection. A block never grows past its
    // first capacity, so the runs never move.
    std::vector<std::vector<Node>> itemBlocks_;
    std::vector<std::vector<MapEntry>> entryBlocks_;
    // The text of every scalar and key, packed: one block for a typical file, so no node allocates.
    std::vector<std::unique_ptr<char[]>> textBlocks_;
};

struct ParseError {
    std::string file;
    Mark mark;
    std::string message;

    /// "file:line:column: message".
    std::string describe() const { return errorAt(file, mark, message); }
};

/// Parses one YAML document from text. Aliases, a second document, nesting deeper than kMaxDepth and
/// input beyond `limits` are errors; anchors and tags are ignored. On failure `out` is left empty and
/// `err` says where and why. Keeps no state between calls: safe to call from any thread.
bool parseYaml(std::string_view text, const std::string& fileName, Document& out, ParseError& err,
               const Limits& limits = {});

/// Reads and parses a regular file (a folder, device or pipe is refused without reading it); an
/// unreadable or too large file is an error at 1:1 with the reason.
bool parseYamlFile(const std::string& path, Document& out, ParseError& err, const Limits& limits = {});

/// As above, with the error as "file:line:column: what" for readers that only pass it on.
bool parseYaml(std::string_view text, const std::string& fileName, Document& out, std::string& error);
bool parseYamlFile(const std::string& path, Document& out, std::string& error);

}  // namespace ob::yaml

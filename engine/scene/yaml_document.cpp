#include "engine/scene/yaml_document.h"

#include <yaml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "engine/core/file_reader.h"

namespace ob::yaml {

// Vectors of nodes must move, not copy, when they grow; runs of them settle in one copy.
static_assert(std::is_nothrow_move_constructible_v<Node>);
static_assert(std::is_nothrow_move_constructible_v<MapEntry>);
static_assert(std::is_trivially_copyable_v<Node> && std::is_trivially_copyable_v<MapEntry>);

const Node& Node::operator[](std::size_t i) const {
    static const Node kNull;  // immutable, so sharing it across threads is safe
    std::span<const Node> all = items();
    return i < all.size() ? all[i] : kNull;
}

const MapEntry* Node::findEntry(std::string_view key) const {
    for (const MapEntry& e : entries()) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

const Node* Node::find(std::string_view key) const {
    const MapEntry* e = findEntry(key);
    return e ? &e->value : nullptr;
}

namespace {

Mark toMark(const yaml_mark_t& m) {
    // libyaml counts from 0; clamp so a huge file cannot wrap into negative numbers
    auto from0 = [](size_t v) { return v >= 0x7ffffffe ? 0x7fffffff : int(v) + 1; };
    return {from0(m.line), from0(m.column)};
}

// Reader errors carry only a byte offset: count lines and characters up to it.
Mark markAtOffset(std::string_view text, size_t offset) {
    Mark m;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++m.line;
            m.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++m.column;  // count UTF-8 lead bytes only
        }
    }
    return m;
}

// libyaml's mark index counts characters, not bytes: walk to the byte by line and column instead.
std::size_t byteAt(std::string_view text, const yaml_mark_t& m) {
    std::size_t i = 0;
    for (std::size_t line = 0; line < m.line && i < text.size(); ++i) {
        bool crOnly = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        if (text[i] == '\n' || crOnly) ++line;
    }
    for (std::size_t column = 0; column < m.column && i < text.size(); ++column) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

std::string tooLarge(std::size_t bytes, const Limits& limits) {
    return "the file is too large (" + std::to_string(bytes) + " bytes; the limit is " +
           std::to_string(limits.maxBytes) + ")";
}

bool isPlainNull(std::string_view v) {
    return v.empty() || v == "~" || v == "null" || v == "Null" || v == "NULL";
}

struct LibyamlParser {
    yaml_parser_t parser;
    LibyamlParser() { yaml_parser_initialize(&parser); }
    ~LibyamlParser() { yaml_parser_delete(&parser); }
};

struct LibyamlEvent {
    yaml_event_t event;
    bool valid = false;
    ~LibyamlEvent() { reset(); }
    void reset() {
        if (valid) yaml_event_delete(&event);
        valid = false;
    }
};

}  // namespace

// Turns libyaml's event stream into a tree without recursion. The children of the open collections
// gather on two scratch stacks; when a collection closes, its run moves into a block of the document in
// one piece. Open collections are named by index, since the scratch stacks move as they grow.
class TreeBuilder {
public:
    TreeBuilder(std::string_view text, Document& doc, ParseError& err, const Limits& limits)
        : text_(text), doc_(doc), err_(err), limits_(limits) {}

    bool run(const std::string& fileName) {
        doc_.fileName_ = fileName;
        items_.reserve(kBlock);
        entries_.reserve(kBlock);
        LibyamlParser p;
        yaml_parser_set_input_string(&p.parser, reinterpret_cast<const unsigned char*>(text_.data()),
                                     text_.size());
        LibyamlEvent ev;
        for (;;) {
            ev.reset();
            if (!yaml_parser_parse(&p.parser, &ev.event)) return libyamlError(p.parser);
            ev.valid = true;
            if (ev.event.type == YAML_STREAM_END_EVENT) return true;
            if (!handle(ev.event)) return false;
        }
    }

private:
    // Mappings with more keys than this get a hash index for the duplicate check.
    static constexpr std::size_t kIndexFrom = 16;
    // Children per document block at least; a longer run gets a block of its own size.
    static constexpr std::size_t kBlock = 256;
    static constexpr std::size_t kFirstBlockMax = 4096;
    // Bytes per text block after the first.
    static constexpr std::size_t kTextBlock = 4096;

    struct KeyHash {
        const std::vector<MapEntry>* entries;
        std::size_t operator()(std::size_t i) const {
            return std::hash<std::string_view>{}((*entries)[i].key);
        }
    };
    struct KeyEq {
        const std::vector<MapEntry>* entries;
        bool operator()(std::size_t a, std::size_t b) const { return (*entries)[a].key == (*entries)[b].key; }
    };
    using KeyIndex = std::unordered_set<std::size_t, KeyHash, KeyEq>;

    enum class Place : std::uint8_t { Root, Item, Entry };

    struct Frame {
        Place place;        // where the collection's own node is
        std::size_t slot;   // its index on the item or entry scratch stack
        std::size_t first;  // its first child on the scratch stack
        bool sequence;
        bool expectKey = true;  // mappings alternate key, value
        std::unique_ptr<KeyIndex> keys;
    };

    Node& nodeAt(Place place, std::size_t index) {
        if (place == Place::Item) return items_[index];
        if (place == Place::Entry) return entries_[index].value;
        return doc_.root_;
    }

    bool handle(const yaml_event_t& e) {
        switch (e.type) {
            case YAML_DOCUMENT_START_EVENT:
                if (++documents_ > 1) {
                    return fail(toMark(e.start_mark), "a file holds one YAML document; found a second one");
                }
                return true;
            case YAML_ALIAS_EVENT:
                return fail(toMark(e.start_mark), "aliases are not supported");
            case YAML_SCALAR_EVENT:
                return scalar(e);
            case YAML_SEQUENCE_START_EVENT:
                return open(e, NodeKind::Sequence);
            case YAML_MAPPING_START_EVENT:
                return open(e, NodeKind::Mapping);
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT:
                close();
                return true;
            default:
                return true;
        }
    }

    // Where the next value goes, or false when the parent expects a key.
    bool nextSlot(Place& place, std::size_t& index) {
        if (stack_.empty()) {
            place = Place::Root;
            index = 0;
            return true;
        }
        Frame& top = stack_.back();
        if (top.sequence) {
            place = Place::Item;
            index = items_.size();
            items_.emplace_back();
            return true;
        }
        if (top.expectKey) return false;
        top.expectKey = true;
        place = Place::Entry;
        index = entries_.size() - 1;
        return true;
    }

    bool scalar(const yaml_event_t& e) {
        std::string_view value(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
        bool quoted = e.data.scalar.style != YAML_PLAIN_SCALAR_STYLE;
        Mark mark = toMark(e.start_mark);
        if (!count(mark)) return false;
        Place place;
        std::size_t index;
        if (!nextSlot(place, index)) return key(value, mark);
        Node& slot = nodeAt(place, index);
        slot.mark_ = mark;
        if (!quoted && isPlainNull(value)) return true;
        slot.kind_ = NodeKind::Scalar;
        slot.quoted_ = quoted;
        slot.text_ = store(value);
        return true;
    }

    bool key(std::string_view text, Mark mark) {
        Frame& top = stack_.back();
        std::size_t first = top.first;
        std::size_t n = entries_.size();
        MapEntry& entry = entries_.emplace_back();
        entry.key = store(text);
        entry.keyMark = mark;
        top.expectKey = false;
        if (n - first + 1 < kIndexFrom) {
            for (std::size_t i = first; i < n; ++i) {
                if (entries_[i].key == text) return duplicate(entries_[i], mark);
            }
            return true;
        }
        if (!top.keys) {
            top.keys = std::make_unique<KeyIndex>(kIndexFrom * 2, KeyHash{&entries_}, KeyEq{&entries_});
            for (std::size_t i = first; i < n; ++i) top.keys->insert(i);
        }
        auto [it, inserted] = top.keys->insert(n);
        return inserted ? true : duplicate(entries_[*it], mark);
    }

    bool duplicate(const MapEntry& first, Mark mark) {
        return fail(mark, "duplicate key \"" + std::string(first.key) + "\" (first at line " +
                              std::to_string(first.keyMark.line) + ", column " +
                              std::to_string(first.keyMark.column) + ")");
    }

    bool open(const yaml_event_t& e, NodeKind kind) {
        Mark mark = toMark(e.start_mark);
        if (!count(mark)) return false;
        Place place;
        std::size_t index;
        if (!nextSlot(place, index))
            return fail(mark, "a mapping key must be a scalar, found a " +
                                  std::string(kind == NodeKind::Sequence ? "sequence" : "mapping"));
        if (stack_.size() >= std::size_t(kMaxDepth)) {
            return fail(mark, "nesting is too deep (more than " + std::to_string(kMaxDepth) + " levels)");
        }
        Node& slot = nodeAt(place, index);
        slot.kind_ = kind;
        slot.mark_ = mark;
        std::size_t first = kind == NodeKind::Sequence ? items_.size() : entries_.size();
        stack_.push_back(Frame{place, index, first, kind == NodeKind::Sequence, true, nullptr});
        return true;
    }

    // Moves the run [first, end) of a scratch stack into a document block and gives its start. The first
    // block is sized from the text (scene files hold about one node per 16 bytes), within kFirstBlockMax
    // so a large file does not reserve ahead of what it holds; later ones double.
    template <class T>
    const T* settle(std::vector<T>& scratch, std::size_t first, std::vector<std::vector<T>>& blocks) {
        std::size_t n = scratch.size() - first;
        if (n == 0) return nullptr;
        if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < n) {
            std::size_t size = blocks.empty() ? std::clamp(text_.size() / 16, kBlock, kFirstBlockMax)
                                              : blocks.back().capacity() * 2;
            blocks.emplace_back().reserve(std::max(size, n));
        }
        std::vector<T>& block = blocks.back();
        const T* start = block.data() + block.size();
        block.insert(block.end(), std::make_move_iterator(scratch.begin() + std::ptrdiff_t(first)),
                     std::make_move_iterator(scratch.end()));
        scratch.resize(first);
        return start;
    }

    void close() {
        Frame& top = stack_.back();
        bool sequence = top.sequence;
        std::size_t n = (sequence ? items_.size() : entries_.size()) - top.first;
        // The node is read only after settling: settling truncates the scratch stack it may live on,
        // but never below its own index, which is before `first`.
        const void* children = sequence
                                   ? static_cast<const void*>(settle(items_, top.first, doc_.itemBlocks_))
                                   : settle(entries_, top.first, doc_.entryBlocks_);
        Node& node = nodeAt(top.place, top.slot);
        node.size_ = std::uint32_t(n);
        node.children_ = children;
        stack_.pop_back();
    }

    // Copies a scalar's text into the document's text blocks. The first block holds the whole file's text
    // (unescaped text is about as long as its source); a rare overflow gets a block of its own.
    std::string_view store(std::string_view value) {
        if (value.empty()) return {};
        if (textLeft_ < value.size()) {
            std::size_t size = std::max(value.size(), doc_.textBlocks_.empty() ? text_.size() : kTextBlock);
            textAt_ = doc_.textBlocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
            textLeft_ = size;
        }
        char* at = textAt_;
        std::memcpy(at, value.data(), value.size());
        textAt_ += value.size();
        textLeft_ -= value.size();
        return {at, value.size()};
    }

    // Every scalar (keys too) and collection counts, so memory stays bounded by the limit.
    bool count(Mark mark) {
        if (++nodes_ <= limits_.maxNodes) return true;
        return fail(mark,
                    "the file has too many nodes (the limit is " + std::to_string(limits_.maxNodes) + ")");
    }

    bool libyamlError(const yaml_parser_t& p) {
        if (p.error == YAML_MEMORY_ERROR) return fail(Mark{}, "out of memory");
        std::string message = p.problem ? p.problem : "malformed YAML";
        if (p.error == YAML_READER_ERROR) {
            // problem_value is the decoded code point for a character libyaml refuses: name the file's
            // byte at the offset instead, which is what a hex view of the file shows
            char byte[32] = "";
            if (p.problem_value >= 0 && p.problem_offset < text_.size()) {
                std::snprintf(byte, sizeof byte, " (byte 0x%02X)",
                              unsigned(static_cast<unsigned char>(text_[p.problem_offset])));
            }
            return fail(markAtOffset(text_, p.problem_offset), message + byte);
        }
        Mark mark = toMark(p.problem_mark);
        std::size_t at = byteAt(text_, p.problem_mark);
        if (at < text_.size() && text_[at] == '\t' &&
            message.find("cannot start any token") != std::string::npos) {
            return fail(mark, "tabs cannot be used for indentation");
        }
        if (p.context) {
            std::string_view context = p.context;
            // libyaml's words for a block out of line do not say what usually causes it
            if (context.find("block") != std::string_view::npos &&
                message.rfind("did not find expected", 0) == 0) {
                message = "bad indentation: " + message;
            }
            message += std::string(" ") + p.context;
            Mark from = toMark(p.context_mark);
            if (from.line != mark.line || from.column != mark.column) {
                message += " that starts at line " + std::to_string(from.line) + ", column " +
                           std::to_string(from.column);
            }
        }
        return fail(mark, message);
    }

    bool fail(Mark mark, std::string message) {
        err_.mark = mark;
        err_.message = std::move(message);
        return false;
    }

    std::string_view text_;
    Document& doc_;
    ParseError& err_;
    const Limits& limits_;
    std::vector<Frame> stack_;
    std::vector<Node> items_;        // children of the open sequences
    std::vector<MapEntry> entries_;  // children of the open mappings
    int documents_ = 0;
    std::size_t nodes_ = 0;
    char* textAt_ = nullptr;  // free space of the last text block
    std::size_t textLeft_ = 0;
};

bool parseYaml(std::string_view text, const std::string& fileName, Document& out, ParseError& err,
               const Limits& limits) {
    err = ParseError{fileName, Mark{}, {}};
    if (text.size() > limits.maxBytes) {
        err.message = tooLarge(text.size(), limits);
        out = Document{};
        return false;
    }
    Document doc;  // built aside: fileName may be out.fileName()
    bool ok = TreeBuilder(text, doc, err, limits).run(fileName);
    out = ok ? std::move(doc) : Document{};
    return ok;
}

bool parseYamlFile(const std::string& path, Document& out, ParseError& err, const Limits& limits) {
    auto refuse = [&](std::string why) {
        err = ParseError{path, Mark{}, std::move(why)};
        out = Document{};
        return false;
    };
    std::string text;
    const FileRead got = fileReader().read(path, text, limits.maxBytes);
    switch (got.status) {
        case FileReadStatus::Ok:
            break;
        case FileReadStatus::NotAFile:
            return refuse("cannot read the file: it is not a regular file");
        case FileReadStatus::TooLarge:
            return refuse(tooLarge(got.size, limits));
        case FileReadStatus::Failed:
            return refuse("cannot read the file: " + got.reason);
    }
    return parseYaml(text, path, out, err, limits);
}

bool parseYaml(std::string_view text, const std::string& fileName, Document& out, std::string& error) {
    ParseError err;
    if (parseYaml(text, fileName, out, err)) return true;
    error = err.describe();
    return false;
}

bool parseYamlFile(const std::string& path, Document& out, std::string& error) {
    ParseError err;
    if (parseYamlFile(path, out, err)) return true;
    error = err.describe();
    return false;
}

}  // namespace ob::yaml

/*
 * Checks how YAML text becomes a Document, a tree of nodes that know their line and column, what
 * stops the parse, and how single nodes convert to C++ values. Tables drive much of it: two
 * parameterised suites for good and bad text, and checkConversions for the conversions. Good text
 * goes through parseOk, while bad text goes straight to parseYaml or parseYamlFile so that the
 * error's place and words can be compared. Nodes belong to their Document, so a test keeps the
 * Document for as long as it reads them.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/yaml_document.h"

namespace ob::yaml {
namespace {

// A parse error is reported with the input but does not stop the caller, which gets the document
// back either way. After a failure its root is null, so code that looks up nodes should check them
// first.
Document parseOk(const std::string& text) {
    Document doc;
    ParseError err;
    EXPECT_TRUE(parseYaml(text, "test.yaml", doc, err)) << err.describe() << "\n--- input:\n" << text;
    return doc;
}

// "objects/0/name": keys for mappings, numbers for sequences; nullptr when the path does not exist.
const Node* at(const Node& root, const std::string& path) {
    // Walks one part of the path at a time. An empty path does not enter the loop and gives the
    // root; a step that finds nothing sets node to nullptr, which ends the loop and is returned.
    const Node* node = &root;
    std::size_t start = 0;
    while (node && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (node->isSequence()) {
            // A part used on a sequence must be a number, as stoul throws on other text. The
            // bounds are checked here because indexing past the end gives a null node, and callers
            // could not tell that from a null written in the file.
            std::size_t i = std::stoul(part);
            node = i < node->size() ? &(*node)[i] : nullptr;
        } else {
            node = node->find(part);
        }
        // Skips the slash. After the last part this is one more than the path's size, which ends
        // the loop.
        start = end + 1;
    }
    return node;
}

// ---- well-formed input: kinds, marks, text, quoting

struct NodeCase {
    const char* name;
    std::string text;
    std::string path;  // empty: the root
    NodeKind kind;
    // Line and column count from 1, and columns count characters, not bytes.
    int line;
    int column;
    std::string scalar;  // checked for scalars
    bool quoted;
};

class WellFormed : public ::testing::TestWithParam<NodeCase> {};

// Text and quoting are compared for scalars alone; the rows for other kinds leave those two
// columns empty and false.
TEST_P(WellFormed, NodeHasKindMarkAndText) {
    const NodeCase& c = GetParam();
    Document doc = parseOk(c.text);
    const Node* node = at(doc.root(), c.path);
    ASSERT_NE(node, nullptr) << "no node at " << c.path;
    EXPECT_EQ(node->kind(), c.kind);
    EXPECT_EQ(node->mark().line, c.line);
    EXPECT_EQ(node->mark().column, c.column);
    if (c.kind == NodeKind::Scalar) {
        EXPECT_EQ(node->text(), c.scalar);
        EXPECT_EQ(node->quoted(), c.quoted);
    }
}

// Short forms that keep the table rows narrow. SequenceIndexingAndIteration uses them as well.
const NodeKind S = NodeKind::Scalar, N = NodeKind::Null, Q = NodeKind::Sequence, M = NodeKind::Mapping;

// Quoting decides between null and text: ~ and null are null nodes, '~' and "null" are strings,
// and a literal block counts as quoted too. A key without a value gets a null node marked right
// after its colon, 1:3 for "a:". In columnsCountCharacters the value is at column 6, although the
// accented letter takes two bytes and puts it at the seventh. The last argument names each test
// after its row.
INSTANTIATE_TEST_SUITE_P(
    Yaml, WellFormed,
    ::testing::Values(
        NodeCase{"plainScalar", "name: Player\n", "name", S, 1, 7, "Player", false},
        NodeCase{"rootMapping", "\n\nname: Player\n", "", M, 3, 1, "", false},
        NodeCase{"tildeIsNull", "a: ~\n", "a", N, 1, 4, "", false},
        NodeCase{"nullWordIsNull", "a: null\n", "a", N, 1, 4, "", false},
        NodeCase{"emptyIsNull", "a:\nb: 1\n", "a", N, 1, 3, "", false},
        NodeCase{"quotedNullIsString", "a: \"null\"\n", "a", S, 1, 4, "null", true},
        NodeCase{"singleQuotedTildeIsString", "a: '~'\n", "a", S, 1, 4, "~", true},
        NodeCase{"emptyQuotedIsString", "a: ''\n", "a", S, 1, 4, "", true},
        NodeCase{"blockSequence", "objects:\n  - name: A\n    tag: Player\n", "objects", Q, 2, 3, "", false},
        NodeCase{"itemMapping", "objects:\n  - name: A\n    tag: Player\n", "objects/0", M, 2, 5, "", false},
        NodeCase{"nestedValue", "objects:\n  - name: A\n    tag: Player\n", "objects/0/tag", S, 3, 10,
                 "Player", false},
        NodeCase{"flowItem", "position: [0, 1.5, -2]\n", "position/2", S, 1, 20, "-2", false},
        NodeCase{"flowMapping", "c: {type: Camera, depth: 2}\n", "c/depth", S, 1, 26, "2", false},
        NodeCase{"doubleQuotedEscapes", "a: \"x\\ty\\n\"\n", "a", S, 1, 4, "x\ty\n", true},
        NodeCase{"literalBlockIsString", "text: |\n  hello\n  world\n", "text", S, 1, 7, "hello\nworld\n",
                 true},
        NodeCase{"columnsCountCharacters", "n\xC3\xA9v: \xC5\x91z\n", "n\xC3\xA9v", S, 1, 6, "\xC5\x91z",
                 false},
        NodeCase{"crlfLines", "a: 1\r\nb: 2\r\n", "b", S, 2, 4, "2", false},
        NodeCase{"anchorAndTagIgnored", "a: &anchor !!str 5\n", "a", S, 1, 4, "5", false},
        NodeCase{"rootSequence", "- 1\n- 2\n", "1", S, 2, 3, "2", false},
        NodeCase{"emptyFileIsNull", "", "", N, 1, 1, "", false},
        NodeCase{"commentOnlyIsNull", "# nothing here\n", "", N, 1, 1, "", false},
        NodeCase{"endMarkerKeepsOneDocument", "a: 1\n...\n", "a", S, 1, 4, "1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Order matters to readers that go through the entries, and keys chosen out of alphabetical order
// would reveal a sorted container.
TEST(YamlDocument, MappingKeepsFileOrderAndFindsKeys) {
    Document doc = parseOk("zeta: 1\nalpha: 2\nmid: {x: 3}\n");
    const Node& root = doc.root();
    ASSERT_EQ(root.size(), 3u);
    std::vector<std::string> keys;
    for (const MapEntry& e : root.entries()) keys.emplace_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    // keyMark is the place of the key, 3:1 here. The value has a mark of its own, further along
    // the line, so an error can point to either.
    EXPECT_EQ(root.entries()[2].keyMark.line, 3);
    EXPECT_EQ(root.entries()[2].keyMark.column, 1);
    ASSERT_NE(root.find("alpha"), nullptr);
    EXPECT_EQ(root.find("alpha")->text(), "2");
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(root.find("zeta")->find("x"), nullptr) << "find on a scalar finds nothing";
    EXPECT_TRUE(root[0].isNull()) << "indexing a mapping as a sequence gives null";
}

TEST(YamlDocument, SequenceIndexingAndIteration) {
    Document doc = parseOk("- a\n- [b, c]\n- {d: e}\n");
    const Node& root = doc.root();
    ASSERT_EQ(root.size(), 3u);
    std::vector<NodeKind> kinds;
    for (const Node& item : root.items()) kinds.push_back(item.kind());
    EXPECT_EQ(kinds, (std::vector<NodeKind>{S, Q, M}));
    EXPECT_EQ(root[1][1].text(), "c");
    // Three items make index 3 the first one past the end. Reading it gives a null node rather
    // than undefined behaviour, so callers can treat a short list like one with nulls.
    EXPECT_TRUE(root[3].isNull()) << "out of range reads as null";
}

// Many siblings with nested collections: the tree grows while children are open.
TEST(YamlDocument, LargeSceneKeepsEveryObject) {
    // The list stays open while its 2000 objects are added, each with collections of its own, so
    // storage that moves as it grows must not break the links to nodes made earlier.
    std::string text = "objects:\n";
    const int count = 2000;
    for (int i = 0; i < count; ++i) {
        text += "  - name: Obj" + std::to_string(i) + "\n    position: [" + std::to_string(i) +
                ", 0, 1]\n    components:\n      - {type: Body, mass: 2}\n      - type: Tag\n";
    }
    Document doc = parseOk(text);
    const Node* objects = doc.root().find("objects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->size(), std::size_t(count));
    const Node& last = (*objects)[count - 1];
    EXPECT_EQ(last.find("name")->text(), "Obj" + std::to_string(count - 1));
    EXPECT_EQ(last.mark().line, 2 + 5 * (count - 1));
    EXPECT_EQ((*last.find("position"))[0].text(), std::to_string(count - 1));
    EXPECT_EQ((*last.find("components"))[0].find("mass")->text(), "2");
}

// "\L" is two bytes in the file and three once unescaped, so these texts outgrow the room the file's
// own size gives them. Each must read back whole, from a document that outlived its source and moved.
TEST(YamlDocument, TextsLongerThanTheirSourceReadBackAfterTheSourceIsGone) {
    const std::string separator = "\xE2\x80\xA8";  // U+2028, what "\L" stands for
    std::string escapes, separators;
    // 24 escapes are 48 bytes in the file and 72 bytes once read.
    for (int k = 0; k < 24; ++k) {
        escapes += "\\L";
        separators += separator;
    }
    const int count = 300;
    Document moved;
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "- k" + std::to_string(i) + ": \"" + std::string(i % 40, 'x') + escapes + "\"\n";
        Document doc = parseOk(text);
        // Overwrites the source in place, with the same length. A document that still pointed into
        // it would now read back '#' characters.
        text.assign(text.size(), '#');
        // Moved out of the block, at whose end both the source text and the first document are
        // destroyed. Nodes that kept addresses inside the old document object would fail below.
        moved = std::move(doc);
    }
    ASSERT_EQ(moved.root().size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const MapEntry& e = moved.root()[std::size_t(i)].entries()[0];
        EXPECT_EQ(e.key, "k" + std::to_string(i));
        EXPECT_EQ(e.value.text(), std::string(i % 40, 'x') + separators) << "item " << i;
    }
}

TEST(YamlDocument, NestingUpToTheLimitParses) {
    // The brackets nest exactly to the limit, with the innermost sequence left empty. The row
    // tooDeep in the malformed table covers the other side.
    std::string text = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
    Document doc = parseOk(text);
    int depth = 0;
    // Goes down through the first items. Indexing the empty innermost sequence gives a null node,
    // which is no sequence, so the loop stops after counting kMaxDepth levels.
    for (const Node* node = &doc.root(); node->isSequence(); node = &(*node)[0]) ++depth;
    EXPECT_EQ(depth, kMaxDepth);
}

// ---- malformed input: where and why

struct ErrorCase {
    const char* name;
    std::string text;
    int line;
    int column;
    std::string word;  // part of the message
};

class Malformed : public ::testing::TestWithParam<ErrorCase> {};

// Checks the error and also that the document is left with a null root, so a caller that overlooks
// the result finds nothing half built.
TEST_P(Malformed, ReportsLineColumnAndReason) {
    const ErrorCase& c = GetParam();
    Document doc;
    ParseError err;
    ASSERT_FALSE(parseYaml(c.text, "scene.yaml", doc, err)) << c.text;
    EXPECT_EQ(err.file, "scene.yaml");
    EXPECT_EQ(err.mark.line, c.line) << err.describe();
    EXPECT_EQ(err.mark.column, c.column) << err.describe();
    EXPECT_NE(err.message.find(c.word), std::string::npos) << err.describe();
    EXPECT_TRUE(doc.root().isNull()) << "a failed parse leaves no partial tree";
}

std::string manyKeysThenDuplicate() {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "key" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    return text + "key3: again\n";  // line 41
}

// The place is where parsing could not go on, which may be far from the cause: the unclosed quote
// is reported at the end of the text, 3:1, and its message adds the line where the quote began. A
// duplicate is marked at the second key, column 17 for the x in the flow mapping, while the
// message gives the first. For tooDeep the mark is the first bracket past the limit, which needs
// kMaxDepth to stay below 300.
INSTANTIATE_TEST_SUITE_P(
    Yaml, Malformed,
    ::testing::Values(
        ErrorCase{"badIndentation", "a:\n  b: 1\n c: 2\n", 3, 2, "indentation"},
        ErrorCase{"valueIndentedUnderScalar", "a: 1\n  b: 2\n", 2, 4, "mapping values"},
        ErrorCase{"unclosedQuote", "a: \"abc\nb: 2\n", 3, 1, "quoted scalar that starts at line 1"},
        ErrorCase{"unclosedFlowSequence", "a: [1, 2\n", 2, 1, "flow sequence"},
        ErrorCase{"duplicateKey", "name: a\ntag: b\nname: c\n", 3, 1, "duplicate key \"name\""},
        ErrorCase{"duplicateKeyInFlow", "c: {x: 1, y: 2, x: 3}\n", 1, 17, "first at line 1, column 5"},
        ErrorCase{"duplicateKeyInLargeMapping", manyKeysThenDuplicate(), 41, 1, "duplicate key \"key3\""},
        ErrorCase{"keysCountPerMapping", "a: {x: 1}\nb: {x: 2}\nb: 3\n", 3, 1, "duplicate key \"b\""},
        ErrorCase{"alias", "a: &x 1\nb: *x\n", 2, 4, "aliases are not supported"},
        ErrorCase{"tabIndentation", "a:\n\tb: 1\n", 2, 1, "tab"},
        ErrorCase{"tabAfterWideCharacters", "n\xC3\xA9v: \xC5\x91\na:\n\tb: 1\n", 3, 1, "tab"},
        ErrorCase{"sequenceKey", "? [a, b]\n: 1\n", 1, 3, "key must be a scalar"},
        ErrorCase{"mappingKeyInFlow", "{{a: 1}: 2}\n", 1, 2, "key must be a scalar"},
        ErrorCase{"tooDeep", std::string(300, '[') + std::string(300, ']'), 1, kMaxDepth + 1, "deep"},
        ErrorCase{"twoDocuments", "a: 1\n---\nb: 2\n", 2, 1, "document"},
        ErrorCase{"twoExplicitDocuments", "--- a\n--- b\n", 2, 1, "document"},
        ErrorCase{"controlCharacter", "a: 1\nb: x\x01y\n", 2, 5, "control characters"}),
    [](const auto& info) { return std::string(info.param.name); });

// The byte named is the file's own, not the low byte of the character libyaml decoded from it.
TEST(YamlDocument, ReaderErrorsNameTheFilesByte) {
    struct Case {
        const char* text;
        std::string expected;
    };
    // The bytes C2 80 decode to U+0080, whose low byte is 80, yet the message must say C2, the
    // byte that stands at that place in the file. For C3 28 the lead byte is fine and the one
    // after it is not, so column 5 and byte 28 are named.
    for (const Case& c : {
             Case{"a: 1\nb: x\x01y\n", "s.yaml:2:5: control characters are not allowed (byte 0x01)"},
             Case{"a: \xEF\xBF\xBE\n", "s.yaml:1:4: control characters are not allowed (byte 0xEF)"},
             Case{"a: \xC2\x80\n", "s.yaml:1:4: control characters are not allowed (byte 0xC2)"},
             Case{"a: \xC3\x28\n", "s.yaml:1:5: invalid trailing UTF-8 octet (byte 0x28)"},
             Case{"a: \xFF\n", "s.yaml:1:4: invalid leading UTF-8 octet (byte 0xFF)"},
         }) {
        Document doc;
        ParseError err;
        ASSERT_FALSE(parseYaml(c.text, "s.yaml", doc, err)) << c.text;
        EXPECT_EQ(err.describe(), c.expected);
    }
}

// Keys count as nodes along with values and collections, so "a: [1, 2]" uses the limit of 5 up
// exactly and passes. The 3 in the second text is the sixth node and stands at column 11, which is
// the place reported.
TEST(YamlDocument, NodeCountIsBoundedWithAnErrorAtTheNodePastTheLimit) {
    Limits limits;
    limits.maxNodes = 5;  // mapping, key a, sequence, 1, 2
    Document doc;
    ParseError err;
    EXPECT_TRUE(parseYaml("a: [1, 2]\n", "n.yaml", doc, err, limits)) << err.describe();
    ASSERT_FALSE(parseYaml("a: [1, 2, 3]\n", "n.yaml", doc, err, limits));
    EXPECT_EQ(err.describe(), "n.yaml:1:11: the file has too many nodes (the limit is 5)");
    // The same document held the tree of the first parse, so this also shows that a failed parse
    // drops what was there before.
    EXPECT_TRUE(doc.root().isNull());
}

// Special files are refused unread: reading /dev/zero would never end, opening a pipe would block.
TEST(YamlDocument, OnlyRegularFilesWithinTheSizeLimitAreRead) {
    auto dir = std::filesystem::temp_directory_path() / ("ob_yaml_limits_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string big = (dir / "big.yaml").string();
    // Six characters of "name: ", a hundred x and a newline make the 107 bytes that the messages
    // and the limit below refer to.
    std::ofstream(big) << "name: " << std::string(100, 'x') << "\n";
    Limits small;
    small.maxBytes = 100;
    struct Case {
        std::string path;
        Limits limits;
        std::string expected;
    };
    // An error about the file as a whole has no place in the text and is given at 1:1. The empty
    // braces stand for the default limits.
    for (const Case& c : {
             Case{"/dev/zero", {}, "/dev/zero:1:1: cannot read the file: it is not a regular file"},
             Case{dir.string(), {}, dir.string() + ":1:1: cannot read the file: it is not a regular file"},
             Case{big, small, big + ":1:1: the file is too large (107 bytes; the limit is 100)"},
         }) {
        Document doc;
        ParseError err;
        ASSERT_FALSE(parseYamlFile(c.path, doc, err, c.limits)) << c.path;
        EXPECT_EQ(err.describe(), c.expected);
    }
    Document doc;
    ParseError err;
    // The byte limit holds for text passed in memory as well, not just for files.
    EXPECT_FALSE(parseYaml(std::string(101, ' '), "t.yaml", doc, err, small));
    EXPECT_EQ(err.describe(), "t.yaml:1:1: the file is too large (101 bytes; the limit is 100)");
    // Equal to the file's size: the limit is the largest size allowed, not the first one refused.
    small.maxBytes = 107;
    EXPECT_TRUE(parseYamlFile(big, doc, err, small)) << "a file of exactly the limit is read";
    std::filesystem::remove_all(dir);
}

// A Mark made without values stands for 1:1, which errorAt relies on for errors that have no place
// of their own.
TEST(YamlDocument, ErrorDescribesFileLineColumn) {
    ParseError err{"assets/scenes/boot.yaml", Mark{12, 5}, "aliases are not supported"};
    EXPECT_EQ(err.describe(), "assets/scenes/boot.yaml:12:5: aliases are not supported");
    EXPECT_EQ(errorAt("input.yaml", {}, "too large"), "input.yaml:1:1: too large");
}

// The sink writes to the caller's string, which may still hold text from before. ok() must
// therefore not depend on the string being empty. fail() returns false, so a function can report
// and return in one statement, and a second failure leaves the first message in place, as that is
// nearest to the cause.
TEST(YamlDocument, ErrorSinkKeepsTheFirstErrorOverStaleText) {
    std::string error = "left from an earlier call";
    ErrorSink errors("layers.yaml", error);
    EXPECT_TRUE(errors.ok());
    EXPECT_FALSE(errors.fail({3, 7}, "first"));
    EXPECT_FALSE(errors.fail({9, 1}, "second"));
    EXPECT_FALSE(errors.ok());
    EXPECT_EQ(error, "layers.yaml:3:7: first");
}

// ---- files

TEST(YamlDocument, ParsesFileAndKeepsItsName) {
    auto path = std::filesystem::temp_directory_path() /
                ("ob_yaml_document_test_" + std::to_string(getpid()) + ".yaml");
    // The temporary stream is closed at the end of the statement, so the text is on disk before it
    // is parsed.
    std::ofstream(path) << "name: Boot\nobjects: []\n";
    Document doc;
    ParseError err;
    ASSERT_TRUE(parseYamlFile(path.string(), doc, err)) << err.describe();
    EXPECT_EQ(doc.fileName(), path.string());
    EXPECT_EQ(doc.root().find("name")->text(), "Boot");
    std::filesystem::remove(path);
}

// A path that does not exist and a path that is a directory fail for different reasons, but both
// must give the path, 1:1 and the words "cannot read".
TEST(YamlDocument, UnreadableFileIsAnErrorAtFirstLine) {
    for (std::string path :
         {std::string("/nonexistent/dir/scene.yaml"), std::filesystem::temp_directory_path().string()}) {
        Document doc;
        ParseError err;
        ASSERT_FALSE(parseYamlFile(path, doc, err)) << path;
        EXPECT_EQ(err.file, path);
        EXPECT_EQ(err.mark.line, 1);
        EXPECT_EQ(err.mark.column, 1);
        EXPECT_NE(err.message.find("cannot read"), std::string::npos) << err.describe();
    }
    ParseError err;
    Document doc;
    parseYamlFile("/nonexistent/scene.yaml", doc, err);
    EXPECT_NE(err.message.find("No such file"), std::string::npos)
        << "the OS reason is given: " << err.message;
}

// The scene manager parses on a worker thread while the main thread may parse too.
TEST(YamlDocument, ParsesOnSeveralThreadsAtOnce) {
    std::string good = "objects:\n  - {name: A, position: [1, 2, 3]}\n  - {name: B}\n";
    std::string bad = "a: 1\nb: *x\n";
    // One slot for each thread, so the counts need no lock. They are read after the join, when no
    // thread writes any more.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads start. The rest is
        // captured by reference and outlives the threads, which are joined before the function
        // ends.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Each round has its own document and error; the two input strings are shared but
                // only read. The bad text goes into the document that has just held the good one,
                // mixing successes and failures across the threads.
                Document doc;
                ParseError err;
                bool ok = parseYaml(good, "good.yaml", doc, err) && doc.root().find("objects")->size() == 2;
                bool failed =
                    !parseYaml(bad, "bad.yaml", doc, err) && err.mark.line == 2 && err.mark.column == 4;
                if (!ok || !failed) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// ---- conversions

template <class T>
struct ConvertCase {
    std::string value;  // the text after "v: "
    bool ok;
    T expected;        // when ok
    std::string word;  // part of the message when not ok
};

// Wraps the value in a mapping so that it is parsed in the place scene fields have. The document
// is returned whole because the node found in it lives no longer than it does.
Document valueDoc(const std::string& value) { return parseOk("v: " + value + "\n"); }

// Runs a table through one conversion. out starts as the sentinel, so a conversion that fails
// after writing part of a result is caught. The convert argument adapts the Node method for the
// type, which lets one loop serve each of them.
template <class T, class F>
void checkConversions(const std::vector<ConvertCase<T>>& cases, T sentinel, F convert) {
    for (const auto& c : cases) {
        SCOPED_TRACE("v: " + c.value);
        // Kept in a variable because node, below, refers into it.
        Document doc = valueDoc(c.value);
        const Node& node = *doc.root().find("v");
        T out = sentinel;
        std::string error;
        bool ok = convert(node, out, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(out, c.expected);
        } else {
            EXPECT_EQ(out, sentinel) << "a failed conversion leaves the output alone";
            EXPECT_NE(error.find(c.word), std::string::npos) << error;
        }
    }
}

// The rows at the edges go one step past each end of the 64-bit range. 0x8000000000000000 is 2^63
// and must be refused, not wrapped to a negative number. A sign is taken before decimal digits but
// not before 0x. A quoted '12' stays a string, and text of several lines is cut at its line break
// in the message.
TEST(YamlConvert, Int) {
    checkConversions<std::int64_t>(
        {
            {"42", true, 42, ""},
            {"-7", true, -7, ""},
            {"+7", true, 7, ""},
            {"007", true, 7, ""},
            {"0x1F", true, 31, ""},
            {"0XfF", true, 255, ""},
            {"9223372036854775807", true, INT64_MAX, ""},
            {"-9223372036854775808", true, INT64_MIN, ""},
            {"9223372036854775808", false, 0, "out of range"},
            {"-9223372036854775809", false, 0, "out of range"},
            {"0x8000000000000000", false, 0, "out of range"},
            {"1.5", false, 0, "expected an integer, found \"1.5\""},
            {"abc", false, 0, "found \"abc\""},
            {"12abc", false, 0, "expected an integer"},
            {"-0x1", false, 0, "expected an integer"},
            {"0x", false, 0, "expected an integer"},
            {"0xG1", false, 0, "expected an integer"},
            {"+-1", false, 0, "expected an integer"},
            {"--1", false, 0, "expected an integer"},
            {"1 2", false, 0, "expected an integer"},
            {"'12'", false, 0, "found the string \"12\""},
            {"|\n  12\n", false, 0, "found the string \"12...\""},
            {"~", false, 0, "found null"},
            {"[1]", false, 0, "found a sequence"},
            {"{a: 1}", false, 0, "found a mapping"},
        },
        std::int64_t(-1234),
        [](const Node& n, std::int64_t& out, std::string& e) { return n.asInt(out, e); });
}

// 99999999999999999999 does not fit 64 bits either, yet its message must speak of the 32-bit
// range, as that is what the caller asked for.
TEST(YamlConvert, Int32) {
    checkConversions<std::int32_t>(
        {
            {"2147483647", true, INT32_MAX, ""},
            {"-2147483648", true, INT32_MIN, ""},
            {"0x7fffffff", true, INT32_MAX, ""},
            {"2147483648", false, 0, "out of range for a 32-bit integer"},
            {"-2147483649", false, 0, "out of range for a 32-bit integer"},
            {"99999999999999999999", false, 0, "out of range for a 32-bit integer"},
            {"abc", false, 0, "expected an integer, found \"abc\""},
        },
        std::int32_t(-1234),
        [](const Node& n, std::int32_t& out, std::string& e) { return n.asInt32(out, e); });
}

// Whole numbers are accepted as numbers. The two ends of the range differ: 1e-400 is too small for
// a double and quietly becomes 0, while 1e400 is an error, so no infinity comes out of a
// conversion. The long row has a 1 and 39 zeros, 10^39, which times 10^-50 gives 1e-11: neither
// part alone decides whether a number fits.
TEST(YamlConvert, Float) {
    checkConversions<double>(
        {
            {"1.5", true, 1.5, ""},
            {"-2", true, -2.0, ""},
            {"007", true, 7.0, ""},
            {"+12", true, 12.0, ""},
            {"999999999999999", true, 999999999999999.0, ""},
            {"9007199254740993", true, 9007199254740992.0, ""},  // past 2^53: rounds as a double
            {"+", false, 0, "expected a number"},
            {"12abc", false, 0, "expected a number"},
            {"+1.25E-2", true, 0.0125, ""},
            {"1e3", true, 1000.0, ""},
            {".5", true, 0.5, ""},
            {"5.", true, 5.0, ""},
            {"0.1", true, 0.1, ""},
            {"1e-400", true, 0.0, ""},
            {"1e400", false, 0, "out of range"},
            {"-1e400", false, 0, "out of range"},
            {"1000000000000000000000000000000000000000e-50", true, 1e-11, ""},
            {".inf", false, 0, "expected a finite number"},
            {"-.inf", false, 0, "expected a finite number"},
            {".nan", false, 0, "expected a finite number"},
            {"nan", false, 0, "expected a finite number"},
            {"0x10", false, 0, "expected a number"},
            {"1,5", false, 0, "expected a number"},
            {"1e", false, 0, "expected a number"},
            {"e5", false, 0, "expected a number"},
            {".", false, 0, "expected a number"},
            {"1.2.3", false, 0, "expected a number"},
            {"'1.5'", false, 0, "found the string \"1.5\""},
            {"~", false, 0, "found null"},
        },
        -1234.0, [](const Node& n, double& out, std::string& e) { return n.asFloat(out, e); });
}

// Scene numbers are mostly short decimals, read on a quicker path than long ones: it must give the very
// double that correct rounding gives, to the last bit.
TEST(YamlConvert, ShortDecimalsRoundAsTheGeneralParser) {
    std::vector<std::string> texts = {"-0.0",
                                      "0.1",
                                      "0.3",
                                      "2.675",
                                      "-1.005",
                                      "123456789012.345",
                                      "99999999999999.9",
                                      "0.000000000000001",
                                      "8.589973e9"};
    // Gives 1, 10, 73, 514 and so on, up to 15 digits, and n * 7 stays far below the 64-bit limit.
    // Each number is written with the point after every second position, so 3601 gives 3.601 and
    // 360.1.
    for (std::uint64_t n = 1; n < 1'000'000'000'000'000ull; n = n * 7 + 3) {
        std::string digits = std::to_string(n);
        for (std::size_t point = 1; point < digits.size(); point += 2)
            texts.push_back(digits.substr(0, point) + "." + digits.substr(point));
    }
    for (const std::string& text : texts) {
        double expected = 0;
        // from_chars rounds to the nearest double, which makes it the reference. It takes no
        // leading plus sign, so the texts above must not have one.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        double got = 1234;
        std::string error;
        // The temporary document lives to the end of the full expression, so the node is still
        // there while asFloat reads it.
        ASSERT_TRUE(valueDoc(text).root().find("v")->asFloat(got, error)) << text << ": " << error;
        // Compares the bits because == holds 0.0 and -0.0 to be equal, and the first text is there
        // to check that the sign is kept.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << " read as " << got;
    }
}

TEST(YamlConvert, WrongTypeMessagesNameExpectedAndFound) {
    std::string error;
    double d = 0;
    EXPECT_FALSE(valueDoc("abc").root().find("v")->asFloat(d, error));
    EXPECT_EQ(error, "expected a number, found \"abc\"");
    EXPECT_FALSE(valueDoc("{x: 1}").root().find("v")->asFloat(d, error));
    EXPECT_EQ(error, "expected a number, found a mapping");
    // With 100 characters quoted in full the message would pass the 80 checked below, so the bound
    // shows that the value was shortened.
    std::string longText(100, 'x');
    EXPECT_FALSE(valueDoc(longText).root().find("v")->asFloat(d, error));
    EXPECT_LT(error.size(), 80u) << "long values are cut in messages: " << error;
}

// Three spellings of each word are taken: lower case, capitalised and upper case. The words yes
// and on, which some YAML readers take as flags, are refused, as are numbers and the quoted
// 'true'. The empty value reads as null.
TEST(YamlConvert, Bool) {
    checkConversions<bool>(
        {
            {"true", true, true, ""},
            {"True", true, true, ""},
            {"TRUE", true, true, ""},
            {"false", true, false, ""},
            {"False", true, false, ""},
            {"FALSE", true, false, ""},
            {"yes", false, false, "expected true or false, found \"yes\""},
            {"on", false, false, "expected true or false"},
            {"1", false, false, "expected true or false"},
            {"tRue", false, false, "expected true or false"},
            {"'true'", false, false, "found the string \"true\""},
            {"", false, false, "found null"},
        },
        false, [](const Node& n, bool& out, std::string& e) { return n.asBool(out, e); });
}

// Plain text that looks like a number is still accepted as a string, so a name such as 12 needs no
// quotes. The word null does need them: plain it is a null node and an error, quoted it is the
// text.
TEST(YamlConvert, String) {
    checkConversions<std::string>(
        {
            {"Player", true, "Player", ""},
            {"'null'", true, "null", ""},
            {"12", true, "12", ""},
            {"\"two words\"", true, "two words", ""},
            {"null", false, "", "expected a string, found null"},
            {"[a]", false, "", "found a sequence"},
        },
        std::string("unset"),
        [](const Node& n, std::string& out, std::string& e) { return n.asString(out, e); });
}

}  // namespace
}  // namespace ob::yaml

// The loaders read through SDL's file interface when the app installs it (the way a phone reads its
// package's assets in place): the same bytes, the same refusals and the same file:line:column messages
// as the plain file reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/file_reader.h"
#include "engine/platform/package_file_reader.h"
#include "engine/scene/yaml_document.h"
#include "engine/scene/yaml_scene_source.h"

namespace {

namespace fs = std::filesystem;

// Installs the SDL reader for the whole process, so code that never names a reader, such as the
// YAML parser and the scene source, goes through it in these tests. TearDown must undo this, or
// later tests in the same process would read through it too.
class PackageFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "package_reader_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        ob::setFileReader(&ob::packageFileReader());
    }
    void TearDown() override {
        ob::setFileReader(nullptr);
        fs::remove_all(root);
    }
    // Creates the parent folders and returns the full path, which is the form the readers take and
    // the error messages repeat.
    std::string write(const std::string& rel, const std::string& text) {
        const fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path root;
};

TEST_F(PackageFileReaderTest, ReadsWhatTheDiskReaderReads) {
    // The text is 11 + 204800 + 1 = 204812 bytes: too long for one chunk, yet well under the limit
    // of 1048576 passed to both readers.
    const std::string text = std::string("name: Boot\n") + std::string(200 * 1024, '#') + "\n";
    const std::string path = write("big.yaml", text);
    std::string viaSdl, viaDisk;
    const ob::FileRead sdl = ob::packageFileReader().read(path, viaSdl, 1 << 20);
    const ob::FileRead disk = ob::diskFileReader().read(path, viaDisk, 1 << 20);
    EXPECT_EQ(sdl.status, ob::FileReadStatus::Ok);
    EXPECT_EQ(disk.status, ob::FileReadStatus::Ok);
    EXPECT_EQ(viaSdl, text) << "more than one chunk is read whole";
    EXPECT_EQ(viaSdl, viaDisk);
    EXPECT_TRUE(ob::packageFileReader().isFile(path));
    // On Linux a folder can be opened for reading like a file, so a successful open alone would
    // not be enough to tell them apart.
    EXPECT_FALSE(ob::packageFileReader().isFile(root.string())) << "a folder is no file";
    EXPECT_FALSE(ob::packageFileReader().isFile((root / "missing.yaml").string()));
}

TEST_F(PackageFileReaderTest, RefusesWithTheLoadersMessages) {
    const std::string fifo = (root / "pipe.yaml").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The size is 6 bytes for the key and its space, 100 for the value and 1 for the newline. That
    // makes 107, just over the limit of 100 set below.
    const std::string big = write("big.yaml", "name: " + std::string(100, 'x') + "\n");
    ob::yaml::Limits small;
    small.maxBytes = 100;
    struct Case {
        std::string path;
        ob::yaml::Limits limits;
        std::string expected;
    };
    // Every row fails before any YAML is parsed, so there is no real position to report and the
    // messages all point to 1:1. Empty braces stand for the default limits; only the size row uses
    // the small ones.
    for (const Case& c : {
             Case{fifo, {}, fifo + ":1:1: cannot read the file: it is not a regular file"},
             Case{root.string(), {}, root.string() + ":1:1: cannot read the file: it is not a regular file"},
             Case{big, small, big + ":1:1: the file is too large (107 bytes; the limit is 100)"},
             Case{(root / "none.yaml").string(),
                  {},
                  (root / "none.yaml").string() + ":1:1: cannot read the file: No such file or directory"},
         }) {
        ob::yaml::Document doc;
        ob::yaml::ParseError err;
        EXPECT_FALSE(ob::yaml::parseYamlFile(c.path, doc, err, c.limits)) << c.path;
        EXPECT_EQ(err.describe(), c.expected) << "a pipe is refused unopened, so this never blocks";
    }
}

TEST_F(PackageFileReaderTest, SceneErrorsKeepFileLineAndColumn) {
    // The expected position 5:16 can be counted here. The component is on the fifth line, where
    // six spaces, the dash, a space, the brace, "type:" and another space fill 15 columns, so the
    // type's name starts at column 16.
    write("scenes/Main.yaml",
          "name: Main\nobjects:\n  - name: A\n    components:\n      - {type: NoSuchType}\n");
    write("scenes/Nested.yaml", "name: N\nobjects:\n  - template: templates/Bad\n");
    // The position has two numbers on the template's third line. The error must name this file and
    // line, not the scene that refers to it.
    write("templates/Bad.yaml", "template:\n  name: Bad\n  position: [1, 2]\n");
    write("scenes/Good.yaml", "name: Good\nobjects:\n  - name: Hello\n");
    ob::Engine engine;
    ob::YamlSceneSource source(root.string());
    std::string error;
    EXPECT_EQ(source.prepare("scenes/Main", error), nullptr);
    EXPECT_NE(error.find("scenes/Main.yaml:5:16: unknown type \"NoSuchType\""), std::string::npos) << error;
    // Emptied between attempts, so a match can't come from the text of the previous failure.
    error.clear();
    EXPECT_EQ(source.prepare("scenes/Nested", error), nullptr);
    EXPECT_NE(error.find("templates/Bad.yaml:3:"), std::string::npos) << error;
    error.clear();
    // Uses the same source that has just refused two scenes, which shows that a failed prepare
    // does not stop a later load.
    ASSERT_TRUE(ob::loadStartupScene(engine, source, "scenes/Good", error)) << error;
    EXPECT_NE(engine.find("Hello"), nullptr);
}

}  // namespace

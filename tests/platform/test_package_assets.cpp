// Copying a package's assets out through SDL's file interface, by the list the package carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/package_assets.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A file that can't be opened reads as an empty
// string, so a missing copy shows up as a mismatch.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the next call reads it.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class PackageAssets : public ::testing::Test {
protected:
    // Package and storage are sibling folders under one root, so a listed path starting with ../
    // would land in the root, where the refusal test looks for it.
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "package_assets_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        package = root / "package";
        storage = root / "storage";
        writeFile(package / "scenes/Boot.yaml", "name: Boot\n");
        writeFile(package / "input.yaml", "axes: {}\n");
    }
    void TearDown() override { fs::remove_all(root); }
    bool copy(std::string& error) {
        return ob::copyPackageAssets(package.string() + "/", storage.string(), error);
    }
    void list(const std::string& index) { writeFile(package / ob::kPackageAssetIndex, index); }

    fs::path root, package, storage;
};

TEST_F(PackageAssets, EveryListedFileIsCopiedOnceForABuild) {
    // Each line of the list gives a byte count and a path. "name: Boot" with its newline is 11
    // bytes, and "axes: {}" with its newline is 9.
    list("11 scenes/Boot.yaml\n9 input.yaml\n");
    std::string error;
    ASSERT_TRUE(copy(error)) << error;
    EXPECT_EQ(readFile(storage / "scenes/Boot.yaml"), "name: Boot\n");
    EXPECT_EQ(readFile(storage / "input.yaml"), "axes: {}\n");

    // A later start of the same build copies nothing: a file edited in storage stays as it is.
    writeFile(storage / "input.yaml", "changed");
    ASSERT_TRUE(copy(error)) << error;
    EXPECT_EQ(readFile(storage / "input.yaml"), "changed");

    // A new build (another list) copies again.
    writeFile(package / "input.yaml", "axes: {a: 1}\n");
    // The longer file is 13 bytes, so the list's text differs from the one copied before, and that
    // difference makes this count as a new build.
    list("11 scenes/Boot.yaml\n13 input.yaml\n");
    ASSERT_TRUE(copy(error)) << error;
    EXPECT_EQ(readFile(storage / "input.yaml"), "axes: {a: 1}\n");
}

TEST_F(PackageAssets, ABadListIsRefusedAndCopiedAgainNextTime) {
    struct Case {
        const char* index;
        const char* reason;
    };
    const Case cases[] = {
        {"11 ../outside.yaml\n", "not a path inside the assets"},
        {"11 /etc/passwd\n", "not a path inside the assets"},
        {"scenes/Boot.yaml\n", "expected \"<size> <path>\""},
        {"12 scenes/Boot.yaml\n", "holds 11 bytes, the list says 12"},
        {"5 missing.yaml\n", "missing.yaml"},
    };
    // No row succeeds, so storage never gains a list. Its absence is what marks the copy as
    // unfinished and lets the next start try again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Replaces the list of the previous row, while the two asset files from SetUp stay. The
        // size row therefore fails against a real file of 11 bytes.
        list(c.index);
        std::string error;
        EXPECT_FALSE(copy(error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(storage / ob::kPackageAssetIndex)) << "the next start tries again";
    }
    EXPECT_FALSE(fs::exists(root / "outside.yaml"));
    fs::remove(package / ob::kPackageAssetIndex);
    std::string error;
    EXPECT_FALSE(copy(error)) << "a package without a list";
}

}  // namespace

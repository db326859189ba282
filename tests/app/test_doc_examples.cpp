// Every input-script example in the docs runs as written against the real game, headless: each action
// runs and none writes an error line (a misspelt widget, button or axis, or a widget not yet there).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/outbreak_command.h"

namespace {

// The ```yaml blocks of a Markdown file that are input scripts (a list of {at: ...} actions).
std::vector<std::string> scriptExamples(const std::string& markdown) {
    std::vector<std::string> out;
    std::istringstream in(markdown);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside && line == "```yaml") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            if (block.find("- {at:") != std::string::npos) out.push_back(block);
        } else if (inside) {
            block += line + "\n";
        }
    }
    return out;
}

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class DocExamples : public ::testing::TestWithParam<const char*> {};

TEST_P(DocExamples, InputScriptsRunAsWrittenWithNoErrorLine) {
    std::ifstream doc(std::string(OB_SOURCE_DIR) + "/" + GetParam());
    ASSERT_TRUE(doc) << GetParam();
    const std::string markdown((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    const std::vector<std::string> scripts = scriptExamples(markdown);
    ASSERT_FALSE(scripts.empty()) << "no input-script example found in " << GetParam();
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(std::string(GetParam()) + ", example " + std::to_string(i + 1) + ":\n" + scripts[i]);
        // The pid keeps other checkouts running the same test at the same time off these files.
        std::string name =
            "doc_example_" + std::to_string(getpid()) + "_" + GetParam() + "_" + std::to_string(i);
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string base = ::testing::TempDir() + name;
        std::ofstream(base + ".yaml") << scripts[i];
        std::remove((base + ".sqlite").c_str());  // a fresh store: the first start a reader has
        // As the docs say to run it: stepped time, so a busy machine sees the same times.
        const std::string cmd = outbreakCommand() +
                                " --headless --fixed-dt 0.02 --trace --frames 6000 --prefs " + base +
                                ".sqlite --input-script " + base + ".yaml 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        EXPECT_EQ(out.find(" log error "), std::string::npos) << out;
        EXPECT_EQ(countOf(out, " input "), countOf(scripts[i], "- {at:")) << "every action ran\n" << out;
        EXPECT_NE(out.find(" input quit"), std::string::npos) << "the script, not --frames, ended the run";
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExamples, ::testing::Values("README.md", "docs/input-script.md"),
                         [](const auto& info) { return info.index == 0 ? "Readme" : "InputScriptDoc"; });

}  // namespace

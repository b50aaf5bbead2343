// The help compiler (tools/helpc) refuses sources the viewer could not show
// whole, and turns a valid source into a file whose structure the viewer
// reads: header, sorted directory, index, topics and blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "screen/help/help_format.h"

namespace {

// Each test gets a fresh temporary directory; compile() writes the source there and runs helpc,
// and output() then reads the file that run produced, so output() only makes sense after
// compile().
class HelpCompilerTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so pattern holds the created path afterwards;
        // the assertion ends the test before dir is used if creation failed.
        char pattern[] = "/tmp/zavrin-helpc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Removes the source, OUT.HLP and the directory itself, whatever the test left behind.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Compiles the source; returns the compiler's exit status.
    int compile(const std::string& source) {
        {
            std::ofstream out(dir / "source.txt", std::ios::binary);
            out << source;
        }
        // The compiler's own output is thrown away; the tests judge it only by exit status and
        // OUT.HLP.
        std::string command = std::string(ZAVRIN_BUILD_HELP_DIR) + "/helpc -o " + (dir / "OUT.HLP").string() +
                              " " + (dir / "source.txt").string() + " >/dev/null 2>&1";
        int status = std::system(command.c_str());
        // std::system returns a wait status; a run killed by a signal gives -1, which can never
        // equal the 0 or 1 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // If helpc wrote nothing, the stream fails to open and the result is an empty string.
    std::string output() {
        std::ifstream in(dir / "OUT.HLP", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// The two topics every accepted source needs, as the first two refused cases show.
const std::string base = "@topic !help | Help\nhelp text\n\n@topic /unknown | Unknown\nunknown text\n\n";

std::string lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// Every case must exit with 1. Worked sizes: 21 copies of !help against a limit of 20; four
// 40-character titles plus separators need more than three 48-column lines; 40 paragraphs of 20
// lines give 800 lines of text.
TEST_F(HelpCompilerTest, RefusesWhatTheViewerCannotShow) {
    std::string many_related = "@topic big | Big\ntext\n@see";
    for (int i = 0; i < 21; ++i) many_related += " !help";
    std::string long_titles;
    for (int i = 0; i < 4; ++i)
        long_titles += "@topic t" + std::to_string(i) + " | " + std::string(40, static_cast<char>('a' + i)) + "\nx\n\n";
    long_titles += "@topic all | All\nx\n@see t0 t1 t2 t3\n";
    std::string tall = "@topic tall | Tall\n";
    for (int i = 0; i < 40; ++i) tall += lines(20) + "\n";
    struct Case { const char* what; std::string source; };
    const Case cases[] = {
        {"no !help topic", "@topic /unknown | Unknown\nx\n"},
        {"no /unknown topic", "@topic !help | Help\nx\n"},
        {"a line of 50 characters", base + "@topic t | T\n" + std::string(50, 'x') + "\n"},
        {"a name of 9 characters", base + "@topic abcdefghi | T\nx\n"},
        {"a duplicate name", base + "@topic t | T\nx\n@topic t | U\ny\n"},
        {"a related topic that does not exist", base + "@topic t | T\nx\n@see nosuch\n"},
        {"21 related topics", base + many_related},
        {"related titles beyond three lines", base + long_titles},
        {"a title of 49 characters", base + "@topic t | " + std::string(49, 'x') + "\nx\n"},
        {"a topic without text", base + "@topic t | T\n@see !help\n"},
        {"a topic longer than the screen history", base + tall},
        {"a character outside code page 437", base + "@topic t | T\n\xE2\x82\xAC\n"},
        {"a tab", base + "@topic t | T\na\tb\n"},
        {"an unknown directive", base + "@topic t | T\n@bold\n"},
        {"text before the first topic", "stray\n" + base},
    };
    for (const Case& c : cases) EXPECT_EQ(compile(c.source), 1) << c.what;
}

TEST_F(HelpCompilerTest, WritesTheLayoutTheViewerReads) {
    ASSERT_EQ(compile(base + "@topic zed alias | Zed \xE2\x88\x99 bullet\nfirst\n\nsecond\n@see !help\n"
                             "@topic b | Bee\n@hidden\n@@at sign\n"),
              0);
    std::string bytes = output();
    std::vector<std::string> lines;
    // Each line must end in CR LF; a missing terminator fails the test here.
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    auto decode = [](const std::string& s) {
        return help_decode_position(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    };
    // Converts a byte offset into a line index by adding each line's length plus 2 for CR LF; an
    // offset that is not a line start gives -1.
    auto line_at = [&](int32_t position) {
        size_t offset = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (static_cast<int32_t>(offset) == position) return static_cast<int>(i);
            offset += lines[i].size() + 2;
        }
        return -1;
    };
    // Header: the directory at H1 holds H3 entries, sorted by byte value.
    int directory = line_at(decode(lines[1]));
    ASSERT_GE(directory, 6);
    EXPECT_EQ(decode(lines[3]), 5);
    const char* names[] = {"!help", "/unknown", "alias", "b", "zed"};
    // Directory entries are name/position pairs, so names sit on every other line; byte order puts
    // '!' (0x21) and '/' (0x2F) before the lowercase names.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[directory + 2 * i], names[i]);
    // An alias leads to the same topic as its first name.
    EXPECT_EQ(decode(lines[directory + 5]), decode(lines[directory + 9]));
    // The index at H4: the topics not hidden, by title.
    int index = line_at(decode(lines[4]));
    // Three entries because b is hidden; titles sit on every other line.
    EXPECT_EQ(lines[index], "3");
    EXPECT_EQ(lines[index + 1], "Help");
    EXPECT_EQ(lines[index + 3], "Unknown");
    EXPECT_EQ(lines[index + 5], "Zed \xF9 bullet");  // converted to code page 437
    // The topic: two blocks (one per paragraph), one related topic.
    int topic = line_at(decode(lines[directory + 9]));
    EXPECT_EQ(lines[topic], "2");
    EXPECT_EQ(lines[topic + 3], "1");
    EXPECT_EQ(lines[topic + 4], "Help");
    EXPECT_EQ(line_at(decode(lines[topic + 5])), line_at(decode(lines[directory + 1])));
    int block = line_at(decode(lines[topic + 1]));
    // A block starts with its line count; the blank line ending the first paragraph stays in it.
    EXPECT_EQ(lines[block], "2");  // "first" and the blank line after it
    EXPECT_EQ(lines[block + 1], "first");
    EXPECT_EQ(lines[block + 2], "");
    int second = line_at(decode(lines[topic + 2]));
    EXPECT_EQ(lines[second], "1");
    EXPECT_EQ(lines[second + 1], "second");
    int hidden = line_at(decode(lines[directory + 7]));
    // directory+7 is b's position; hidden+1 is its first block, and +1 skips the line count to
    // reach "@at sign" from the escaped "@@at sign".
    EXPECT_EQ(lines[line_at(decode(lines[hidden + 1])) + 1], "@at sign");
}

TEST_F(HelpCompilerTest, JoinsParagraphsBeyondNineteenBlocks) {
    std::string source = base + "@topic t | T\n";
    for (int i = 0; i < 40; ++i) {
        source += "p";
        source += std::to_string(i);
        source += "\n\n";
    }
    ASSERT_EQ(compile(source), 0);
    std::string bytes = output();
    // Every topic record starts with its block count; none is above 19.
    EXPECT_EQ(bytes.find("\r\n40\r\n"), std::string::npos);
    // 40 paragraphs three to a block make 13 full blocks and one of a single paragraph, 14 in all;
    // the surrounding CR LF pairs make each search match a whole line.
    EXPECT_NE(bytes.find("\r\n14\r\n"), std::string::npos);  // 40 paragraphs, three to a block
}

}  // namespace

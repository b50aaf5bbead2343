// Test support for the help viewer: a scratch directory holding the help
// file, a writer for hand-made help files (including damaged and oversized
// ones the help compiler refuses to make), and a scripted key run that
// captures the screen before every key the viewer reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/system/break_flag.h"
#include "engine/system/files.h"
#include "engine/system/memory.h"
#include "screen/help/help_format.h"
#include "screen/help/help_viewer.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"

namespace help_test {

// One topic of a hand-made help file.
struct RawTopic {
    std::string name;
    std::string title;
    std::vector<std::vector<std::string>> blocks;
    std::vector<int> related;  // indexes into the topic list
};

// Lays the topics out as the help compiler does: header, sorted directory,
// index (every topic, in list order), then each topic and its blocks.
inline std::string write_raw_help(const std::vector<RawTopic>& topics) {
    std::vector<std::string> text;
    std::vector<int> ref;  // -1 text, else anchor
    std::vector<int> anchor_line;
    auto anchor = [&] { anchor_line.push_back(-1); return static_cast<int>(anchor_line.size()) - 1; };
    auto place = [&](int a) { anchor_line[a] = static_cast<int>(text.size()); };
    auto line = [&](const std::string& s) { text.push_back(s); ref.push_back(-1); };
    auto pos = [&](int a) { text.push_back(""); ref.push_back(a); };

    int directory = anchor(), index = anchor();
    std::vector<int> topic_anchor, block_base;
    for (auto& t : topics) {
        topic_anchor.push_back(anchor());
        block_base.push_back(static_cast<int>(anchor_line.size()));
        for (size_t b = 0; b < t.blocks.size(); ++b) anchor();
    }
    std::vector<int> order(topics.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return topics[a].name < topics[b].name; });

    line("!!!");
    pos(directory);
    line("!!!");
    unsigned char count[3];
    help_encode_position(static_cast<int32_t>(topics.size()), count);
    line(std::string(reinterpret_cast<char*>(count), 3));
    pos(index);
    line("!!!");
    place(directory);
    for (int t : order) {
        line(topics[t].name);
        pos(topic_anchor[t]);
    }
    place(index);
    line(std::to_string(topics.size()));
    for (size_t t = 0; t < topics.size(); ++t) {
        line(topics[t].title);
        pos(topic_anchor[t]);
    }
    for (size_t t = 0; t < topics.size(); ++t) {
        place(topic_anchor[t]);
        line(std::to_string(topics[t].blocks.size()));
        for (size_t b = 0; b < topics[t].blocks.size(); ++b) pos(block_base[t] + static_cast<int>(b));
        line(std::to_string(topics[t].related.size()));
        for (int r : topics[t].related) {
            line(topics[r].title);
            pos(topic_anchor[r]);
        }
        for (size_t b = 0; b < topics[t].blocks.size(); ++b) {
            place(block_base[t] + static_cast<int>(b));
            line(std::to_string(topics[t].blocks[b].size()));
            for (auto& l : topics[t].blocks[b]) line(l);
        }
    }
    std::vector<long> offset(text.size() + 1, 0);
    for (size_t i = 0; i < text.size(); ++i) offset[i + 1] = offset[i] + (ref[i] >= 0 ? 3 : static_cast<long>(text[i].size())) + 2;
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (ref[i] >= 0) {
            unsigned char code[3];
            help_encode_position(static_cast<int32_t>(offset[anchor_line[ref[i]]]), code);
            bytes.append(reinterpret_cast<char*>(code), 3);
        } else {
            bytes += text[i];
        }
        bytes += "\r\n";
    }
    return bytes;
}

// Lines "<prefix> line 1" to "<prefix> line n".
inline std::vector<std::string> numbered(const std::string& prefix, int n, int from = 1) {
    std::vector<std::string> lines;
    for (int i = from; i < from + n; ++i) lines.push_back(prefix + " line " + std::to_string(i));
    return lines;
}

// What the screen looked like before each key the viewer read.
struct Capture {
    std::string text;  // screen_text_dump
    std::string attrs;  // screen_attr_dump
    int highlightOn, highlightRow, highlightFirst, highlightLast;
};

inline std::vector<KeyCode> script;
inline size_t script_next = 0;
inline std::vector<Capture> captures;

inline void scripted_key() {
    captures.push_back({screen_text_dump(), screen_attr_dump(), highlight_on, highlight_row, highlight_first, highlight_last});
    if (script_next < script.size()) {
        KeyCode key = script[script_next++];
        if (key == 0)
            headless_push_break();
        else
            headless_push_key(key);
    } else {
        ADD_FAILURE() << "the viewer read more keys than the script holds";
        headless_push_key('Q');
        script.push_back('Q');
        ++script_next;
    }
}

class HelpViewerTest : public ::testing::Test {
protected:
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    std::string no_help_dir;  // the file layer keeps the pointer: must outlive the test

    void SetUp() override {
        heap_reset();
        help_reset_state();
        headless_start(1);
        select_attributes(1);
        old_dir = std::filesystem::current_path();
        char pattern[] = "/tmp/zavrin-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::filesystem::current_path(dir);
        no_help_dir = (dir / "none").string();
        files_set_help_dirs(no_help_dir.c_str(), no_help_dir.c_str());
        captures.clear();
        script.clear();
        script_next = 0;
        headless_on_empty(scripted_key);
    }

    void TearDown() override {
        while (break_pending()) take_break();
        files_set_help_dirs(nullptr, nullptr);
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        help_reset_state();
    }

    void install_fixture() {
        std::filesystem::copy_file(std::string(ZAVRIN_BUILD_HELP_DIR) + "/help-fixture/ZAVRIN.HLP", dir / "ZAVRIN.HLP");
    }

    void install_bytes(const std::string& bytes) {
        std::ofstream out(dir / "ZAVRIN.HLP", std::ios::binary);
        out << bytes;
    }

    // Runs the viewer on `topic` with the keys; captures[i] is the screen
    // before key i, and the last capture the screen before the last key.
    void run(const char* topic, std::vector<KeyCode> keys) {
        script = std::move(keys);
        script_next = 0;
        captures.clear();
        open_help_topic(topic);
        captures.push_back({screen_text_dump(), screen_attr_dump(), highlight_on, highlight_row, highlight_first, highlight_last});
    }

    // Columns first to first + count - 1 of a row of a text dump, as UTF-8.
    static std::string columns(const std::string& row, int first, int count) {
        std::string out;
        int column = 0;
        for (size_t i = 0; i < row.size();) {
            size_t length = 1;
            unsigned char c = static_cast<unsigned char>(row[i]);
            if (c >= 0xF0) length = 4; else if (c >= 0xE0) length = 3; else if (c >= 0xC0) length = 2;
            if (column >= first && column < first + count) out += row.substr(i, length);
            i += length;
            ++column;
        }
        return out;
    }

    // The 49 text columns of a window row, trailing blanks removed.
    static std::string text_at(const Capture& capture, int row) {
        std::string text = columns(row_of(capture, row), 30, 49);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    // The attribute of one cell, from the run dump of a capture.
    static int attr_at(const Capture& capture, int row, int column) {
        size_t start = 0;
        for (int r = 0; r < row; ++r) start = capture.attrs.find('\n', start) + 1;
        std::string line = capture.attrs.substr(start, capture.attrs.find('\n', start) - start);
        int at = 0;
        for (size_t i = 0; i < line.size();) {
            int attribute = std::stoi(line.substr(i, 2), nullptr, 16);
            size_t x = line.find('x', i);
            size_t end = line.find(' ', x);
            int length = std::stoi(line.substr(x + 1, end == std::string::npos ? std::string::npos : end - x - 1));
            if (column < at + length) return attribute;
            at += length;
            if (end == std::string::npos) break;
            i = end + 1;
        }
        return -1;
    }

    static std::string row_of(const Capture& capture, int row) {
        size_t start = 0;
        for (int r = 0; r < row; ++r) start = capture.text.find('\n', start) + 1;
        return capture.text.substr(start, capture.text.find('\n', start) - start);
    }
};

}  // namespace help_test

// helpc: the help compiler. Turns the readable help sources (help/*.txt)
// into the help file ZAVRIN.HLP that the help viewer reads.
//
// Source format, one topic after another (UTF-8; only characters that code
// page 437 has are allowed):
//
//   @topic NAME [NAME...] | Title shown in related lists and the index
//   @see NAME [NAME...]      related topics, in order (may repeat)
//   @hidden                  leave the topic out of the index
//   @- a comment line
//   any other line           text, shown as written (at most 49 characters)
//
// The first NAME is the topic's own; further names are directory entries
// that lead to the same topic. Blank lines separate paragraphs; each
// paragraph becomes a text block (paragraphs are joined when a topic has more
// than 19). A line that must begin with "@" is written "@@".
//
// The output holds the header, the directory sorted by byte value, the index
// (every topic not hidden, ordered by title), then each topic followed by its
// blocks. The compiler refuses anything the viewer could not show whole:
// more than 19 blocks or 20 related topics, related titles that do not fit
// three 48-column lines, a topic longer than the viewer's screen history,
// a file past 262,144 bytes.
//
// Usage: helpc -o OUTPUT SOURCE...

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "screen/help/help_format.h"

namespace {

struct Topic {
    std::vector<std::string> names;
    std::string title;  // code page 437
    bool hidden = false;
    std::vector<std::string> see;
    std::vector<std::string> lines;  // code page 437
    std::string where;               // file:line of the @topic line
    int seeLine = 0;
};

int error_count = 0;

void report(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    ++error_count;
}

// Unicode code points of code page 437 bytes 0x80 to 0xFF.
const char16_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF,
    0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00A0,
};

// Converts one UTF-8 source line to code page 437. Returns false (with a
// report) on malformed UTF-8, control characters or characters code page 437
// lacks. The arrow that draws the Enter key (U+25C4) maps to byte 0x11.
bool to_cp437(const std::string& utf8, std::string& out, const std::string& where) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = 0;
        int extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else {
            report(where, "malformed or unsupported UTF-8");
            return false;
        }
        if (i + extra >= utf8.size() && extra > 0) {
            report(where, "truncated UTF-8 sequence");
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(utf8[i + k]);
            if ((d & 0xC0) != 0x80) {
                report(where, "malformed UTF-8");
                return false;
            }
            code = (code << 6) | (d & 0x3F);
        }
        i += extra + 1;
        if (code < 0x80) {
            if (code < 32 || code == 127) {
                report(where, "control character (tabs are not allowed)");
                return false;
            }
            out.push_back(static_cast<char>(code));
            continue;
        }
        if (code == 0x25C4) {
            out.push_back('\x11');
            continue;
        }
        int found = -1;
        for (int k = 0; k < 128; ++k)
            if (cp437_high[k] == code) found = k;
        if (found < 0) {
            char text[64];
            std::snprintf(text, sizeof text, "character U+%04X is not in code page 437", code);
            report(where, text);
            return false;
        }
        out.push_back(static_cast<char>(0x80 + found));
    }
    return true;
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string trim(const std::string& text) {
    size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

bool read_source(const char* path, std::vector<Topic>& topics) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        report(path, "cannot open");
        return false;
    }
    std::string content;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    std::fclose(file);

    Topic* topic = nullptr;
    int number = 0;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::string where = std::string(path) + ":" + std::to_string(number);

        if (line.rfind("@-", 0) == 0) continue;
        if (line.rfind("@topic", 0) == 0) {
            topics.emplace_back();
            topic = &topics.back();
            topic->where = where;
            size_t bar = line.find('|');
            if (bar == std::string::npos) {
                report(where, "@topic needs \" | \" and a title");
                continue;
            }
            topic->names = split_words(line.substr(6, bar - 6));
            if (topic->names.empty()) report(where, "@topic without a name");
            to_cp437(trim(line.substr(bar + 1)), topic->title, where);
            continue;
        }
        if (!topic) {
            if (!trim(line).empty()) report(where, "text before the first @topic");
            continue;
        }
        if (line.rfind("@see", 0) == 0) {
            for (auto& name : split_words(line.substr(4))) topic->see.push_back(name);
            topic->seeLine = number;
            continue;
        }
        if (line == "@hidden") {
            topic->hidden = true;
            continue;
        }
        if (line.rfind("@@", 0) == 0) {
            line.erase(0, 1);
        } else if (!line.empty() && line[0] == '@') {
            report(where, "unknown directive " + line);
            continue;
        }
        std::string text;
        if (!to_cp437(line, text, where)) continue;
        if (static_cast<int>(text.size()) > HELP_TEXT_WIDTH)
            report(where, "line longer than " + std::to_string(HELP_TEXT_WIDTH) + " characters");
        topic->lines.push_back(text);
    }
    return true;
}

// Lays the related titles out as the viewer does: lines of 48 columns, a
// separator " ∙ " between titles on the same line, no separator at a line end.
// Returns the text's length, or -1 when a title is longer than a line.
int related_layout(const std::vector<std::string>& titles) {
    std::string text;
    bool separated = false;
    for (size_t i = 0; i < titles.size(); ++i) {
        int length = static_cast<int>(titles[i].size());
        if (length > HELP_RELATED_WIDTH) return -1;
        if (separated) {
            int end = static_cast<int>(text.size()) - 3;
            int line_end = (end / HELP_RELATED_WIDTH + 1) * HELP_RELATED_WIDTH;
            if (static_cast<int>(text.size()) + length > line_end) {
                text.resize(end);
                text.resize(line_end, ' ');
            }
        }
        text += titles[i];
        separated = false;
        if (i + 1 < titles.size() && text.size() % HELP_RELATED_WIDTH != 0) {
            text += " \xF9 ";
            separated = true;
        }
    }
    return static_cast<int>(text.size());
}

// Splits a topic's lines into blocks: one per paragraph, the blank lines
// after a paragraph kept with it, paragraphs joined when there are too many.
std::vector<std::vector<std::string>> make_blocks(std::vector<std::string> lines) {
    while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::vector<std::vector<std::string>> paragraphs;
    bool in_blank = true;
    for (auto& line : lines) {
        if (!line.empty() && in_blank) paragraphs.emplace_back();
        paragraphs.back().push_back(line);
        in_blank = line.empty();
    }
    size_t per = (paragraphs.size() + HELP_MAX_BLOCKS - 1) / HELP_MAX_BLOCKS;
    if (per <= 1) return paragraphs;
    std::vector<std::vector<std::string>> blocks;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i % per == 0) blocks.emplace_back();
        for (auto& line : paragraphs[i]) blocks.back().push_back(line);
    }
    return blocks;
}

// Counts the screens the viewer needs for a topic, following its rule: the
// room is 20 rows (19 minus the related lines with related topics), and the
// last block may use one more row, where "(More)" would otherwise stand.
int count_screens(const std::vector<std::vector<std::string>>& blocks, int related_lines) {
    int screens = 0;
    size_t block = 0;
    int left = blocks.empty() ? 0 : static_cast<int>(blocks[0].size());
    while (block < blocks.size()) {
        ++screens;
        int room = related_lines > 0 ? 19 - related_lines : 20;
        for (;;) {
            if (block >= blocks.size()) break;
            bool last = block + 1 == blocks.size();
            if (left <= room + (last ? 1 : 0)) {
                room -= left;
                ++block;
                if (block < blocks.size()) left = static_cast<int>(blocks[block].size());
                continue;
            }
            left -= std::max(room, 0);
            break;
        }
        if (screens > 1000) break;
    }
    return screens;
}

// The output: lines of text, or references resolved to positions once every
// line's offset is known. Every position line is three characters long, so
// offsets do not depend on the values written.
struct Out {
    std::vector<std::string> text;
    std::vector<int> ref;  // anchor index, or -1 for a text line
    std::vector<int> anchor_line;

    int new_anchor() {
        anchor_line.push_back(-1);
        return static_cast<int>(anchor_line.size()) - 1;
    }
    void place(int anchor) { anchor_line[anchor] = static_cast<int>(text.size()); }
    void line(const std::string& s) {
        text.push_back(s);
        ref.push_back(-1);
    }
    void position(int anchor) {
        text.push_back("");
        ref.push_back(anchor);
    }
};

bool title_less(const Topic* a, const Topic* b) {
    auto lower = [](std::string s) {
        for (auto& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    std::string x = lower(a->title), y = lower(b->title);
    if (x != y) return x < y;
    return a->names[0] < b->names[0];
}

bool byte_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const char* output = nullptr;
    std::vector<const char*> sources;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            output = argv[++i];
        else
            sources.push_back(argv[i]);
    }
    if (!output || sources.empty()) {
        std::fprintf(stderr, "usage: helpc -o OUTPUT SOURCE...\n");
        return 2;
    }

    std::vector<Topic> topics;
    for (auto* source : sources) read_source(source, topics);

    std::map<std::string, int> by_name;
    for (size_t t = 0; t < topics.size(); ++t) {
        for (auto& name : topics[t].names) {
            if (name.size() > HELP_NAME_CAPACITY) report(topics[t].where, "name longer than 8: " + name);
            if (by_name.count(name)) report(topics[t].where, "duplicate topic name " + name);
            by_name[name] = static_cast<int>(t);
        }
        if (topics[t].title.empty()) report(topics[t].where, "topic without a title");
        if (static_cast<int>(topics[t].title.size()) > HELP_RELATED_WIDTH)
            report(topics[t].where, "title longer than 48 characters");
    }
    for (const char* needed : {"!help", "/unknown"})
        if (!by_name.count(needed)) report(output, std::string("the topic ") + needed + " is missing");

    std::vector<std::vector<std::vector<std::string>>> blocks(topics.size());
    std::vector<std::vector<int>> related(topics.size());
    for (size_t t = 0; t < topics.size(); ++t) {
        Topic& topic = topics[t];
        blocks[t] = make_blocks(topic.lines);
        if (blocks[t].empty()) report(topic.where, "topic without text");
        std::vector<std::string> titles;
        for (auto& name : topic.see) {
            auto found = by_name.find(name);
            if (found == by_name.end()) {
                report(topic.where, "related topic " + name + " does not exist");
                continue;
            }
            related[t].push_back(found->second);
            titles.push_back(topics[found->second].title);
        }
        if (static_cast<int>(related[t].size()) > HELP_MAX_RELATED) report(topic.where, "more than 20 related topics");
        int length = related_layout(titles);
        if (length < 0 || length > HELP_RELATED_CAPACITY)
            report(topic.where, "related titles do not fit three lines of 48 columns");
        int related_lines = (std::max(length, 0) + HELP_RELATED_WIDTH - 1) / HELP_RELATED_WIDTH;
        if (!blocks[t].empty() && count_screens(blocks[t], related_lines) > HELP_HISTORY_SIZE)
            report(topic.where, "topic longer than " + std::to_string(HELP_HISTORY_SIZE) + " screens");
    }
    if (error_count) return 1;

    // Directory entries, sorted by byte value.
    std::vector<std::pair<std::string, int>> directory;
    for (auto& [name, t] : by_name) directory.emplace_back(name, t);
    std::sort(directory.begin(), directory.end(),
              [](auto& a, auto& b) { return byte_less(a.first, b.first); });

    std::vector<const Topic*> index;
    for (auto& topic : topics)
        if (!topic.hidden) index.push_back(&topic);
    std::sort(index.begin(), index.end(), title_less);

    Out out;
    int a_directory = out.new_anchor();
    int a_index = out.new_anchor();
    int a_first = out.new_anchor();
    int a_end = out.new_anchor();
    std::vector<int> a_topic(topics.size());
    std::vector<std::vector<int>> a_block(topics.size());
    for (size_t t = 0; t < topics.size(); ++t) {
        a_topic[t] = out.new_anchor();
        for (size_t b = 0; b < blocks[t].size(); ++b) a_block[t].push_back(out.new_anchor());
    }

    // Header H0 to H5; H3 (the entry count) uses the position code too.
    out.line(std::string(3, '!'));
    out.position(a_directory);
    out.position(a_first);
    unsigned char count_code[3];
    help_encode_position(static_cast<int32_t>(directory.size()), count_code);
    out.line(std::string(reinterpret_cast<char*>(count_code), 3));
    out.position(a_index);
    out.position(a_end);

    out.place(a_directory);
    for (auto& [name, t] : directory) {
        out.line(name);
        out.position(a_topic[t]);
    }
    out.place(a_index);
    out.line(std::to_string(index.size()));
    for (auto* topic : index) {
        out.line(topic->title);
        out.position(a_topic[topic - topics.data()]);
    }
    out.place(a_first);
    for (size_t t = 0; t < topics.size(); ++t) {
        out.place(a_topic[t]);
        out.line(std::to_string(blocks[t].size()));
        for (int anchor : a_block[t]) out.position(anchor);
        out.line(std::to_string(related[t].size()));
        for (int r : related[t]) {
            out.line(topics[r].title);
            out.position(a_topic[r]);
        }
        for (size_t b = 0; b < blocks[t].size(); ++b) {
            out.place(a_block[t][b]);
            out.line(std::to_string(blocks[t][b].size()));
            for (auto& line : blocks[t][b]) out.line(line);
        }
    }
    out.place(a_end);

    std::vector<long> offset(out.text.size() + 1, 0);
    for (size_t i = 0; i < out.text.size(); ++i)
        offset[i + 1] = offset[i] + (out.ref[i] >= 0 ? 3 : static_cast<long>(out.text[i].size())) + 2;
    long size = offset.back();
    if (size > HELP_FILE_LIMIT) {
        report(output, "help file of " + std::to_string(size) + " bytes is past the 262,144 a position can address");
        return 1;
    }

    std::string bytes;
    bytes.reserve(size);
    for (size_t i = 0; i < out.text.size(); ++i) {
        if (out.ref[i] >= 0) {
            int line = out.anchor_line[out.ref[i]];
            long target = line >= static_cast<int>(out.text.size()) ? size : offset[line];
            if (target >= HELP_FILE_LIMIT) target = HELP_FILE_LIMIT - 1;  // H5 of a full file
            unsigned char code[3];
            help_encode_position(static_cast<int32_t>(target), code);
            bytes.append(reinterpret_cast<char*>(code), 3);
        } else {
            bytes += out.text[i];
        }
        bytes += "\r\n";
    }

    std::string temporary = std::string(output) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        report(output, "cannot write");
        return 1;
    }
    if (std::rename(temporary.c_str(), output) != 0) {
        report(output, "cannot rename the written file into place");
        return 1;
    }
    std::printf("helpc: %s: %zu topics, %zu names, %zu index entries, %ld bytes\n", output, topics.size(),
                directory.size(), index.size(), size);
    return 0;
}

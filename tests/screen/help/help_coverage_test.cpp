// The help file the build makes (ZAVRIN.HLP in the build directory) against
// the program: every topic name the program can ask for must be in its
// directory, and every topic must show whole, with related topics and index
// entries that lead to topics. The names come from the program's own tables
// (messages, file errors, status codes, menus) and from choose_topic run on
// every field of every kind of sheet.
#include "screen/help/help_test_support.h"

#include <algorithm>
#include <set>

#include "engine/core/messages.h"
#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/rules/functions.h"
#include "engine/solver/value_entry.h"
#include "engine/system/file_errors.h"
#include "screen/help/help_state.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/windows/jump.h"

namespace help_test {
namespace {

std::string built_help_path() { return std::string(ZAVRIN_BUILD_HELP_DIR) + "/ZAVRIN.HLP"; }

// The names of the directory of a help file, read without the viewer.
std::vector<std::string> directory_names(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto line_at = [&](size_t& pos) {
        size_t end = bytes.find("\r\n", pos);
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 2;
        return line;
    };
    auto decode = [](const std::string& s) {
        return help_decode_position(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    };
    std::vector<std::string> names;
    if (bytes.empty()) return names;
    size_t pos = 0;
    int32_t header[6];
    for (auto& h : header) h = decode(line_at(pos));
    pos = static_cast<size_t>(header[1]);
    for (int32_t i = 0; i < header[3]; ++i) {
        names.push_back(line_at(pos));
        line_at(pos);
    }
    return names;
}

std::string name_of(char prefix, int number) { return prefix + std::to_string(number); }

// The topic choose_topic gives for the current view's field.
std::string chosen() {
    TextBuffer* name = text_create(HELP_NAME_CAPACITY);
    choose_topic(name);
    std::string result(text_chars(name), name->length);
    text_free(name);
    return result;
}

// Every "p" topic: choose_topic on each column and form field of the
// variable, rule and unit sheets, a variable subsheet and a disk index.
std::vector<std::string> field_topics() {
    std::vector<std::string> names;
    SheetView view{};
    SheetView* saved = current_view;
    current_view = &view;
    help_error_context = 0;
    command_active = 0;
    auto each_field = [&](Sheet* sheet) {
        view.sheet = sheet;
        const SheetClass* kind = sheet->sheetClass;
        view.formMode = 0;
        for (int c = 0; c < kind->columnCount; ++c) {
            view.column = static_cast<int16_t>(c);
            names.push_back(chosen());
        }
        view.formMode = 1;
        for (int f = 0; f < kind->formFieldCount; ++f) {
            view.row = static_cast<int16_t>(f);
            names.push_back(chosen());
        }
        view.row = 0;
    };
    for (Sheet* sheet = sheet_list; sheet; sheet = sheet->next) each_field(sheet);
    Variable* variable = variable_create();
    Sheet* subsheet = make_sheet(subsheet_class, variable, nullptr);
    each_field(subsheet);
    Sheet* index = make_sheet(disk_index_class, nullptr, nullptr);
    each_field(index);
    current_view = saved;
    return names;
}

class HelpCoverageTest : public HelpViewerTest {
protected:
    void SetUp() override {
        HelpViewerTest::SetUp();
        ASSERT_TRUE(sheets_init());
    }
};

TEST_F(HelpCoverageTest, ChooseTopicFollowsTheSituation) {
    SheetView view{};
    SheetView* saved = current_view;
    current_view = &view;
    view.sheet = find_sheet('v');
    view.column = 2;  // Name
    help_error_context = 0;
    command_active = 0;
    EXPECT_EQ(chosen(), "pvn");
    command_active = 1;
    help_prompt_context = 413;
    EXPECT_EQ(chosen(), "c413");
    help_error_context = 61;
    EXPECT_EQ(chosen(), "e61");
    help_error_context = 703;
    EXPECT_EQ(chosen(), "e703");

    // The rule sheet's Status column: a failed rule gives its error topic.
    help_error_context = 0;
    command_active = 0;
    view.sheet = rule_sheet;
    view.column = 0;
    RuleRow* rule = alloc_record<RuleRow>();
    rule->status = 3;
    rule_sheet->rows->slots[0] = rule;
    rule_sheet->rows->last = 0;
    EXPECT_EQ(chosen(), "e703");
    rule->status = -5;
    EXPECT_EQ(chosen(), "prs");
    view.column = 1;
    rule->status = 40;
    EXPECT_EQ(chosen(), "prr");

    // Sheets without a letter: the class letter twice.
    view.sheet = make_sheet(subsheet_class, variable_create(), nullptr);
    view.formMode = 1;
    view.row = 2;  // Input Value
    EXPECT_EQ(chosen(), "pvvi");
    current_view = saved;
}

TEST_F(HelpCoverageTest, EveryTopicTheProgramCanAskForIsInTheHelpFile) {
    std::vector<std::string> present = directory_names(built_help_path());
    ASSERT_FALSE(present.empty()) << "no help file at " << built_help_path();
    EXPECT_TRUE(std::is_sorted(present.begin(), present.end()));

    std::vector<std::string> wanted = {"!help", "/unknown", "c0"};
    for (int n = 1; n <= MESSAGE_COUNT; ++n) wanted.push_back(name_of('e', n));
    for (int code = 0; code < FILE_ERROR_COUNT; ++code) wanted.push_back(name_of('e', 600 + code));
    for (int code = 0; code <= STATUS_CODE_LAST; ++code) wanted.push_back(name_of('e', 700 + code));
    // Menus: the menu itself and each entry that is not a separator.
    for (int menu : {MENU_WINDOW, MENU_SHEET, MENU_COMMAND, MENU_STORAGE, MENU_RESET, MENU_EXAMINE}) {
        wanted.push_back(name_of('c', 400 + menu));
        for (int entry = menu + 1; entry <= menu + menu_size(menu); ++entry)
            if (menu_texts[entry][0] != 0) wanted.push_back(name_of('c', 400 + entry));
    }
    for (int entry = MENU_YES_NO + 1; entry <= MENU_YES_NO + menu_size(MENU_YES_NO); ++entry)
        wanted.push_back(name_of('c', 400 + entry));
    // Questions and prompts, by their message numbers: the yes/no questions,
    // the range-marking prompts of the row, block and print commands, the
    // file-name prompts and questions of the storage commands, the disk
    // index's prompts and the examine prompts.
    for (int message : {26, 28, 39, 105, 24, 30, 31, 33, 37, 101, 102, 103, 43, 47, 48, 50, 51, 52, 54, 55, 56, 81,
                        82, 91, 92})
        wanted.push_back(name_of('c', message));
    // The jump key's prompt and its refusals.
    wanted.push_back(name_of('c', JUMP_HELP_CONTEXT));
    wanted.push_back(name_of('e', JUMP_HELP_CONTEXT));
    for (auto& name : field_topics()) wanted.push_back(name);

    std::set<std::string> have(present.begin(), present.end());
    for (auto& name : wanted) EXPECT_TRUE(have.count(name)) << "missing topic " << name;
    EXPECT_GE(wanted.size(), 250u);
}

// Every topic of the built help file opens, pages to its end, and leads
// through each related topic to a topic; the index leads to topics too.
TEST_F(HelpCoverageTest, EveryTopicShowsWholeAndItsLinksLead) {
    std::filesystem::copy_file(built_help_path(), dir / "ZAVRIN.HLP");
    std::vector<std::string> names = directory_names(built_help_path());
    ASSERT_FALSE(names.empty());
    auto damaged = [] {
        for (auto& capture : captures)
            if (row_of(capture, 1).rfind(message_string(87), 0) == 0) return true;
        return false;
    };
    for (auto& name : names) {
        SCOPED_TRACE(name);
        std::vector<KeyCode> keys(HELP_HISTORY_SIZE, KEY_PGDN);
        keys.push_back('Q');
        run(name.c_str(), keys);
        ASSERT_FALSE(damaged());
        if (name != "/unknown") {
            EXPECT_EQ(text_at(captures[0], 3).find("There is no page"), std::string::npos);
        }
        int related = help.relatedCount;
        for (int r = 0; r < related; ++r) {
            std::vector<KeyCode> follow(r, KEY_RIGHT);
            follow.push_back(KEY_ENTER);
            follow.push_back('Q');
            run(name.c_str(), follow);
            ASSERT_FALSE(damaged());
            EXPECT_NE(text_at(captures[captures.size() - 2], 3), "") << "related " << r;
        }
    }
    int entries = 0;
    {
        run("!help", {'I', 'Q'});
        entries = help.indexTotal;
    }
    EXPECT_GT(entries, 100);
    for (int e = 0; e < entries; ++e) {
        std::vector<KeyCode> keys = {'I', KEY_HOME};
        for (int i = 0; i < e; ++i) keys.push_back(KEY_DOWN);
        keys.push_back(KEY_ENTER);
        keys.push_back('Q');
        run("!help", keys);
        ASSERT_FALSE(damaged()) << "index entry " << e;
        EXPECT_NE(text_at(captures[captures.size() - 2], 3), "") << "index entry " << e;
    }
}

// The examples the evaluation-error topics give are what the program really
// does: each example line is on the topic's screen, and the expression it
// names fails with that topic's error.
TEST_F(HelpCoverageTest, EvaluationErrorExamplesRaiseTheirTopicsError) {
    std::filesystem::copy_file(built_help_path(), dir / "ZAVRIN.HLP");
    names_reset();
    variables_reset();
    ASSERT_TRUE(work_objects_init());
    ASSERT_TRUE(init_rule_language());
    struct Case {
        const char* topic;
        int context;
        const char* line;
        const char* expression;
    } cases[] = {
        {"e703", 703, "or ROUND(x, 0), or an NPV with a rate of -100%.", "ROUND(7, 0)"},
        {"e703", 703, "or ROUND(x, 0), or an NPV with a rate of -100%.", "NPV(-1, 5, 5)"},
        {"e713", 713, "number to a fractional power, such as (-8)^0.5,", "(-8)^0.5"},
        {"e720", 720, "MOD(a, b) needs a divisor b other than 0.", "MOD(7, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        run(c.topic, {'Q'});
        bool shown = false;
        for (int row = 3; row <= 22; ++row) shown = shown || text_at(captures[0], row) == c.line;
        EXPECT_TRUE(shown) << c.topic << " does not show: " << c.line;
        TextBuffer* text = text_create(40);
        text_set(text, c.expression);
        Value target{};
        help_error_context = 0;
        EXPECT_EQ(evaluate_entry(text, &target), ENTRY_ERROR_TEXT);
        EXPECT_EQ(help_error_context, c.context);
        text_free(text);
        clear_eval_error();
    }
}

}  // namespace
}  // namespace help_test

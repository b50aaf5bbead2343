// The rule parser: the node lists it builds, its error codes, conditions,
// comments, complex pairs, symbolic values, its limits, the rows it lists on
// the variable sheet, and the abort path that frees what a failed parse built.
#include <cstring>

#include "engine/rules/engine_fixture.h"
#include "engine/rules/parser_internal.h"

namespace {

// Adds two helpers that run the parser without touching the rule sheet, so each case can be
// checked and all it allocated thrown away at once.
class ParserTest : public EngineTest {
protected:
    // Parses as a rule without storing it; the node dump or "error N".
    std::string compile(const char* s) {
        // A fresh row for every call: freeing it at the end frees its graph too, so no case sees
        // another case's nodes.
        RuleRow* row = create_rule_row();
        TextBuffer* t = text_of(s);
        int r = parse_rule(t, row);
        text_free(t);
        // A nonzero result becomes "error N". On success the compiled list is printed with the
        // fixture's labels in node order, e.g. "y = a*x^2 + b" gives "^ * + =".
        std::string out = r ? "error " + std::to_string(r) : dump(row->compiled);
        // A condition is a node list of its own, kept apart from the rule's list; it is printed
        // first, so "IF a > 0 THEN b = 1" reads "if > then =".
        if (r == 0 && row->condition) out = "if " + dump(row->condition->nodes) + " then " + out;
        free_rule_row(row);
        return out;
    }

    // parse_expression leaves its nodes chained from node_list_head instead of in a row. On
    // success the list is freed and the head cleared, so the next parse and the abort checks start
    // from an empty list.
    int expression_result(const char* s) {
        TextBuffer* t = text_of(s);
        int r = parse_expression(t);
        text_free(t);
        if (r == 0) {
            free_node_list(node_list_head.next);
            node_list_head.next = nullptr;
        }
        return r;
    }
};

// Only operators get nodes: constants, variables, literals and parentheses add none. A name
// without "()" is a variable, as "PI", "IFa" and "IF" show. A second "=" is read as the comparison
// "==", and a parenthesised condition adds an identity node.
TEST_F(ParserTest, NodeListsComeOutInPostfixOrder) {
    struct Case { const char* text; const char* nodes; } cases[] = {
        {"y = a*x^2 + b", "^ * + ="},
        {"x = -a^b", "^ neg ="},
        {"x = -a*b", "neg * ="},
        {"x = a^-b", "neg ^ ="},
        {"x = a*-b", "neg * ="},
        {"x = a^b^c", "^ ^ ="},
        {"x = a-b-c", "- - ="},
        {"x = a + b*c", "* + ="},
        {"x = (a + b)*c", "+ * ="},
        {"a = b = c", "== ="},
        {"x = a < = b", "error 2"},
        {"x = a =< b", "<= ="},
        {"x = a <= b", "<= ="},
        {"x = a => b", ">= ="},
        {"x = a >< b", "<> ="},
        {"x = a <> b", "<> ="},
        {"x = a < b", "< ="},
        {"x = a > b", "> ="},
        {"x = sin(y)", "SIN ="},
        {"x = Sin (y)", "SIN ="},
        {"x = PI", "="},
        {"x = PI()", "PI ="},
        {"x = pi()", "PI ="},
        {"x = E()", "E ="},
        {"x = OR()", "OR ="},
        {"x = SUM(a, b+1, c)", "+ SUM ="},
        {"x = (((a)))", "="},
        {"x = +-+a", "neg ="},
        {"x = - 3", "neg ="},
        {"x = 'red", "="},
        {"(x, y) = (1, 2)", "c="},
        {"(x, y) = (a, b) * (c, d) + (1, 0)", "c* c+ c="},
        {"(x, y) = -(a, b)", "c-neg c="},
        {"(x, y) = POWER((a, b), 3)", "POWER c="},
        {"(q, m) = DIVIDE(a, b)", "DIVIDE c="},
        {"x = 2*y \" the rest is a comment = (", "* ="},
        {"IF a > 0 THEN b = 1", "if > then ="},
        {"if a > 0 then b = 1", "if > then ="},
        {"IF a = 0 THEN b = 1", "if == then ="},
        {"IF a THEN b = 1", "if id then ="},
        {"IFa=1", "="},
        {"IF (a > 0) THEN b = c + 1", "if > id then + ="},
        {"x = y THEN", "error 7"},
        {"x = IF", "="},
    };
    // Streaming the text names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(compile(c.text), c.nodes) << c.text;
}

// Operands point straight at variable values or at the result value of an earlier node, so
// evaluating the list in order feeds each node what it needs.
TEST_F(ParserTest, NodesConsumeTheResultsOfEarlierNodes) {
    RuleRow* row = rule("x = a^b^c");
    RuleNode* inner = row->compiled;
    RuleNode* outer = inner->next;
    RuleNode* eq = outer->next;
    // a^(b^c): the first node is b^c, the second takes a and its result.
    EXPECT_EQ(inner->operands[0], var("b")->value);
    EXPECT_EQ(inner->operands[1], var("c")->value);
    EXPECT_EQ(outer->operands[0], var("a")->value);
    EXPECT_EQ(outer->operands[1], inner->result);
    EXPECT_EQ(eq->operands[0], var("x")->value);
    EXPECT_EQ(eq->operands[1], outer->result);
    EXPECT_EQ(eq->next, nullptr);

    // Subtraction groups from the left: (a-b)-c, so the first node takes a and b, and the second
    // takes the first node's result as its left operand.
    row = rule("y = a-b-c");
    EXPECT_EQ(row->compiled->operands[0], var("a")->value);
    EXPECT_EQ(row->compiled->operands[1], var("b")->value);
    EXPECT_EQ(row->compiled->next->operands[0], row->compiled->result);
    // A new node starts unsolved, and its result value is unknown and owned by the node that
    // computes it.
    EXPECT_EQ(row->compiled->status, NODE_UNSOLVED);
    EXPECT_EQ(row->compiled->result->owner, row->compiled);
    EXPECT_EQ(row->compiled->result->type, VALUE_UNKNOWN);
}

TEST_F(ParserTest, ComplexEquationHoldsBothPartsOfEachSide) {
    // "(x, y) = (1, 2)" is one c= node. Operands 0 and 1 are x and y, 2 and 3 are the literal pair
    // held as constants, and 4 is a fifth value with no owner.
    RuleRow* row = rule("(x, y) = (1, 2)");
    RuleNode* node = row->compiled;
    ASSERT_EQ(node->next, nullptr);
    ASSERT_EQ(node->operandCount, 5);
    EXPECT_EQ(node->operands[0], var("x")->value);
    EXPECT_EQ(node->operands[1], var("y")->value);
    EXPECT_EQ(node->operands[2]->number, 1.0);
    EXPECT_EQ(node->operands[2]->type, VALUE_CONSTANT);
    EXPECT_EQ(node->operands[3]->number, 2.0);
    EXPECT_EQ(node->operands[4]->type, VALUE_UNKNOWN);  // imaginary part of the result
    EXPECT_EQ(node->operands[4]->owner, nullptr);

    // A real exponent of POWER gets the shared zero imaginary part.
    row = rule("(u, v) = POWER((a, b), n)");
    // POWER's node also has five operands: the real exponent n is in slot 2 and the shared
    // zero_imaginary in slot 3. The c= after it takes POWER's result and fifth operand as its
    // right-hand pair.
    RuleNode* power = row->compiled;
    ASSERT_EQ(power->operandCount, 5);
    EXPECT_EQ(power->operands[2], var("n")->value);
    EXPECT_EQ(power->operands[3], zero_imaginary);
    EXPECT_EQ(power->next->operands[2], power->result);
    EXPECT_EQ(power->next->operands[3], power->operands[4]);
}

TEST_F(ParserTest, SymbolicLiteralIsAConstantNamingTheSymbol) {
    // A quote before a name makes a constant that names the interned symbol; no variable Red_1 is
    // used.
    RuleRow* row = rule("x = 'Red_1");
    Value* literal = row->compiled->operands[1];
    EXPECT_EQ(literal->type, VALUE_CONSTANT);
    EXPECT_EQ(value_symbol(literal), intern_name_string("Red_1"));
}

// Each text reaches one code. As the cases show: 2 is a missing operand, 5 an unclosed "(", 6 a
// stray ")", 7 a name where an operator belongs, 10 and 11 too many or too few arguments, 12 a
// number out of range, 13 a complex value where a real is taken, 14 no "=", 15 too deep, 16 a
// complex condition, 18 complex on one side only, 19 a stray comma, 21 a quote with no name after
// it.
TEST_F(ParserTest, ErrorCodes) {
    struct Case { const char* text; int code; } cases[] = {
        {"x = ", 2}, {"x = ()", 2}, {"x = (,a)", 2}, {"x = (a,,b)", 2}, {"x = a +", 2},
        {"x = *a", 2}, {"x = SUM(a,,b)", 2}, {"x = SUM(,a)", 2}, {"x = (a,)", 2}, {"IF a > 0", 2},
        {"x = 2 (y)", 3}, {"x = (a)(b)", 3},
        {"x = '1a", 4},
        {"x = (y", 5}, {"x = SIN(y", 5}, {"x = ((a)", 5},
        {"x = y)", 6}, {"x = )", 6}, {"IF a) THEN b = 1", 6},
        {"x = 2 y", 7}, {"a b", 7}, {"x = a ! b", 7}, {"x = a == b", 2},
        {"x = y (z)", 8}, {"x = FOO(1)", 8},
        {"x = 2(y)", 9}, {"x = 2.5(y)", 9},
        {"x = ROUND(a, b, c)", 10}, {"x = SIN(a, b)", 10},
        {"x = SUM()", 11}, {"x = ROUND()", 11},
        {"x = 1e999", 12},
        {"x = SIN((1, 2))", 13}, {"(a, b) = POWER((1, 2), (3, 4))", 13}, {"(a, b) = ((1, 2), 3)", 13},
        {"x + y", 14}, {"x", 14}, {"x < y", 14},
        {"x = ----------------------a", 15},
        {"IF (a, b) + (c, d) THEN x = 1", 16}, {"IF (a, b) THEN x = 1", 16},
        {"x = (1, 2)", 18}, {"(a, b) = POWER(1, 2)", 18}, {"(a, b) = (1, 2) + 3", 18},
        {"x = y, z", 19}, {"x = (a, b, c)", 19},
        {"x = '", 21}, {"x = ' a", 21}, {"x = '+", 21},
    };
    for (const auto& c : cases) EXPECT_EQ(compile(c.text), "error " + std::to_string(c.code)) << c.text;
}

TEST_F(ParserTest, HighestErrorWins) {
    // "b" is not an operator (7); the failed operator step also raises 3.
    EXPECT_EQ(compile("a b"), "error 7");
    // parse_error still holds the code from the parse above; it is cleared so the direct calls
    // below start from zero.
    EXPECT_EQ(parse_error, 7);
    parse_error = 0;
    // raise_parse_error returns 0 and keeps the larger code: after 5, raising 3 leaves parse_error
    // at 5.
    EXPECT_EQ(raise_parse_error(5), 0);
    raise_parse_error(3);
    EXPECT_EQ(parse_error, 5);
}

// In expression mode "=" is a comparison and an empty text is fine. IF gives 17, a complex result
// or condition gives 16, and a complex base for "^" gives 13.
TEST_F(ParserTest, ExpressionModeErrors) {
    struct Case { const char* text; int code; } cases[] = {
        {"a + 1", 0}, {"a = b", 0}, {"IF a THEN b", 17}, {"(1, 2) + (3, 4)", 16},
        {"(1, 2)", 16}, {"(1, 2) < (3, 4)", 16}, {"(1, 2)^2", 13}, {"a,", 19}, {"", 0}, {"   ", 0}, {"SIN(x)", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(expression_result(c.text), c.code) << c.text;
}

TEST_F(ParserTest, OperatorStackHoldsNineteenEntries) {
    // "=" and 18 minus signs fill 19 entries; one more is too complicated.
    std::string ok = "x = " + std::string(18, '-') + "a";
    std::string deep = "x = " + std::string(19, '-') + "a";
    EXPECT_EQ(compile(ok.c_str()).substr(0, 3), "neg");
    EXPECT_EQ(compile(deep.c_str()), "error 15");

    // A group's ")" is stacked for a moment on top of its "(".
    std::string parens = "x = " + std::string(17, '(') + "a" + std::string(17, ')');
    // "=" plus 17 "(" plus the moment a ")" sits on top make 1 + 17 + 1 = 19 entries, which is the
    // limit; 18 groups need 20.
    EXPECT_EQ(compile(parens.c_str()), "=");
    std::string deeper = "x = " + std::string(18, '(') + "a" + std::string(18, ')');
    EXPECT_EQ(compile(deeper.c_str()), "error 15");
    // An expression has no "=" at the bottom, so it takes one more level: 18 groups plus the ")"
    // are 19 entries, and 19 groups fail.
    EXPECT_EQ(expression_result(std::string(18, '(').append("a").append(18, ')').c_str()), 0);
    EXPECT_EQ(expression_result(std::string(19, '(').append("a").append(19, ')').c_str()), 15);
}

TEST_F(ParserTest, EmptyAndCommentRulesCompileToNothing) {
    // A blank or comment-only rule parses to no nodes and RULE_COMMENT, and its text is kept
    // exactly, leading spaces included.
    for (const char* s : {"", "   ", "\" only a comment", "   \" indented comment"}) {
        RuleRow* row = create_rule_row();
        TextBuffer* t = text_of(s);
        EXPECT_EQ(parse_rule(t, row), 0) << s;
        EXPECT_EQ(row->compiled, nullptr);
        EXPECT_EQ(row->status, RULE_COMMENT) << s;
        EXPECT_EQ(std::string(text_chars(row->text), row->text->length), s);
        text_free(t);
        free_rule_row(row);
    }
}

TEST_F(ParserTest, RuleKeepsItsTextAndComment) {
    TextBuffer* t = text_of("y = 2*x \" doubles");
    RuleRow* row = create_rule_row();
    ASSERT_EQ(parse_rule(t, row), 0);
    // The row keeps the whole text, comment included; only the parse stops at the quote.
    EXPECT_EQ(std::string(text_chars(row->text), row->text->length), "y = 2*x \" doubles");
    EXPECT_EQ(t->length, 17);  // the comment was cut only for the parse
    // A rule without a condition starts unsatisfied. One with a condition starts undetermined, and
    // its condition's value is the result of the condition's last node.
    EXPECT_EQ(row->status, RULE_UNSATISFIED);
    text_free(t);
    free_rule_row(row);

    RuleRow* cond = rule("IF a > 0 THEN b = 1");
    EXPECT_EQ(cond->status, RULE_UNDETERMINED);
    EXPECT_EQ(cond->condition->value, last_node_of(cond->condition->nodes)->result);
}

TEST_F(ParserTest, FailedParseLeavesTheRowAsItWas) {
    RuleRow* row = rule("y = 2*x");
    RuleNode* graph = row->compiled;
    TextBuffer* t = text_of("y = 2 x");
    // Parsing again into a stored row that fails leaves the old graph and text in place: the row
    // is changed only on success.
    EXPECT_EQ(parse_rule(t, row), 7);
    EXPECT_EQ(row->compiled, graph);
    EXPECT_EQ(std::string(text_chars(row->text), row->text->length), "y = 2*x");
    text_free(t);
}

TEST_F(ParserTest, NewVariablesAreListedInOrderOfAppearance) {
    rule("y = a*x + a");
    // sheet_recount gives the last index, so 2 means three rows: y, a and x in order of first
    // appearance, with the repeated a listed once.
    EXPECT_EQ(sheet_recount(variable_sheet), 2);
    EXPECT_EQ(sheet_get_row(variable_sheet, 0), var("y"));
    EXPECT_EQ(sheet_get_row(variable_sheet, 1), var("a"));
    EXPECT_EQ(sheet_get_row(variable_sheet, 2), var("x"));
}

TEST_F(ParserTest, FailedRuleTakesItsNewRowsOffTheSheet) {
    rule("y = x");
    // The failed rule's new rows z and w are taken back off the sheet; recount 1 leaves only y and
    // x.
    EXPECT_EQ(try_rule("z = 2 w"), 7);
    EXPECT_EQ(sheet_recount(variable_sheet), 1);
    // The variables stay in the table: rules refer to them by name.
    EXPECT_NE(variable_find(intern_name_string("z")), nullptr);
}

TEST_F(ParserTest, ExpressionsListNothing) {
    EXPECT_EQ(expression_result("p + q"), 0);
    // Names are interned and variables made, but none is listed; -1 is the recount of an empty
    // sheet.
    EXPECT_EQ(sheet_recount(variable_sheet), -1);
    EXPECT_NE(variable_find(intern_name_string("p")), nullptr);
}

TEST_F(ParserTest, TypedRuleAnnouncesNewRows) {
    // The counter is static so the lambda, which captures nothing, can reach it.
    static int calls;
    calls = 0;
    variables_listed_hook = [] { ++calls; };
    rule("y = x");
    EXPECT_EQ(calls, 1);
    rule("y = 2*x");
    // "y = 2*x" adds no new variable, so the hook is not called again.
    EXPECT_EQ(calls, 1);  // nothing new listed
}

TEST_F(ParserTest, WhileLoadingBadRulesAreKeptUnparsed) {
    model_loading = 1;
    RuleRow* row = create_rule_row();
    TextBuffer* t = text_of("x = 2 y");
    // While loading, a syntax error still returns 0. The row is marked RULE_UNPARSED with no graph
    // and its text kept, and load_warning is set, so the rest of the file can load.
    EXPECT_EQ(parse_rule(t, row), 0);
    EXPECT_EQ(row->status, RULE_UNPARSED);
    EXPECT_EQ(row->compiled, nullptr);
    EXPECT_EQ(std::string(text_chars(row->text), row->text->length), "x = 2 y");
    EXPECT_EQ(load_warning, 1);
    // The loader lists the file's own variables: the parser's rows go.
    text_set(t, "u = v");
    EXPECT_EQ(parse_rule(t, row), 0);
    EXPECT_EQ(row->status, RULE_UNSATISFIED);
    EXPECT_EQ(sheet_recount(variable_sheet), -1);
    text_free(t);
    free_rule_row(row);
}

// Syntax errors are forgiven while loading but running out of memory is not: the parse returns 22
// and does not set load_warning.
TEST_F(ParserTest, LoadingStillFailsForLackOfMemory) {
    model_loading = 1;
    rule("y = x + 1");  // names and variables exist from here on
    RuleRow* row = create_rule_row();
    TextBuffer* t = text_of("y = x + 1");
    heap_fail_after(0);
    EXPECT_EQ(parse_rule(t, row), 22);
    // Failure injection is lifted before the cleanup below allocates or frees anything.
    heap_fail_after(-1);
    EXPECT_EQ(load_warning, 0);
    text_free(t);
    free_rule_row(row);
}

// Every failing parse frees all it built: the arena returns to where it was.
TEST_F(ParserTest, AbortFreesEverything) {
    // These rules create every name, variable and symbol the failing texts use, so only the failed
    // parse's own allocations are counted.
    rule("dummy = a + b + c + d + x + y + z + n + q + m + u + v");
    rule("w = 'red + 'blue");
    const char* failing[] = {
        "x = 2 y", "x = (1, 2)", "(a, b) = (1, 2) + 3", "IF a > 0 THEN (x, y) = (1, 2) + 3",
        "IF a > 0 THEN b = ", "x = SIN(a) + SUM(1, 2, (3, 4))", "x = ((1, 2), 3)",
        "(q, m) = DIVIDE(a, b) + 1", "IF (a, b) + (c, d) THEN x = 1", "x = 'red + 1 2",
        "x = a + (b * (c - 4", "x = ---------------------a", "(x, y) = POWER((1, 2), (3, 4))",
        "x = 1e999 + 2", "x = 'blue, 3",
    };
    for (const char* s : failing) {
        // Counting free blocks before and after catches any block a failed parse leaves behind.
        // The shared node list and pending condition must also be empty, so the next parse starts
        // clean.
        std::size_t before = heap_free_blocks();
        EXPECT_EQ(compile(s).substr(0, 6), "error ") << s;
        EXPECT_EQ(heap_free_blocks(), before) << s;
        EXPECT_EQ(node_list_head.next, nullptr) << s;
        EXPECT_EQ(pending_condition, nullptr) << s;
    }
}

TEST_F(ParserTest, OutOfMemoryAtEveryAllocationLeavesNothingBehind) {
    // The text holds a condition, a pair-result function, a nested call, a symbol and complex
    // arithmetic, so many allocations happen at different points of the parse.
    const char* text = "IF a > 0 THEN (q, m) = DIVIDE(a, b) * (SIN(x) + 2, 'red) + (1, 2)";
    rule(text);  // creates the names and variables
    std::size_t baseline = heap_free_blocks();
    int succeeded_at = -1;
    for (int n = 0; n < 200 && succeeded_at < 0; ++n) {
        RuleRow* row = create_rule_row();
        TextBuffer* t = text_of(text);
        // The row and text are made before this count, so only the parse's own allocations are
        // compared here; baseline then checks that freeing the row and text as well restores the
        // heap.
        std::size_t before = heap_free_blocks();
        heap_fail_after(n);
        int r = parse_rule(t, row);
        heap_fail_after(-1);
        if (r == 0) {
            succeeded_at = n;
        } else {
            EXPECT_EQ(r, 22) << n;
            EXPECT_EQ(heap_free_blocks(), before) << n;
        }
        text_free(t);
        free_rule_row(row);
        EXPECT_EQ(heap_free_blocks(), baseline) << n;
    }
    // At least eleven failing allocation points were tried before the whole rule parsed.
    EXPECT_GT(succeeded_at, 10);
}

TEST_F(ParserTest, FreeingAGraphFreesExactlyWhatItOwns) {
    const char* texts[] = {"y = 2*x", "(q, m) = DIVIDE(a, b)", "(x, y) = DIVIDE(a, b)", "IF a > 1 THEN y = 2*x",
                           "(u, v) = POWER((a, b), 3) * (1, 2)"};
    // Parsing each text once first means the names and variables already exist, so the counts
    // below see only graph allocations.
    for (const char* s : texts) rule(s);  // names and variables exist from here on
    for (const char* s : texts) {
        std::size_t before = heap_free_blocks();
        RuleRow* row = create_rule_row();
        TextBuffer* t = text_of(s);
        ASSERT_EQ(parse_rule(t, row), 0) << s;
        text_free(t);
        free_rule_row(row);
        EXPECT_EQ(heap_free_blocks(), before) << s;
    }
    // Freeing the graphs did not free the variables' own values: x's value still belongs to x.
    EXPECT_EQ(var("x")->value->owner, var("x"));
    // All three free routines are called with null and must return without touching the heap.
    free_node_list(nullptr);
    free_condition(nullptr);
    free_rule_row(nullptr);
}

TEST_F(ParserTest, PairResultIsTheImaginaryPartOfComplexOperators) {
    const OperatorDescriptor* pair[] = {fn_divide, fn_power, fn_rcis, fn_rcisd, op_cadd, op_cequation, op_ceq};
    for (const auto* op : pair) EXPECT_TRUE(has_pair_result(op)) << op_label(op);
    // lookup_function takes a TextBuffer, so the name is built and freed like any other text.
    TextBuffer* name = text_of("ROUND");
    const OperatorDescriptor* single[] = {op_add, op_equation, op_div, lookup_function(name), op_identity};
    for (const auto* op : single) EXPECT_FALSE(has_pair_result(op)) << op_label(op);
    text_free(name);
}

TEST_F(ParserTest, NodeCreationFailsCleanly) {
    std::size_t before = heap_free_blocks();
    // Whichever of the first three allocations fails, new_node returns null and leaves the heap as
    // it was.
    for (int n = 0; n < 3; ++n) {
        heap_fail_after(n);
        EXPECT_EQ(new_node(3, op_add), nullptr);
        heap_fail_after(-1);
        EXPECT_EQ(heap_free_blocks(), before);
    }
    // With zero operands no operand array is allocated and the pointer stays null.
    RuleNode* node = new_node(0, op_identity);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->operands, nullptr);
    EXPECT_EQ(node->status, NODE_UNSOLVED);
    free_node_list(node);
    EXPECT_EQ(heap_free_blocks(), before);
}

}  // namespace

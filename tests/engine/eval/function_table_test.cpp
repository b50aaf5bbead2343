// The function table, the operator descriptors and pair results.
#include <cstring>
#include <string>

#include "engine/eval/arithmetic.h"
#include "engine/eval/node_fixture.h"
#include "engine/solver/node_routines.h"

namespace {

using FunctionTableTest = NodeTest;

// Expected name, argument-count bounds and presence of a handlers record for one function in the
// table.
struct Signature {
    const char* name;
    // Functions with a fixed arity have min equal to max. List functions accept a range such as
    // 2..99. PI and E take 0..0.
    int min, max;
    // When true, the descriptor must carry a non-null handlers record; for example DIVIDE, POWER,
    // SUM and OR have none.
    bool handlers;
};

// The 57 named functions the table must hold. Together with the identity descriptor, reached by a
// blank name, they make the 58 chained entries counted at the end of the test.
const Signature FUNCTIONS[] = {
    {"ERF", 1, 1, true},       {"GAMMA", 1, 1, true},   {"ATAN2D", 2, 2, true}, {"SIND", 1, 1, true},
    {"ASIN", 1, 1, true},      {"ASIND", 1, 1, true},   {"COSD", 1, 1, true},   {"ACOS", 1, 1, true},
    {"ACOSD", 1, 1, true},     {"TAND", 1, 1, true},    {"ATAN", 1, 1, true},   {"ATAND", 1, 1, true},
    {"SINH", 1, 1, true},      {"ASINH", 1, 1, true},   {"COSH", 1, 1, true},   {"ACOSH", 1, 1, true},
    {"TANH", 1, 1, true},      {"ATANH", 1, 1, true},   {"SYS_INFO", 1, 1, false}, {"VALUE", 1, 1, false},
    {"RCIS", 2, 2, false},     {"RCISD", 2, 2, false},  {"DIVIDE", 2, 2, false}, {"ROOT", 2, 2, true},
    {"POWER", 2, 2, false},    {"POLY", 2, 99, false},  {"NOT", 1, 1, true},    {"EQV", 2, 2, true},
    {"IMPLY", 2, 2, false},    {"OR", 0, 99, false},    {"AND", 0, 99, false},  {"ABS", 1, 1, true},
    {"ATAN2", 2, 2, true},     {"CEILING", 1, 1, true}, {"FLOOR", 1, 1, true},  {"E", 0, 0, true},
    {"EVLTD", 1, 100, false},  {"KNOWN", 1, 100, false}, {"MIN", 1, 100, false}, {"MAX", 1, 100, false},
    {"MEMBER", 2, 99, false},  {"MOD", 2, 2, true},     {"NPV", 2, 99, false},  {"ROUND", 1, 2, false},
    {"SGN", 1, 1, true},       {"INT", 1, 1, true},     {"SIN", 1, 1, true},    {"COS", 1, 1, true},
    {"TAN", 1, 1, true},       {"LN", 1, 1, true},      {"LOG", 1, 1, true},    {"EXP", 1, 1, true},
    {"PI", 0, 0, true},        {"GIVEN", 1, 100, false}, {"STEP", 2, 2, true},  {"SUM", 1, 99, false},
    {"SQRT", 1, 1, true},
};

TEST_F(FunctionTableTest, HoldsTheFunctionsAndTheIdentity) {
    // Checks the count first, so a row added here or lost from here fails before the per-name
    // checks run.
    ASSERT_EQ(std::size(FUNCTIONS), 57u);
    for (const Signature& s : FUNCTIONS) {
        // fn wraps the name in a TextBuffer and calls lookup_function, so a null here means the
        // name is not in the table in either case.
        OperatorDescriptor* d = fn(s.name);
        ASSERT_NE(d, nullptr) << s.name;
        EXPECT_EQ(text_compare_with(d->name, s.name), 0) << s.name;
        EXPECT_EQ(d->minArgs, s.min) << s.name;
        EXPECT_EQ(d->maxArgs, s.max) << s.name;
        // Every function shares in and stack precedence 6. In the operator table below, that lies
        // between ^ (3) and * (8).
        EXPECT_EQ(d->precIn, 6);
        EXPECT_EQ(d->precStack, 6);
        EXPECT_EQ(d->handlers != nullptr, s.handlers) << s.name;
        EXPECT_NE(d->evaluate, nullptr) << s.name;
    }
    // A single blank resolves to the identity descriptor, which is itself an entry of the function
    // table.
    EXPECT_EQ(fn(" "), op_identity);
    int entries = 0;
    // function_table is an array of bucket heads, and each descriptor links the next one in its
    // bucket through chain. Walking every chain therefore visits each entry once, and the
    // precedence check covers identity too.
    for (OperatorDescriptor* head : function_table)
        for (OperatorDescriptor* d = head; d; d = d->chain) {
            ++entries;
            EXPECT_EQ(d->precIn, 6);
        }
    // 57 named functions plus identity.
    EXPECT_EQ(entries, 58);
}

// A name not found as written is looked up again upper-cased. Names absent in both forms give
// null.
TEST_F(FunctionTableTest, LookupRetriesInUpperCase) {
    EXPECT_EQ(fn("pi"), fn("PI"));
    EXPECT_EQ(fn("Pi"), fn("PI"));
    EXPECT_EQ(fn("sys_info"), fn("SYS_INFO"));
    EXPECT_EQ(fn("e"), fn("E"));
    EXPECT_EQ(fn("FOO"), nullptr);
    // A longer name that merely begins with a known one (SIN) still finds nothing.
    EXPECT_EQ(fn("SINE"), nullptr);
    // The name given is left as it was.
    TextBuffer* t = text_create(10);
    text_set(t, "sqrt");
    EXPECT_NE(lookup_function(t), nullptr);
    EXPECT_EQ(std::string(text_chars(t), t->length), "sqrt");
    text_free(t);
}

// The upper-case retry needs a heap copy of the name, while a name already in upper case needs
// none.
TEST_F(FunctionTableTest, LookupWithoutMemoryForTheCopyFindsNothing) {
    TextBuffer* t = text_create(10);
    text_set(t, "sin");
    // With the allocation limit at 0, the lower-case name cannot be copied for the retry. The
    // lookup then reports nothing rather than failing in any other way.
    heap_fail_after(0);
    EXPECT_EQ(lookup_function(t), nullptr);
    heap_fail_after(-1);
    text_set(t, "SIN");
    heap_fail_after(0);
    EXPECT_NE(lookup_function(t), nullptr);  // found as written: no copy needed
    heap_fail_after(-1);
    text_free(t);
}

// An allocation failure at any of these points makes init_rule_language return 0. With memory
// unrestricted it returns 1.
TEST_F(FunctionTableTest, InitReportsExhaustedMemory) {
    for (long n : {0L, 1L, 5L, 60L, 200L}) {
        // Resets the heap and the name table before each round, so every attempt starts empty
        // instead of from the leftovers of the previous failed attempt.
        heap_reset();
        names_reset();
        heap_fail_after(n);
        EXPECT_EQ(init_rule_language(), 0) << n;
        heap_fail_after(-1);
    }
    heap_reset();
    EXPECT_EQ(init_rule_language(), 1);
}

// NOT and EQV have evaluate routines of their own. Other one- and two-argument functions share
// evaluate_unary and evaluate_binary, and the constants use evaluate_constant.
TEST_F(FunctionTableTest, NotAndEqvHaveTheirOwnRoutines) {
    EXPECT_NE(fn("NOT")->evaluate, evaluate_unary);
    EXPECT_NE(fn("EQV")->evaluate, evaluate_binary);
    EXPECT_EQ(fn("SIN")->evaluate, evaluate_unary);
    EXPECT_EQ(fn("MOD")->evaluate, evaluate_binary);
    EXPECT_EQ(fn("PI")->evaluate, evaluate_constant);
    // ASIN carries a check routine, SIN has handlers but no check, and ABS has handlers but no
    // inverse.
    EXPECT_NE(fn("ASIN")->handlers->check, nullptr);
    EXPECT_EQ(fn("SIN")->handlers->check, nullptr);
    EXPECT_EQ(fn("ABS")->handlers->inverse, nullptr);
}

// Operators have a fixed arity, and in and stack precedence differ only for the parentheses,
// comma, both negations and ^.
TEST_F(FunctionTableTest, OperatorDescriptors) {
    // count is used as both minArgs and maxArgs. The complex variants share the tag "&".
    struct Op { OperatorDescriptor* d; const char* tag; int count, in, stack; } ops[] = {
        {op_lparen, "(", 1, 2, 13},     {op_rparen, ")", 0, 12, 14},   {op_comma, ",", 0, 12, 14},
        {op_identity, " ", 1, 6, 6},    {op_negate, "|", 1, 4, 5},     {op_add, "+", 2, 10, 10},
        {op_sub, "-", 2, 10, 10},       {op_mul, "*", 2, 8, 8},        {op_div, "/", 2, 8, 8},
        {op_pow, "^", 2, 3, 5},         {op_equation, "=", 2, 18, 18}, {op_eq, "=", 2, 11, 11},
        {op_ne, "<", 2, 11, 11},        {op_lt, ">", 2, 11, 11},       {op_gt, ">", 2, 11, 11},
        {op_le, ">", 2, 11, 11},        {op_ge, ">", 2, 11, 11},       {op_cneg, "&", 1, 4, 5},
        {op_cadd, "&", 2, 10, 10},      {op_csub, "&", 2, 10, 10},     {op_cmul, "&", 2, 8, 8},
        {op_cdiv, "&", 2, 8, 8},        {op_cequation, "&", 2, 18, 18}, {op_ceq, "&", 2, 11, 11},
        {op_cne, "&", 2, 11, 11},
    };
    for (const Op& o : ops) {
        ASSERT_NE(o.d, nullptr) << o.tag;
        EXPECT_EQ(text_compare_with(o.d->name, o.tag), 0) << o.tag;
        EXPECT_EQ(o.d->minArgs, o.count) << o.tag;
        EXPECT_EQ(o.d->maxArgs, o.count) << o.tag;
        EXPECT_EQ(o.d->precIn, o.in) << o.tag;
        EXPECT_EQ(o.d->precStack, o.stack) << o.tag;
    }
    // The left parenthesis has no evaluate routine, so it can never be run as a node.
    EXPECT_EQ(op_lparen->evaluate, nullptr);
    EXPECT_EQ(op_add->evaluate, evaluate_binary);
    EXPECT_EQ(op_negate->evaluate, evaluate_unary);
    // The real arithmetic operators and identity can all be solved backwards: each has an inverse
    // and none has a check.
    for (OperatorDescriptor* d : {op_add, op_sub, op_mul, op_div, op_pow, op_negate, op_identity}) {
        ASSERT_NE(d->handlers, nullptr);
        EXPECT_EQ(d->handlers->check, nullptr);
        EXPECT_NE(d->handlers->inverse, nullptr);
    }
    // The equation and complex multiply carry no handlers record at all.
    EXPECT_EQ(op_equation->handlers, nullptr);
    EXPECT_EQ(op_cmul->handlers, nullptr);
}

// Functions giving a pair result are DIVIDE, POWER, RCIS and RCISD, together with every
// complex-variant operator. The plain operators and identity give single results.
TEST_F(FunctionTableTest, PairResults) {
    for (const char* name : {"DIVIDE", "POWER", "RCIS", "RCISD"}) EXPECT_TRUE(has_pair_result(fn(name))) << name;
    for (const char* name : {"ROUND", "ROOT", "PI", "POLY", "RCIS2", "DEG", "SUM", "SIN"})
        if (OperatorDescriptor* d = fn(name)) {
            EXPECT_FALSE(has_pair_result(d)) << name;
        }
    for (OperatorDescriptor* d : {op_cneg, op_cadd, op_csub, op_cmul, op_cdiv, op_cequation, op_ceq, op_cne})
        EXPECT_TRUE(has_pair_result(d));
    for (OperatorDescriptor* d : {op_add, op_pow, op_equation, op_eq, op_identity}) EXPECT_FALSE(has_pair_result(d));
}

// A create_binary that fails must release what it allocated and must not enter the name.
TEST_F(FunctionTableTest, DescriptorConstructorsLeaveNothingOnFailure) {
    size_t free_before = heap_free_blocks();
    // Fails the first through fourth allocation in turn. An unchanged free-block count afterwards
    // shows that each partly built descriptor was released.
    for (long n = 0; n < 4; ++n) {
        heap_fail_after(n);
        EXPECT_EQ(create_binary("ZZ", 6, 6, nullptr, add_forward, add_inverse, nullptr), nullptr);
        heap_fail_after(-1);
    }
    EXPECT_EQ(heap_free_blocks(), free_before);
    EXPECT_EQ(fn("ZZ"), nullptr);
    // create_list_function enters its name, so a lower-case lookup finds it, and it gets no
    // handlers record.
    OperatorDescriptor* d = create_list_function("ZZ", 1, 3, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->handlers, nullptr);
    EXPECT_EQ(fn("zz"), d);
    // create_fixed_descriptor builds an operator with chain null and does not insert it into the
    // function table.
    EXPECT_EQ(create_fixed_descriptor("#", 2, 7, 7, nullptr)->chain, nullptr);
    EXPECT_EQ(fn("#"), nullptr);  // operators are not entered
}

}  // namespace

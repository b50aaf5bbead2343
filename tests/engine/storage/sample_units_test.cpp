// samples/UNITS.QV: a unit sheet alone, with the common SI, imperial and
// temperature conversions, to be merged into any model with the load
// command. Factors that are defined exactly (the inch, the foot, the pound,
// the degree Fahrenheit, ...) are written exactly.
#include "engine/storage/sample_support.h"

#include "engine/units/convert.h"

namespace {

using SampleUnits = StorageTest;

struct UnitLine {
    const char* from;
    const char* to;
    const char* multiply;
    const char* offset;
};

// Each unit is converted to the SI unit of its quantity (or to a unit
// already on the sheet), so that any two units of a quantity meet there.
// 24 rows: merged into a model, they leave 8 of the unit sheet's 32 rows
// for the model's own.
const UnitLine UNITS[] = {
    {"km", "m", "1000", ""},
    {"cm", "m", "0.01", ""},
    {"mm", "m", "0.001", ""},
    {"in", "m", "0.0254", ""},          // exact, by definition
    {"ft", "m", "0.3048", ""},          // exact
    {"mi", "m", "1609.344", ""},        // exact: 5280 ft
    {"g", "kg", "0.001", ""},
    {"lb", "kg", "0.45359237", ""},     // exact, by definition
    {"min", "s", "60", ""},
    {"h", "s", "3600", ""},
    {"m/s", "km/h", "3.6", ""},
    {"mph", "m/s", "0.44704", ""},      // exact: mi / h
    {"L", "m^3", "0.001", ""},
    {"gal", "L", "3.785411784", ""},    // exact: the US gallon, 231 in^3
    {"lbf", "N", "4.4482216152605", ""},  // exact: lb * 9.80665 m/s^2
    {"kPa", "Pa", "1000", ""},
    {"bar", "Pa", "100000", ""},
    {"psi", "Pa", "4.4482216152605/0.0254^2", ""},  // lbf / in^2
    {"kJ", "J", "1000", ""},
    {"kWh", "J", "3600000", ""},
    {"kW", "W", "1000", ""},
    {"hp", "W", "745.69987158227022", ""},  // exact: 550 ft lbf / s
    {"degC", "K", "", "273.15"},        // exact
    {"degC", "degF", "1.8", "32"},      // exact
};

void build_units(StorageTest& t) {
    int row = 0;
    for (const UnitLine& u : UNITS) {
        ASSERT_EQ(t.enter('u', row, 'f', u.from), 0) << u.from;
        ASSERT_EQ(t.enter('u', row, 't', u.to), 0) << u.to;
        if (*u.multiply) {
            ASSERT_EQ(t.enter('u', row, 'm', u.multiply), 0) << u.from;
        }
        if (*u.offset) {
            ASSERT_EQ(t.enter('u', row, 'a', u.offset), 0) << u.from;
        }
        ++row;
    }
}

double converted(double number, const char* from, const char* to) {
    EXPECT_EQ(convert_units(&number, intern_name_string(from), intern_name_string(to)), 1) << from << " to " << to;
    return number;
}

TEST_F(SampleUnits, ShippedFileIsWhatTheWriterWrites) {
    build_units(*this);
    EXPECT_EQ(sheet_recount(unit_sheet), 23);
    expect_shipped_sample(*this, "UNITS.QV", SAVE_UNITS);
}

TEST_F(SampleUnits, ConvertsThroughTheSheet) {
    load_sample(*this, "UNITS.QV");
    EXPECT_EQ(sheet_recount(variable_sheet), -1);  // a unit sheet only
    EXPECT_EQ(sheet_recount(rule_sheet), -1);
    struct Case {
        double number;
        const char* from;
        const char* to;
        double expected;
    } cases[] = {
        {1, "mi", "km", 1.609344},             // 1609.344 m
        {1, "ft", "in", 12},                   // 0.3048 / 0.0254
        {1, "lb", "g", 453.59237},
        {100, "km/h", "mph", 62.1371192237334},  // 100 / 3.6 / 0.44704
        {2, "h", "min", 120},
        {1, "gal", "m^3", 0.003785411784},
        {1, "psi", "kPa", 6.894757293168361},  // 4.4482216152605 / 0.00064516 / 1000
        {1, "bar", "psi", 14.503773773020923},
        {1, "kWh", "kJ", 3600},
        {1, "hp", "kW", 0.74569987158227022},
        {100, "degC", "degF", 212},
        {-40, "degF", "degC", -40},
        {212, "degF", "K", 373.15},            // (212 - 32) / 1.8 + 273.15
        {0, "K", "degF", -459.67},             // -273.15 * 1.8 + 32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        EXPECT_CLOSE(converted(c.number, c.from, c.to), c.expected);
    }
}

TEST_F(SampleUnits, MergesIntoAModelAndItsResultsShowInOtherUnits) {
    load_sample(*this, "PROJECTILE.QV");
    ASSERT_EQ(load(sample_path("UNITS.QV").c_str()), LOAD_COMPLETE);  // merged: nothing is cleared
    EXPECT_EQ(sheet_recount(variable_sheet), 5);
    EXPECT_EQ(sheet_recount(unit_sheet), 23);
    // The range shown in feet and the launch speed typed in miles per hour.
    ASSERT_EQ(enter_form(4, 'd', "ft"), 0);
    ASSERT_EQ(enter_form(0, 'd', "mph"), 0);
    ASSERT_EQ(enter('v', 0, 'i', "50"), 0);
    EXPECT_CLOSE(value_of("v0"), 22.352);  // 50 * 0.44704 m/s
    solve_command();
    expect_rules_satisfied();
    // R = v0^2 / g = 22.352^2 / 9.80665 m = 50.946235... m, / 0.3048 = 167.146443... ft
    EXPECT_CLOSE(value_of("R"), 50.94623587055723);
    double shown = value_of("R");
    ASSERT_EQ(convert_units(&shown, variable("R")->calculationUnit, variable("R")->displayUnit), 1);
    EXPECT_CLOSE(shown, 167.1464431448728);
}

TEST_F(SampleUnits, MergesIntoAModelWithUnitsOfItsOwn) {
    load_sample(*this, "PIPE.QV");
    ASSERT_EQ(load(sample_path("UNITS.QV").c_str()), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(unit_sheet), 27);  // the pipe's 4 rows, then the 24
    ASSERT_EQ(enter_form(6, 'd', "kW"), 0);
    solve_command();
    expect_rules_satisfied();
    double shown = value_of("Q");
    ASSERT_EQ(convert_units(&shown, variable("Q")->calculationUnit, variable("Q")->displayUnit), 1);
    EXPECT_CLOSE(shown, 0.4310165718234258);  // 431.0165718234258 W, as before the merge
}

}  // namespace

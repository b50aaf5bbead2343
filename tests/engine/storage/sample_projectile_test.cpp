// samples/PROJECTILE.QV: a projectile launched from level ground, without
// air resistance. Forwards, the launch speed and angle give the time of
// flight, the range and the greatest height; backwards, a wanted range gives
// the launch speed.
#include "engine/storage/sample_support.h"

namespace {

using SampleProjectile = StorageTest;

void build_projectile(StorageTest& t) {
    enter_sample_variables(t, {
        {"v0", "m/s", "20", "launch speed"},
        {"angle", "deg", "45", "launch angle above the ground"},
        {"g", "m/s^2", "9.80665", "standard gravity"},
        {"T", "s", "", "time of flight"},
        {"R", "m", "", "range: distance to the landing point"},
        {"H", "m", "", "greatest height"},
    });
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(t.enter('r', 0, 'r', "\"Launched from level ground; air resistance is ignored"), 0);
    ASSERT_EQ(t.enter('r', 1, 'r', "T = 2 * v0 * SIND(angle) / g"), 0);
    ASSERT_EQ(t.enter('r', 2, 'r', "R = v0^2 * SIND(2 * angle) / g"), 0);
    ASSERT_EQ(t.enter('r', 3, 'r', "H = (v0 * SIND(angle))^2 / (2 * g)"), 0);
    solve_command();
    sample_window_layout();
}

TEST_F(SampleProjectile, ShippedFileIsWhatTheWriterWrites) {
    build_projectile(*this);
    expect_shipped_sample(*this, "PROJECTILE.QV");
}

TEST_F(SampleProjectile, SolvesForwards) {
    load_sample(*this, "PROJECTILE.QV");
    solve_command();
    expect_rules_satisfied();
    // v0 = 20 m/s at 45 degrees, g = 9.80665 m/s^2, sin 45 = sqrt(2)/2:
    // T = 2 v0 sin(a) / g = 40 * 0.70710678118654752 / 9.80665
    EXPECT_CLOSE(value_of("T"), 2.8841929963302353);
    // R = v0^2 sin(2a) / g = 400 / 9.80665
    EXPECT_CLOSE(value_of("R"), 40.78864851911713);
    // H = (v0 sin a)^2 / (2 g) = 200 / 19.6133
    EXPECT_CLOSE(value_of("H"), 10.197162129779281);
}

TEST_F(SampleProjectile, SolvesBackwardsForTheLaunchSpeed) {
    load_sample(*this, "PROJECTILE.QV");
    ASSERT_EQ(enter('v', 0, 'i', ""), 0);     // v0 unknown
    ASSERT_EQ(enter('v', 4, 'i', "100"), 0);  // a range of 100 m wanted
    solve_command();
    expect_rules_satisfied();
    EXPECT_EQ(type_of("v0"), VALUE_COMPUTED);
    // v0 = sqrt(R g / sin 90) = sqrt(980.665)
    EXPECT_CLOSE(value_of("v0"), 31.315571206669695);
    // T = 2 v0 sin 45 / g = sqrt(2) * 31.3155712... / 9.80665
    EXPECT_CLOSE(value_of("T"), 4.516007557517875);
    // H = v0^2 / (4 g) = R / 4
    EXPECT_CLOSE(value_of("H"), 25.0);
}

}  // namespace

// samples/LOAN.QV: the monthly payment of a fixed-rate loan. Forwards, the
// amount, the yearly rate and the term give the payment; backwards, a
// payment gives the rate, which appears twice in the formula, so the
// iterative solver finds it from the rate's first guess.
#include "engine/storage/sample_support.h"

namespace {

using SampleLoan = StorageTest;

void build_loan(StorageTest& t) {
    enter_sample_variables(t, {
        {"principal", "", "200000", "amount borrowed"},
        {"rate", "%/yr", "6", "yearly interest rate, in percent"},
        {"years", "yr", "30", "term of the loan"},
        {"payment", "", "", "paid at the end of every month"},
        {"n", "", "", "number of monthly payments"},
        {"i", "", "", "interest rate per month"},
        {"total", "", "", "sum of all payments"},
        {"interest", "", "", "interest paid over the term"},
    });
    if (::testing::Test::HasFatalFailure()) return;
    // Where the rate is to be found from a payment, the iteration starts here.
    ASSERT_EQ(t.enter_form(1, 'f', "5"), 0);
    ASSERT_EQ(t.enter('r', 0, 'r', "\"Fixed-rate loan repaid in equal monthly payments"), 0);
    ASSERT_EQ(t.enter('r', 1, 'r', "n = 12 * years"), 0);
    ASSERT_EQ(t.enter('r', 2, 'r', "i = rate / 1200"), 0);
    ASSERT_EQ(t.enter('r', 3, 'r', "payment = principal * i / (1 - (1 + i)^(-n))"), 0);
    ASSERT_EQ(t.enter('r', 4, 'r', "total = payment * n"), 0);
    ASSERT_EQ(t.enter('r', 5, 'r', "interest = total - principal"), 0);
    solve_command();
    sample_window_layout();
}

TEST_F(SampleLoan, ShippedFileIsWhatTheWriterWrites) {
    build_loan(*this);
    expect_shipped_sample(*this, "LOAN.QV");
}

TEST_F(SampleLoan, SolvesForTheMonthlyPayment) {
    load_sample(*this, "LOAN.QV");
    solve_command();
    expect_rules_satisfied();
    EXPECT_CLOSE(value_of("n"), 360.0);
    // i = 0.005; payment = 200000 * 0.005 / (1 - 1.005^-360)
    //   = 1000 / (1 - 0.16604193...) = 1199.1010503055...
    EXPECT_CLOSE(value_of("payment"), 1199.1010503055138);
    // total = 360 payments; interest = total - 200000
    EXPECT_CLOSE(value_of("total"), 431676.378109985);
    EXPECT_CLOSE(value_of("interest"), 231676.37810998497);
}

TEST_F(SampleLoan, FindsTheRateForAPaymentFromItsFirstGuess) {
    load_sample(*this, "LOAN.QV");
    ASSERT_EQ(enter('v', 1, 'i', ""), 0);      // the rate unknown (its first guess stays)
    ASSERT_EQ(enter('v', 3, 'i', "1500"), 0);  // the payment given
    solve_command();
    expect_rules_satisfied();
    // The rate r with 200000 (r/1200) / (1 - (1 + r/1200)^-360) = 1500,
    // found by bisection on [1, 20]: 8.2319777813498...
    // Newton stops within the solver's tolerance of 1e-6.
    EXPECT_NEAR(value_of("rate"), 8.231977781349839, 1e-5);
    EXPECT_NEAR(value_of("total"), 540000.0, 1e-3);
}

}  // namespace

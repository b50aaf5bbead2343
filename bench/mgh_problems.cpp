// The test problems as rule texts. Each residual f_i = 0 is one rule.
#include "mgh_problems.h"

#include <cmath>

namespace {

// Guess names follow the x1 ... xn numbering that MghProblem::start is indexed by: x(3) is "x3".
std::string x(int i) { return "x" + std::to_string(i); }
std::string num(int i) { return std::to_string(i); }

// "x1 + x2 + ... + xn"
std::string sum_of(int n) {
    // Joins the guesses with " + " and no leading sign: for n = 3 the text is "x1 + x2 + x3".
    std::string s;
    for (int j = 1; j <= n; ++j) s += (j > 1 ? " + " : "") + x(j);
    return s;
}

// Both residuals are zero at x1 = x2 = 1; the start (-1.2, 1) is the standard one.
MghProblem rosenbrock() { return {"Rosenbrock", {"10*(x2 - x1^2) = 0", "1 - x1 = 0"}, {-1.2, 1}, true}; }

MghProblem freudenstein_roth() {
    return {"Freudenstein-Roth",
            {"-13 + x1 + ((5 - x2)*x2 - 2)*x2 = 0", "-29 + x1 + ((x2 + 1)*x2 - 14)*x2 = 0"},
            {0.5, -2},
            true};
}

MghProblem powell_badly_scaled() {
    return {"Powell badly scaled", {"10000*x1*x2 - 1 = 0", "EXP(-x1) + EXP(-x2) - 1.0001 = 0"}, {0, 1}, true};
}

MghProblem helical_valley() {
    // The angle t comes from two conditional rules, one for each sign of x1, the second adding 0.5
    // so that t moves on by half a turn in the left half-plane.
    return {"Helical valley",
            {"IF x1 > 0 THEN t = ATAN(x2/x1)/(2*PI())", "IF x1 < 0 THEN t = ATAN(x2/x1)/(2*PI()) + 0.5",
             "10*(x3 - 10*t) = 0", "10*(SQRT(x1^2 + x2^2) - 1) = 0", "x3 = 0"},
            {-1, 0, 0},
            true};
}

// Powell's singular function, extended to n = 4k unknowns.
MghProblem powell_singular(int n) {
    // The loop takes the guesses four at a time, adding four rules and the starts 3, -1, 0, 1 for
    // each block: n = 8 runs k = 1 and k = 5, giving 8 rules over x1 ... x8.
    MghProblem p{n == 4 ? "Powell singular" : "Ext. Powell singular n=" + num(n), {}, {}, true};
    for (int k = 1; k + 3 <= n; k += 4) {
        p.rules.push_back(x(k) + " + 10*" + x(k + 1) + " = 0");
        p.rules.push_back("SQRT(5)*(" + x(k + 2) + " - " + x(k + 3) + ") = 0");
        p.rules.push_back("(" + x(k + 1) + " - 2*" + x(k + 2) + ")^2 = 0");
        p.rules.push_back("SQRT(10)*(" + x(k) + " - " + x(k + 3) + ")^2 = 0");
        for (double v : {3.0, -1.0, 0.0, 1.0}) p.start.push_back(v);
    }
    return p;
}

MghProblem wood() {
    // Six rules over four guesses, so the final field is false: the system has more equations than
    // unknowns.
    return {"Wood (6 eq.)",
            {"10*(x2 - x1^2) = 0", "1 - x1 = 0", "SQRT(90)*(x4 - x3^2) = 0", "1 - x3 = 0",
             "SQRT(10)*(x2 + x4 - 2) = 0", "(x2 - x4)/SQRT(10) = 0"},
            {-3, -1, -3, -1},
            false};
}

MghProblem brown_almost_linear(int n) {
    MghProblem p{"Brown almost-linear n=" + num(n), {}, std::vector<double>(n, 0.5), true};
    // Each of the first n - 1 rules adds x_i to the full sum, so x_i appears twice: for n = 5 the
    // first rule reads "x1 + x1 + x2 + x3 + x4 + x5 - 6 = 0".
    for (int i = 1; i < n; ++i) p.rules.push_back(x(i) + " + " + sum_of(n) + " - " + num(n + 1) + " = 0");
    std::string product;
    for (int j = 1; j <= n; ++j) product += (j > 1 ? "*" : "") + x(j);
    p.rules.push_back(product + " - 1 = 0");
    return p;
}

// t_i = i/(n + 1), written as the fraction.
std::string t(int i, int n) { return "(" + num(i) + "/" + num(n + 1) + ")"; }

std::vector<double> boundary_start(int n) {
    // Starts at t_i (t_i - 1): for n = 10 and i = 1, t = 1/11 and the start is -10/121, about
    // -0.083.
    std::vector<double> s;
    for (int i = 1; i <= n; ++i) {
        double ti = i / (n + 1.0);
        s.push_back(ti * (ti - 1));
    }
    return s;
}

MghProblem discrete_boundary(int n) {
    MghProblem p{"Discrete boundary value n=" + num(n), {}, boundary_start(n), true};
    // For n = 10 the divisor is 2 * 11 * 11 = 242.
    int twice_h2 = 2 * (n + 1) * (n + 1);  // h^2/2 = 1/(2 (n+1)^2)
    for (int i = 1; i <= n; ++i) {
        std::string r = "2*" + x(i);
        // Neighbours outside 1 ... n are left out of the text, which is the same as taking x0 and
        // x(n+1) as zero.
        if (i > 1) r += " - " + x(i - 1);
        if (i < n) r += " - " + x(i + 1);
        r += " + (" + x(i) + " + " + t(i, n) + " + 1)^3/" + num(twice_h2) + " = 0";
        p.rules.push_back(r);
    }
    return p;
}

// c_j = (x_j + t_j + 1)^3 as rules of their own, then
// f_i = x_i + h/2 [(1 - t_i) sum_{j<=i} t_j c_j + t_i sum_{j>i} (1 - t_j) c_j].
MghProblem discrete_integral(int n) {
    MghProblem p{"Discrete integral eq. n=" + num(n), {}, boundary_start(n), true};
    // The n cube rules come first, so the problem holds 2n rules: 10 for n = 5, inside the sheet's
    // 16.
    for (int j = 1; j <= n; ++j) p.rules.push_back("c" + num(j) + " = (" + x(j) + " + " + t(j, n) + " + 1)^3");
    for (int i = 1; i <= n; ++i) {
        std::string left, right;
        for (int j = 1; j <= i; ++j) left += (j > 1 ? " + " : "") + num(j) + "*c" + num(j);
        for (int j = i + 1; j <= n; ++j) right += (j > i + 1 ? " + " : "") + num(n + 1 - j) + "*c" + num(j);
        // With t_j = j/(n+1) and h = 1/(n+1): h/2 (1 - t_i) t_j = (n+1-i) j / (2 (n+1)^3).
        std::string r = x(i) + " + (" + num(n + 1 - i) + "*(" + left + ")";
        // For i = n the right sum is empty, so its term is dropped.
        if (!right.empty()) r += " + " + num(i) + "*(" + right + ")";
        r += ")/" + num(2 * (n + 1) * (n + 1) * (n + 1)) + " = 0";
        p.rules.push_back(r);
    }
    return p;
}

MghProblem trigonometric(int n) {
    MghProblem p{"Trigonometric n=" + num(n), {}, std::vector<double>(n, 1.0 / n), true};
    std::string cosines;
    for (int j = 1; j <= n; ++j) cosines += (j > 1 ? " + " : "") + std::string("COS(") + x(j) + ")";
    // Rule i is n minus the sum of all cosines, plus i (1 - cos x_i), minus sin x_i; at the start
    // every x_j = 1/n.
    for (int i = 1; i <= n; ++i)
        p.rules.push_back(num(n) + " - (" + cosines + ") + " + num(i) + "*(1 - COS(" + x(i) + ")) - SIN(" + x(i) +
                          ") = 0");
    return p;
}

MghProblem broyden_tridiagonal(int n) {
    MghProblem p{"Broyden tridiagonal n=" + num(n), {}, std::vector<double>(n, -1.0), true};
    for (int i = 1; i <= n; ++i) {
        std::string r = "(3 - 2*" + x(i) + ")*" + x(i);
        if (i > 1) r += " - " + x(i - 1);
        if (i < n) r += " - 2*" + x(i + 1);
        p.rules.push_back(r + " + 1 = 0");
    }
    return p;
}

MghProblem broyden_banded(int n) {
    MghProblem p{"Broyden banded n=" + num(n), {}, std::vector<double>(n, -1.0), true};
    for (int i = 1; i <= n; ++i) {
        std::string r = x(i) + "*(2 + 5*" + x(i) + "^2) + 1";
        // The band runs from i - 5 to i + 1 inside 1 ... n, skipping i itself: i = 1 takes only
        // x2, and i = 10 takes x5 ... x9.
        for (int j = std::max(1, i - 5); j <= std::min(n, i + 1); ++j)
            if (j != i) r += " - " + x(j) + "*(1 + " + x(j) + ")";
        p.rules.push_back(r + " = 0");
    }
    return p;
}

// y_j = 2 x_j - 1 by rules of their own; f_i = mean of T_i(y_j) minus the
// integral of T_i over [0, 1] (0 for odd i, -1/(i^2 - 1) for even i).
MghProblem chebyquad(int n) {
    MghProblem p{"Chebyquad n=" + num(n), {}, {}, true};
    for (int j = 1; j <= n; ++j) {
        p.start.push_back(j / (n + 1.0));
        p.rules.push_back("y" + num(j) + " = 2*" + x(j) + " - 1");
    }
    // Entry i is T_i with Y standing for the argument; only degrees 1 to 5 are listed, enough for
    // the n = 4 and n = 5 problems built below.
    const char* chebyshev[] = {"", "Y", "2*Y^2 - 1", "4*Y^3 - 3*Y", "8*Y^4 - 8*Y^2 + 1", "16*Y^5 - 20*Y^3 + 5*Y"};
    for (int i = 1; i <= n; ++i) {
        std::string terms;
        for (int j = 1; j <= n; ++j) {
            std::string term = chebyshev[i];
            std::string y = "y";
            y += num(j);
            // Every Y is replaced by y_j; the replacement has no capital Y, so the loop ends.
            for (std::size_t at; (at = term.find('Y')) != std::string::npos;) term.replace(at, 1, y);
            terms += (j > 1 ? " + " : "") + std::string("(") + term + ")";
        }
        // For i = 2 the right side is "-1/3"; for odd i it is "0".
        std::string integral = i % 2 ? "0" : "-1/" + num(i * i - 1);
        p.rules.push_back("(" + terms + ")/" + num(n) + " = " + integral);
    }
    return p;
}

}  // namespace

std::vector<MghProblem> mgh_problems() {
    // This list order is the order in which the table prints the problems, each one from its start
    // and from ten times it.
    return {rosenbrock(),           freudenstein_roth(),    powell_badly_scaled(),  helical_valley(),
            powell_singular(4),     wood(),                 brown_almost_linear(5), brown_almost_linear(10),
            discrete_boundary(10),  discrete_integral(5),   trigonometric(5),       trigonometric(10),
            broyden_tridiagonal(10), broyden_banded(10),    chebyquad(4),           chebyquad(5),
            powell_singular(8)};
}

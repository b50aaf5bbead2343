// The number formatter: the digits of a double, the rounding table, the
// choice between plain and exponent layouts, and the rendering.
#include "engine/core/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

NumberFormat sheet_format = {15, 1};
NumberFormat full_format = {-1, 1};
int16_t full_precision = 0;

namespace {

// %.15e gives one digit before the point and fifteen after: 16 significant digits.
constexpr int DIGITS = 16;

// Working state of one formatting.
struct Digits {
    char d[DIGITS + 1];  // "0".."9"; d[16] is always below "5"
    int exponent;        // the value is 0.D x 10^exponent
    bool negative;
    // count[i] is how many significant digits are left when D is rounded to i digits, with
    // trailing zeros dropped. It is 0 when the rounding gives zero and -1 when it carries into a
    // new first digit.
    int count[DIGITS + 1];  // significant_count
};

// E.g. 1234.5 prints as 1.234500000000000e+03: d becomes 1234500000000000 and exponent becomes 4,
// since the value is 0.12345 x 10^4. Zero is set to exponent 0.
void convert_digits(double number, Digits& w) {
    w.negative = number < 0;
    char text[40];
    std::snprintf(text, sizeof text, "%.15e", std::fabs(number));
    // text: d.ddddddddddddddde[+-]xx
    int k = 0;
    for (const char* p = text; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') w.d[k++] = *p;
    w.d[DIGITS] = '0';
    const char* e = std::strchr(text, 'e');
    w.exponent = std::atoi(e + 1) + 1;
    if (number == 0) w.exponent = 0;
}

// Builds significant_count and returns the significant count of D itself.
int build_rounding_table(Digits& w) {
    // Rounding to no digits carries (-1) when the first digit is 5 or more, and gives zero
    // otherwise. For D = 1296000…: count[2] = 2, count[3] = 2 (1.296 to three digits is 1.30),
    // count[4] = 4, count[5] = 4.
    int c = w.d[0] >= '5' ? -1 : 0;
    for (int i = 0; i <= DIGITS; ++i) {
        w.count[i] = c;
        if (i == DIGITS) break;
        char digit = w.d[i];
        bool next_high = i + 1 < DIGITS && w.d[i + 1] >= '5';
        if (digit == '0') {
            if (next_high) c = i + 1;
        } else if (digit == '9') {
            if (!next_high) c = i + 1;
        } else {
            c = i + 1;
        }
    }
    return c;
}

// Used when rounding carries out of the first digit, as 0.9996 does at three digits. The value
// becomes 0.1 x 10^(exponent+1) with one digit, and count[0] and count[1] are rewritten to match.
void apply_carry(Digits& w, int& n) {
    w.d[0] = '1';
    for (int i = 1; i <= DIGITS; ++i) w.d[i] = '0';
    n = 1;
    w.exponent += 1;
    w.count[0] = 0;
    w.count[1] = 1;
}

// P is the number of digits before the decimal point, X the width of the exponent suffix and n the
// significant digits shown. measure derives I, the digits of D before the point; Z, the padding
// zeros before it; L, the zeros after it ahead of the digits; F, the digits of D after it; and T,
// the total width without a sign.
struct Layout {
    bool exponent_form;
    int P, X, n;
    int I, Z, L, F, point, T;
};

void measure(Layout& l) {
    l.I = l.n < l.P ? l.n : l.P;
    if (l.I < 0) l.I = 0;
    l.Z = l.P - l.n > 0 ? l.P - l.n : 0;
    l.L = -l.P > 0 ? -l.P : 0;
    l.F = l.n - l.I;
    l.point = l.F > 0 ? 1 : 0;
    l.T = l.Z + l.L + l.X + l.point + l.n;
}

Layout make_layout(bool exponent_form, const Digits& w, int n) {
    Layout l{};
    l.exponent_form = exponent_form;
    if (exponent_form) {
        int x = w.exponent - 1;
        int ax = x < 0 ? -x : x;
        l.P = 1;
        // Counts the E, the exponent's digits and its minus: x = -12 gives "E-12", 2 + 1 + 1 = 4.
        l.X = 2 + (x < 0) + (ax >= 10) + (ax >= 100);
    } else {
        l.P = w.exponent;
        l.X = 0;
    }
    l.n = n;
    measure(l);
    return l;
}

// Fits a layout into A columns. `zeros` receives Z + L of the last
// measurement that kept at least one digit (else of the first).
bool fit(Layout& l, const Digits& w, int N, int A, int& zeros) {
    zeros = l.Z + l.L;
    if (l.T <= A) return true;
    if (l.P >= N) return false;
    // Only fraction digits are dropped: k is the smaller of the fraction digits and the excess
    // width. E.g. 123.456 (N = 6, P = 3) in A = 5: T = 7, k = 2, n = count[4] = 4, T = 5, so it
    // fits as 123.5.
    int k = l.F < l.T - A ? l.F : l.T - A;
    l.n = w.count[N - k];
    // A rounding to zero or a carry is reported as fitting; format_number settles it.
    if (l.n < 1) return true;
    measure(l);
    zeros = l.Z + l.L;
    return l.T <= A;
}

void fill_no_fit(TextBuffer* b, int width);

void render(TextBuffer* b, int width, const NumberFormat* format, const Digits& w, const Layout& l, bool zero) {
    char text[64];
    int t = 0;
    if (zero) {
        text[t++] = '0';
    } else {
        if (w.negative) text[t++] = '-';
        for (int i = 0; i < l.I; ++i) text[t++] = w.d[i];
        for (int i = 0; i < l.Z; ++i) text[t++] = '0';
        if (l.point) {
            text[t++] = '.';
            for (int i = 0; i < l.L; ++i) text[t++] = '0';
            for (int i = l.I; i < l.n; ++i) text[t++] = w.d[i];
        }
        if (l.exponent_form) t += std::snprintf(text + t, sizeof text - t, "E%d", w.exponent - 1);
    }
    if (t > width) {  // only a zero can come here: no column is left for it
        fill_no_fit(b, width);
        return;
    }
    int blanks = width - t;
    if (!format->left_align) text_pad(b, b->length + blanks);
    text_append_bytes(b, reinterpret_cast<unsigned char*>(text), t);
    if (format->left_align) text_pad(b, b->length + blanks);
}

void fill_no_fit(TextBuffer* b, int width) { text_pad_with(b, b->length + width, '>'); }

}  // namespace

void format_number(TextBuffer* b, int width, const NumberFormat* format, double number) {
    int room = b->capacity - b->length;
    if (width < 0 || width > room) width = room;
    if (!std::isfinite(number)) {
        fill_no_fit(b, width);
        return;
    }
    Digits w{};
    convert_digits(number, w);
    // A negative number or zero gets one column less, kept for the sign.
    int A = (number <= 0) ? width - 1 : width;
    if (A < 0) {
        fill_no_fit(b, width);
        return;
    }
    int c = build_rounding_table(w);
    if (format->max_digits >= 0 && c > format->max_digits) c = format->max_digits;
    int N = w.count[c];
    // A zero value has no significant digit, so N is 0 and the field shows 0.
    if (N == 0) {
        render(b, width, format, w, Layout{}, true);
        return;
    }
    if (N == -1) apply_carry(w, N);

    // Each round either renders or, after a carry, retries with the new digits. The four rounds
    // bound the retries.
    for (int round = 0; round < 4; ++round) {
        Layout plain = make_layout(false, w, N);
        int plain_zeros = 0;
        bool plain_fits = fit(plain, w, N, A, plain_zeros);
        bool few_zeros = plain_zeros <= 6;
        Layout chosen{};
        bool found = false;
        // Plain form is taken outright when it keeps every digit with at most six padding zeros.
        // E.g. 1.5e10 in 12 columns: plain 15000000000 fits but pads nine zeros, and 1.5E10 keeps
        // as many digits, so the exponent form wins.
        if (plain_fits && plain.n == N && few_zeros) {
            chosen = plain;
            found = true;
        } else {
            Layout expo = make_layout(true, w, N);
            int expo_zeros = 0;
            bool expo_fits = fit(expo, w, N, A, expo_zeros);
            if (plain_fits && !expo_fits) {
                chosen = plain, found = true;
            } else if (plain_fits && expo_fits && (plain.n > expo.n || (plain.n == expo.n && few_zeros))) {
                chosen = plain, found = true;
            } else if (expo_fits) {
                chosen = expo, found = true;
            }
        }
        if (!found) {
            fill_no_fit(b, width);
            return;
        }
        int n = chosen.n;
        int settled = n > 0 ? w.count[n] : n;
        // Rounding to n digits can shorten the count, so only the last kept digit is bumped, and
        // only when the next digit is 5 or more. E.g. 1.2996 at n = 4: count[4] = 2 and d[2] is 9,
        // so d[1] becomes 3 and the text is 1.3. By the table's rule the bumped digit is never 9.
        if (settled > 0) {
            if (w.d[settled] >= '5') w.d[settled - 1] = static_cast<char>(w.d[settled - 1] + 1);
            chosen.n = settled;
            measure(chosen);
            render(b, width, format, w, chosen, false);
            return;
        }
        if (settled == 0) {
            render(b, width, format, w, chosen, true);
            return;
        }
        apply_carry(w, N);  // the rounding carried out of the first digit
    }
    fill_no_fit(b, width);
}

namespace {

int value_width(TextBuffer* b, int width) {
    int room = b->capacity - b->length;
    if (width < 0) {
        // A negative width allows at most width + 1000 characters, e.g. -990 allows 10. A limit
        // below zero gives 0.
        int limit = width + 1000;
        return room < limit ? room : (limit < 0 ? 0 : limit);
    }
    return width < room ? width : room;
}

}  // namespace

void format_value(const Value* value, const NumberFormat* format, const NameEntry* from_unit,
                  const NameEntry* to_unit, TextBuffer* b, int width) {
    if (!value) return;
    width = value_width(b, width);
    if (!number_is_symbolic(value->number)) {
        double number = value->number;
        if (from_unit && to_unit && from_unit != to_unit) {
            // When conversion fails, a ? takes one column and the number is shown unconverted in
            // the rest.
            if (!convert_units(&number, from_unit, to_unit)) {
                text_append_char(b, '?');
                if (width > 0) --width;
                number = value->number;
            }
        }
        format_number(b, width, format, number);
    } else {
        NameEntry* symbol = number_symbol(value->number);
        // A symbolic value shows as an apostrophe and the symbol's name, cut to the width, so the
        // name keeps at most width - 1 characters.
        int start = b->length;
        int name_length = symbol ? symbol->text->length : 0;
        int text_length = 1 + name_length;
        if (text_length > width) text_length = width;
        int blanks = width - text_length;
        if (!format->left_align) text_pad(b, start + blanks);
        int before = b->length;
        if (text_length > 0) text_append_char(b, '\'');
        if (symbol) text_append_bytes(b, symbol->text->data, text_length - 1);
        text_pad(b, before + text_length);
        if (format->left_align) text_pad(b, start + width);
    }
    text_trim_right(b);
}

void format_value_in_units(double number, const NumberFormat* format, const NameEntry* from_unit,
                           const NameEntry* to_unit, TextBuffer* b, int width) {
    // Goes through the shared work_value, so its number is overwritten by this call.
    work_value->number = number;
    format_value(work_value, format, from_unit, to_unit, b, width);
}

void format_value_plain(const Value* value, const NumberFormat* format, TextBuffer* b, int width) {
    format_value(value, format, nullptr, nullptr, b, width);
}

void format_number_free(double number, TextBuffer* b, int width, int align) {
    int field = width > 0 ? width : 25;
    // A width above 0 is the field; otherwise the field is 25. Below -800, width + 1000 is an end
    // column: from length 50 with width -940, the field is cut to 10.
    if (width < -800) {
        int end_column = width + 1000;
        int available = end_column - b->length;
        if (available < field) field = available;
    }
    int room = b->capacity - b->length;
    if (field > room) field = room;
    if (field < 0) field = 0;
    // align 0 right-aligns just this call. left_align is set back to 1 afterwards in every case.
    if (align == 0) full_format.left_align = 0;
    format_number(b, field, &full_format, number);
    full_format.left_align = 1;
    if (width < 0) text_trim_right(b);
}

void convert_work_value(const NameEntry* from_unit, const NameEntry* to_unit) {
    if (!value_known(work_value) || number_is_symbolic(work_value->number)) return;
    double number = work_value->number;
    // The number is written back only when the conversion succeeds.
    if (convert_units(&number, from_unit, to_unit)) work_value->number = number;
}

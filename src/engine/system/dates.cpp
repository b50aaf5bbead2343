// Host time stamps as the old date and time words, and their display.
#include "engine/system/dates.h"

namespace {

// Writes a value of 0-99 as two characters, with `lead` in the tens place when the value is below
// 10: month 3 with lead ' ' gives " 3", with lead '0' gives "03".
void two_digits(uint8_t* at, int value, char lead) {
    at[0] = static_cast<uint8_t>(value >= 10 ? '0' + value / 10 : lead);
    at[1] = static_cast<uint8_t>('0' + value % 10);
}

}  // namespace

void dos_date_time(std::time_t when, uint16_t* date, uint16_t* time) {
    std::tm local{};
    localtime_r(&when, &local);
    int year = local.tm_year + 1900;
    // The date word counts years from 1980 in seven bits, so earlier stamps become 1 January 1980
    // at midnight (year field 0, month 1, day 1).
    if (year < 1980) {
        *date = (0 << 9) | (1 << 5) | 1;
        *time = 0;
        return;
    }
    // 1980 + 127 is the last year the word holds, so later stamps become 31 December 2107 at
    // 23:59:58 (the seconds field 29 stands for 58 seconds).
    if (year > 2107) {
        *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

int format_date_time(uint16_t date, uint16_t time, uint8_t* destination) {
    int month = (date >> 5) & 0x0F;
    int day = date & 0x1F;
    // The year field plus 80 gives the two-digit year: field 8 gives 88, and field 20 (2000) gives
    // 100 % 100 = 0, shown as "00".
    int year = ((date >> 9) + 80) % 100;
    int hour = time >> 11;
    int minute = (time >> 5) & 0x3F;
    two_digits(destination, month, ' ');
    destination[2] = '-';
    two_digits(destination + 3, day, '0');
    destination[5] = '-';
    two_digits(destination + 6, year, '0');
    destination[8] = ' ';
    two_digits(destination + 9, hour, '0');
    destination[11] = ':';
    two_digits(destination + 12, minute, '0');
    return 14;
}

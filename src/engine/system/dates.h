// Dates and times of directory entries as the old date and time words.
//
// Date word: bits 9-15 year - 1980, bits 5-8 month, bits 0-4 day.
// Time word: bits 11-15 hour, bits 5-10 minute, bits 0-4 seconds / 2.
#pragma once

#include <cstdint>
#include <ctime>

// The words of a host time stamp in local time (clamped to 1980-2107).
void dos_date_time(std::time_t when, uint16_t* date, uint16_t* time);

// Writes exactly 14 characters, " 3-07-88 14:05" for 7 March 1988 14:05:
// the month in two columns with a leading blank, the day and the two-digit
// year with leading zeros, the hour and minute in two digits. Returns 14.
int format_date_time(uint16_t date, uint16_t time, uint8_t* destination);

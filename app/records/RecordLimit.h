#pragma once

#include <optional>

namespace vialdex {

class Form1;

// The program supports at most this many records.
inline constexpr int kMaxRecords = 1000000;

// True when the record set holds more than kMaxRecords records; false
// without a record set.
bool isOverRecordLimit(Form1 &form);

// The limit message, for a command that found the record set over the
// limit and has its own steps to take around the message.
void tellRecordLimit(Form1 &form);

// The record-limit check that commands make before their record work. With
// more than kMaxRecords records it shows the limit message; it tells whether
// the caller may go on with its record work. Without a record set it shows
// nothing and lets the caller go on (the caller's record steps then fail
// one by one).
bool checkRecordLimit(Form1 &form);

// The number of records of the record set; nothing while there is none.
// Each command decides what an unknown count means for it.
std::optional<int> recordCount(Form1 &form);

} // namespace vialdex

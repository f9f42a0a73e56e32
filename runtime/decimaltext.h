// Decimal numbers read from text and written as fixed-point text (C locale, whatever the user's).
#pragma once

#include <cstddef>

// Reads white space, an optional sign, digits, an optional fraction and an optional exponent.
// *out (when given) receives the value; the result points after the number and the white space
// that follows it (null for a null text).
const char* parseDouble(const char* text, double* out);
double strToDouble(const char* text);

// The integer part (truncated toward zero), a period and the first `decimals` digits of the
// fraction, truncated; ".0" when decimals is 0 or less. A negative value is written with a leading
// "-". At most size - 1 characters are written; returns buffer.
char* fixedToText(double value, int decimals, char* buffer, std::size_t size);

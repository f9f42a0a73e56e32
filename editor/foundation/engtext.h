// Engineering notation for the values the editor shows on a schematic (bias-point voltages and
// currents): a few significant digits, a scale letter and a unit letter, as in 1.50KV or 4.70mA.
#pragma once

#include <cstddef>

// Size of each result buffer of engValueText (57 characters and the terminator).
constexpr std::size_t engTextBufferSize = 58;

// Formats `value` into the next of eight program-wide buffers and returns it. The text stays
// valid until eight further calls have been made, so up to eight values fit in one message.
// `unit` is any character; blank and 'x' mean no unit, 'H' gives "Hz". A negative `digits`
// asks for trailing zeros to be dropped.
char* engValueText(double value, char unit, int digits);

// The formatter itself: `magnitude` chooses the scale letter, `value` is what is printed.
// Writes at most size - 1 characters and the terminator; digit counts are bounded so that the
// text always fits in engTextBufferSize.
void formatEngValue(double value, double magnitude, char unit, int digits, char* out, std::size_t size);

// Removes blanks, tabs and newlines from both ends, in place (null allowed).
void trimWhite(char* text);
// Drops leading and trailing white space and turns every inner run of it into one blank, in
// place (null allowed).
void squeezeWhite(char* text);

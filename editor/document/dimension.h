// Lengths typed into the page-size, page-settings and display-option fields.
#pragma once

// Reads `text` as a length in inches (unit 'i': hundredths of an inch) or millimetres (any other
// unit: quarter millimetres). Answers 0, 1206 when an inch length has more than two decimals, or
// 1207 when a millimetre length is not a multiple of 0.25; `value` is set in every case (the
// extra decimals cut). Only the first 99 characters count.
int parseDimension(const char* text, char unit, int* value);

// Sheet sizes: the one-letter sheet codes of a page (A to E inch sheets, a to e metric sheets
// A4 to A0, X and x user sizes), their fixed paper sizes, and the drawable areas and pin-to-pin
// spacings that the user may change (configuration items "pageSizeX<n>", "pageSizeY<n>",
// "pintopin<n>"). Inch sheets are measured in hundredths of an inch, metric sheets in millimetres.
#pragma once

// The letter itself when it is a sheet letter; otherwise bit 0 of *flags is set and 'A' returned.
int validSheetLetter(char letter, unsigned* flags);
// The drawable width, height, pin-to-pin spacing and unit letter ('i' or 'm') of a letter; each
// out-value may be null; nothing is written for a letter outside the table. 0.
int getSheetSize(int letter, int* width, int* height, int* pinToPin, int* unit);
// Stores the three values into the letter's items (each marked changed only when it differs). 0.
int setSheetSize(int letter, int width, int height, int pinToPin);
// The paper name ("A" to "E", "A4" to "A0", "User") and paper size of a letter; X and x give the
// user size passed in. 1 for a letter outside the table, with nothing written.
int sheetPaper(int letter, int ownWidth, int ownHeight, char name[5], int* width, int* height);
// The unit letter of a sheet letter: 'm' for the metric ones, else 'i'.
int sheetUnit(int letter);

#pragma once

// Text drawn with the Shift-JIS character set arrives as Shift-JIS bytes (the
// code page the screens were written in, with its vendor extensions).
// Reads the next character and advances past it: one byte for ASCII and the
// half-width katakana, two for a lead byte with its trail byte. A pair that the
// code page leaves unassigned is one U+FFFD. A byte that starts no character, or
// a lead byte without a valid trail, is one U+FFFD of its own, so the byte after
// it (a NUL end included) is read as the next character.
char32_t NextShiftJis(const char*& p);

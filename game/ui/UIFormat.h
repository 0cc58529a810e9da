#pragma once
// How the screens write numbers: rounded half to even, in the shortest form ("12", "12.5"), never in
// exponent form however large.
#include <string>

namespace UIFormat {

// Rounded to a whole number, ties to even (1234.5 -> 1234, 1235.5 -> 1236).
double RoundToEven(double v);
// Rounded to one decimal, ties to even, written without a trailing ".0".
std::string OneDecimal(double v);
// A whole number written out in full.
std::string Whole(double v);
// "{0:D2}": at least two digits, filled with "0" on the left.
std::string TwoDigits(int v);

}  // namespace UIFormat

#include "ui/UIFormat.h"

#include <cmath>

#include <fmt/format.h>

namespace UIFormat {

double RoundToEven(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::round(v);
    // std::round takes ties away from zero; step back to the even neighbour.
    if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0) r -= std::copysign(1.0, v);
    return r;
}

std::string Whole(double v) {
    double r = RoundToEven(v);
    if (r == 0) r = 0;  // no "-0"
    return fmt::format("{:.0f}", r);
}

std::string OneDecimal(double v) {
    if (!std::isfinite(v)) return "0";
    // Ties are judged on the decimal text of the value, so 0.25 (stored exactly) goes to 0.2.
    double tenths = RoundToEven(v * 10);
    if (tenths == 0) return "0";
    std::string s = fmt::format("{:.1f}", tenths / 10);
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string TwoDigits(int v) {
    return v >= 0 ? fmt::format("{:02d}", v) : fmt::format("-{:02d}", -v);
}

}  // namespace UIFormat

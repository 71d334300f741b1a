/*
 * Converts flag values into numbers through parseWhole, for the apply functions of flag tables.
 * Each reader returns an empty string on success, or a message that names the flag, which
 * readArguments then passes on unchanged. canBeValue decides whether the argument after a flag
 * that wants a value may be taken as that value.
 */
#include "command_line/command_flags.h"

#include <cmath>

namespace rv {

std::string readFinite(std::string_view flag, std::string_view text, float& out) {
    std::errc why{};
    const std::optional<float> value = parseWhole<float>(text, why);
    const std::string quoted = "'" + std::string(text) + "'";
    // parseWhole returns no value both for "abc" and for a number too large for a float, so `why`
    // is checked first to give the out-of-range case its own message.
    if (why == std::errc::result_out_of_range)
        return std::string(flag) + ": " + quoted + " is out of range for a float";
    if (!value) return std::string(flag) + ": " + quoted + " is not a number";
    // from_chars also accepts "inf" and "nan", so a parsed value can still be rejected here.
    if (!std::isfinite(*value)) return std::string(flag) + ": " + quoted + " is not a finite number";
    out = *value;
    return {};
}

bool canBeValue(std::string_view arg) {
    if (!arg.starts_with('-')) return true;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // "-5" and "-.5" pass; "-", "-x" and "--shots" do not.
    return (arg.size() > 1 && digit(arg[1])) || (arg.size() > 2 && arg[1] == '.' && digit(arg[2]));
}

std::string readWholeNumber(std::string_view flag, std::string_view text, int lowest, int highest, int& out) {
    std::errc why{};
    const std::optional<int> n = parseWhole<int>(text, why);
    // Text that is no number, an int overflow and a number outside the range all get this one
    // message.
    if (!n || *n < lowest || *n > highest)
        return std::string(flag) + ": expected a whole number from " + std::to_string(lowest) + " to " +
               std::to_string(highest) + ", got '" + std::string(text) + "'";
    out = *n;
    return {};
}

} // namespace rv

/*
 * Turns up-axis names into UpAxis values and back through one table whose order matches the enum.
 * It also steps through the axes in that order and builds the rotation that turns a chosen axis to
 * +Z.
 */
#include "model/up_axis.h"

#include <cctype>
#include <string>

namespace rv {

namespace {

// The order must match UpAxis's declared order, because upAxisNamed returns an index as the enum
// value and upAxisName indexes by it.
constexpr std::string_view names[] = {"x", "y", "z", "-x", "-y", "-z"};

} // namespace

std::optional<UpAxis> upAxisNamed(std::string_view name) {
    std::string lower(name);
    // Lower-casing lets "Y" or "-Z" match. The unsigned char cast keeps tolower defined for bytes
    // above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int k = 0; k < 6; ++k)
        if (lower == names[k]) return static_cast<UpAxis>(k);
    return std::nullopt;
}

std::string_view upAxisName(UpAxis axis) { return names[static_cast<int>(axis)]; }

// Wraps by modulo: minusZ is 5, and (5 + 1) % 6 = 0 gives x.
UpAxis nextUpAxis(UpAxis axis) { return static_cast<UpAxis>((static_cast<int>(axis) + 1) % 6); }

Matrix4 upToZ(UpAxis axis) {
    // Each a quarter or half turn about a horizontal axis: the rows give the new x, y, z.
    switch (axis) {
    case UpAxis::x: return fromRows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1});
    // Row three (0, 1, 0) makes the new z the file's y, and row two makes the new y the file's -z.
    case UpAxis::y: return fromRows({1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1});
    case UpAxis::z: return identity();
    case UpAxis::minusX: return fromRows({0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1});
    case UpAxis::minusY: return fromRows({1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1});
    case UpAxis::minusZ: return fromRows({1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1});
    }
    // Reached only for a value outside the six enumerators.
    return identity();
}

} // namespace rv

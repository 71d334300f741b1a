#pragma once

#include <optional>
#include <string_view>

#include "math/matrix4.h"

namespace rv {

// Which of the file's axes points up. Models are shown with it turned to +Z,
// the square's normal and the camera's up.
enum class UpAxis { x, y, z, minusX, minusY, minusZ };

// "x", "y", "z", "-x", "-y", "-z"; also upper case.
std::optional<UpAxis> upAxisNamed(std::string_view name);
std::string_view upAxisName(UpAxis axis);

// The one after `axis` in the order above, round again after -z: what 'u' steps through.
UpAxis nextUpAxis(UpAxis axis);

// A rotation, in exact zeros and ones, that takes `axis` to +Z; the file's
// other axes keep their handedness. For +Y the file's front (+Z) faces -Y,
// towards the start-up camera.
Matrix4 upToZ(UpAxis axis);

} // namespace rv

#pragma once

#include <vector>

#include "picture/difference.h"
#include "inspection/inspection_views.h"
#include "overlay/text_panel.h"

namespace rv {

// The difference view's caption: a swatch and a count each for the pixels both
// renderers drew alike, drew differently (the yellow to dark red ramp), and
// those only one of them drew, in the difference picture's own colours.
// `matchOpenGL`: the software picture was shaded as OpenGL's, which the caption
// names at every width.
std::vector<LegendItem> differenceLegend(const DifferenceCounts& counts, bool matchOpenGL = false);

// A false-colour view's caption: its name, what its colours mean, the key to the next view.
std::vector<LegendItem> inspectionLegend(InspectionView view);

} // namespace rv

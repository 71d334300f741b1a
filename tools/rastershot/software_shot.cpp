/*
 * Times the software renderer alone on frames drawn in memory. It then keeps the last frame's
 * picture and counts and the false-colour views that were asked for.
 */
#include "tools/rastershot/software_shot.h"

#include "view/camera.h"
#include "view/software_path.h"
#include "inspection/inspection_picture.h"

namespace rv {

SoftwareShot shootSoftware(Scene& scene, FrameBuffer& frame, const ShotOptions& o) {
    BandRenderer renderer(o.common.threads);
    const FrameTargets targets{.colors = true,
                               .background = backgroundColor(o.common.background),
                               .records = !o.inspections.empty() || o.probe.has_value()};
    SoftwareShot shot;
    shot.times = timeFrames(o.frames, [&] {
        // The camera is rebuilt inside each timed frame, so its cost counts in the times.
        setupCamera(scene, o.pose, o.width, o.height);
        renderSoftware(scene, frame, renderer, o.width, o.height, targets);
    });
    shot.counts = frame.stats;
    shot.snapshot = softwareSnapshot(frame);
    for (const InspectionView view : o.inspections) shot.views.push_back(inspectionPicture(frame, view));
    return shot;
}

} // namespace rv

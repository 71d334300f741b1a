// What reaches the window, read back from it, against the pictures made in
// memory: the software frame shown as one image, and the difference view's
// picture with its counts, on odd-sized windows (rows of an odd number of
// pixels catch a wrong row alignment), small and large, with one thread and two.
#include <GL/freeglut.h>

#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "inspection/inspection_frames.h"
#include "model/load_model.h"
#include "picture/difference.h"
#include "picture/gl_readback.h"
#include "picture/png_file.h"
#include "presentation/draw_frame.h"
#include "tests/e2e/xvfb.h"
#include "view/camera.h"
#include "view/software_path.h"

namespace rv {

namespace {

// Odd widths; the larger above the size from which the software frame reaches the window band by band.
struct WindowSize {
    int width;
    int height;
};
constexpr WindowSize sizes[] = {{481, 317}, {1001, 667}};

class WindowPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new Xvfb(1024, 768);
        setenv("DISPLAY", server->display().c_str(), 1);
        int argc = 1;
        char program[] = "window_pictures_test";
        char* argv[] = {program, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowPosition(0, 0);
        for (size_t k = 0; k < std::size(sizes); ++k) {
            glutInitWindowSize(sizes[k].width, sizes[k].height);
            windows[k] = glutCreateWindow("window pictures");
            glutDisplayFunc([] {});
        }
        for (int k = 0; k < 20; ++k) glutMainLoopEvent();
    }
    static void TearDownTestSuite() {
        // Closes the connection before the server goes away, which X would report as a fatal error.
        glutExit();
        delete server;
    }

    // The window's picture against the one made in memory, with pictures of both and their difference on failure.
    static void expectShown(const RgbImage8& shown, const RgbImage8& expected, const std::string& what) {
        const int width = expected.width, height = expected.height;
        const PictureComparison c = comparePictures(shown, expected);
        EXPECT_EQ(c.differing, 0) << what << ": largest channel difference " << c.largest;
        if (c.differing == 0) return;
        const std::string dir = std::string(RV_FAILED_SHOTS_DIR) + "/window-pictures";
        std::filesystem::create_directories(dir);
        const size_t pixels = static_cast<size_t>(width) * height;
        const Snapshot a{shown, std::vector<std::uint8_t>(pixels, 1)}, b{expected, std::vector<std::uint8_t>(pixels, 1)};
        DifferenceCounts counts;
        writePng(dir + "/" + what + "-window.png", shown);
        writePng(dir + "/" + what + "-expected.png", expected);
        writePng(dir + "/" + what + "-diff.png", differenceImage(a, b, counts));
    }

    static Xvfb* server;
    static int windows[std::size(sizes)];
};

Xvfb* WindowPictures::server = nullptr;
int WindowPictures::windows[std::size(sizes)] = {};

struct Shown {
    const char* name;
    // A model file, or empty for the built-in square.
    const char* model;
    ViewPose pose;
};

TEST_F(WindowPictures, OneImageAndTheDifferenceViewShowTheirPicturesToTheByte) {
    ViewPose tilted;
    tilted.spin = 30;
    tilted.tilt = -35;
    ViewPose near;
    near.zoom = 6;
    const Shown views[] = {
        {"square", "", tilted},
        {"square-near", "", near},
        {"spider", "/usr/share/assimp/models/OBJ/spider.obj", ViewPose{}},
    };
    for (const Shown& view : views) {
        Scene scene;
        if (*view.model)
            ASSERT_EQ(loadModel(scene, view.model).error, "") << view.model;
        else
            initScene(scene);
        ViewPose pose = view.pose;
        // Framed as the viewer frames a model: it fills most of the window.
        if (*view.model) pose.modelRadius = boundingRadius(scene);
        FrameBuffer frame;
        prepareRendering(scene, frame);
        for (size_t k = 0; k < std::size(sizes); ++k)
        for (const int threads : {1, 2}) {
            const int width = sizes[k].width, height = sizes[k].height;
            glutSetWindow(windows[k]);
            glViewport(0, 0, width, height);
            // Textures belong to their window's context.
            GlTextures textures;
            const std::string what = std::string(view.name) + "-" + std::to_string(width) + "x" +
                                     std::to_string(height) + "-" + std::to_string(threads) + "-threads";
            SoftwareWindow software(threads, Presentation::image);
            scene.useOpenGL = false;
            drawFrame(scene, frame, pose, software, textures, width, height);
            glFinish();
            const Snapshot image = readBackBuffer(width, height);
            const Snapshot inMemory = software.drawInMemory(scene, frame, width, height);
            expectShown(image.picture, inMemory.picture, what + "-one-image");

            DifferenceFrames kept;
            drawDifferencePicture(scene, frame, pose, software, textures, kept, width, height);
            glFinish();
            const Snapshot difference = readBackBuffer(width, height);
            const ViewPictures pictures =
                drawViewPictures(scene, frame, pose, software, textures, width, height);
            expectShown(difference.picture, pictures.difference, what + "-difference");
            const DifferenceCounts& a = kept.pictures.counts;
            const DifferenceCounts& b = pictures.counts;
            EXPECT_EQ(a.both, b.both) << what;
            EXPECT_EQ(a.equal, b.equal) << what;
            EXPECT_EQ(a.close, b.close) << what;
            EXPECT_EQ(a.softwareOnly, b.softwareOnly) << what;
            EXPECT_EQ(a.openglOnly, b.openglOnly) << what;
            EXPECT_EQ(a.largest, b.largest) << what;
            EXPECT_EQ(a.mean, b.mean) << what;
            // Both renderers drew much of the window, and differently, or the comparison says little.
            EXPECT_GT(b.both, 5000) << what;
            EXPECT_GT(b.both, b.equal) << what;
        }
    }
}

} // namespace

} // namespace rv

// The OpenGL path with its textures kept in the context against the same path
// uploading every texture every frame: read back, the pictures must be the
// same to the byte, frame after frame, with mip-mapping switched off and on
// and with the scene's textures changing under the cache.
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "glref/render_opengl.h"
#include "model/load_model.h"
#include "picture/difference.h"
#include "picture/gl_readback.h"
#include "picture/png_file.h"
#include "tests/e2e/xvfb.h"
#include "view/camera.h"
#include "presentation/draw_frame.h"
#include "view/software_path.h"

namespace rv {

namespace {

constexpr int width = 320, height = 240;

// Two windows, so two contexts whose texture names are not shared: what one
// uploads cannot make up for what the other failed to upload.
class GlTextureCache : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new Xvfb(1024, 768);
        setenv("DISPLAY", server->display().c_str(), 1);
        int argc = 1;
        char program[] = "gl_texture_cache_test";
        char* argv[] = {program, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(width, height);
        glutInitWindowPosition(0, 0);
        everyFrame = glutCreateWindow("every frame");
        glutDisplayFunc([] {});
        glutInitWindowPosition(400, 0);
        cached = glutCreateWindow("cached");
        glutDisplayFunc([] {});
        for (int k = 0; k < 20; ++k) glutMainLoopEvent();
    }
    static void TearDownTestSuite() {
        // Closes the connection before the server goes away, which X would report as a fatal error.
        glutExit();
        delete server;
    }

    // The frame in `window`, read back after the GL finished it.
    static Snapshot draw(int window, Scene& scene, const ViewPose& pose, GlTextures* kept) {
        glutSetWindow(window);
        glViewport(0, 0, width, height);
        beginFrame(scene, pose, width, height, Background::white);
        renderOpenGL(scene, width, height, false, kept);
        glFinish();
        return readBackBuffer(width, height);
    }

    // Both windows draw the frame; the pictures (and what each covers) must agree to the byte.
    void expectSameFrame(Scene& scene, const ViewPose& pose, const std::string& what) {
        const Snapshot reference = draw(everyFrame, scene, pose, nullptr);
        const Snapshot kept = draw(cached, scene, pose, &textures);
        const PictureComparison c = comparePictures(reference.picture, kept.picture);
        EXPECT_EQ(c.differing, 0) << what << ": largest channel difference " << c.largest;
        EXPECT_EQ(reference.covered, kept.covered) << what;
        if (c.differing != 0 || reference.covered != kept.covered) {
            const std::string dir = std::string(RV_FAILED_SHOTS_DIR) + "/gl-texture-cache";
            std::filesystem::create_directories(dir);
            DifferenceCounts counts;
            writePng(dir + "/" + what + "-every-frame.png", reference.picture);
            writePng(dir + "/" + what + "-cached.png", kept.picture);
            writePng(dir + "/" + what + "-diff.png", differenceImage(reference, kept, counts));
        }
        // Somewhere texture reached the screen, or the comparison says nothing.
        EXPECT_GT(std::count(kept.covered.begin(), kept.covered.end(), 1), 1000) << what;
    }

    // Frames that move, with `a` pressed twice between them: mip-mapping
    // starts as `startMipmapped` says, flips, and flips back.
    void tour(Scene& scene, const std::string& name, bool startMipmapped) {
        ViewPose pose;
        scene.mipmapping = startMipmapped;
        expectSameFrame(scene, pose, name + "-1");
        pose.spin += 25;
        pose.zoom += 1;
        expectSameFrame(scene, pose, name + "-2");
        scene.mipmapping = !startMipmapped;
        expectSameFrame(scene, pose, name + "-3-a");
        pose.tilt -= 20;
        expectSameFrame(scene, pose, name + "-4-a");
        scene.mipmapping = startMipmapped;
        expectSameFrame(scene, pose, name + "-5-a-again");
        expectSameFrame(scene, pose, name + "-6-a-again");
    }

    static Xvfb* server;
    static int everyFrame, cached;
    // Shared by every test, as the viewer keeps one for its whole run.
    static GlTextures textures;
};

Xvfb* GlTextureCache::server = nullptr;
int GlTextureCache::everyFrame = 0;
int GlTextureCache::cached = 0;
GlTextures GlTextureCache::textures;

TEST_F(GlTextureCache, TheSquareAndAModelLookTheSameAsUploadedEveryFrame) {
    Scene square;
    initScene(square);
    FrameBuffer unused;
    prepareRendering(square, unused);
    tour(square, "square", true);

    // Several objects, five textures: every texture name changes its image,
    // first to one level alone, which mip-mapped filtering cannot use.
    Scene spider;
    ASSERT_EQ(loadModel(spider, "/usr/share/assimp/models/OBJ/spider.obj").error, "");
    prepareRendering(spider, unused);
    tour(spider, "spider", false);

    // Back to the square, whose texture now finds name 0 holding one of the
    // spider's, filtered as the square's will be.
    tour(square, "square-again", false);
}

TEST_F(GlTextureCache, TexelsRewrittenInPlaceAreUploadedAfterForget) {
    Scene square;
    initScene(square);
    FrameBuffer unused;
    prepareRendering(square, unused);
    expectSameFrame(square, ViewPose{}, "before");
    Texture& texture = *square.objects.at(0).colorTexture;
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x) texture.setRGB(x, y, {0.2f, 0.4f, static_cast<float>(x % 2), 1});
    textures.forget();
    expectSameFrame(square, ViewPose{}, "rewritten");
}

} // namespace

} // namespace rv

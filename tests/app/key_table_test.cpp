#include "app/key_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "app/notice.h"
#include "app/view_controls.h"
#include "app/viewer_options.h"
#include "app/window_text.h"

namespace rv {

namespace {

int fakeWidth(TextFont font, std::string_view text) {
    return (font == TextFont::helvetica18 ? 10 : font == TextFont::helvetica12 ? 7 : 6) * static_cast<int>(text.size());
}

TEST(KeyTable, NoKeyActsTwiceAndUpperCaseLettersNever) {
    std::map<char, int> uses;
    for (const KeyBinding& b : keyBindings())
        for (const char c : b.codes) ++uses[c];
    for (const auto& [code, n] : uses) {
        EXPECT_EQ(n, 1) << "key " << code;
        EXPECT_FALSE(code >= 'A' && code <= 'Z') << "letters are case-sensitive: " << code;
    }
}

// --help lists every key and mouse action, in its 78 columns.
TEST(KeyTable, HelpListsEveryActionWithinItsColumns) {
    const std::string& help = viewerUsageText();
    for (const KeyBinding& b : keyBindings()) EXPECT_NE(help.find("  " + std::string(b.names) + " "), std::string::npos) << b.names;
    for (const MouseBinding& m : mouseBindings()) EXPECT_NE(help.find("  " + std::string(m.gesture) + " "), std::string::npos) << m.gesture;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 78u) << line;
}

// The overlay's state is one line read from the state it names, after what the window shows.
TEST(KeyTable, OverlayStatesTheStateInOneLineBeforeTheKeys) {
    Scene scene;
    scene.useOpenGL = false;
    scene.mipmapping = false;
    ViewState view;
    view.present = Presentation::image;
    view.inspection = InspectionView::lod;
    view.background = Background::black;
    const WindowFacts facts{3, "AVX2", 640, 480, 12.345, {}};
    const OverlayText text = overlayLines(scene, view, facts);
    ASSERT_EQ(text.state.size(), 2u);
    EXPECT_EQ(text.state[0].key, "scene");
    EXPECT_EQ(text.state[0].text, "the built-in square");
    EXPECT_EQ(text.state[1].key, "state");
    const std::string& state = text.state[1].text;
    for (const char* item : {"software, ", "mip-mapping off", "clipping on", "lod view", "background black",
                             "3 threads", "one image", "AVX2", "640 x 480", "frame 12.3 ms"})
        EXPECT_NE(state.find(item), std::string::npos) << item << " in " << state;
    EXPECT_EQ(state.find("picture"), std::string::npos) << "the picture itself needs no word";
    view.display = Display::difference;
    EXPECT_EQ(overlayLines(scene, view, facts).state[1].text.rfind("difference of both, ", 0), 0u);
    // Lighting is the OpenGL path's, shown once a key switches it.
    const bool lightingKey = applyKey(scene, view, 'l').effect != InputEffect::none;
    EXPECT_EQ(state.find("GL lighting") != std::string::npos, lightingKey);
    // Every key and the mouse, one line each.
    EXPECT_EQ(text.keys.size(), keyBindings().size() + 1);
    EXPECT_EQ(text.keys.back().key, "mouse");
}

// 'm' switches the software path between its own shading and OpenGL's, says so, and the state line follows.
TEST(KeyTable, MSwitchesTheSoftwareShadingAndTheStateLineNamesIt) {
    Scene scene;
    ViewState view;
    const WindowFacts facts{1, "AVX2", 480, 480, 1, {}};
    EXPECT_NE(overlayLines(scene, view, facts).state[1].text.find("own shading"), std::string::npos);
    const KeyOutcome on = applyKey(scene, view, 'm');
    EXPECT_EQ(on.effect, InputEffect::redraw);
    EXPECT_TRUE(scene.matchOpenGL);
    EXPECT_NE(on.notice.find("as OpenGL"), std::string::npos) << on.notice;
    EXPECT_NE(overlayLines(scene, view, facts).state[1].text.find("shading as OpenGL"), std::string::npos);
    applyKey(scene, view, 'm');
    EXPECT_FALSE(scene.matchOpenGL);
}

// With a model the overlay names the file as given and what it holds.
TEST(KeyTable, OverlayNamesTheModelAndWhatItHolds) {
    Scene scene;
    SceneFacts shown;
    shown.file = "models/OBJ/spider.obj";
    shown.triangles = 1234567;
    shown.objects = 1;
    shown.texturesLoaded = 2;
    shown.texturesMissing = 1;
    shown.loadSeconds = 0.4249;
    const OverlayText text = overlayLines(scene, ViewState{}, WindowFacts{2, "SSE4", 480, 480, 3, shown});
    ASSERT_EQ(text.state.size(), 3u);
    EXPECT_EQ(text.state[0].key, "model");
    EXPECT_EQ(text.state[0].text, "models/OBJ/spider.obj");
    EXPECT_EQ(text.state[1].text, "1 234 567 triangles in 1 object, textures: 2 loaded, 1 missing; loaded in 0.42 s");
    shown.triangles = 12;
    shown.objects = 3;
    shown.texturesLoaded = shown.texturesMissing = 0;
    EXPECT_EQ(modelSummary(shown), "12 triangles in 3 objects, no textures; loaded in 0.42 s");
}

struct TitleCase {
    const char* file;
    const char* title;
};

// The title names the file without its folders; the square keeps the program's own name.
TEST(WindowTitle, NamesTheModelFileWithoutItsFolders) {
    const TitleCase cases[] = {
        {"", "Class Framework"},
        {"duck.dae", "Class Framework \u2014 duck.dae"},
        {"/usr/share/assimp/models/Collada/duck.dae", "Class Framework \u2014 duck.dae"},
        {"../models/my model.obj", "Class Framework \u2014 my model.obj"},
    };
    for (const TitleCase& c : cases) {
        SceneFacts facts;
        facts.file = c.file;
        EXPECT_EQ(windowTitle(facts), c.title) << c.file;
    }
}

// A notice's own timer ends it; an earlier notice's timer leaves a later one its full time.
TEST(Notice, OnlyItsOwnTimerEndsANotice) {
    Notice notice;
    EXPECT_FALSE(notice.visible());
    const int first = notice.show("mip-mapping off");
    const int second = notice.show("mip-mapping on");
    EXPECT_EQ(notice.text(), "mip-mapping on");
    EXPECT_FALSE(notice.expire(first));
    EXPECT_TRUE(notice.visible());
    EXPECT_TRUE(notice.expire(second));
    EXPECT_FALSE(notice.visible());
    EXPECT_FALSE(notice.expire(second)) << "nothing left to redraw for";
}

// The notice along the top, the state below it and the keys below that, all inside the window.
TEST(WindowText, NoticeOnTopThenTheStateThenTheKeys) {
    Scene scene;
    const OverlayText overlay = overlayLines(scene, ViewState{}, WindowFacts{2, "SSE4", 480, 480, 3, {}});
    const WindowText all = layoutWindowText("mip-mapping off", overlay, 480, 480, fakeWidth);
    ASSERT_TRUE(all.notice.shown() && all.state.shown() && all.keys.shown());
    EXPECT_EQ(all.notice.box.top(), 476);
    EXPECT_LT(all.state.box.top(), all.notice.box.y);
    EXPECT_LT(all.keys.box.top(), all.state.box.y);
    EXPECT_GE(all.keys.box.y, 0);
    EXPECT_FALSE(layoutWindowText("", {}, 480, 480, fakeWidth).notice.shown());
    const WindowText tiny = layoutWindowText("mip-mapping off", overlay, 3, 3, fakeWidth);
    EXPECT_FALSE(tiny.notice.shown() || tiny.state.shown() || tiny.keys.shown());
}

struct OverlaySize {
    int width, height;
};

// The keys take at most half the window's height in every window, with a model's
// long path above them: all of them from 480 x 480 up; where they need more,
// the last line says a larger window shows the rest instead of covering the picture.
TEST(WindowText, KeysTakeAtMostHalfTheWindow) {
    Scene scene;
    SceneFacts shown;
    shown.file = "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
    shown.triangles = 121496;
    shown.objects = 28;
    for (const OverlaySize size : {OverlaySize{480, 480}, OverlaySize{640, 360}, OverlaySize{300, 700},
                                   OverlaySize{1920, 1080}, OverlaySize{320, 240}}) {
        const OverlayText overlay =
            overlayLines(scene, ViewState{}, WindowFacts{2, "AVX3", size.width, size.height, 3, shown});
        const WindowText text = layoutWindowText("", overlay, size.width, size.height, fakeWidth);
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        ASSERT_TRUE(text.keys.shown()) << name;
        EXPECT_LE(text.keys.box.height, size.height / 2) << name;
        EXPECT_LT(text.keys.box.top(), text.state.box.y) << name;
        EXPECT_GE(text.keys.box.y, 0) << name;
        const bool cut = text.keys.texts.back().text.find("a larger window shows the rest") != std::string::npos;
        if (size.width >= 480 && size.height >= 480) {
            EXPECT_FALSE(cut) << name;
        }
    }
}

// The probe's panel stays inside the window and off its pixel, whichever corner the pixel is near.
TEST(WindowText, ProbePanelSitsBesideItsPixelInsideTheWindow) {
    const std::vector<PanelLine> lines{{"pixel", "12, 30"}, {"software", "object 0, polygon 5"}, {"OpenGL", "no fragment"}};
    struct Case {
        const char* where;
        int x, y;
        bool right, above;
    };
    for (const Case& c : {Case{"bottom left", 10, 10, true, true}, Case{"top right", 470, 470, false, false},
                          Case{"top left", 10, 470, true, false}, Case{"bottom right", 470, 10, false, true}}) {
        const TextPanel panel = layoutProbePanel(lines, c.x, c.y, 480, 480, fakeWidth);
        ASSERT_TRUE(panel.shown()) << c.where;
        const PanelBox& b = panel.box;
        EXPECT_GE(b.x, 0) << c.where;
        EXPECT_GE(b.y, 0) << c.where;
        EXPECT_LE(b.right(), 480) << c.where;
        EXPECT_LE(b.top(), 480) << c.where;
        EXPECT_EQ(b.x > c.x, c.right) << c.where;
        EXPECT_EQ(b.y > c.y, c.above) << c.where;
        EXPECT_FALSE(c.x >= b.x && c.x < b.right() && c.y >= b.y && c.y < b.top()) << c.where << ": covers its pixel";
        for (const PanelText& t : panel.texts) {
            EXPECT_GE(t.x, b.x) << c.where << ": " << t.text;
            EXPECT_LT(t.y, b.top()) << c.where << ": " << t.text;
            EXPECT_GT(t.y, b.y) << c.where << ": " << t.text;
        }
    }
    EXPECT_FALSE(layoutProbePanel(lines, 1, 1, 4, 4, fakeWidth).shown()) << "no room at all";
}

} // namespace

} // namespace rv

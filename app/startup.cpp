#include "app/startup.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/frame_loop.h"
#include "app/input_callbacks.h"
#include "app/viewer.h"
#include "app/window_text.h"
#include "view/shown_scene.h"
#include "view/software_path.h"

namespace rv {

namespace {

// GLUT reports a missing display with its own raw message and exit status 1;
// asking X first lets us say what to do and exit 2 like any other start-up fault.
bool displayOpens(const std::vector<std::string>& glutArguments) {
    const char* name = nullptr;
    for (size_t i = 1; i + 1 < glutArguments.size(); ++i)
        if (glutArguments[i] == "-display") name = glutArguments[i + 1].c_str();
    ::Display* display = XOpenDisplay(name);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

// The window's name in UTF-8 for the title bar: GLUT sets it as Latin-1 text,
// where the dash and any non-ASCII file name would show as stray characters.
void setWindowTitle(const std::string& title) {
    ::Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (!display || !window) return;
    char* name = const_cast<char*>(title.c_str());
    // WM_NAME for older window managers (as compound text where Latin-1 cannot hold it), and the
    // UTF-8 name that current ones prefer.
    Xutf8SetWMProperties(display, window, name, name, nullptr, 0, nullptr, nullptr, nullptr);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(display, window, XInternAtom(display, property, False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XFlush(display);
}

} // namespace

std::string startViewer(int& argc, char** argv, const ViewerOptions& options) {
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(480, 480);
    glutInit(&argc, argv);
    if (argc > 1) return std::string("unexpected argument '") + argv[1] + "'";
    glutCreateWindow("Class Framework");
    if (!viewer.facts.file.empty()) setWindowTitle(windowTitle(viewer.facts));
    glutDisplayFunc(displayFrame);
    glutReshapeFunc(reshapeWindow);
    glutKeyboardFunc(keyPressed);
    glutSpecialFunc(specialKeyPressed);
    glutMouseFunc(mouseButton);
    glutMotionFunc(mouseMotion);
    glutIdleFunc(idleRedraw);
    viewer.scene.simd = options.common.simd;
    capSimdTargets(options.common);
    prepareRendering(viewer.scene, viewer.frame);
    viewer.software.emplace(options.common.threads, options.present);
    viewer.view.present = options.present;
    viewer.view.background = options.common.background;
    viewer.view.pose = startPose(viewer.facts.modelRadius);
    viewer.shotsDirectory = options.shotsDirectory;
    if (!options.common.model.empty())
        viewer.modelPath = std::filesystem::absolute(options.common.model).lexically_normal().string();
    viewer.importLimits = options.common.import;
    viewer.maxMemoryBytes = options.common.maxMemoryBytes;
    return {};
}

int viewerMain(int argc, char** argv) {
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "rasterview: %s\nTry 'rasterview --help' for the options.\n", why.c_str());
        return 2;
    };
    ViewerCommandLine commandLine = parseViewerCommandLine({argv, argv + argc});
    switch (commandLine.action) {
    case ReadArguments::Action::help: std::fwrite(viewerUsageText().data(), 1, viewerUsageText().size(), stdout); return 0;
    case ReadArguments::Action::reject: return fail(commandLine.error);
    case ReadArguments::Action::run: break;
    }
    // Before any window: a file that cannot be shown ends the run with its one line,
    // like any other bad argument, whether or not there is a display.
    std::vector<std::string> warnings;
    // The window starts at 480 x 480 but may be resized to fill a screen: its frames are counted at 4K.
    constexpr std::uint64_t largestWindow = 3840 * 2160;
    const std::string sceneError = buildShownScene(viewer.scene, commandLine.options.common, largestWindow, warnings,
                                                   &viewer.facts, "rasterview", &viewer.model);
    if (!reportSceneLoad("rasterview", sceneError, warnings)) return 2;
    viewer.fileUp = viewer.model.up;
    viewer.modelUp = commandLine.options.common.up.value_or(viewer.fileUp);
    if (!displayOpens(commandLine.glutArguments)) {
        std::fputs("rasterview: no X display (DISPLAY is unset or cannot be opened); run it on a desktop or under "
                   "xvfb-run\n",
                   stderr);
        return 2;
    }
    std::vector<char*> glutArgv;
    for (std::string& a : commandLine.glutArguments) glutArgv.push_back(a.data());
    glutArgv.push_back(nullptr);
    int glutArgc = static_cast<int>(commandLine.glutArguments.size());
    if (const std::string why = startViewer(glutArgc, glutArgv.data(), commandLine.options); !why.empty())
        return fail(why);
    glutMainLoop();
    return 0;
}

} // namespace rv

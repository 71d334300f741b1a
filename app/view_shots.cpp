#include "app/view_shots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "picture/png_file.h"

namespace rv {

namespace {

// Shortest text that parses back to the same float: a saved view must not drift by one ulp.
std::string exact(float v) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : "0";
}

std::string suffixed(const std::string& prefix, const char* what) { return prefix + "-" + what + ".png"; }

// Pasted into a shell, a path with a space or a '$' would name another file.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789_-./+,:=@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string rastershotCommand(const ShotView& s, const std::string& outPrefix) {
    std::string command = "rastershot --renderer both --size " + std::to_string(s.width) + "x" +
                          std::to_string(s.height) + " --spin " + exact(s.pose.spin) + " --tilt " +
                          exact(s.pose.tilt) + " --zoom " + exact(s.pose.zoom) + " --pan " +
                          exact(s.pose.panX) + "," + exact(s.pose.panY);
    if (!s.model.empty()) {
        command += " --model " + shellWord(s.model);
        const ImportLimits defaults;
        // A model that needed more than the default caps needs them again.
        if (s.import.memoryBytes != defaults.memoryBytes)
            command += " --import-memory " + std::to_string(s.import.memoryBytes >> 20);
        if (s.import.seconds != defaults.seconds) command += " --import-time " + exact(static_cast<float>(s.import.seconds));
        // A value starting with '-' must follow its flag after '='.
        if (s.up != s.fileUp) command += " --up=" + std::string(upAxisName(s.up));
        // A ceiling raised for a large model must be raised again; at the window's size rastershot needs no more.
        if (s.maxMemoryBytes != 0 && s.maxMemoryBytes != defaultMemoryCeiling())
            command += " --max-memory " + std::to_string(s.maxMemoryBytes >> 20);
    }
    // Lighting starts on for a model and off for the square; only a change is spelled out.
    if (s.lighting != !s.model.empty()) command += s.lighting ? " --gl-lighting on" : " --gl-lighting off";
    if (s.background != Background::white) command += " --background " + std::string(backgroundName(s.background));
    if (!s.mipmapping) command += " --no-mipmap";
    if (!s.clipping) command += " --no-clip";
    if (s.matchOpenGL) command += " --match-opengl";
    return command + " --out " + shellWord(outPrefix);
}

std::optional<std::string> claimShotPrefix(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the directory '" + dir.string() + "': " + ec.message();
        return std::nullopt;
    }
    for (int n = 1; n < 1000000; ++n) {
        const std::string prefix = (dir / ("view-" + std::to_string(n))).string();
        if (std::filesystem::exists(suffixed(prefix, "opengl"), ec) ||
            std::filesystem::exists(suffixed(prefix, "diff"), ec))
            continue;
        // O_EXCL makes the claim atomic: an existing file (ours or anybody's) moves us on.
        const int fd = ::open(suffixed(prefix, "software").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return prefix;
        }
        if (errno != EEXIST) {
            error = "cannot write into '" + dir.string() + "': " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "no free file name left in '" + dir.string() + "'";
    return std::nullopt;
}

SaveReport saveView(const std::filesystem::path& dir, const ShotView& shot,
                    const std::function<ViewPictures()>& draw) {
    auto failed = [](const std::string& why) {
        const std::string notice = "cannot save the view: " + why;
        return SaveReport{"rasterview: " + notice, notice};
    };
    std::string error;
    const std::optional<std::string> prefix = claimShotPrefix(dir, error);
    if (!prefix) return failed(error);
    const ViewPictures pictures = draw();
    const std::string files[] = {suffixed(*prefix, "software"), suffixed(*prefix, "opengl"), suffixed(*prefix, "diff")};
    const RgbImage8* images[] = {&pictures.software.picture, &pictures.opengl.picture, &pictures.difference};
    for (int i = 0; i < 3; ++i)
        if (!writePng(files[i], *images[i], &error)) {
            // A half-written set would pass for a saved view, and its number is ours to give back.
            std::error_code ignored;
            for (const std::string& file : files) std::filesystem::remove(file, ignored);
            return failed(error);
        }
    const std::string saved = "saved " + files[0] + ", " + files[1] + " and " + files[2];
    return {"rasterview: " + saved + "; to draw them again: " + rastershotCommand(shot, *prefix), saved};
}

} // namespace rv

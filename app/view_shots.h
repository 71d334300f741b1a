#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "model/child_import.h"
#include "model/memory_estimate.h"
#include "view/background.h"
#include "inspection/view_pictures.h"
#include "view/view_pose.h"

namespace rv {

// What decides the pictures of one view: saving it must say all of it, so that
// the printed command gives the same pixels.
struct ShotView {
    ViewPose pose;
    int width = 480;
    int height = 480;
    bool mipmapping = true;
    bool clipping = true;
    // The OpenGL path's.
    bool lighting = false;
    // The model shown, as a path that works from any folder; empty for the built-in square.
    std::string model;
    ImportLimits import;
    // The model's axis shown up, and the one the file gives, which needs no flag.
    UpAxis up = UpAxis::y;
    UpAxis fileUp = UpAxis::y;
    // The ceiling --max-memory set; 0 for the program's default.
    std::uint64_t maxMemoryBytes = 0;
    Background background = Background::white;
    // The software path's "as OpenGL" shading.
    bool matchOpenGL = false;
};

// The rastershot command that draws exactly this view with both renderers into
// PREFIX-software.png, PREFIX-opengl.png and PREFIX-diff.png. Every number is
// written in the shortest form that reads back to the same float; a prefix
// that a shell would split or expand is quoted.
std::string rastershotCommand(const ShotView& shot, const std::string& outPrefix);

// Picks the first free numbered prefix DIR/view-N (N from 1) whose three files
// do not exist yet, creating DIR when missing, and claims it by creating its
// software file, so two savers never share a number and no earlier file is
// ever overwritten. Nothing, with the reason in `error`, when DIR cannot be
// written.
std::optional<std::string> claimShotPrefix(const std::filesystem::path& dir, std::string& error);

// What saving a view says: the line for standard error, with the three paths
// and the rastershot command that writes the same files again, or why nothing
// was saved; and the window's shorter notice of the same.
struct SaveReport {
    std::string line;
    std::string notice;
};

// Saves one view into `dir`: claims a numbered prefix, then draws the
// pictures with `draw` and writes them under rastershot's names. When nothing
// is saved, no file of the prefix is left behind.
SaveReport saveView(const std::filesystem::path& dir, const ShotView& shot,
                     const std::function<ViewPictures()>& draw);

} // namespace rv

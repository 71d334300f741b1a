#pragma once

#include <optional>
#include <string_view>

#include "math/color.h"

namespace rv {

// What both renderers clear to. White by default; a white or pale model reads
// better on grey or black, a dark one on white.
enum class Background { white, grey, black };

// 128/255 exactly: both renderers turn it into the same byte, where 0.5 lies on
// a rounding tie that OpenGL's clear and our window rule may break differently.
constexpr float greyLevel = 128.0f / 255.0f;

inline Color backgroundColor(Background b) {
    switch (b) {
    case Background::grey: return {greyLevel, greyLevel, greyLevel, 1};
    case Background::black: return {0, 0, 0, 1};
    case Background::white: break;
    }
    return {1, 1, 1, 1};
}

inline std::string_view backgroundName(Background b) {
    switch (b) {
    case Background::grey: return "grey";
    case Background::black: return "black";
    case Background::white: break;
    }
    return "white";
}

// white -> grey -> black -> white, as the key b steps.
inline Background nextBackground(Background b) {
    switch (b) {
    case Background::white: return Background::grey;
    case Background::grey: return Background::black;
    case Background::black: break;
    }
    return Background::white;
}

inline std::optional<Background> backgroundNamed(std::string_view name) {
    for (const Background b : {Background::white, Background::grey, Background::black})
        if (backgroundName(b) == name) return b;
    return std::nullopt;
}

// Text drawn straight on the background (OpenGL's caption) is black on white and grey, white on black.
inline bool darkBackground(Background b) { return b == Background::black; }

// The colour that caption leaves current, in which the OpenGL path draws an unlit, untextured object.
inline Color captionColor(Background b) { return darkBackground(b) ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1}; }

} // namespace rv

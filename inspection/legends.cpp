/*
 * Builds the captions as lists of LegendItem, each with an optional swatch, a full text and a
 * brief text. Items made by extra have no brief text and set the fourth field to true.
 * differenceLegend gives each class of pixel a count and a swatch in the difference picture's
 * colours. inspectionLegend gives the view's name, what its colours mean and the key to the next
 * view.
 */
#include "inspection/legends.h"

#include <string>

namespace rv {

namespace {

// Copies a three-byte colour from the difference picture's palette into an Rgb8 for a swatch.
Rgb8 rgb(const std::uint8_t (&c)[3]) { return {c[0], c[1], c[2]}; }

LegendItem words(std::string full, std::string brief) { return {std::nullopt, std::move(full), std::move(brief)}; }
LegendItem extra(std::string words) { return {std::nullopt, std::move(words), "", true}; }

} // namespace

std::vector<LegendItem> differenceLegend(const DifferenceCounts& c, bool matchOpenGL) {
    // The differing count is both minus equal: of 1000 pixels both renderers drew, 940 alike
    // leaves 60 that differ.
    const std::string equal = std::to_string(c.equal), differing = std::to_string(c.both - c.equal);
    const std::string software = std::to_string(c.softwareOnly), opengl = std::to_string(c.openglOnly);
    std::vector<LegendItem> items;
    if (matchOpenGL) {
        // Not an extra: in a narrow window a reader still has to know that the
        // differences left are the rasterizers', not the shadings'.
        items.push_back(extra("difference,"));
        items.push_back(words("software as OpenGL:", "sw as GL:"));
    } else {
        items.push_back(extra("difference:"));
    }
    // The differ swatch runs from the smallest to the largest colour of the ramp; every other
    // swatch repeats one colour at both ends.
    std::vector<LegendItem> counted{
        {Swatch{rgb(difference::equal), rgb(difference::equal)}, equal + " equal", equal + " eq"},
        {Swatch{rgb(difference::smallest), rgb(difference::largest)}, differing + " differ", differing + " diff"},
        {Swatch{rgb(difference::softwareOnly), rgb(difference::softwareOnly)}, software + " software only",
         software + " sw"},
        {Swatch{rgb(difference::openglOnly), rgb(difference::openglOnly)}, opengl + " OpenGL only", opengl + " GL"},
        extra("(d: back)"),
    };
    items.insert(items.end(), counted.begin(), counted.end());
    return items;
}

std::vector<LegendItem> inspectionLegend(InspectionView view) {
    std::vector<LegendItem> items;
    auto add = [&](std::initializer_list<const char*> list) {
        for (const char* w : list) items.push_back(words(w, w));
    };
    switch (view) {
    // The picture view returns before the next-view key is added, so it has no caption at all.
    case InspectionView::picture: return {};
    case InspectionView::depth: add({"depth:", "dark near,", "light far"}); break;
    case InspectionView::lod: add({"lod:", "blue 0,", "green 2,", "yellow 4,", "red 6,", "grey off"}); break;
    case InspectionView::normal: add({"normal:", "rgb = xyz * 0.5 + 0.5"}); break;
    case InspectionView::texcoord: add({"texcoord:", "red s,", "green t", "(fractions)"}); break;
    case InspectionView::spans: add({"spans:", "colours alternate", "per span"}); break;
    }
    // Every false-colour view ends with the key that steps to the next view.
    items.push_back(words("(v: next view)", "(v: next)"));
    return items;
}

} // namespace rv

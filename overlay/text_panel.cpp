/*
 * Lays out overlay text without drawing it, measuring only through the caller's MeasureText.
 * layoutCaption tries caption styles from the largest font and fullest wording downward, flowing
 * items into lines. It takes the first style that puts every shown item on one line; otherwise it
 * spreads brief words in the smallest font over as many lines as fit. layoutLines tries its two
 * fonts, wraps each text beside or below a key column, and returns the first layout whose rows fit
 * the area. Both set baselines downward from the panel's top, one lineAdvance apart.
 */
#include "overlay/text_panel.h"

#include <algorithm>

namespace rv {

namespace {

// From the window's edge to the panel, and from the panel's edge to its text.
constexpr int margin = 4;
constexpr int padding = 5;
// Between the key column and the text of a panel line.
constexpr int columnGap = 12;
// Between an item and the swatch of the next; around a swatch.
constexpr int swatchGap = 10;
constexpr int swatchTextGap = 4;

// How much a caption says: everything, its items without the extras, or their brief words.
enum class Wording { full, plain, brief };
// A font and a wording tried together as one step of layoutCaption.
struct CaptionStyle {
    TextFont font;
    Wording wording;
};
// Full words in a smaller font read better than brief ones in a larger: "180 software only" over "180 sw".
constexpr CaptionStyle captionStyles[] = {
    {TextFont::helvetica18, Wording::full},  {TextFont::helvetica18, Wording::plain},
    {TextFont::helvetica12, Wording::full},  {TextFont::helvetica12, Wording::plain},
    {TextFont::helvetica12, Wording::brief}, {TextFont::helvetica10, Wording::plain},
    {TextFont::helvetica10, Wording::brief}};
// Larger first. The last entry is the one that truncates with a notice instead of moving on.
constexpr TextFont panelFonts[] = {TextFont::helvetica12, TextFont::helvetica10};

// For helvetica12: 16 - 4 - 2 = 10 pixels.
int swatchHeight(TextFont font) { return lineAdvance(font) - fontDescent(font) - 2; }
// A flat colour is a square and a ramp twice as wide, each plus 2. For helvetica12 that gives 12
// and 22 pixels.
int swatchWidth(const Swatch& s, TextFont font) { return (s.from == s.to ? 1 : 2) * swatchHeight(font) + 2; }

// Plain and brief give an extra item empty text, which itemWidth turns into width 0 and flow then
// skips. The static empty string gives a reference that outlives the call.
const std::string& wording(const LegendItem& item, Wording w) {
    static const std::string none;
    if (w == Wording::full) return item.full;
    if (item.extra) return none;
    return w == Wording::brief ? item.brief : item.full;
}

// An item's width on a line; 0 when the wording leaves it out.
int itemWidth(const LegendItem& item, Wording words, TextFont font, const MeasureText& measure) {
    const std::string& text = wording(item, words);
    if (text.empty()) return 0;
    int w = measure(font, text);
    if (item.swatch) w += swatchWidth(*item.swatch, font) + swatchTextGap;
    return w;
}

// The space before an item that follows another on the same line.
int gapBefore(const LegendItem& item, TextFont font, const MeasureText& measure) {
    // A swatch item is set apart by swatchGap, a text-only item by one space in the font.
    return item.swatch ? swatchGap : measure(font, " ");
}

// Indices into the caption's items in input order, and the line's width with the gaps between
// them.
struct CaptionLine {
    std::vector<size_t> items;
    int width = 0;
};

// Items flowed into lines no wider than `room`; items wider than `room` alone are left out.
std::vector<CaptionLine> flow(std::span<const LegendItem> items, Wording words, TextFont font, int room,
                              const MeasureText& measure) {
    std::vector<CaptionLine> lines;
    for (size_t i = 0; i < items.size(); ++i) {
        const int w = itemWidth(items[i], words, font, measure);
        // An item the wording hides, or one wider than the whole room, is skipped rather than cut.
        if (w == 0 || w > room) continue;
        if (!lines.empty()) {
            CaptionLine& last = lines.back();
            // With a last width of 100, a gap of 10 and w of 50, joined is 160. In a room of 150
            // the item starts a new line.
            const int joined = last.width + gapBefore(items[i], font, measure) + w;
            if (joined <= room) {
                last.items.push_back(i);
                last.width = joined;
                continue;
            }
        }
        lines.push_back({{i}, w});
    }
    return lines;
}

TextPanel placeCaption(std::span<const LegendItem> items, const std::vector<CaptionLine>& lines, Wording words,
                       TextFont font, const MeasureText& measure) {
    TextPanel panel;
    panel.font = font;
    // No lines leaves the default box, so shown() is false and nothing is drawn.
    if (lines.empty()) return panel;
    int widest = 0;
    for (const CaptionLine& line : lines) widest = std::max(widest, line.width);
    const int advance = lineAdvance(font);
    // Two lines of helvetica10 give a height of 2 * 13 + 2 * 5 = 36.
    panel.box = {margin, margin, widest + 2 * padding, static_cast<int>(lines.size()) * advance + 2 * padding};
    // The first line at the top, as a person reads.
    int baseline = panel.box.top() - padding - advance + fontDescent(font);
    // The baseline sits one advance below the top padding, raised by the descent. A box at y 4,
    // height 36, gives 40 - 5 - 13 + 3 = 25.
    for (const CaptionLine& line : lines) {
        int x = margin + padding;
        for (size_t k = 0; k < line.items.size(); ++k) {
            const LegendItem& item = items[line.items[k]];
            if (k > 0) x += gapBefore(item, font, measure);
            if (item.swatch) {
                const int w = swatchWidth(*item.swatch, font);
                // The swatch's bottom sits on the baseline.
                panel.swatches.push_back({x, baseline, w, swatchHeight(font), *item.swatch});
                x += w + swatchTextGap;
            }
            panel.texts.push_back({x, baseline, wording(item, words)});
            // The gap to the next item is added at the top of the next pass.
            x += measure(font, wording(item, words));
        }
        baseline -= advance;
    }
    return panel;
}

// `text` cut into pieces no wider than `room`: at spaces, and inside a word only where one word is wider.
std::vector<std::string> wrap(const std::string& text, int room, TextFont font, const MeasureText& measure) {
    std::vector<std::string> out;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        // Splits at single spaces, so two spaces in a row produce an empty word.
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        // Skips the space. After the last word, at becomes size + 1, which ends the loop.
        at = end + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (measure(font, joined) <= room) {
            line = joined;
            continue;
        }
        // The line that the word would overflow is finished first.
        if (!line.empty()) out.push_back(line);
        line.clear();
        while (measure(font, word) > room && word.size() > 1) {
            // Shrinks the prefix from one short of the whole word until it fits or is one
            // character. Each piece is therefore non-empty and the loop ends.
            size_t n = word.size() - 1;
            while (n > 1 && measure(font, word.substr(0, n)) > room) --n;
            out.push_back(word.substr(0, n));
            word.erase(0, n);
        }
        // The remainder, which fits or is a single character, starts the next line.
        line = word;
    }
    // Empty text still yields one empty piece, so every panel line takes at least one row.
    if (!line.empty() || out.empty()) out.push_back(line);
    return out;
}

// One output row: a key for the key column, text beside it, or either alone.
struct WrappedLine {
    std::string key;
    std::string text;
};

} // namespace

// Fixed pixel metrics per font. The value after the switch covers only values outside the enum.
int lineAdvance(TextFont font) {
    switch (font) {
    case TextFont::helvetica18: return 22;
    case TextFont::helvetica12: return 16;
    case TextFont::helvetica10: return 13;
    }
    return 16;
}

int fontDescent(TextFont font) {
    switch (font) {
    case TextFont::helvetica18: return 5;
    case TextFont::helvetica12: return 4;
    case TextFont::helvetica10: return 3;
    }
    return 4;
}

TextPanel layoutCaption(std::span<const LegendItem> items, int width, int height, const MeasureText& measure) {
    // A 200-pixel-wide window gives 200 - 8 - 10 = 182 pixels of room.
    const int room = width - 2 * margin - 2 * padding;
    const int roomRows = height - 2 * margin - 2 * padding;
    // A window too small for margins and padding gets an empty panel.
    if (room <= 0 || roomRows <= 0) return {};
    for (const auto [font, words] : captionStyles) {
        // Skips any font whose single line is taller than the room.
        if (lineAdvance(font) > roomRows) continue;
        const std::vector<CaptionLine> lines = flow(items, words, font, room, measure);
        size_t wanted = 0;
        // Counts the items this wording shows, so extras count zero under plain and brief.
        for (const LegendItem& item : items) wanted += !wording(item, words).empty();
        // flow drops over-wide items, so a shorter line than wanted rejects this style.
        if (lines.size() == 1 && lines[0].items.size() == wanted) return placeCaption(items, lines, words, font, measure);
    }
    const TextFont smallest = TextFont::helvetica10;
    std::vector<CaptionLine> lines = flow(items, Wording::brief, smallest, room, measure);
    // Keeps only the lines that fit. For example, 30 rows of room / 13 gives 2 lines.
    lines.resize(std::min(lines.size(), static_cast<size_t>(std::max(0, roomRows / lineAdvance(smallest)))));
    return placeCaption(items, lines, Wording::brief, smallest, measure);
}

TextPanel layoutLines(std::span<const PanelLine> lines, PanelBox area, const MeasureText& measure) {
    const int roomRows = area.height - 2 * padding;
    for (size_t f = 0; f < std::size(panelFonts); ++f) {
        const TextFont font = panelFonts[f];
        const bool last = f + 1 == std::size(panelFonts);
        // The widest key plus columnGap, or zero when no line has a key.
        int keyColumn = 0;
        for (const PanelLine& line : lines)
            if (!line.key.empty()) keyColumn = std::max(keyColumn, measure(font, line.key) + columnGap);
        // A key column that leaves the text too little room goes on lines of its own.
        const int room = area.width - 2 * padding;
        // With a room of 200 and a key column of 120, 80 < 100, so keys go above.
        const bool keysAbove = room - keyColumn < room / 2;
        const int textRoom = keysAbove ? room : room - keyColumn;
        // With no room in this font, the next font is tried; at the last font, an empty panel is
        // returned.
        if (textRoom <= 0 || roomRows < lineAdvance(font)) {
            if (last) return {};
            continue;
        }
        std::vector<WrappedLine> wrapped;
        for (const PanelLine& line : lines) {
            // A key above gets a row of its own, and its text then uses the full width.
            if (keysAbove && !line.key.empty()) wrapped.push_back({line.key, ""});
            const std::vector<std::string> pieces = wrap(line.text, textRoom, font, measure);
            for (size_t i = 0; i < pieces.size(); ++i)
                wrapped.push_back({i == 0 && !keysAbove ? line.key : "", pieces[i]});
        }
        // At least 1 here, since roomRows was checked against the advance, so back() below has a
        // row.
        const size_t fitting = static_cast<size_t>(roomRows / lineAdvance(font));
        if (wrapped.size() > fitting) {
            if (!last) continue;
            wrapped.resize(fitting);
            // The notice replaces the last fitting row; only its first wrapped piece is kept.
            wrapped.back() = {"", "... (a larger window shows the rest)"};
            wrapped.back().text = wrap(wrapped.back().text, textRoom, font, measure).front();
        }
        TextPanel panel;
        panel.font = font;
        int widest = 0;
        const int textX = keysAbove ? 0 : keyColumn;
        for (const WrappedLine& line : wrapped) {
            if (!line.key.empty()) widest = std::max(widest, measure(font, line.key));
            if (!line.text.empty()) widest = std::max(widest, textX + measure(font, line.text));
        }
        // Only where a single character is wider than the room.
        if (widest > room) {
            // As with lack of room, the last font gives up with an empty panel.
            if (last) return {};
            continue;
        }
        const int advance = lineAdvance(font);
        const int panelHeight = static_cast<int>(wrapped.size()) * advance + 2 * padding;
        // The panel hangs down from the area's top-left corner and is only as wide as its content.
        panel.box = {area.x, area.top() - panelHeight, widest + 2 * padding, panelHeight};
        int baseline = panel.box.top() - padding - advance + fontDescent(font);
        for (const WrappedLine& line : wrapped) {
            // Keys start at the left padding, and texts start textX further right.
            if (!line.key.empty()) panel.texts.push_back({area.x + padding, baseline, line.key});
            if (!line.text.empty()) panel.texts.push_back({area.x + padding + textX, baseline, line.text});
            baseline -= advance;
        }
        return panel;
    }
    return {};
}

} // namespace rv

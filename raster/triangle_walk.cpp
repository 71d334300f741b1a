#include "raster/triangle_walk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>

#include "raster/span.h"

namespace rv {

namespace {

// The edges crossing the current row in x order: at most three.
struct ActiveSides {
    Edge* edge[3];
    size_t count = 0;

    // sortByX's bubble sort unrolled for two and three: the same compares and
    // swaps (so NaN columns end up where it leaves them), on columns read once.
    void sortByX() {
        if (count == 2) {
            if (edge[1]->x < edge[0]->x) std::swap(edge[0], edge[1]);
            return;
        }
        if (count != 3) return;
        float x[3] = {edge[0]->x, edge[1]->x, edge[2]->x};
        const auto order = [&](int i) {
            if (!(x[i + 1] < x[i])) return false;
            std::swap(x[i], x[i + 1]);
            std::swap(edge[i], edge[i + 1]);
            return true;
        };
        bool swapped = true;
        while (swapped) {
            swapped = order(0);
            swapped = order(1) || swapped;
        }
    }
    void dropJoinedEnds(int row) { count = rv::dropJoinedEnds(edge, count, row); }
    // dropJoinedEnds(row) for three sides in x order of which only `joining`
    // starts on `row`, and it does not end there: a side beside it goes if it
    // ends there, and once it has gone, so does the one beyond it if that ends
    // there too. Kept out of line: inlined in the walk, it cost the walks of
    // triangles without a middle corner (a grid's halves of squares) a few
    // instructions each in the spans' register use.
    [[gnu::noinline]] void dropBesideJoining(Edge* joining, int row) {
        Edge** const e = edge;
        if (e[1] == joining) {
            size_t kept = 0;
            if (e[0]->yEnd != row) ++kept;
            e[kept++] = joining;
            if (e[2]->yEnd != row) e[kept++] = e[2];
            count = kept;
        } else if (e[1]->yEnd == row) {
            const bool atLeft = e[0] == joining;
            Edge* const far = atLeft ? e[2] : e[0];
            if (far->yEnd == row) {
                e[0] = joining;
                count = 1;
            } else {
                e[0] = atLeft ? joining : far;
                e[1] = atLeft ? far : joining;
                count = 2;
            }
        }
    }
};

// The walk itself: rows from the triangle's first (or the resume's) up to
// `end`, calling row(r, edges, count, ordinary) with the active sides in x order
// once row r's steps, joins and dropped ends are done, for every r >= from;
// `ordinary` where every x a side takes on a row lies well within the columns
// spanColumns converts without a look at either end (see below).
// With `carry`, the active sides after the last row walked are appended there.
// With `spansOnly`, row() only draws the spans between the sides, and a first row whose two sides share
// their x, which has none, may go without its call.
// Always inlined: scanTriangle, left calling it, paid a second entry and exit for every triangle.
template <bool spansOnly, class Row>
[[gnu::always_inline]] inline bool walkTriangle(const Outline& outline, int end, int from, const ScanResume* resume,
                                                const Row& row, std::vector<Edge>* carry = nullptr) {
    if (resume && resume->active.size() > 3) return false;
    if (from >= end) return true;

    // As the general walk starts: a resume's edges first and already active, then
    // the sides that reach the rows walked, in the outline's order.
    Edge edges[3];
    int edgeCount = 0;
    ActiveSides active;
    if (resume)
        for (const Edge& e : resume->active) {
            edges[edgeCount] = e;
            active.edge[active.count++] = &edges[edgeCount++];
        }
    int firstRow = resume ? resume->row : end, lastRow = -1;
    for (const Edge* e = edges; e != edges + edgeCount; ++e) lastRow = std::max(lastRow, e->yEnd);
    // Each corner's row once: a side's rows are two of them, where finding them side by side rounded every
    // corner twice.
    const VertexRef corner[3] = {outline.vertex(0), outline.vertex(1), outline.vertex(2)};
    const int cornerRow[3] = {edge_rows::rowOf(corner[0].y), edge_rows::rowOf(corner[1].y),
                              edge_rows::rowOf(corner[2].y)};
    // Corners within 2^20 of column and row 0 keep every x a side takes on a row the walk draws below 2^21,
    // far inside spanColumns' ordinary |x| < 2^30 and never NaN, so that each row's span converts its ends
    // without testing them: two tests a row fewer. Such a side is drawn only on rows from its start to its
    // end, k <= dy rows up, where its exact x, lower.x + k (upper.x - lower.x) / dy, lies between the
    // corners; the increment's two roundings add at most 2^22 u = 1/4 over those rows, the jump onto row -1
    // (its row count exact below 2^24) about as much, and each of at most 2^21 + 1 additions of values below
    // 2^22 at most 1/4, 2^19 in all. A resume's sides are this triangle's, stepped the same way.
    // Tested together, in few instructions for every triangle: the sum of the |x| bounds each (and is NaN
    // where one is), and the rows shifted by 2^20 lie in [0, 2^21) where no bit from 21 up is set in any.
    constexpr unsigned ordinaryRows = 1u << 20;
    const bool ordinary =
        (__builtin_fabsf(corner[0].x) + __builtin_fabsf(corner[1].x) + __builtin_fabsf(corner[2].x) <= 0x1p20f) &
        (((static_cast<unsigned>(cornerRow[0]) + ordinaryRows) | (static_cast<unsigned>(cornerRow[1]) + ordinaryRows) |
          (static_cast<unsigned>(cornerRow[2]) + ordinaryRows)) < 2 * ordinaryRows);
    Edge* waiting[3];
    int waitingCount = 0;
    // The side from corner k to corner `to`, sides taken in the outline's order: false where the walk
    // cannot take it (a fourth side).
    // Its corners are passed as values, not as indices into `corner`: as indices the fast way below
    // looked them up in memory again.
    const auto addSide = [&](const VertexRef from, const VertexRef to, int fromRow, int toRow)
                             __attribute__((always_inline)) {
        // edgeRows(from, to): ordered by y, on equal y `to` first. Ordered once, for the rows and the edge's
        // set-up alike: which way a side runs is as good as random on a model, and the set-up's own branch
        // on it was mispredicted a second time.
        const bool rising = to.y > from.y;
        const VertexRef lower = rising ? from : to, upper = rising ? to : from;
        const EdgeRows sideRows{rising ? fromRow : toRow, rising ? toRow : fromRow};
        if (sideRows.yStart == sideRows.yEnd || sideRows.yStart >= end) return true;
        if (resume && sideRows.yStart < resume->row) return true;
        if (edgeCount == 3) return false;
        // Set up where it stays: one built aside and copied over was read back before its stores had landed.
        Edge& e = *std::construct_at(&edges[edgeCount++], lower, upper, outline.slots, sideRows, Edge::EndsInOrder{});
        // Its rows from those in hand, not read back from the edge: found again through its place, they
        // cost a few instructions each, and the larger end became a branch.
        lastRow = std::max(lastRow, sideRows.yEnd);
        if (!resume && sideRows.yStart < 0) {
            // To row -1: the first advance supplies the step onto row 0.
            e.stepBy(static_cast<float>(-1 - sideRows.yStart));
            active.edge[active.count++] = &e;
            active.sortByX();
            firstRow = 0;
        } else {
            waiting[waitingCount++] = &e;
            firstRow = std::min(firstRow, sideRows.yStart);
        }
        return true;
    };
    // Linked as the scene links a triangle's corners (each to the one before) and without a NaN y, which a
    // side with a NaN end is never drawn for: the sides' corners are then known here, not looked up and
    // tested side by side, some thirty instructions of every triangle. The sum is NaN where a y is (or
    // where infinities meet, which the general way takes as well).
    const int* const links = outline.links;
    if (links[0] == 2 && links[1] == 0 && links[2] == 1 && !std::isnan(corner[0].y + corner[1].y + corner[2].y)) {
        if (!addSide(corner[0], corner[2], cornerRow[0], cornerRow[2]) ||
            !addSide(corner[1], corner[0], cornerRow[1], cornerRow[0]) ||
            !addSide(corner[2], corner[1], cornerRow[2], cornerRow[1]))
            return false;
    } else {
        for (int k = 0; k < 3; ++k) {
            const int to = links[k];
            if (to < 0 || to > 2) return false;
            // A side with a NaN end is never drawn.
            // The corners and rows found again from the outline, the same to the bit: looked up by index
            // in `corner` and `cornerRow`, those were kept in memory for every triangle.
            const VertexRef from = outline.vertex(k), far = outline.vertex(to);
            if (std::isnan(from.y) || std::isnan(far.y)) continue;
            if (!addSide(from, far, edge_rows::rowOf(from.y), edge_rows::rowOf(far.y))) return false;
        }
    }
    // Stable: sides that join on the same row keep the outline's order.
    for (int i = 1; i < waitingCount; ++i)
        for (int j = i; j > 0 && waiting[j]->yStart < waiting[j - 1]->yStart; --j) std::swap(waiting[j], waiting[j - 1]);
    const int stop = std::min(end, lastRow + 1);

    int next = 0;
    int r = firstRow;
    // A triangle's first row, where its two lowest sides join with nothing active: the general row's
    // steps, joins and dropped ends come down to taking both in x order (neither ends on the row it
    // starts on), and that row, once per triangle, cost as much as a few rows of a run.
    if (active.count == 0 && waitingCount >= 2 && waiting[0]->yStart == r && waiting[1]->yStart == r &&
        (waitingCount == 2 || waiting[2]->yStart != r)) {
        active.edge[0] = waiting[0];
        active.edge[1] = waiting[1];
        active.count = 2;
        next = 2;
        // Both sides from one corner (most triangles of a model): one x, so no swap and one column for
        // both ends, an empty span. Told from the x alone, the row's sort and its span's conversion and
        // test, which found nothing, are skipped for them.
        if (!spansOnly || waiting[0]->x != waiting[1]->x) {
            active.sortByX();
            if (r >= from) row(r, active.edge, 2, ordinary);
        }
        ++r;
    }
    while (r < stop) {
        const int joinRow = next < waitingCount ? waiting[next]->yStart : stop;
        if (active.count == 2 && r < joinRow && r <= std::min(active.edge[0]->yEnd, active.edge[1]->yEnd)) {
            // Between corners: both sides step and stay, none joins, so nothing is
            // dropped, up to the next corner or join. Decided once for the whole run
            // of rows, not row by row.
            const int runEnd = std::min({joinRow, std::min(active.edge[0]->yEnd, active.edge[1]->yEnd) + 1, stop});
            // Without colours (most models) both sides' slots are known once for the run, and for them
            // whether the run's spans convert their ends untested: a test of it on every row was two
            // instructions of the row's forty.
            const auto walkRun = [&](auto plain, auto untested) {
                const auto stepBoth = [&] {
                    if constexpr (decltype(plain)::value) {
                        active.edge[0]->stepPlain();
                        active.edge[1]->stepPlain();
                    } else {
                        active.edge[0]->step();
                        active.edge[1]->step();
                    }
                    if (active.edge[1]->x < active.edge[0]->x) std::swap(active.edge[0], active.edge[1]);
                };
                for (const int walked = std::min(runEnd, std::max(from, r)); r < walked; ++r) stepBoth();
                for (; r < runEnd; ++r) {
                    stepBoth();
                    row(r, active.edge, 2, decltype(plain)::value ? decltype(untested)::value : ordinary);
                }
            };
            if (active.edge[0]->slots != slot::plainCount || active.edge[1]->slots != slot::plainCount)
                walkRun(std::false_type{}, std::false_type{});
            else if (ordinary)
                walkRun(std::true_type{}, std::true_type{});
            else
                walkRun(std::true_type{}, std::false_type{});
            continue;
        }
        // A triangle's middle corner: both sides step and stay, and one side joins,
        // the only one starting on this row, which never ends on it. The general
        // row's loops over the sides, and its restarting search for dropped ends,
        // cost this row, once per triangle, as much as a few rows of a run.
        Edge* const joining = active.count == 2 && joinRow == r &&
                                      (next + 1 == waitingCount || waiting[next + 1]->yStart != r) &&
                                      std::min(active.edge[0]->yEnd, active.edge[1]->yEnd) >= r &&
                                      active.edge[0]->yStart != r && active.edge[1]->yStart != r
                                  ? waiting[next]
                                  : nullptr;
        if (joining) {
            active.edge[0]->step();
            active.edge[1]->step();
            active.edge[2] = joining;
            active.count = 3;
            ++next;
        } else {
            size_t kept = 0;
            for (size_t i = 0; i < active.count; ++i) {
                Edge* e = active.edge[i];
                e->step();
                if (e->yEnd >= r) active.edge[kept++] = e;
            }
            active.count = kept;
            // Newcomers are not stepped: on their first row they hold their lower end's values.
            for (; next < waitingCount && waiting[next]->yStart == r; ++next) active.edge[active.count++] = waiting[next];
        }
        active.sortByX();
        if (!joining)
            active.dropJoinedEnds(r);
        else
            active.dropBesideJoining(joining, r);
        if (r >= from) row(r, active.edge, active.count, ordinary);
        ++r;
    }
    if (carry)
        for (size_t i = 0; i < active.count; ++i) carry->push_back(*active.edge[i]);
    return true;
}

} // namespace

bool scanTriangle(const Outline& outline, const PolygonSpans& polygon, RowRange rows, const ScanResume* resume,
                  std::vector<Edge>* carry) {
    // Inlined in the walk however large the hidden span's test makes it: called, it
    // saved and restored the walk's registers on every row.
    return walkTriangle<true>(outline, std::min(rows.end, polygon.frame.height()), rows.begin, resume,
                        [&](int r, Edge* const* active, size_t count, bool ordinary) __attribute__((always_inline)) {
                            for (size_t i = 1; i < count; i += 2) {
                                const Edge &left = *active[i - 1], &right = *active[i];
                                int xStart, xEnd;
                                // Both ways set both ends (equal for no span), then one compare.
                                if (ordinary)
                                    ordinarySpanColumns(left, right, xStart, xEnd);
                                else
                                    spanColumns(left, right, xStart, xEnd);
                                if (xStart != xEnd)
                                    fillSpanColumns(polygon, {r, static_cast<int>(i / 2)}, left, right, {xStart, xEnd});
                            }
                        },
                        carry);
}

bool walkTriangle(const Outline& outline, int height, std::span<const int> resumeRows, std::vector<Edge>& out,
                  std::vector<int>& ends) {
    if (resumeRows.empty()) return true;
    // The sides as the walk leaves them on the row before each resume row.
    auto next = resumeRows.begin();
    return walkTriangle<false>(outline, height, resumeRows.front() - 1, nullptr, [&](int r, Edge* const* active, size_t count, bool) {
        for (; next != resumeRows.end() && *next == r + 1; ++next) {
            for (size_t i = 0; i < count; ++i) out.push_back(*active[i]);
            ends.push_back(static_cast<int>(out.size()));
        }
    });
}

} // namespace rv

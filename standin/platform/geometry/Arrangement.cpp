#include "platform/geometry/Arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

// The edges are cut where they cross, and the pieces that part a filled side from an empty one are joined
// into rings, each with its area on its right. The winding on the right of a figure's first piece is
// counted along a ray; every crossing further along the figure changes it by one.
namespace geometry {
namespace {

// Beyond this many edges, trying the pairs of them that lie side by side costs more than the union.
constexpr size_t kFewEdges = 256;

// How close to nothing, as a part of its larger term, a turn may come before it is too close to tell: far
// above what rounding gives, far below what a drawing shows.
constexpr double kTooClose = 1e-9;

constexpr size_t kNone = size_t(-1);

// A turn multiplies two differences of coordinates, which must stay below the largest number: the figures lie
// within a square of this side, about 3e153. Those that reach further are left to the union, which snaps them
// to a grid of their own.
constexpr double kLongestSide = 0x1p510;

// The turn from a through b to c: positive to the left, negative to the right, 0 where too close to tell.
double Turn(WKSPoint a, WKSPoint b, WKSPoint c) {
    const double left = (b.X - a.X) * (c.Y - a.Y), right = (b.Y - a.Y) * (c.X - a.X);
    const double turn = left - right;
    return std::abs(turn) > kTooClose * (std::abs(left) + std::abs(right)) ? turn : 0;
}

int Sign(double value) {
    return (value > 0) - (value < 0);
}

struct Figure {
    std::span<const WKSPoint> lines;  // the points of a figure of lines, as given
    Path curved;                      // else the figure, closed
    size_t first = 0, count = 0;      // its edges
    bool cut = false;

    Path Closed() const {
        if (lines.empty()) return curved;
        Path path;
        path.AddLines(lines, true);
        return path;
    }
};

struct Edge {
    WKSPoint from, to;
    size_t figure;
    size_t next;  // in the figure
    size_t firstPiece = 0;
};

bool Fills(FillRule rule, int winding) {
    return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

// Whether every corner of the edges turns.
bool CornersTurn(std::span<const Edge> edges) {
    return std::ranges::none_of(
        edges, [&](const Edge& edge) { return Turn(edge.from, edge.to, edges[edge.next].to) == 0; });
}

bool ApartAlongY(const Edge& a, const Edge& b) {
    return std::max(a.from.Y, a.to.Y) < std::min(b.from.Y, b.to.Y) ||
           std::max(b.from.Y, b.to.Y) < std::min(a.from.Y, a.to.Y);
}

// How two edges that are not neighbours meet: whether they cross, and where, as a part of each one's length
// from its start.
struct Meeting {
    bool crossing = false;
    double along[2] = {};
};

// Nothing where they come too close to tell.
std::optional<Meeting> MeetingOf(const Edge& a, const Edge& b) {
    const double bFrom = Turn(a.from, a.to, b.from), bTo = Turn(a.from, a.to, b.to);
    const double aFrom = Turn(b.from, b.to, a.from), aTo = Turn(b.from, b.to, a.to);
    if (bFrom == 0 || bTo == 0 || aFrom == 0 || aTo == 0) return std::nullopt;
    if (Sign(bFrom) == Sign(bTo) || Sign(aFrom) == Sign(aTo)) return Meeting{};
    return Meeting{true, {aFrom / (aFrom - aTo), bFrom / (bFrom - bTo)}};
}

// The winding just to the right of a point of the edge, from the edges that a ray from there to the right
// passes, as the rays of the even-odd test count them. Nothing where the ray comes too close to one.
std::optional<int> WindingRightOf(std::span<const Edge> edges, size_t edge, WKSPoint start) {
    const Edge& own = edges[edge];
    const WKSPoint toRight = {own.to.Y - own.from.Y, own.from.X - own.to.X};
    int winding = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i == edge) continue;
        const Edge& other = edges[i];
        const bool fromLeft = geometry::Cross(toRight, other.from - start) > 0;
        const bool toLeft = geometry::Cross(toRight, other.to - start) > 0;
        if (fromLeft == toLeft) continue;
        // The ray meets the edge ahead where the point lies on the side that the edge leaves the ray for.
        const double turn = Turn(other.from, other.to, start);
        if (turn == 0) return std::nullopt;
        if (!fromLeft && turn > 0) ++winding;
        if (fromLeft && turn < 0) --winding;
    }
    return winding;
}

// Where two edges cross, and the pieces of each that end there.
struct Crossing {
    WKSPoint point;
    size_t edges[2];
    size_t before[2] = {kNone, kNone};
};

struct Cut {
    size_t edge;
    double along;  // 0 at the start of the edge, 1 at its end
    size_t crossing;
};

struct Piece {
    WKSPoint from, to;
    size_t crossingAtEnd = kNone;
    bool forward = false, backward = false;  // a side of the outline, with the area on its right or left
    size_t next = kNone;                     // the side that follows it in its ring
    bool visited = false;

    bool IsSide() const { return forward || backward; }
    WKSPoint Start() const { return forward ? from : to; }
};

class Arrangement {
public:
    explicit Arrangement(FillRule rule) : m_rule(rule) {}

    bool AddFigures(const Path& path, double tolerance);
    bool AddFigure(Figure figure, std::vector<WKSPoint>& corners, const WKSEnvelope& bounds);
    bool Cross();
    bool Wind();
    bool Link();
    std::optional<Path> Outline();

private:
    bool Fills(int winding) const { return geometry::Fills(m_rule, winding); }
    size_t PiecesEnd(size_t edge) const {
        return edge + 1 < m_edges.size() ? m_edges[edge + 1].firstPiece : m_pieces.size();
    }

    FillRule m_rule;
    WKSEnvelope m_reach{kInfinity, kInfinity, -kInfinity, -kInfinity};  // of the figures
    std::vector<Figure> m_figures;
    std::vector<Edge> m_edges;
    std::vector<Crossing> m_crossings;
    std::vector<Piece> m_pieces;
};

bool Arrangement::AddFigures(const Path& path, double tolerance) {
    const auto& verbs = path.Verbs();
    const auto& points = path.Points();
    const bool straight =
        std::ranges::none_of(verbs, [](Verb verb) { return verb == Verb::Cubic || verb == Verb::Arc; });
    std::vector<WKSPoint> corners;
    if (!straight) {
        for (Path& figure : path.Figures()) {
            figure.Close();
            corners = figure.FlattenedFigure(tolerance);
            const WKSEnvelope bounds = figure.Bounds();
            if (!AddFigure({{}, std::move(figure)}, corners, bounds)) return false;
        }
        return true;
    }
    // A figure of lines is read in place: its corners are its points.
    m_edges.reserve(points.size());
    for (size_t verb = 0, point = 0; verb < verbs.size();) {
        const size_t first = point;
        point += PointsOf(verbs[verb]);
        for (++verb; verb < verbs.size() && verbs[verb] != Verb::Move; ++verb) point += PointsOf(verbs[verb]);
        // Moves alone are no figure.
        if (point - first < 2) continue;
        const std::span<const WKSPoint> lines(points.data() + first, point - first);
        WKSEnvelope bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
        for (const WKSPoint corner : lines) {
            bounds = {std::min(bounds.XMin, corner.X), std::min(bounds.YMin, corner.Y),
                      std::max(bounds.XMax, corner.X), std::max(bounds.YMax, corner.Y)};
        }
        corners.assign(lines.begin(), lines.end());
        if (!AddFigure({lines}, corners, bounds)) return false;
    }
    return true;
}

bool Arrangement::AddFigure(Figure figure, std::vector<WKSPoint>& corners, const WKSEnvelope& bounds) {
    // Those that the union drops.
    const auto isFinite = [](WKSPoint point) { return std::isfinite(point.X) && std::isfinite(point.Y); };
    if (!std::isnormal(Width(bounds) * Height(bounds)) || !std::ranges::all_of(corners, isFinite))
        return true;
    m_reach = {std::min(m_reach.XMin, bounds.XMin), std::min(m_reach.YMin, bounds.YMin),
               std::max(m_reach.XMax, bounds.XMax), std::max(m_reach.YMax, bounds.YMax)};
    if (!(std::max(Width(m_reach), Height(m_reach)) <= kLongestSide)) return false;
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    const size_t first = m_edges.size(), count = corners.size();
    if (count < 3 || first + count > kFewEdges) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t next = i + 1 < count ? i + 1 : 0;
        m_edges.push_back({corners[i], corners[next], m_figures.size(), first + next});
    }
    figure.first = first;
    figure.count = count;
    m_figures.push_back(std::move(figure));
    return true;
}

// Finds every crossing and cuts the edges there. Refuses edges that touch, meet a corner or run along each
// other, and corners that do not turn.
bool Arrangement::Cross() {
    std::vector<Cut> cuts;
    cuts.reserve(4 * m_edges.size());
    m_crossings.reserve(2 * m_edges.size());
    if (!CornersTurn(m_edges)) return false;
    // Only edges whose spans along x overlap are tried, each pair in the order of the edges.
    struct Span {
        double left, right;
        size_t edge;
    };
    std::vector<Span> fromLeft;
    fromLeft.reserve(m_edges.size());
    for (size_t i = 0; i < m_edges.size(); ++i) {
        const Edge& edge = m_edges[i];
        fromLeft.push_back({std::min(edge.from.X, edge.to.X), std::max(edge.from.X, edge.to.X), i});
    }
    std::ranges::sort(fromLeft, {}, &Span::left);
    for (auto each = fromLeft.begin(); each != fromLeft.end(); ++each) {
        for (auto other = each + 1; other != fromLeft.end() && other->left <= each->right; ++other) {
            const size_t i = std::min(each->edge, other->edge), j = std::max(each->edge, other->edge);
            const Edge &a = m_edges[i], &b = m_edges[j];
            if (a.next == j || b.next == i) continue;
            if (ApartAlongY(a, b)) continue;
            const auto meeting = MeetingOf(a, b);
            if (!meeting) return false;
            if (!meeting->crossing) continue;
            const auto [alongA, alongB] = meeting->along;
            cuts.push_back({i, alongA, m_crossings.size()});
            cuts.push_back({j, alongB, m_crossings.size()});
            m_crossings.push_back({a.from + (a.to - a.from) * alongA, {i, j}});
        }
    }

    std::ranges::sort(cuts, [](const Cut& a, const Cut& b) {
        return a.edge != b.edge ? a.edge < b.edge : a.along < b.along;
    });
    m_pieces.reserve(m_edges.size() + cuts.size());
    auto cut = cuts.begin();
    for (size_t i = 0; i < m_edges.size(); ++i) {
        Edge& edge = m_edges[i];
        edge.firstPiece = m_pieces.size();
        WKSPoint from = edge.from;
        double along = 0;
        for (; cut != cuts.end() && cut->edge == i; ++cut) {
            // Three edges that almost meet in one point.
            if (!(cut->along - along > kTooClose && cut->along < 1 - kTooClose)) return false;
            Crossing& crossing = m_crossings[cut->crossing];
            crossing.before[crossing.edges[0] == i ? 0 : 1] = m_pieces.size();
            m_pieces.push_back({from, crossing.point, cut->crossing});
            from = crossing.point;
            along = cut->along;
            m_figures[edge.figure].cut = true;
        }
        m_pieces.push_back({from, edge.to});
    }
    return true;
}

bool Arrangement::Wind() {
    for (const Figure& figure : m_figures) {
        const Piece& firstPiece = m_pieces[m_edges[figure.first].firstPiece];
        const auto start = WindingRightOf(m_edges, figure.first, (firstPiece.from + firstPiece.to) * 0.5);
        if (!start) return false;
        int winding = *start;
        for (size_t i = figure.first; i < figure.first + figure.count; ++i) {
            const Edge& edge = m_edges[i];
            for (size_t p = edge.firstPiece; p < PiecesEnd(i); ++p) {
                Piece& piece = m_pieces[p];
                const bool right = Fills(winding), left = Fills(winding + 1);
                piece.forward = right && !left;
                piece.backward = left && !right;
                if (piece.crossingAtEnd == kNone) continue;
                // Passing from the right of the edge that crosses to its left adds one.
                const Crossing& crossing = m_crossings[piece.crossingAtEnd];
                const Edge& other = m_edges[crossing.edges[crossing.edges[0] == i ? 1 : 0]];
                winding += Sign(geometry::Cross(other.to - other.from, edge.to - edge.from));
            }
        }
        // Round a figure, its crossings with each edge add up to nothing.
        if (winding != *start) return false;
    }
    return true;
}

bool Arrangement::Link() {
    // At a corner, the side along one edge goes on along the next.
    for (const Figure& figure : m_figures) {
        if (!figure.cut) continue;
        for (size_t i = figure.first; i < figure.first + figure.count; ++i) {
            const size_t last = PiecesEnd(i) - 1, first = m_edges[m_edges[i].next].firstPiece;
            if (m_pieces[last].forward) m_pieces[last].next = first;
            if (m_pieces[first].backward) m_pieces[first].next = last;
        }
    }
    // Around a crossing, a side that comes in goes on in the next side counter-clockwise from it, which has
    // the same area on its right.
    for (const Crossing& crossing : m_crossings) {
        const Edge &a = m_edges[crossing.edges[0]], &b = m_edges[crossing.edges[1]];
        const size_t aIn = crossing.before[0], bIn = crossing.before[1];
        const bool bToLeft = geometry::Cross(a.to - a.from, b.to - b.from) > 0;
        // The pieces in the order in which they leave the crossing, counter-clockwise from the rest of a.
        const size_t around[4] = {aIn + 1, bToLeft ? bIn + 1 : bIn, aIn, bToLeft ? bIn : bIn + 1};
        const bool away[4] = {true, bToLeft, false, !bToLeft};
        for (size_t i = 0; i < 4; ++i) {
            Piece& piece = m_pieces[around[i]];
            // Only sides that run into the crossing.
            if (!piece.IsSide() || piece.forward == away[i]) continue;
            size_t j = (i + 1) % 4;
            while (j != i && !m_pieces[around[j]].IsSide()) j = (j + 1) % 4;
            if (j == i || m_pieces[around[j]].forward != away[j]) return false;
            piece.next = around[j];
        }
    }
    return true;
}

std::optional<Path> Arrangement::Outline() {
    Path outline;
    outline.Reserve(m_pieces.size() + 2 * m_figures.size(), m_pieces.size() + m_figures.size());
    for (const Figure& figure : m_figures) {
        const size_t first = m_edges[figure.first].firstPiece;
        if (!figure.cut) {
            if (m_pieces[first].forward) outline.Add(figure.Closed());
            if (m_pieces[first].backward) outline.Add(figure.Closed().Reversed());
            continue;
        }
        for (size_t p = first; p < PiecesEnd(figure.first + figure.count - 1); ++p) {
            if (!m_pieces[p].IsSide() || m_pieces[p].visited) continue;
            outline.MoveTo(m_pieces[p].Start());
            for (size_t each = p;;) {
                Piece& piece = m_pieces[each];
                if (piece.visited || piece.next == kNone) return std::nullopt;
                piece.visited = true;
                each = piece.next;
                if (each == p) break;
                outline.LineTo(m_pieces[each].Start());
            }
            outline.Close();
        }
    }
    return outline;
}

int SideOfLoneRing(std::span<const WKSPoint> lines, FillRule rule) {
    // The pairs of edges are all tried, which for a few is quicker than sorting them.
    constexpr size_t kFewCorners = 16;
    if (lines.size() < 2 || lines.size() > kFewCorners) return 0;
    WKSEnvelope bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (const WKSPoint corner : lines) {
        bounds = {std::min(bounds.XMin, corner.X), std::min(bounds.YMin, corner.Y),
                  std::max(bounds.XMax, corner.X), std::max(bounds.YMax, corner.Y)};
    }
    // Where AddFigure drops the figure or refuses it.
    const auto isFinite = [](WKSPoint point) { return std::isfinite(point.X) && std::isfinite(point.Y); };
    if (!std::isnormal(Width(bounds) * Height(bounds)) || !std::ranges::all_of(lines, isFinite) ||
        !(std::max(Width(bounds), Height(bounds)) <= kLongestSide))
        return 0;
    std::array<WKSPoint, kFewCorners> corners;
    size_t count = size_t(std::unique_copy(lines.begin(), lines.end(), corners.begin()) - corners.begin());
    while (count > 1 && corners[0] == corners[count - 1]) --count;
    if (count < 3) return 0;
    std::array<Edge, kFewCorners> all;
    for (size_t i = 0; i < count; ++i) {
        const size_t next = i + 1 < count ? i + 1 : 0;
        all[i] = {corners[i], corners[next], 0, next};
    }
    const std::span<const Edge> edges(all.data(), count);
    if (!CornersTurn(edges)) return 0;
    // The pairs that Cross tries: those whose spans along x and y overlap.
    for (size_t i = 0; i < count; ++i) {
        const Edge& a = edges[i];
        for (size_t j = i + 1; j < count; ++j) {
            const Edge& b = edges[j];
            if (a.next == j || b.next == i) continue;
            if (std::max(a.from.X, a.to.X) < std::min(b.from.X, b.to.X) ||
                std::max(b.from.X, b.to.X) < std::min(a.from.X, a.to.X) || ApartAlongY(a, b))
                continue;
            const auto meeting = MeetingOf(a, b);
            if (!meeting || meeting->crossing) return 0;
        }
    }
    const auto winding = WindingRightOf(edges, 0, (edges[0].from + edges[0].to) * 0.5);
    if (!winding) return 0;
    const bool right = Fills(rule, *winding), left = Fills(rule, *winding + 1);
    return right && !left ? 1 : left && !right ? -1 : 0;
}

}  // namespace

std::optional<Path> ArrangedOutline(const Path& path, FillRule rule, double tolerance) {
    Arrangement arrangement(rule);
    if (!arrangement.AddFigures(path, tolerance) || !arrangement.Cross() || !arrangement.Wind() ||
        !arrangement.Link())
        return std::nullopt;
    return arrangement.Outline();
}

int LoneRingSide(std::span<const WKSPoint> lines, FillRule rule) {
    return SideOfLoneRing(lines, rule);
}

}  // namespace geometry

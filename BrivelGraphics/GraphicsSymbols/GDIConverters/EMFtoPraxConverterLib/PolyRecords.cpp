/*
 * Plays the records that carry lists of points. Each handler reads its points as doubles, adds
 * them to the path from BeginFigure and lets EndFigure draw it or leave it to the open bracket.
 * Reading comes first because a short record throws, and the path and the current position are
 * then still untouched. The TO records and POLYDRAW carry on from the current position and move
 * it; the others leave it alone.
 */
#include <numeric>

#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

namespace Prax {
namespace {

using Points = std::vector<Vollat::DPoint>;
using PointView = std::span<const Vollat::DPoint>;

// The types of POLYDRAW's points.
constexpr uint8_t kCloseFigure = 1;
constexpr uint8_t kLineTo = 2;
constexpr uint8_t kBezierTo = 4;
// Both bits together, so ConvertPolyDraw has to test for a move before it tests for a line.
constexpr uint8_t kMoveTo = kLineTo | kBezierTo;

template <class Stored>
Points ReadPointsAs(ENHMETARECORD_LE& record, uint64_t count) {
    const auto points = record.ReadArray<Stored>(count);
    return Points(points.begin(), points.end());
}

Points ReadPoints(ENHMETARECORD_LE& record, uint64_t count) {
    // Records with 16-bit points are numbered from POLYBEZIER16, which is 85, and those with
    // 32-bit points lie below it, such as POLYDRAW at 56.
    const bool narrow = record.Type() >= EMR::POLYBEZIER16;
    return narrow ? ReadPointsAs<POINTS_LE>(record, count) : ReadPointsAs<POINTL_LE>(record, count);
}

Points ReadPoints(ENHMETARECORD_LE& record) {
    return ReadPoints(record, record.Read<EMRPOLYLINE_LE>().cptl);
}

struct PolyPoly {
    explicit PolyPoly(ENHMETARECORD_LE& record)
        : counts(record.ReadArray<uint32_t>(record.Read<EMRPOLYPOLYLINE_LE>().nPolys)),
          points(ReadPoints(record, std::accumulate(counts.begin(), counts.end(), uint64_t{0}))) {}

    // Declared before the points and so read before them, as their sum says how many points to
    // read; cptl is not used. The sum has 64 bits, so two counts of 0x80000000 ask for 4294967296
    // points instead of wrapping to 0.
    std::vector<uint32_t> counts;
    Points points;
};

void ConvertPolylineTo(PointView points, IPraxPath& path) {
    for (const Vollat::DPoint& point : points) path.LineTo(point);
}

// One or two points that are left over draw nothing.
void ConvertPolyBezierTo(PointView points, IPraxPath& path) {
    for (size_t i = 0; i + 2 < points.size(); i += 3) path.BezierTo(points[i], points[i + 1], points[i + 2]);
}

void ConvertPolyBezier(PointView points, IPraxPath& path) {
    if (points.empty()) return;
    path.MoveTo(points.front());
    ConvertPolyBezierTo(points.subspan(1), path);
}

void ConvertPoly(PointView points, IPraxPath& path, bool close) {
    if (!points.empty()) {
        path.MoveTo(points.front());
        ConvertPolylineTo(points.subspan(1), path);
    }
    if (close) path.CloseFigure();
}

void ConvertPolyPoly(const PolyPoly& parts, IPraxPath& path, bool close) {
    PointView rest = parts.points;
    // The counts add up to the number of points, as PolyPoly read just that many, so first and
    // subspan stay in range.
    for (const uint32_t count : parts.counts) {
        ConvertPoly(rest.first(count), path, close);
        rest = rest.subspan(count);
    }
}

// False when the last curve lacks points; what came before it is in the path.
bool ConvertPolyDraw(PointView points, ByteView types, IPraxPath& path, Vollat::DPoint& position) {
    Vollat::DPoint start = position;
    for (size_t i = 0; i < points.size(); ++i) {
        if (types[i] == kMoveTo) {
            path.MoveTo(start = position = points[i]);
            continue;
        }
        if (types[i] & kLineTo) {
            path.LineTo(points[i]);
        } else if (types[i] & kBezierTo) {
            if (i + 2 >= points.size()) return false;
            path.BezierTo(points[i], points[i + 1], points[i + 2]);
            // Now i stands at the curve's end point, which sets the position and whose type
            // carries the close bit: with types 4, 4 and 5, the last one closes the figure.
            i += 2;
        } else {
            continue;
        }
        position = points[i];
        if (types[i] & kCloseFigure) {
            path.CloseFigure();
            // A figure that starts at (0, 0) and closes at (10, 10) leaves the position at (0, 0).
            position = start;
        }
    }
    return true;
}

}  // namespace

HRESULT EMFFunctions::ImplEMRPOLYBEZIER(Record& record) {
    const Points points = ReadPoints(record);
    ConvertPolyBezier(points, BeginFigure());
    return EndFigure(Figure::Line);
}

HRESULT EMFFunctions::ImplEMRPOLYGON(Record& record) {
    const Points points = ReadPoints(record);
    ConvertPoly(points, BeginFigure(), true);
    if (record.Type() == EMR::POLYGON16) MovePenToCurrentPosition();
    return EndFigure(Figure::OutlinedArea);
}

HRESULT EMFFunctions::ImplEMRPOLYLINE(Record& record) {
    const Points points = ReadPoints(record);
    ConvertPoly(points, BeginFigure(), false);
    // The current position has not changed, so in a bracket the path goes back to it; otherwise a
    // following LINETO would start at the polyline's last point.
    MovePenToCurrentPosition();
    return EndFigure(Figure::Line);
}

HRESULT EMFFunctions::ImplEMRPOLYBEZIERTO(Record& record) {
    const Points points = ReadPoints(record);
    ConvertPolyBezierTo(points, BeginFigure());
    // Set after BeginFigure, which starts the scratch path at the old position.
    if (!points.empty()) m_dc.currentPosition = points.back();
    return EndFigure(Figure::Line);
}

HRESULT EMFFunctions::ImplEMRPOLYLINETO(Record& record) {
    const Points points = ReadPoints(record);
    ConvertPolylineTo(points, BeginFigure());
    if (!points.empty()) m_dc.currentPosition = points.back();
    return EndFigure(Figure::Line);
}

HRESULT EMFFunctions::ImplEMRPOLYPOLYLINE(Record& record) {
    const PolyPoly parts(record);
    ConvertPolyPoly(parts, BeginFigure(), false);
    return EndFigure(Figure::Line);
}

HRESULT EMFFunctions::ImplEMRPOLYPOLYGON(Record& record) {
    const PolyPoly parts(record);
    ConvertPolyPoly(parts, BeginFigure(), true);
    return EndFigure(Figure::OutlinedArea);
}

HRESULT EMFFunctions::ImplEMRPOLYDRAW(Record& record) {
    const Points points = ReadPoints(record);
    const Bytes types = record.ReadArray<uint8_t>(points.size());
    if (!ConvertPolyDraw(points, types, BeginFigure(), m_dc.currentPosition))
        impReportUnsupported(u"curve without all its points");
    return EndFigure(Figure::OutlinedArea);
}

}  // namespace Prax

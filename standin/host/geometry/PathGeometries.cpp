/*
 * Keeps lines, curves, paths, rings, polylines and polygons as one flat list of coordinates and a
 * string of commands, and builds their operations on that pair. WithPath is the common base: Read
 * unpacks the stored values into a Path, and Write packs a Path back. Empty commands mean that the
 * points form one run of straight lines, so code that appends has to tell the two forms apart.
 * Whatever changes the figures also unsets the stored IsKnownSimple, because the simplification of
 * polygons returns early on it.
 */
#include "host/geometry/GeometryBehaviour.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Object.h"
#include "platform/geometry/Objects.h"
#include "platform/geometry/PackedPath.h"
#include "platform/geometry/Regions.h"

// Segments, paths, rings, polylines and polygons: all keep their figures in IPathData.
namespace host {
namespace {

using geometry::Path;
using geometry::Segment;
using geometry::Verb;
using Data = model::Stored<IPathData>;

// What the interfaces of these geometries have in common.
template <class Base>
class WithPath : public Base {
protected:
    // Dereferenced at once, so WithPath suits only behaviours of objects that answer to IGeometry.
    IGeometry& Shape() const { return *this->template As<IGeometry>(); }
    bool HasRings() const { return geometry::HasRings(Shape().GeometryType()); }

    // As stored: a ring that is still being built is not closed. The values are the owner's, read and
    // written in place as through IPathData, without copies.
    Path Read() const { return geometry::Unpack(this->ViewDoubles(Data::kCoordinates), Commands(), false); }

    HRESULT Write(const Path& path) { return Write(geometry::Pack(path, false)); }

    // Both forms of Write end here. The coordinates are swapped in rather than copied, and the
    // result is S_OK whenever it returns, so callers can end with it.
    HRESULT Write(geometry::PackedPath packed) {
        this->EditDoubles(Data::kCoordinates).swap(packed.coordinates);
        const bool straight = geometry::AreStraight(packed.commands);
        // Commands are touched only if the new path needs them or old ones have to go. Without the
        // second test, a straight line written over a curve would keep the curve's commands.
        if (!straight || !Commands().empty())
            model::Get<String>(this->Owner().Edit(Data::kCommands)) = straight ? String() : packed.commands;
        ForgetSimplicity();
        return S_OK;
    }

    // Find creates nothing, so a path without commands reads as empty text. The view points into
    // the stored string and must not be held across a Write.
    TextView Commands() const {
        const model::Value* commands = this->Owner().Find(Data::kCommands);
        return commands ? TextView(model::Get<String>(*commands)) : TextView();
    }

    // Also called for lines and polylines, so that callers need not ask which geometry they are
    // changing.
    void ForgetSimplicity() { this->Owner().Unset(model::Stored<IPolygonSimplify>::kIsKnownSimple); }

    // Unpacks the whole path on each call. The segments are copies, so they stay valid while the
    // path is rewritten from them.
    std::vector<Segment> Segments() const {
        std::vector<Segment> segments;
        Read().ForEachSegment([&](const Segment& segment) { segments.push_back(segment); });
        return segments;
    }

    HRESULT HandOutPoint(WKSPoint point, IPoint** out) const {
        const auto object = geometry::MakePoint(point, Shape().SpatialReference());
        return object ? HandOut(object, out) : E_FAIL;
    }

    // A new geometry of the class, in the same spatial reference.
    template <class I>
    HRESULT HandOutPiece(const CLSID& classID, const Path& path, I** out) const {
        const auto piece = Create<I>(classID);
        if (!piece) return E_FAIL;
        // The piece gets a path of its own, so a later change to it does not reach this geometry.
        // The class ID has to name a class with IPathData.
        geometry::WritePath(*Query<IPathData>(piece), path, false);
        if (const auto reference = Shape().SpatialReference()) piece->SetSpatialReference(reference);
        return HandOut(piece, out);
    }
};

template <olvanGeometryType kType>
class PathGeometry : public WithPath<GeometryBehaviour> {
    olvanGeometryType Type() override { return kType; }
    WKSEnvelope Bounds() override { return Read().Bounds(); }

    void Clear() override {
        Unset({&Data::kCoordinates, &Data::kCommands});
        ForgetSimplicity();
    }

    // Maps each stored pair, the control points of curves included, and leaves the commands alone,
    // so the map has to keep the number and order of the points. The stored list is edited only
    // once the map has succeeded.
    bool MapPoints(const PointMap& map) override {
        const auto xy = ViewDoubles(Data::kCoordinates);
        std::vector<WKSPoint> points(xy.size() / 2);
        for (size_t i = 0; i < points.size(); ++i) points[i] = {xy[2 * i], xy[2 * i + 1]};
        if (!map(points)) return false;
        std::vector<double>& stored = EditDoubles(Data::kCoordinates);
        // Clearing keeps the capacity, so refilling with as many numbers needs no new memory.
        stored.clear();
        for (const WKSPoint point : points) stored.insert(stored.end(), {point.X, point.Y});
        ForgetSimplicity();
        return true;
    }

    // A projection keeps no curve what it is, so its lines are projected in its place.
    HRESULT Reproject(ISpatialReference* target) override {
        // Without a pair of systems to go between, the call succeeds and curves stay curves.
        if (!SystemsFor(target)) return S_OK;
        // Flattening cannot be undone, so the curves are held here until the base has succeeded,
        // and a failure writes them back. IsKnownSimple stays unset even then, as both writes
        // forget it.
        const Path original = Read();
        Write(original.Flattened());
        const HRESULT result = GeometryBehaviour::Reproject(target);
        if (FAILED(result)) Write(original);
        return result;
    }
};

class Vertices : public WithPath<model::Stored<IPointCollection>> {
    // Gives the points the path passes through, without control points. Each verb takes its own
    // number of points, and the last of them is where it ends. If three verbs take 1, 1 and 3
    // points, the vertices are points 0, 1 and 4. Close adds no vertex.
    std::vector<WKSPoint> All() const {
        const Path path = Read();
        std::vector<WKSPoint> vertices;
        size_t used = 0;
        for (const Verb verb : path.Verbs()) {
            used += geometry::PointsOf(verb);
            if (verb != Verb::Close) vertices.push_back(path.Points()[used - 1]);
        }
        return vertices;
    }

    HRESULT PointCount(int32_t* count) override {
        return Guarded([&] { return HandOut(int32_t(All().size()), count); });
    }

    HRESULT Point(int32_t index, IPoint** point) override {
        return Guarded([&] {
            const std::vector<WKSPoint> vertices = All();
            // A negative index turns into a huge size_t, so the one comparison refuses it too.
            return size_t(index) < vertices.size() ? HandOutPoint(vertices[index], point) : E_INVALIDARG;
        });
    }

    HRESULT AddPoints(std::span<const double> coordinates) override {
        if (coordinates.size() % 2 != 0) return E_INVALIDARG;
        return Guarded([&] {
            std::vector<double>& stored = EditDoubles(Data::kCoordinates);
            stored.insert(stored.end(), coordinates.begin(), coordinates.end());
            ForgetSimplicity();
            const String commands = As<IPathData>()->Commands();
            // Without commands the new points simply extend the implied straight line. Otherwise
            // each point needs a command of its own, or commands and coordinates would no longer
            // match: four numbers are two points and add two Line commands.
            if (commands.empty()) return S_OK;
            return As<IPathData>()->SetCommands(commands +
                                                String(coordinates.size() / 2, char16_t(Verb::Line)));
        });
    }
};

class SegmentChain : public WithPath<model::Stored<ISegmentCollection>> {
    HRESULT SegmentCount(int32_t* count) override {
        return Guarded([&] { return HandOut(int32_t(Segments().size()), count); });
    }

    HRESULT Segment(int32_t index, ISegment** segment) override {
        return Guarded([&] {
            const auto segments = Segments();
            if (size_t(index) >= segments.size()) return E_INVALIDARG;
            Path path;
            path.Add(segments[index]);
            // The class follows the verb: a plain line becomes a LineSegment and anything else a
            // CurveSegment.
            const bool straight = segments[index].verb == Verb::Line;
            return HandOutPiece(straight ? CLSID_LineSegment : CLSID_CurveSegment, path, segment);
        });
    }

    HRESULT AddSegment(ISegment* segment) override {
        if (!segment) return E_INVALIDARG;
        return Guarded([&] {
            Path path = Read();
            // The type needs its namespace here, because in this class Segment names the method.
            geometry::PathOf(segment).ForEachSegment([&](const geometry::Segment& each) { path.Add(each); });
            return Write(path);
        });
    }

    HRESULT SetRectangle(IEnvelope* envelope) override {
        if (!envelope) return E_INVALIDARG;
        return Guarded([&] {
            // The rectangle replaces the whole path and brings its spatial reference along. An
            // envelope without one leaves the reference of this geometry as it is.
            if (const auto reference = envelope->SpatialReference()) Shape().SetSpatialReference(reference);
            return Write(geometry::PathOf(envelope));
        });
    }
};

class Parts : public WithPath<model::Stored<IGeometryParts>> {
    HRESULT GeometryCount(int32_t* count) override {
        return Guarded([&] { return HandOut(int32_t(Read().Figures().size()), count); });
    }

    HRESULT Geometry(int32_t index, IGeometry** part) override {
        return Guarded([&] {
            const std::vector<Path> figures = Read().Figures();
            if (size_t(index) >= figures.size()) return E_INVALIDARG;
            // A part of a geometry with rings is handed out as a ring, any other as a path, in
            // both cases as a new object.
            return HandOutPiece(HasRings() ? CLSID_GeometryRing : CLSID_GeometryPath, figures[index], part);
        });
    }

    // Appends in place, so that gathering many geometries in one takes time in proportion to their size.
    HRESULT AddGeometry(IGeometry* part) override {
        if (!Answers<IPathData>(part)) return E_INVALIDARG;
        return Guarded([&] {
            // Packed in full before anything stored is edited, so a geometry can also be added to
            // itself.
            const geometry::PackedPath added = geometry::Pack(geometry::PathOf(part), HasRings());
            const size_t pointCount = ViewDoubles(Data::kCoordinates).size() / 2;
            String& commands = model::Get<String>(Owner().Edit(Data::kCommands));
            // Once a second figure follows, the implied straight line has to be spelled out, or
            // the added commands would be read as belonging to the points already there. With
            // three points stored and no commands, the commands for those three come first. The
            // count is therefore taken before the coordinates grow.
            if (commands.empty()) commands = geometry::StraightCommands(pointCount);
            commands += added.commands;
            std::vector<double>& coordinates = EditDoubles(Data::kCoordinates);
            coordinates.insert(coordinates.end(), added.coordinates.begin(), added.coordinates.end());
            ForgetSimplicity();
            return S_OK;
        });
    }
};

class SegmentEnds : public WithPath<model::Stored<ISegment>> {
    HRESULT FromPoint(IPoint** point) override { return HandOutEnd(&Segment::from, point); }
    HRESULT ToPoint(IPoint** point) override { return HandOutEnd(&Segment::to, point); }

    // Takes the end as a pointer to member, so that one body serves both methods. Only the first
    // segment is looked at, and a geometry without segments gives E_FAIL.
    HRESULT HandOutEnd(WKSPoint Segment::*end, IPoint** point) const {
        return Guarded([&] {
            const auto segments = Segments();
            return segments.empty() ? E_FAIL : HandOutPoint(segments.front().*end, point);
        });
    }
};

class LineConstruction : public WithPath<model::Stored<ILineSegment>> {
    HRESULT PutCoords(IPoint* from, IPoint* to) override {
        if (!from || !to) return E_INVALIDARG;
        return Guarded([&] {
            // Starts from an empty path, so the new line replaces whatever was stored.
            Path path;
            path.MoveTo(geometry::CoordinatesOf(from));
            path.LineTo(geometry::CoordinatesOf(to));
            return Write(path);
        });
    }
};

class CircleConstruction : public WithPath<model::Stored<ICircularArc>> {
    HRESULT ConstructCircle(IPoint* centre, double radius, FlagValue counterClockwise) override {
        if (!centre) return E_INVALIDARG;
        return Guarded([&] {
            const WKSPoint middle = geometry::CoordinatesOf(centre);
            // The circle is the ellipse that fills a square box: centre (10, 5) and radius 2 give
            // the corners (8, 3) and (12, 7).
            const WKSPoint reach{radius, radius};
            Path path;
            path.AddEllipse(geometry::EnvelopeOf(middle - reach, middle + reach));
            // AddEllipse's own direction serves as the clockwise one, so only the other needs
            // reversing.
            return Write(counterClockwise ? path.Reversed() : path);
        });
    }
};

class PolylineOperations : public WithPath<model::Stored<IGeometryOperations>> {
    // Drops lines without length, and joins parts that meet end to start.
    HRESULT Simplify() override {
        return Guarded([&] {
            Path path;
            for (const Segment& segment : Segments()) {
                // Only plain lines are dropped. A curve that ends where it starts can still
                // enclose an area, so it stays. Joining is left to Add, which gets the segments in
                // their stored order.
                if (segment.verb != Verb::Line || segment.from != segment.to) path.Add(segment);
            }
            return Write(path);
        });
    }
};

class PolygonOperations : public WithPath<model::Stored<IGeometryOperations>> {
    HRESULT Simplify() override {
        // The flag is taken at its word without a look at the rings, which is why each edit above
        // has to forget it.
        if (As<IPolygonSimplify>()->IsKnownSimple()) return S_OK;
        return Guarded([&] {
            // Most shapes are one ring, which need not be read as a path and packed again.
            auto ring = geometry::SimplifiedRing(ViewDoubles(Data::kCoordinates), Commands());
            // Only when the shortcut gives no result is the full path read. Under the even-odd
            // rule a place inside two rings counts as outside, so an inner ring is a hole
            // whichever way it runs.
            return ring ? Write(std::move(*ring)) : Write(geometry::Simplify(Read(), geometry::FillRule::EvenOdd));
        });
    }

    HRESULT ConstructUnion(IGeometryEnumeration* geometries) override {
        if (!geometries) return E_INVALIDARG;
        return Guarded([&] {
            // Begins at the first geometry wherever an earlier caller stopped. The loop ends at
            // the first null that Next gives.
            RETURN_IF_FAILED(geometries->Reset());
            std::vector<Path> areas;
            while (const Ref<IGeometry> next = geometries->Next()) areas.push_back(geometry::PathOf(next));
            // The areas are gathered in full first, so this polygon may itself be among them. Its
            // former rings are replaced, not added to.
            return Write(geometry::Unite(areas));
        });
    }
};

class PolygonSimplify : public model::Stored<IPolygonSimplify> {
    // Passes on to the polygon's IGeometryOperations, so both interfaces share one implementation
    // and the same early return.
    HRESULT Simplify() override { return As<IGeometryOperations>()->Simplify(); }

    // Not knowing is where every polygon starts, and is stored as nothing, as after a change of the rings.
    HRESULT put_IsKnownSimple(FlagValue known) override {
        // Anything but VARIANT_FALSE counts as known and is stored as given.
        if (known != VARIANT_FALSE) return Stored::put_IsKnownSimple(known);
        Owner().Unset(kIsKnownSimple);
        return S_OK;
    }
};

const model::Behaviour<PathGeometry<olvanGeometryType::Line>, LineSegment> kLine;
const model::Behaviour<PathGeometry<olvanGeometryType::Arc>, CircularArc> kArc;
const model::Behaviour<PathGeometry<olvanGeometryType::Curve>, CurveSegment> kCurve;
const model::Behaviour<PathGeometry<olvanGeometryType::Path>, GeometryPath> kPath;
const model::Behaviour<PathGeometry<olvanGeometryType::Ring>, GeometryRing> kRing;
const model::Behaviour<PathGeometry<olvanGeometryType::Polyline>, Polyline> kPolyline;
const model::Behaviour<PathGeometry<olvanGeometryType::Polygon>, Polygon> kPolygon;
// Vertices is bound to the classes made of any number of points, and Parts further down only to
// the two that hold several figures.
const model::Behaviour<Vertices, GeometryPath, GeometryRing, Polyline, Polygon> kVertices;
const model::Behaviour<SegmentChain> kSegmentChain;
const model::Behaviour<Parts, Polyline, Polygon> kParts;
const model::Behaviour<SegmentEnds> kSegmentEnds;
const model::Behaviour<LineConstruction> kLineConstruction;
const model::Behaviour<CircleConstruction> kCircleConstruction;
const model::Behaviour<PolylineOperations, Polyline> kPolylineOperations;
const model::Behaviour<PolygonOperations, Polygon> kPolygonOperations;
const model::Behaviour<PolygonSimplify> kPolygonSimplify;

}  // namespace
}  // namespace host

#include <cmath>

#include "host/geometry/GeometryBehaviour.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

HRESULT HandOutRange(double low, double high, double* out) {
    return HandOut(std::isnan(high - low) ? 0 : high - low, out);
}

// Widens the heights of `envelope` to hold those of `other`.
void AddHeights(IEnvelope& envelope, IEnvelope& other) {
    if (std::isnan(other.ZMin()) && std::isnan(other.ZMax())) return;
    envelope.SetZMin(std::fmin(envelope.ZMin(), other.ZMin()));
    envelope.SetZMax(std::fmax(envelope.ZMax(), other.ZMax()));
}

class EnvelopeSides : public model::Stored<IEnvelope> {
    HRESULT Width(double* width) override { return HandOutRange(XMin(), XMax(), width); }
    HRESULT Height(double* height) override { return HandOutRange(YMin(), YMax(), height); }
    HRESULT Depth(double* depth) override { return HandOutRange(ZMin(), ZMax(), depth); }

    HRESULT Union(IEnvelope* other) override {
        if (!other) return E_INVALIDARG;
        AddHeights(*this, *other);
        return put_Coords(geometry::Union(Coords(), other->Coords()));
    }

    HRESULT QueryCoords(double* xMin, double* yMin, double* xMax, double* yMax) override {
        RETURN_IF_FAILED(get_XMin(xMin));
        RETURN_IF_FAILED(get_YMin(yMin));
        RETURN_IF_FAILED(get_XMax(xMax));
        return get_YMax(yMax);
    }

    HRESULT PutCoords(double xMin, double yMin, double xMax, double yMax) override {
        const WKSEnvelope box = geometry::EnvelopeOf({xMin, yMin}, {xMax, yMax});
        if (geometry::IsEmpty(box)) return SetEmpty();
        RETURN_IF_FAILED(put_XMin(box.XMin));
        RETURN_IF_FAILED(put_YMin(box.YMin));
        RETURN_IF_FAILED(put_XMax(box.XMax));
        return put_YMax(box.YMax);
    }

    HRESULT get_Coords(WKSEnvelope* out) override {
        return HandOut(WKSEnvelope{XMin(), YMin(), XMax(), YMax()}, out);
    }

    HRESULT put_Coords(const WKSEnvelope& box) override {
        return PutCoords(box.XMin, box.YMin, box.XMax, box.YMax);
    }
};

class EnvelopeHeights : public model::Stored<IEnvelopeZ> {
    HRESULT PutZCoords(double zMin, double zMax) override {
        if (zMin > zMax) std::swap(zMin, zMax);
        RETURN_IF_FAILED(put_ZMin(zMin));
        return put_ZMax(zMax);
    }
};

class ExtentCoordinates : public model::Stored<IViewExtentCoords> {
    HRESULT QueryExtent(WKSEnvelope* extent) override { return As<IEnvelope>()->get_Coords(extent); }
};

class EnvelopeGeometry : public GeometryBehaviour {
    using Sides = model::Stored<IEnvelope>;

    olvanGeometryType Type() override { return olvanGeometryType::Envelope; }
    WKSEnvelope Bounds() override { return As<IEnvelope>()->Coords(); }
    void QueryHeights(IEnvelope& envelope) override { AddHeights(envelope, *As<IEnvelope>()); }

    void Clear() override {
        Unset({&Sides::kXMin, &Sides::kYMin, &Sides::kXMax, &Sides::kYMax, &Sides::kZMin, &Sides::kZMax});
    }

    bool MapPoints(const PointMap& map) override {
        const auto [left, bottom, right, top] = Bounds();
        WKSPoint corners[] = {{left, bottom}, {right, top}, {left, top}, {right, bottom}};
        if (!map(corners)) return false;
        return SUCCEEDED(As<IEnvelope>()->SetCoords(geometry::Union(
            geometry::EnvelopeOf(corners[0], corners[1]), geometry::EnvelopeOf(corners[2], corners[3]))));
    }

    HRESULT Reproject(ISpatialReference* target) override {
        const auto systems = SystemsFor(target);
        if (!systems) return S_OK;
        WKSEnvelope box = Bounds();
        if (!projection::Transform(systems->first, systems->second, box)) return E_FAIL;
        return As<IEnvelope>()->SetCoords(box);
    }
};

const model::Behaviour<EnvelopeSides> kSides;
const model::Behaviour<EnvelopeHeights> kHeights;
const model::Behaviour<ExtentCoordinates, Envelope> kExtent;
const model::Behaviour<EnvelopeGeometry, Envelope> kEnvelope;

}  // namespace
}  // namespace host

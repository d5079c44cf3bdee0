#include <algorithm>

#include "host/geometry/GeometryBehaviour.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"

// A bag holds the geometries themselves, not copies.
namespace host {
namespace {

class BagGeometry : public GeometryBehaviour {
    std::vector<Ref<IGeometry>> Members() const { return As<IGeometryBag>()->Members(); }

    olvanGeometryType Type() override { return olvanGeometryType::Bag; }
    void Clear() override { As<IGeometryBag>()->RemoveAllMembers(); }

    WKSEnvelope Bounds() override {
        WKSEnvelope bounds = geometry::kEmptyEnvelope;
        for (const auto& member : Members()) bounds = geometry::Union(bounds, geometry::BoundsOf(member));
        return bounds;
    }

    bool MapPoints(const PointMap& map) override {
        return std::ranges::all_of(Members(), [&](IGeometry* member) {
            auto* shape = dynamic_cast<GeometryBehaviour*>(Query<IGeometry>(member).Get());
            return !shape || shape->MapPoints(map);
        });
    }

    HRESULT Reproject(ISpatialReference* target) override {
        for (const auto& member : Members()) {
            if (!member) continue;
            if (!member->SpatialReference()) member->SetSpatialReference(SpatialReference());
            RETURN_IF_FAILED(member->Project(target));
        }
        return S_OK;
    }
};

class BagParts : public model::Stored<IGeometryParts> {
    HRESULT GeometryCount(int32_t* count) override { return As<IGeometryBag>()->get_MemberCount(count); }

    HRESULT Geometry(int32_t index, IGeometry** member) override {
        return As<IGeometryBag>()->get_Member(index, member);
    }

    HRESULT AddGeometry(IGeometry* member) override {
        return member ? As<IGeometryBag>()->AddMember(member) : E_INVALIDARG;
    }
};

class BagEnumeration : public model::Stored<IGeometryEnumeration> {
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

    HRESULT Next(IGeometry** member) override {
        if (!member) return E_POINTER;
        *member = nullptr;
        if (m_next >= As<IGeometryBag>()->MemberCount()) return S_FALSE;
        return As<IGeometryBag>()->get_Member(m_next++, member);
    }

    int32_t m_next = 0;
};

const model::Behaviour<BagGeometry, GeometryBag> kBag;
const model::Behaviour<BagParts, GeometryBag> kParts;
const model::Behaviour<BagEnumeration, GeometryBag> kEnumeration;

}  // namespace
}  // namespace host

/*
 * Answers for units and coordinate systems from their factory codes and well-known text, with the
 * projection library doing the lookup and the arithmetic. Projection asks for a description of its
 * system on each call and works only if that system is projected. Factory makes units and systems
 * from a code. Objects made on either side leave through HandOutAs, which settles the interface
 * and the error.
 */
#include "platform/projection/SpatialReferences.h"

#include "model/older/spatial_references.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/Units.h"

namespace host {
namespace {

using projection::Description;
using projection::System;

// Detach passes the reference on to the caller. If the object lacks the interface, out becomes
// null and the caller's chosen failure is returned: E_FAIL in Projection, E_INVALIDARG for a code
// given to Factory.
template <class I>
HRESULT HandOutAs(IUnknown* object, I** out, HRESULT failure) {
    if (!out) return E_POINTER;
    *out = Query<I>(object).Detach();
    return *out ? S_OK : failure;
}

class UnitFactor : public model::Stored<IUnit> {
    HRESULT get_ConversionFactor(double* out) override {
        // A factor that was set wins over the code. The one looked up is not stored, so it follows
        // a later change of the code.
        if (IsSet(kConversionFactor)) return Stored::get_ConversionFactor(out);
        return Guarded([&] { return HandOut(UnitUtil::FactorOfCode(FactoryCode()), out); });
    }
};

class Projection : public model::Stored<IProjectedCoordinateSystem> {
    // Built anew on each call, so a change of the code or text takes effect at once.
    System Own() { return {FactoryCode(), WellKnownText()}; }

    // Runs `use` with the system's description; E_FAIL when the system is unknown or not projected.
    template <class Use>
    HRESULT WithDescription(Use use) {
        return Guarded([&] {
            const auto description = projection::Describe(Own());
            return description && description->projected ? use(*description) : E_FAIL;
        });
    }

    static HRESULT Move(const System& from, const System& to, WKSPoint point, WKSPoint* out) {
        // Transform works in place on the by-value copy, so the caller's input is unchanged and
        // out gets a point only on success.
        return projection::Transform(from, to, {&point, 1}) ? HandOut(point, out) : E_FAIL;
    }

    HRESULT GeographicCoordinateSystem(IGeographicCoordinateSystem** system) override {
        return WithDescription([&](const Description& description) {
            return HandOutAs(projection::MakeSpatialReference(description.geographic), system, E_FAIL);
        });
    }

    HRESULT LinearUnit(ILinearUnit** unit) override {
        return WithDescription([&](const Description& description) {
            Ref<IUnit> made = UnitUtil::CreateUnitFromCode(description.unit.code);
            // A unit that its code does not yield is made from its factor instead.
            if (!made) made = UnitUtil::CreateCustomUnit(description.unit.factor);
            return HandOutAs(made, unit, E_FAIL);
        });
    }

    HRESULT ProjectPoint(const WKSPoint& geographic, WKSPoint* projected) override {
        return WithDescription([&](const Description& description) {
            // The geographic system is the one this projection is based on, so the point has to be
            // in that system. UnprojectPoint swaps the two.
            return Move(description.geographic, Own(), geographic, projected);
        });
    }

    HRESULT UnprojectPoint(const WKSPoint& projected, WKSPoint* geographic) override {
        return WithDescription([&](const Description& description) {
            return Move(Own(), description.geographic, projected, geographic);
        });
    }
};

class Factory : public model::Stored<ISpatialReferenceFactory> {
    HRESULT CreateUnit(int32_t code, IUnit** unit) override {
        return Guarded([&] { return HandOutAs(UnitUtil::CreateUnitFromCode(code), unit, E_INVALIDARG); });
    }

    HRESULT CreateGeographicCoordinateSystem(int32_t code, IGeographicCoordinateSystem** system) override {
        return CreateSystem(code, system);
    }

    HRESULT CreateProjectedCoordinateSystem(int32_t code, IProjectedCoordinateSystem** system) override {
        return CreateSystem(code, system);
    }

    template <class I>
    static HRESULT CreateSystem(int32_t code, I** system) {
        return Guarded(
            [&] { return HandOutAs(projection::MakeSpatialReference({code}), system, E_INVALIDARG); });
    }
};

const model::Behaviour<UnitFactor> kUnitFactor;
const model::Behaviour<Projection> kProjection;
const model::Behaviour<Factory> kFactory;

}  // namespace
}  // namespace host

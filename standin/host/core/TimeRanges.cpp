/*
 * Derives the duration of a time range from its two points, and sets both points from another
 * range or from a single point.
 */
#include <cmath>

#include "com/Persistence.h"
#include "model/older/time.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

// Units are in milliseconds.
constexpr double kSecond = 1000;
constexpr double kMinute = 60 * kSecond;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;

class RangeBetweenPoints : public model::Stored<ITimeRange> {
    HRESULT get_Duration(TimeDuration* out) override {
        if (!Start() || !End()) return E_FAIL;
        // Dates are fractions of days, which hold whole milliseconds only approximately.
        double rest = std::round((End()->Date() - Start()->Date()) * kDay);
        // Removes the whole units from the rest, so larger units must be taken first. 93,784,500
        // gives 1 day, 2 hours and 3 minutes, and leaves 4,500.
        const auto take = [&](double unit) {
            const double whole = std::floor(rest / unit);
            rest -= whole * unit;
            return whole;
        };
        // Braces guarantee evaluation from left to right, which the shrinking rest depends on.
        return HandOut(TimeDuration{take(kDay), take(kHour), take(kMinute), rest / kSecond}, out);
    }

    HRESULT SetFrom(IUnknown* timeValue) override {
        const auto range = Query<ITimeRange>(timeValue);
        const auto point = Query<ITimePoint>(timeValue);
        if (!range && !point) return E_INVALIDARG;
        // Clones keep the range apart from its source; a single point gives two equal ends.
        SetStart(CloneOf(range ? range->Start() : point));
        return SetEnd(CloneOf(range ? range->End() : point));
    }
};

const model::Behaviour<RangeBetweenPoints> kRangeBetweenPoints;

}  // namespace
}  // namespace host

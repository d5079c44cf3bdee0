/*
 * Derives raster answers from what is stored: a raster made for a dataset, copies of rules, the
 * dataset to display, the join behind a displayed table and the value range of a class. Each
 * behaviour stands alone and keeps no state of its own between calls.
 */
#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/older/data.h"
#include "model/older/raster_renderers.stored.h"
#include "model/older/rasters.stored.h"
#include "model/runtime/Behaviour.h"

// Rasters are described, like tables: they have bands and an attribute table, but no cells.
namespace host {
namespace {

class RasterOfDataset : public model::Stored<IRasterDataset> {
    HRESULT CreateRaster(IRaster2** out) override {
        const auto raster = Create<Raster>();
        raster->SetRasterDataset(Self());
        return HandOut(raster, out);
    }
};

class RasterServices : public model::Stored<IRasterHelper> {
    HRESULT CopyRule(IUnknown* rule, IUnknown** out) override {
        // A rule that yields no clone is reported as a bad argument.
        const auto copy = CloneOf(rule);
        return copy ? HandOut(copy, out) : E_INVALIDARG;
    }

    HRESULT GetDisplayDataset(IRasterDataset* dataset, int32_t, IRasterDataset** out) override {
        if (!dataset) return E_INVALIDARG;
        const auto shown = dataset->DisplayDataset();
        // A dataset that names no separate display dataset is shown as itself.
        return HandOut(shown ? shown : Ref(dataset), out);
    }
};

class JoinOfDisplayedTable : public model::Stored<IJoinedLayer> {
    HRESULT get_JoinRelationship(IRelationshipClass** out) override {
        IDisplayTable* display = As<IDisplayTable>();
        // A layer without a display table, or with a table that is not a joined one, hands out a
        // null relationship rather than an error.
        const auto joined = display ? Query<IRelQueryTable>(display->DisplayedTable()) : nullptr;
        return HandOut(joined ? joined->Join() : nullptr, out);
    }
};

class RangesBetweenBreaks : public model::Stored<IRasterClassifyRanges> {
    HRESULT GetClassRange(int32_t index, double* lower, double* upper) override {
        IRasterClassifyRenderer* renderer = As<IRasterClassifyRenderer>();
        // A class lies between two neighbouring breaks, so n classes need n + 1 of them. With
        // breaks 0, 10 and 50, class 1 runs from 10 to 50.
        RETURN_IF_FAILED(renderer->get_Break(index, lower));
        return renderer->get_Break(index + 1, upper);
    }
};

const model::Behaviour<RasterOfDataset> kRasterOfDataset;
const model::Behaviour<RasterServices> kRasterServices;
const model::Behaviour<JoinOfDisplayedTable> kJoinOfDisplayedTable;
const model::Behaviour<RangesBetweenBreaks> kRangesBetweenBreaks;

}  // namespace
}  // namespace host

/*
 * Looks up and edits the options that the caller attached to single objects or to all objects at
 * once. Each entry of m_options pairs an object with a list of options, and an entry without an
 * object applies to all. Reading and flagging both go through FindOption, so they agree on which
 * option counts. Data source options can also be added during a run, for the sources behind a
 * mosaic layer.
 */
#include "framework/Manager.h"
#include "framework/Setters.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"

namespace mapweave {
namespace {

// Keeps list order and duplicates: FindOption relies on the first match, GetOptionObjectSet on the
// number of matches. A null entry or list gives an empty result.
std::vector<Ref<IConverterOption>> OptionsOfKind(IObjectAndConverterOptions* entry, OptionKind kind) {
    std::vector<Ref<IConverterOption>> found;
    const auto options = entry ? entry->GetOptions() : nullptr;
    for (int32_t i = 0; options && i < options->GetCount(); ++i) {
        const auto option = options->GetElement(i);
        if (option && option->GetKind() == kind) found.push_back(option);
    }
    return found;
}

Ref<IUnknown> DataSourceOf(IUnknown* layer) {
    if (const auto featureLayer = Query<IFeatureLayer>(layer)) {
        const auto display = Query<IDisplayTable>(layer);
        const auto join = display ? Query<IRelQueryTable>(display->DisplayedTable()) : nullptr;
        // A joined layer is identified by its join, not by the feature class beneath it.
        return join ? Query<IUnknown>(join) : Query<IUnknown>(featureLayer->FeatureClass());
    }
    const auto rasterLayer = Query<IRasterLayer>(layer);
    return rasterLayer ? Query<IUnknown>(rasterLayer->Raster()) : nullptr;
}

}  // namespace

HRESULT CConverterBaseAdmin::PutOptions(IArrayOfIObjectAndConverterOptions* options) {
    if (m_options) {
        // The old list is emptied for everyone who still holds it. Putting the same list again
        // must skip this, or the options just handed in would be lost.
        if (!IsSameObject(m_options, options)) m_options->RemoveAll();
        m_hasErrors = m_hasWarnings = false;
    }
    return Keep(m_options, options);
}

HRESULT CConverterBaseAdmin::GetOptions(IArrayOfIObjectAndConverterOptions** options) {
    return HandOutOr(S_FALSE, m_options, options);
}

// A null object finds the entry for all objects. Only the first entry for an object is seen; a
// later one for the same object has no effect.
Ref<IObjectAndConverterOptions> CConverterBaseAdmin::GetObjectOptions(IUnknown* object) const {
    for (int32_t i = 0; m_options && i < m_options->GetCount(); ++i) {
        const auto entry = m_options->GetElement(i);
        if (entry && IsSameObject(entry->GetObject(), object)) return entry;
    }
    return nullptr;
}

// An option for all objects is found before the object's own.
Ref<IConverterOption> CConverterBaseAdmin::FindOption(IUnknown* object, OptionKind kind) const {
    auto options = OptionsOfKind(GetObjectOptions(nullptr), kind);
    // The object's own entry is asked only when the general one lacks this kind. With a null
    // object that would repeat the same search.
    if (options.empty() && object) options = OptionsOfKind(GetObjectOptions(object), kind);
    return options.empty() ? nullptr : options.front();
}

HRESULT CConverterBaseAdmin::HasObjectOption(IUnknown* object, OptionKind kind, VARIANT_BOOL* found) {
    return Guarded([&] {
        const bool present = FindOption(object, kind) != nullptr;
        if (found) *found = ToFlag(present);
        return present ? S_OK : S_FALSE;
    });
}

HRESULT CConverterBaseAdmin::SetObjectOptionFlag(IUnknown* object, OptionKind kind, FlagValue flag) {
    return Guarded([&] {
        // When the option found is the general one, the flag changes for all objects, not just for
        // this one.
        const auto option = FindOption(object, kind);
        if (option) option->PutFlag(flag);
        return option ? S_OK : S_FALSE;
    });
}

HRESULT CConverterBaseAdmin::GetOptionObjectSet(IArray** objects) {
    return Guarded([&] {
        const auto marked = Create<ObjectSet>();
        for (int32_t i = 0; marked && m_options && i < m_options->GetCount(); ++i) {
            const auto entry = m_options->GetElement(i);
            const auto object = entry ? entry->GetObject() : nullptr;
            if (!Answers<IDataset>(object) && !Answers<IMarkableDataSource>(object)) continue;
            // Adds the object once for each data source option: two such options add it twice,
            // none leaves it out.
            for (size_t n = OptionsOfKind(entry, OptionKind::DataSource).size(); n > 0; --n)
                marked->Add(object);
        }
        return HandOut(marked, objects);
    });
}

HRESULT CConverterBaseAdmin::AddDataSourceOptions(IUnknown* holder) {
    const auto layers = Query<IMosaicLayer>(holder);
    if (!layers) return E_INVALIDARG;
    return Guarded([&] {
        for (const auto& layer : {layers->FirstFeatures(), layers->SecondFeatures(), layers->ThirdFeatures(),
                                  layers->RasterLayer()}) {
            AddDataSourceOption(layer);
        }
        return S_OK;
    });
}

void CConverterBaseAdmin::AddDataSourceOption(IUnknown* layer) {
    const auto source = m_options ? DataSourceOf(layer) : nullptr;
    // An existing entry for the source is left alone, whatever options it has. This also keeps
    // layers that share a source from adding it twice, since the second finds the entry of the
    // first.
    if (!source || GetObjectOptions(source)) return;

    const auto entry = Create<IObjectAndConverterOptions>(CLSID_ObjectAndConverterOptions);
    const auto options = Create<IArrayOfIConverterOption>(CLSID_ArrayOfIConverterOption);
    const auto option = Create<IConverterOption>(CLSID_ConverterOption);
    // All three parts must exist before the list is touched, so a failed creation adds no
    // half-filled entry.
    if (!entry || !options || !option) return;
    option->PutKind(OptionKind::DataSource);
    options->Add(option);
    entry->PutObject(source);
    entry->PutOptions(options);
    m_options->Add(entry);
}

}  // namespace mapweave

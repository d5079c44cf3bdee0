/*
 * Holds the input of a conversion as plain fields, each with a put and a get method and no link
 * between them: putting one value neither checks nor changes another, and puts may come in any
 * order. Nearly all the work is left to the shared setter helpers; the focus map alone is tested
 * here.
 */
#pragma once

#include "framework/Setters.h"
#include "framework/Unknown.h"
#include "model/core/basics.h"
#include "model/library/classes.h"
#include "model/library/options.h"
#include "model/library/results.h"
#include "model/older/maps.h"

namespace mapweave {

// What a caller hands over in place of a map document. It only keeps what it is given.
class ConvertiblePLD : public olvan::Implements<IConvertiblePLD> {
public:
    static constexpr CLSID kClassID = CLSID_ConvertiblePLD;
    static constexpr TextView kClassName = u"ConvertiblePLD";

    HRESULT PutMaps(IArray* maps) override { return KeepRequired(m_maps, maps); }
    HRESULT GetMaps(IArray** maps) override { return HandOut(m_maps, maps); }
    HRESULT PutFocusMap(IUnknown* map) override {
        // The type is tested before anything is stored, so a refused object leaves the earlier
        // focus map in place. Whether the map is also among m_maps is not checked.
        return Answers<IMap>(map) ? Keep(m_focusMap, map) : E_INVALIDARG;
    }
    HRESULT GetFocusMap(IUnknown** map) override { return HandOut(m_focusMap, map); }
    // Goes through a stricter helper than the other puts, so its answer can be a failure that the
    // caller has to look at.
    HRESULT PutFlag(FlagValue flag) override { return KeepStrictFlag(m_flag, flag); }
    HRESULT GetFlag(VARIANT_BOOL* flag) override { return HandOut(m_flag, flag); }
    HRESULT PutPath(TextView path) override { return Keep(m_path, path); }
    HRESULT GetPath(BSTR* path) override { return HandOut(m_path, path); }
    HRESULT GetObject(IUnknown** info) override { return HandOut(m_documentInfo, info); }
    HRESULT PutObject(IUnknown* info) override { return Keep(m_documentInfo, info); }
    HRESULT PutOptions(IArrayOfIConverterOption* options) override { return Keep(m_options, options); }
    HRESULT GetOptions(IArrayOfIConverterOption** options) override { return HandOut(m_options, options); }
    HRESULT GetResultsUpdater(IPrepareResultsUpdater** updater) override {
        return HandOut(m_updater, updater);
    }
    HRESULT PutResultsUpdater(IPrepareResultsUpdater* updater) override { return Keep(m_updater, updater); }

private:
    Ref<IArray> m_maps;
    Ref<IUnknown> m_focusMap;
    // Reads as false until a flag has been put.
    bool m_flag = false;
    String m_path;
    Ref<IUnknown> m_documentInfo;
    Ref<IArrayOfIConverterOption> m_options;
    Ref<IPrepareResultsUpdater> m_updater;
};

}  // namespace mapweave

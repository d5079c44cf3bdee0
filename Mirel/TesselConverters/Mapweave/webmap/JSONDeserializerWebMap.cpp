#include "webmap/JSONDeserializerWebMap.h"

#include "com/Format.h"

namespace mapweave {

void JSONDeserializerWebMap::BeginConversion(IPropertySet* options) {
    SetConversionProperties(options);
    m_legendExcludedLayers.clear();
}

HRESULT JSONDeserializerWebMap::Fail(StringID message, TextView argument) {
    return AddError(Format(LoadText(message), argument), false);
}

HRESULT JSONDeserializerWebMap::FailForUrl(StringID message, TextView url) {
    return Fail(message, ServiceUtilities::WithoutSecrets(url));
}

HRESULT JSONDeserializerWebMap::Warn(StringID message, TextView argument) {
    return AddError(Format(LoadText(message), argument), true);
}

}  // namespace mapweave

#include "webmap/JSONDeserializerWebMap.h"

#include "com/Format.h"
#include "strings/webmaps.h"

namespace mapweave {

void JSONDeserializerWebMap::BeginConversion(IPropertySet* options) {
    SetConversionProperties(options);
    m_legendExcludedLayers.clear();
}

HRESULT JSONDeserializerWebMap::Fail(StringID message, TextView argument) {
    return AddError(Format(LoadText(message), argument), false);
}

HRESULT JSONDeserializerWebMap::FailForUrl(StringID message, TextView url) {
    String text = Format(LoadText(message), ServiceUtilities::WithoutSecrets(url));
    // The host may know why it did not connect, such as a token that the layer lacks.
    if (message == strings::ServiceLayerFailed) {
        if (const String why = ServiceUtilities::TakeConnectionFault(url); !why.empty()) text += u" " + why;
    }
    return AddError(text, false);
}

HRESULT JSONDeserializerWebMap::Warn(StringID message, TextView argument) {
    return AddError(Format(LoadText(message), argument), true);
}

}  // namespace mapweave

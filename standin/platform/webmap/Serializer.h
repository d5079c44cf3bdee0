#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct IColor;
struct IColorRamp;
struct IJSONArray;
struct IJSONObject;
struct IPictureFillSymbol;
struct IPictureMarkerSymbol;
struct ISimpleFillSymbol;
struct ISimpleLineSymbol;
struct ISimpleMarkerSymbol;

// Writes the web's JSON forms of colours and symbols, which docs/webmaps.md describes.
class JSONSerializerCarto {
public:
    // E_INVALIDARG without a colour.
    HRESULT QueryJSONColorJA(IColor* color, IJSONArray* target) const;

    HRESULT QueryJSONSimpleMarkerJO(ISimpleMarkerSymbol* symbol, IJSONObject* target) const;
    HRESULT QueryJSONSimpleLineJO(ISimpleLineSymbol* symbol, IJSONObject* target) const;
    HRESULT QueryJSONSimpleFillJO(ISimpleFillSymbol* symbol, IJSONObject* target) const;

    // E_FAIL, with the target untouched, for a symbol without a picture.
    HRESULT QueryJSONPictureMarkerJO(IPictureMarkerSymbol* symbol, IJSONObject* target) const;
    HRESULT QueryJSONPictureFillJO(IPictureFillSymbol* symbol, IJSONObject* target) const;

    // E_INVALIDARG for JSON that is no ramp.
    HRESULT ToColorRampFromJSONColorRamp(IJSONObject* json, int32_t size, IColorRamp** ramp) const;

    // Letters and digits only, a letter first.
    static String GenerateUniqueString();
};

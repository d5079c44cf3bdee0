#pragma once

#include <array>

#include "framework/ObjectConverter.h"
#include "model/library/symbology.h"

struct IAlgorithmicColorRamp;
struct ICIMColorRamp;
struct IColorRamp;
struct IMultipartColorRamp;
struct IPresetColorRamp;

namespace mapweave {

// Turns a colour or colour ramp into its CIM counterpart. It needs no manager.
class ColorConverter : public ObjectConverter<CConverterBase, IColorConverterImpl> {
public:
    static constexpr CLSID kClassID = CLSID_ColorConverter;
    static constexpr TextView kClassName = u"ColorConverter";

    ColorConverter() : ObjectConverter(kClassName) {}

    HRESULT Reset() override;
    void GetErrorText(IUnknown* object, HRESULT error) override;
    String GetDisplayName() const override { return u"Olvan Color Converter"; }

    HRESULT GetColorText(BSTR* text) override;
    HRESULT ConvertToCIELabColor(IColor* color, ICIMColor** result) override;

    // The text of the colour converted last, as in "RGB(0, 128, 255)". Few callers ask for it, so a
    // conversion keeps the pattern and its values, and the text is written when asked for.
    struct ColorText {
        TextView pattern;  // a literal
        String name;       // a spot colour's, which comes before the values where the pattern names it
        std::array<int32_t, 7> values{};
        size_t count = 0;

        String Write() const;
    };

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT Run(const ConversionRequest& request, Ref<IUnknown>& result) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;

    // Colors.cpp
    Ref<ICIMColor> BuildColor(IColor* color);
    static Ref<ICIMColor> BuildLabColor(IColor* color);

    // ColorRamps.cpp
    Ref<ICIMColorRamp> BuildRamp(IColorRamp* ramp);
    Ref<ICIMColorRamp> BuildAlgorithmicRamp(IAlgorithmicColorRamp* ramp);
    Ref<ICIMColorRamp> BuildPresetRamp(IPresetColorRamp* ramp);
    Ref<ICIMColorRamp> BuildMultipartRamp(IMultipartColorRamp* ramp);

    ColorText m_colorText;
};

}  // namespace mapweave

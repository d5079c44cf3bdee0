/*
 * Writes colours and symbols as members of JSON objects that the caller supplies, and reads colour
 * ramps from JSON. The symbol methods share helpers for colours, marker placement, lines, outlines
 * and pictures, so that these parts have one form in all symbols. Picture symbols write their
 * picture before anything else, since a missing one must fail while the target is still empty of
 * their members. Ramps go the other way: one is built from a pair of end colours, or from a list
 * of such pairs, and is sized last.
 */
#include "platform/webmap/Serializer.h"

#include "model/older/pictures.h"
#include "model/older/web_content.h"
#include "platform/json/Members.h"
#include "platform/mapping/Identifiers.h"
#include "platform/webmap/SymbolForms.h"

using namespace webforms;

namespace {

constexpr Word<RampAlgorithm> kRampAlgorithms[] = {
    {u"linear", RampAlgorithm::Linear},
    {u"polar", RampAlgorithm::Polar},
    {u"polarLab", RampAlgorithm::PolarLab},
};

void WriteColor(IColor* color, IJSONArray* target) {
    const int32_t rgb = color->RGB();
    // Red is in the lowest byte, so the shifts give red, green and blue in that order: 0x0A141E is
    // written as 30, 20, 10.
    for (const int shift : {0, 8, 16}) target->Add(Variant(rgb >> shift & 0xFF));
    // The fourth number is the alpha, where 0 cannot be seen and 255 is opaque, as ReadColor takes
    // it. A null colour gets 0 whatever its Transparency() says.
    target->Add(Variant(color->NullColor() ? 0 : int32_t{color->Transparency()}));
}

void AddColor(IColor* color, IJSONObject* target) {
    // Without a colour object there is no `color` member at all, unlike a null colour, which is
    // written with an alpha of 0.
    if (!color) return;
    const auto json = Create<JSONArray>();
    WriteColor(color, json);
    target->AddJSONArray(u"color", json);
}

void WriteMarker(IMarkerSymbol* marker, IJSONObject* target) {
    target->SetMember(u"size", Variant(marker->Size()));
    target->SetMember(u"angle", Variant(marker->Angle()));
    target->SetMember(u"xOffset", Variant(marker->XOffset()));
    target->SetMember(u"yOffset", Variant(marker->YOffset()));
}

// A line of any other kind becomes a solid one of its colour and width.
void WriteLine(ILineSymbol* line, IJSONObject* target) {
    const auto simple = Query<ISimpleLineSymbol>(line);
    target->AddString(u"type", kSimpleLineType);
    target->AddString(u"style", WordFor(kLineStyles, simple ? simple->Style() : SimpleLineStyle::Solid));
    AddColor(line->Color(), target);
    target->SetMember(u"width", Variant(line->Width()));
}

void AddOutline(IFillSymbol* fill, IJSONObject* target) {
    const auto outline = fill->Outline();
    if (!outline) return;
    const auto json = Create<JSONObject>();
    WriteLine(outline, json);
    target->AddJSONObject(u"outline", json);
}

HRESULT WritePicture(TextView type, IPicture* picture, IJSONObject* target) {
    const Bytes file = picture ? picture->Content() : Bytes();
    // A missing picture and one without content both end here, ahead of the first write to the
    // target.
    if (file.empty()) return E_FAIL;
    target->AddString(u"type", type);
    // This is the member that ReadPicture decodes, so a picture written here can be read back
    // without a download.
    return target->AddString(u"imageData", FromUtf8(EncodeBase64(file)));
}

// Both end colours are required, but a missing or unknown `algorithm` falls back to linear.
Ref<IColorRamp> ReadAlgorithmicRamp(IJSONObject* json) {
    const auto from = ReadColor(json::ArrayOf(json, u"from"));
    const auto to = ReadColor(json::ArrayOf(json, u"to"));
    if (!from || !to) return nullptr;
    const auto ramp = Create<AlgorithmicColorRamp>();
    ramp->SetFromColor(from);
    ramp->SetToColor(to);
    ramp->SetAlgorithm(
        FindWord(kRampAlgorithms, json::TextOf(json, u"algorithm")).value_or(RampAlgorithm::Linear));
    return ramp;
}

// One unreadable part fails the whole ramp, and so does an empty list. Parts are read as plain
// two-colour ramps, so a part cannot hold parts of its own.
Ref<IColorRamp> ReadMultipartRamp(IJSONArray* parts) {
    const auto ramp = Create<MultipartColorRamp>();
    for (const auto& json : json::ObjectsOf(parts)) {
        const auto part = ReadAlgorithmicRamp(json);
        if (!part) return nullptr;
        ramp->AddRamp(part);
    }
    return ramp->RampCount() > 0 ? ramp : nullptr;
}

}  // namespace

HRESULT JSONSerializerCarto::QueryJSONColorJA(IColor* color, IJSONArray* target) const {
    if (!color) return E_INVALIDARG;
    WriteColor(color, target);
    return S_OK;
}

HRESULT JSONSerializerCarto::QueryJSONSimpleMarkerJO(ISimpleMarkerSymbol* symbol, IJSONObject* target) const {
    target->AddString(u"type", kSimpleMarkerType);
    target->AddString(u"style", WordFor(kMarkerStyles, symbol->Style()));
    AddColor(symbol->Color(), target);
    WriteMarker(symbol, target);
    if (!symbol->Outline()) return S_OK;
    // A simple marker keeps its outline as a colour and a size of its own and not as a line
    // symbol, so WriteLine does not fit, and this outline has no `type` or `style`.
    const auto outline = Create<JSONObject>();
    AddColor(symbol->OutlineColor(), outline);
    outline->SetMember(u"width", Variant(symbol->OutlineSize()));
    return target->AddJSONObject(u"outline", outline);
}

HRESULT JSONSerializerCarto::QueryJSONSimpleLineJO(ISimpleLineSymbol* symbol, IJSONObject* target) const {
    WriteLine(symbol, target);
    return S_OK;
}

HRESULT JSONSerializerCarto::QueryJSONSimpleFillJO(ISimpleFillSymbol* symbol, IJSONObject* target) const {
    target->AddString(u"type", kSimpleFillType);
    target->AddString(u"style", WordFor(kFillStyles, symbol->Style()));
    AddColor(symbol->Color(), target);
    AddOutline(symbol, target);
    return S_OK;
}

HRESULT JSONSerializerCarto::QueryJSONPictureMarkerJO(IPictureMarkerSymbol* symbol,
                                                      IJSONObject* target) const {
    RETURN_IF_FAILED(WritePicture(kPictureMarkerType, symbol->Picture(), target));
    WriteMarker(symbol, target);
    return S_OK;
}

HRESULT JSONSerializerCarto::QueryJSONPictureFillJO(IPictureFillSymbol* symbol, IJSONObject* target) const {
    RETURN_IF_FAILED(WritePicture(kPictureFillType, symbol->Picture(), target));
    target->SetMember(u"angle", Variant(symbol->Angle()));
    target->SetMember(u"xScale", Variant(symbol->XScale()));
    target->SetMember(u"yScale", Variant(symbol->YScale()));
    AddOutline(symbol, target);
    return S_OK;
}

HRESULT JSONSerializerCarto::ToColorRampFromJSONColorRamp(IJSONObject* json, int32_t size,
                                                          IColorRamp** ramp) const {
    const auto parts = json::ArrayOf(json, u"parts");
    // The presence of `parts` decides the kind of ramp; `from` and `to` beside it are then
    // ignored.
    RETURN_IF_FAILED(HandOut(parts ? ReadMultipartRamp(parts) : ReadAlgorithmicRamp(json), ramp));
    // A null ramp stands for unreadable JSON. Otherwise the answer is that of SetSize, and the
    // caller already holds the ramp even if the sizing fails.
    return *ramp ? Query<IColorRampSize>(*ramp)->SetSize(size) : E_INVALIDARG;
}

String JSONSerializerCarto::GenerateUniqueString() {
    // The prefix provides the leading letter, as a GUID can begin with a digit.
    return u"Web" + ReplaceAll(RepositoryUtil::CreateGUIDString(false), u"-", u"");
}

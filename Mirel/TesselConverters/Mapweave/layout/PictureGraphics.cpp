/*
 * Converts picture elements and embedded objects of the older layout into CIM graphics. A picture
 * gets either a tag that names its field or filter, or a source path together with the picture's
 * data as a URL. An embedded object gets its text definition and a box worked out from its view
 * size and two properties of the element.
 */
#include "com/Format.h"
#include "layout/GraphicConverter.h"
#include "model/cim/graphics.h"
#include "model/older/elements.h"
#include "platform/geometry/Objects.h"
#include "platform/imaging/DataUrls.h"

namespace mapweave {
namespace {

constexpr TextView kUnitsPerInchProperty = u"MapUnitsPerInch";
constexpr TextView kInsertionPointProperty = u"InsertionPoint";
constexpr double kViewUnitsPerInch = 2540;

// Empty for a picture that does not come from a field.
String DynamicSourceTag(IElement* element) {
    // A filter takes precedence over a field name.
    const auto source = Query<IDynamicPictureSource>(element);
    if (!source) return {};
    if (source->UsesFilter()) return Format(u"<dyn filter=\"%s\"/>", source->Filter());
    return source->FieldName().empty() ? String() : Format(u"<dyn field=\"%s\"/>", source->FieldName());
}

// False when the element names a file that is there but is not the picture that it seems to be.
bool EmbedPicture(IElement* element, ICIMPictureGraphic* graphic) {
    String url;
    // S_FALSE stands for "no file was read", so an element without a file path does not count as
    // failed.
    HRESULT read = S_FALSE;
    if (const auto file = Query<IPictureSourceFile>(element); file && !file->FilePath().empty()) {
        graphic->SetSourceURL(file->FilePath());
        read = MirelURLResourceConverter::GetDataURLFromFile(file->FilePath(), url);
    }
    // The picture held by the element steps in when the file gave no URL. It does not change the
    // return value, so a bad file is reported even if this picture is embedded.
    if (const auto holder = Query<IPictureHolder>(element); holder && url.empty()) {
        MirelURLResourceConverter::GetURLFromResource(holder->Picture(), url);
    }
    if (!url.empty()) graphic->SetPictureURL(url);
    return read != E_FAIL;
}

// Centred on the insertion point; null when the properties do not tell where and how large.
Ref<IEnvelope> PlaceEmbeddedObject(const WKSEnvelope& view, IPropertyBag* properties) {
    const auto unitsPerInch = properties->Read(kUnitsPerInchProperty).ToDouble();
    const auto point = Query<IPoint>(properties->Read(kInsertionPointProperty).AsObject());
    if (!unitsPerInch || !point) return nullptr;

    const WKSPoint size{geometry::Width(view), geometry::Height(view)};
    // Half the size in map units: a view 5080 units wide is 2 inches, so at 1 map unit per inch
    // the half width is 1 and the box reaches 1 to each side of the centre.
    const WKSPoint half = size * (*unitsPerInch / kViewUnitsPerInch / 2);
    const WKSPoint centre = geometry::CoordinatesOf(point);
    return geometry::MakeEnvelope(geometry::EnvelopeOf(centre - half, centre + half),
                                  point->SpatialReference());
}

}  // namespace

Ref<ICIMGraphic> GraphicConverter::ConvertPictureElement(IElement* element) {
    const auto graphic = Create<CIMPictureGraphic>();
    if (!graphic) return nullptr;
    if (const auto shape = element->Geometry()) graphic->SetBox(shape->Envelope());

    // A dynamic picture changes with its field or filter, so the tag is stored as the source and
    // no picture is embedded.
    if (const String tag = DynamicSourceTag(element); !tag.empty()) {
        graphic->SetSourceURL(tag);
    } else if (!EmbedPicture(element, graphic)) {
        // Named by its file, which tells one from another wherever the element stands.
        const auto file = Query<IPictureSourceFile>(element);
        AddPrepareResult(ResultCode::PictureFileNotEmbedded, nullptr, nullptr, nullptr, nullptr, nullptr,
                         Variant(file ? file->FilePath() : String()));
    }
    graphic->SetFrame(ConvertFrameProperties(Query<IFrameProperties>(element)));
    return graphic;
}

// S_OK does not promise a graphic: an element that holds no embedded object returns it with
// `graphic` untouched. The caller has to check both.
HRESULT GraphicConverter::ConvertObjectElement(IObjectElement* element, Ref<ICIMGraphic>& graphic) {
    const auto object = Query<IEmbeddedObject>(element->HeldObject());
    if (!object) return S_OK;

    const auto converted = Create<CIMObjectGraphic>();
    const auto shape = Query<ICIMShapeGraphic>(converted);
    const auto properties = Query<IPropertyBag>(element);
    const auto view = object->View(0);
    const auto numbers = view ? view->Rectangle() : std::vector<int32_t>();
    // Converted to doubles because the braces that build the envelope below do not accept integers
    // held in variables.
    const std::vector<double> sides(numbers.begin(), numbers.end());
    if (!shape || !properties || sides.size() != 4) return E_FAIL;
    shape->SetShape(PlaceEmbeddedObject({sides[0], sides[1], sides[2], sides[3]}, properties));

    Variant definition;
    RETURN_IF_FAILED(object->get_TextDefinition(definition.Put()));
    const auto text = definition.AsText();
    if (!text) return E_FAIL;
    RETURN_IF_FAILED(converted->put_TextDefinition(*text));
    // Assigned last, so a failure on the way leaves the caller's graphic as it was.
    graphic = converted;
    return S_OK;
}

}  // namespace mapweave

/*
 * Converts a KML file, plain or zipped, to a stored group layer, and reads such layer files back.
 * The text is charged to the download budget before it is parsed. KmlLayers then collects
 * placemarks and shared styles once, and each shape kind makes a pass over them that fills a
 * feature class and a renderer with a class per style in use. The group goes into one named stream
 * of a compound file, the same stream that opening a layer file loads from.
 */
#include <algorithm>
#include <charconv>
#include <map>

#include "com/Limits.h"
#include "com/Persistence.h"
#include "host/data/Workspaces.h"
#include "model/older/colors.h"
#include "model/older/editing.h"
#include "model/older/features.h"
#include "model/older/layers.h"
#include "model/older/renderers.h"
#include "model/older/web_content.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/net/Http.h"
#include "platform/projection/SpatialReferences.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/Storage.h"
#include "platform/storage/Zip.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/Serializer.h"
#include "platform/webmap/SymbolForms.h"
#include "platform/xml/Dom.h"

// The placemarks of a KML file become a group with a layer for each kind of shape, drawn by their shared
// styles.
namespace host {
namespace {

// Written by Convert and read by Open, so a changed name would cut off the files already saved.
constexpr TextView kLayerStream = u"Layer";
constexpr TextView kStyleField = u"Style";
constexpr double kPointsInInch = 72;

struct ShapeKind {
    TextView element;
    TextView style;
    TextView layerName;
    olvanGeometryType type;
};

// The order is that in which layers join the group. The line kind must stay at index 1, where
// SymbolOf takes the outline of polygons from.
constexpr ShapeKind kShapeKinds[] = {
    {u"Point", u"IconStyle", u"Points", olvanGeometryType::Point},
    {u"LineString", u"LineStyle", u"Lines", olvanGeometryType::Polyline},
    {u"Polygon", u"PolyStyle", u"Polygons", olvanGeometryType::Polygon},
};

// In whichever version's namespace.
std::vector<xml::Node> Descendants(const xml::Node& node, TextView name) {
    // The name is placed between quotes in the XPath, so it must not contain a quote itself.
    return node.SelectNodes(u".//*[local-name()='" + String(name) + u"']");
}

// The same, but not those within a placemark inside the node, which are that placemark's own: a placemark in
// each placemark, as a file can nest them, had each gather all below it again.
std::vector<xml::Node> OwnDescendants(const xml::Node& node, TextView name) {
    std::vector<xml::Node> found;
    std::vector<xml::Node> pending;  // the next last
    const auto addChildrenOf = [&](const xml::Node& parent) {
        const auto children = parent.Children();
        // Children are added in reverse because the last entry is taken first; this keeps the
        // results in document order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    };
    addChildrenOf(node);
    while (!pending.empty()) {
        const xml::Node next = std::move(pending.back());
        pending.pop_back();
        const String element = next.Name();
        // The starting node is never tested, so a placemark can be searched itself. For placemark
        // A with placemark B inside, a point in B is found only when B is searched, which happens
        // because all placemarks are collected at any depth.
        if (element == u"Placemark") continue;
        if (element == name) found.push_back(next);
        addChildrenOf(next);
    }
    return found;
}

// Looks at direct children only, so the name of a nested placemark is not taken for that of the
// outer one.
xml::Node Child(const xml::Node& node, TextView name) {
    return node.SelectSingleNode(u"*[local-name()='" + String(name) + u"']");
}

// Whether the text fits in what the web map of the run may still bring in.
bool SpendOnText(uint64_t size) {
    return net::CurrentDownloadBudget()->SpendBytes(size * limits::kKmlTextPrice);
}

// A packed KML file, or a plain one.
bool LoadKml(TextView path, xml::Document& document) {
    // The first entry with the extension decides: if it cannot be read, is too large for the
    // budget or does not parse, no other is tried. Only a path that lists no such entry is loaded
    // as plain KML.
    for (const String& name : zip::ListFiles(path)) {
        if (!EndsWithNoCase(name, u".kml")) continue;
        const auto text = zip::ReadFile(path, name, limits::kKmlTextSize);
        return text && SpendOnText(text->size()) && document.LoadBytes(*text);
    }
    const uint64_t size = FileSize(path).value_or(0);
    // The size is tested first, so a file over the limit spends nothing of the budget.
    return size <= limits::kKmlTextSize && SpendOnText(size) && document.LoadFile(path);
}

// Tuples of longitude, latitude and perhaps height, with white space between them.
std::vector<WKSPoint> ReadCoordinates(String text) {
    // Turns tabs and line breaks into spaces, so that one separator is enough below.
    std::ranges::replace_if(
        text, [](char16_t c) { return c < u' '; }, u' ');
    std::vector<WKSPoint> points;
    // Joins tuples written with a space after the comma. "10, 20,5 11,21" becomes "10,20,5 11,21"
    // and gives (10, 20) and (11, 21). A tuple without two readable numbers is skipped.
    for (const String& tuple : Split(ReplaceAll(text, u", ", u","), u" ")) {
        const auto numbers = Split(tuple, u",");
        const auto x = ParseDouble(numbers.front());
        const auto y = numbers.size() > 1 ? ParseDouble(numbers[1]) : std::nullopt;
        if (x && y) points.push_back({*x, *y});
    }
    return points;
}

// A point takes the first coordinate pair it finds. Otherwise each coordinate list of two or more
// points becomes a part of one path, so the outer and inner boundaries of a polygon end up in the
// same shape. Null when nothing usable is found.
Ref<IGeometry> ReadShape(const xml::Node& node, olvanGeometryType type) {
    geometry::Path path;
    for (const xml::Node& coordinates : OwnDescendants(node, u"coordinates")) {
        const auto points = ReadCoordinates(coordinates.Text());
        if (type == olvanGeometryType::Point && !points.empty()) return geometry::MakePoint(points.front());
        if (points.size() > 1) path.AddLines(points, type == olvanGeometryType::Polygon);
    }
    if (path.IsEmpty()) return nullptr;
    if (type == olvanGeometryType::Polygon) return geometry::MakePolygon(path);
    return geometry::MakePolyline(path);
}

// Alpha, blue, green and red in hexadecimal; white unless it is given.
Ref<IColor> ReadColor(const xml::Node& style) {
    const std::string text = ToUtf8(Trim(Child(style, u"color").Text()));
    uint32_t value = 0xFFFFFFFF;
    // Leaves the value alone when the text does not start with a hexadecimal digit, which is how
    // white remains the default. "7f0000ff" gives 0x0000FF as colour, with red in the lowest byte,
    // and 0x7F as alpha.
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    const auto color = Create<RgbColor>();
    color->SetRGB(static_cast<int32_t>(value & 0xFFFFFF));
    color->SetTransparency(static_cast<uint8_t>(value >> 24));
    return color;
}

class KmlLayers {
public:
    // Widths are scaled by 72 / dpi, so at 96 dpi a pixel is 0.75 points. A resolution that is not
    // positive leaves them unscaled.
    KmlLayers(const xml::Document& document, double dpi)
        : m_placemarks(Descendants(document, u"Placemark")),
          m_pointsInPixel(dpi > 0 ? kPointsInInch / dpi : 1) {
        // The key is written like the reference in a placemark: id "red" is stored as "#red". If
        // an id occurs twice, the later style replaces the earlier one.
        for (const xml::Node& style : Descendants(document, u"Style"))
            m_styles[u'#' + style.Attribute(u"id").value_or(u"")] = style;
    }

    // Null when there is no shape of the kind.
    Ref<ILayer> LayerOf(const ShapeKind& kind) {
        const auto fields = Create<Fields>();
        for (const TextView name : {TextView(u"Name"), TextView(u"Description"), kStyleField})
            fields->Add(GdbCoreUtil::CreateField(name, FieldType::Text));
        const auto features =
            NewTransientFeatureClass(JSONSerializerCarto::GenerateUniqueString(), kind.type,
                                     projection::MakeSpatialReference({projection::kWgs84}), fields);
        const auto renderer = Create<UniqueValueRenderer>();
        renderer->AddFieldName(kStyleField);
        // Draws the placemarks whose style reference is empty or names no collected style.
        renderer->SetDefaultSymbol(SymbolOf({}, kind));
        renderer->SetUseDefaultSymbol(true);
        for (const xml::Node& placemark : m_placemarks) {
            // A placemark with several shapes of this kind gives a feature for each, all with the
            // same attributes.
            for (const xml::Node& node : OwnDescendants(placemark, kind.element))
                AddFeature(placemark, ReadShape(node, kind.type), kind, features, renderer);
        }
        // Can be known only after the pass, since a placemark may hold the element without usable
        // coordinates.
        if (Query<IFeatureStore>(features)->FeatureCount() == 0) return nullptr;

        const auto layer = Create<FeatureLayer, IRenderedLayer>();
        layer->SetName(kind.layerName);
        layer->SetFeatureClass(features);
        layer->SetDisplayField(u"Name");
        layer->SetRenderer(Query<IFeatureRenderer>(renderer));
        layer->SetShowLabels(true);
        return layer;
    }

private:
    void AddFeature(const xml::Node& placemark, IGeometry* shape, const ShapeKind& kind,
                    IFeatureClass* features, IUniqueValueRenderer* renderer) {
        if (!shape) return;
        const String style(Trim(Child(placemark, u"styleUrl").Text()));
        // A class is added when the first feature needs it, so the renderer lists only styles used
        // by this kind, each once. The feature's style field holds the same text as the class
        // value, which is what joins the two.
        if (m_styles.contains(style) && !renderer->GetClassOfValue(style))
            renderer->AddValue(style, u"", SymbolOf(m_styles[style], kind));

        const auto feature = Query<IEditableFeatureClass>(features)->CreateFeature();
        feature->SetShape(shape);
        const auto values = Query<IEditableFeature>(feature);
        values->SetAttributes({{u"Name", Child(placemark, u"name").Text()},
                               {u"Description", Child(placemark, u"description").Text()},
                               {String(kStyleField), style}});
        values->Store();
    }

    // The part of the style that belongs to the kind gives the colour and width; a missing width
    // counts as 1 pixel. The outline of a fill comes from a second call with the line kind, which
    // ends there because a line symbol has no fill.
    Ref<ISymbol> SymbolOf(const xml::Node& style, const ShapeKind& kind) const {
        const auto symbol = CreateRandomSymbol(kind.type, ReadColor(Child(style, kind.style)));
        if (const auto line = Query<ILineSymbol>(symbol))
            line->SetWidth(ParseDouble(Child(Child(style, kind.style), u"width").Text()).value_or(1) *
                           m_pointsInPixel);
        if (const auto fill = Query<IFillSymbol>(symbol))
            fill->SetOutline(Query<ILineSymbol>(SymbolOf(style, kShapeKinds[1])));
        return symbol;
    }

    const std::vector<xml::Node> m_placemarks;
    const double m_pointsInPixel;
    std::map<String, xml::Node> m_styles;  // by the URL that names them
};

class KmlConversion : public model::Stored<IKMLConverter> {
    HRESULT Convert(TextView path, TextView folder, TextView name) override {
        xml::Document document;
        if (!LoadKml(path, document)) return E_FAIL;
        const auto group = Create<GroupLayer, ICompositeLayer>();
        Query<ILayer>(group)->SetName(name);
        KmlLayers layers(document, Resolution());
        for (const ShapeKind& kind : kShapeKinds) {
            if (const auto layer = layers.LayerOf(kind)) group->AddLayer(layer);
        }
        // Tested before the file is created, so a KML file without usable shapes leaves no output
        // behind.
        if (group->LayerCount() == 0) return E_FAIL;

        Ref<IStorage> storage;
        RETURN_IF_FAILED(StgCreateDocfile(JoinPath(folder, name) + u".znt", storage.Put()));
        Ref<IStream> stream;
        RETURN_IF_FAILED(storage->CreateStream(kLayerStream, stream.Put()));
        RETURN_IF_FAILED(SaveObject(stream, group));
        return storage->Commit();
    }
};

class LayerFileReading : public model::Stored<ILayerFile> {
    HRESULT Open(TextView path) override {
        Ref<IStorage> storage;
        RETURN_IF_FAILED(StgOpenStorage(path, storage.Put()));
        Ref<IStream> stream;
        RETURN_IF_FAILED(storage->OpenStream(kLayerStream, stream.Put()));
        Ref<ILayer> layer;
        RETURN_IF_FAILED(LoadObject(stream, layer));
        // Reached only after the layer has loaded, so a failed Open keeps the previous one. The
        // storage is released on return, and Close therefore only has to drop the layer.
        return SetLayer(layer);
    }

    HRESULT Close() override { return SetLayer(nullptr); }
};

const model::Behaviour<KmlConversion> kKmlConversion;
const model::Behaviour<LayerFileReading> kLayerFileReading;

}  // namespace
}  // namespace host

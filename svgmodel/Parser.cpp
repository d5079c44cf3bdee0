#include "svgmodel/Parser.h"

#include <algorithm>

#include "com/Creation.h"
#include "com/Limits.h"
#include "platform/xml/SaxReader.h"
#include "svgmodel/ElementFactory.h"

namespace svgmodel {
namespace {

// A handler whose owner alone decides how long it lives.
template <class Interface>
class Uncounted : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = iid == IUnknown::kIID || iid == Interface::kIID ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 0; }
    uint32_t Release() override { return 0; }
};

struct LexicalHandler final : Uncounted<ISAXLexicalHandler> {
    void startCDATA() override { inCdata = true; }
    void endCDATA() override { inCdata = false; }

    bool inCdata = false;
};

bool ReceivesText(TextView name) {
    return name == u"text" || name == u"textPath" || name == u"style";
}

// The text of these joins that of the element around them.
bool PassesTextOn(TextView name) {
    return name == u"tspan" || name == u"a";
}

// Elements that would draw something but are not read, so that the player can say that it left them out; the
// fonts that a document defines draw nothing themselves, but the texts that name them are drawn in another.
constexpr TextView kPassedOver[] = {u"tref", u"altGlyph", u"foreignObject", u"font", u"font-face"};

// The elements whose conditions decide whether they are drawn, where they stand or through a reference, in a
// definition as anywhere else; what fails them is found all the same, and so is what it defines.
constexpr TextView kConditioned[] = {u"a",     u"circle",  u"ellipse",  u"g",      u"image",        u"line",
                                     u"path",  u"polygon", u"polyline", u"rect",   u"svg",          u"text",
                                     u"tspan", u"use",     u"textPath", u"switch", u"foreignObject"};

// Where an element stands only to be referenced.
constexpr TextView kDefinitions[] = {u"defs", u"symbol", u"clipPath", u"mask", u"pattern", u"marker"};

bool ListsNothing(TextView list) {
    return list.find_first_not_of(u" \t\r\n") == TextView::npos;
}

// Whether an element's conditions can hold. No extension is known here, and an empty list of languages names
// none; the reader's language and the features of the older standard are not known, so an element that tests
// them is drawn as if it passed, and the test is named as left out.
bool ConditionsHold(const AttributeMap& attributes, std::vector<TextView>& untested) {
    const auto given = [&](TextView name) {
        const auto found = attributes.find(name);
        return found == attributes.end() ? std::optional<TextView>() : found->second;
    };
    const std::optional<TextView> languages = given(u"systemLanguage");
    if (given(u"requiredExtensions") || (languages && ListsNothing(*languages))) return false;
    if (languages) untested.emplace_back(u"test of the reader's language");
    if (given(u"requiredFeatures")) untested.emplace_back(u"test of required features");
    return true;
}

// Besides tspan, what a text may hold; anything else in it is not drawn, nor is what that holds.
constexpr TextView kTextChildren[] = {u"textPath", u"a",    u"tref",    u"altGlyph",
                                      u"title",    u"desc", u"metadata"};

// Serves one load.
class Parser final : public Uncounted<ISAXContentHandler> {
public:
    HRESULT parse(TextView path, IStream* stream, int32_t entityBytes);
    std::unique_ptr<SvgElement> TakeRoot();

    HRESULT startElement(TextView localName, TextView qName,
                         std::span<const SAXAttribute> attributes) override;
    HRESULT endElement(TextView localName) override;
    HRESULT characters(TextView text) override;

private:
    struct OpenElement {
        Element* element = nullptr;      // null when the tag was skipped
        Container* container = nullptr;  // null when its content is
        bool collectText = false;
        std::vector<TextSpan>* spans = nullptr;  // where the tspans in it go
        TextSpan* span = nullptr;                // the tspan that it is
        bool inDefinitions = false;
        bool hidden = false;  // not drawn where it stands: it, or one around it, fails its conditions or is foreign
        bool setsTextAside = false;  // the text of the element around it, kept in m_textsAside until it ends
    };

    OpenElement addSpan(const OpenElement& parent, const StartTag& tag);
    void passOver(TextView qName);

    OpenElement addElement(NewElement created, Container& parent);
    static Container& HiddenIn(Container& parent);

    Container m_topLevel;
    std::vector<OpenElement> m_elementStack = {{nullptr, &m_topLevel}};
    Namespaces m_namespaces;
    LexicalHandler m_lexicalHandler;
    String m_text;
    String m_cdata;
    std::vector<std::pair<String, String>> m_textsAside;
    SvgElement* m_root = nullptr;
    Container* m_rootParent = nullptr;
};

HRESULT Parser::parse(TextView path, IStream* stream, int32_t entityBytes) {
    Ref<ISAXXMLReader> reader;
    RETURN_IF_FAILED(
        QoCreateInstance(CLSID_SAXXMLReader, nullptr, CLSCTX_ALL, ISAXXMLReader::kIID, reader.PutVoid()));
    reader->putContentHandler(this);
    RETURN_IF_FAILED(reader->putFeature(kSAXProhibitDtd, false));
    RETURN_IF_FAILED(reader->putProperty(kSAXLexicalHandler, Variant(&m_lexicalHandler)));
    RETURN_IF_FAILED(reader->putProperty(kSAXEntityExpansion, Variant(entityBytes)));
    if (!path.empty()) return reader->parseURL(path);
    return stream ? reader->parse(Variant(stream)) : S_OK;
}

std::unique_ptr<SvgElement> Parser::TakeRoot() {
    if (!m_root) return nullptr;
    std::ranges::find(m_rootParent->children, m_root, &std::unique_ptr<Element>::get)->release();
    return std::unique_ptr<SvgElement>(std::exchange(m_root, nullptr));
}

HRESULT Parser::startElement(TextView localName, TextView qName, std::span<const SAXAttribute> attributes) {
    if (m_elementStack.size() > limits::kSvgElementDepth) return E_BOUNDS;
    return Guarded([&] {
        AttributeMap byName;
        for (const SAXAttribute& attribute : attributes) byName[attribute.qName] = attribute.value;
        m_namespaces.pushNamespaces(byName);

        const OpenElement parent = m_elementStack.back();
        const StartTag tag = {byName, m_namespaces};
        const bool inSvg = m_namespaces.resolveName(qName).space == XmlNamespace::Svg;
        OpenElement opened;
        std::vector<TextView> untested;
        const bool conditioned =
            inSvg && (parent.spans || parent.container) && std::ranges::count(kConditioned, localName) > 0;
        Container* container = parent.container;
        bool hidden = false;
        if (conditioned && !ConditionsHold(byName, untested)) {
            if (m_root && (!container || parent.spans)) {
                // neither it nor anything in it is drawn
                m_elementStack.emplace_back();
                return S_OK;
            }
            if (m_root) {
                // nor is it drawn, but what it defines can still be referenced
                container = &HiddenIn(*container);
                hidden = true;
            } else {
                // the document is drawn whatever they say
                untested.emplace_back(u"test of the outermost svg's conditions");
            }
        }
        if (parent.spans && inSvg && localName == u"tspan") {
            opened = addSpan(parent, tag);
        } else if (parent.collectText && inSvg && localName == u"tspan") {
            // along a path, a tspan's text joins the path's
            if (!byName.empty()) passOver(u"tspan in a textPath");
        } else if (inSvg && dynamic_cast<TextElement*>(parent.element) &&
                   std::ranges::count(kTextChildren, localName) == 0) {
            // no child of a text
        } else if (container && !inSvg && !parent.spans) {
            // not drawn itself, but the elements of the document in it can be referenced
            opened.container = &HiddenIn(*container);
            hidden = true;
        } else if (container) {
            opened = addElement(createElement(qName, tag), *container);
            if (!opened.element && inSvg) passOver(localName);
        }
        if (hidden && opened.element) opened.element->failsConditions = true;
        opened.hidden = hidden || parent.hidden;
        // what is drawn only through a reference, if at all, names no test
        if (opened.hidden || parent.inDefinitions) untested.clear();
        opened.collectText = ReceivesText(localName) ? opened.element != nullptr
                                                     : parent.collectText && inSvg && PassesTextOn(localName);
        // a textPath holds its own characters, and those of the text around it stay the text's
        if (ReceivesText(localName) && opened.collectText && parent.collectText) {
            m_textsAside.emplace_back(std::exchange(m_text, {}), std::exchange(m_cdata, {}));
            opened.setsTextAside = true;
        }
        if (auto* text = dynamic_cast<TextElement*>(opened.element)) opened.spans = &text->spans;
        if (!opened.spans && inSvg && localName == u"a") opened.spans = parent.spans;
        if (m_root) m_root->passedOver.insert(m_root->passedOver.end(), untested.begin(), untested.end());
        opened.inDefinitions =
            hidden || parent.inDefinitions || (inSvg && std::ranges::count(kDefinitions, localName) > 0);
        m_elementStack.push_back(opened);
        return S_OK;
    });
}

Parser::OpenElement Parser::addElement(NewElement created, Container& parent) {
    if (!created.element) return {};
    if (!m_root) {
        m_root = dynamic_cast<SvgElement*>(created.element.get());
        m_rootParent = &parent;
    }
    return {parent.children.emplace_back(std::move(created.element)).get(), created.container};
}

// A definitions element, made to hold what is never drawn where it stands.
Container& Parser::HiddenIn(Container& parent) {
    return static_cast<DefsElement&>(*parent.children.emplace_back(std::make_unique<DefsElement>()));
}

Parser::OpenElement Parser::addSpan(const OpenElement& parent, const StartTag& tag) {
    TextSpan& span = parent.spans->emplace_back(createTextSpan(tag));
    span.begin = m_text.size();
    return {.spans = &span.spans, .span = &span};
}

void Parser::passOver(TextView name) {
    const bool drawn = (std::ranges::count(kPassedOver, name) > 0 || name == u"tspan in a textPath") &&
                       !m_elementStack.back().hidden;
    if (m_root && drawn) m_root->passedOver.emplace_back(name);
}

HRESULT Parser::endElement(TextView localName) {
    if (TextSpan* span = m_elementStack.back().span) span->end = m_text.size();
    if (Element* element = m_elementStack.back().element; element && ReceivesText(localName)) {
        element->textContent = std::exchange(m_text, {});
        element->cdataContent = std::exchange(m_cdata, {});
    }
    if (m_elementStack.back().setsTextAside) {
        std::tie(m_text, m_cdata) = std::move(m_textsAside.back());
        m_textsAside.pop_back();
    }
    m_namespaces.Pop();
    m_elementStack.pop_back();
    return S_OK;
}

HRESULT Parser::characters(TextView text) {
    return Guarded([&] {
        if (!m_elementStack.back().collectText) return S_OK;
        m_text += text;
        if (m_lexicalHandler.inCdata) m_cdata += text;
        return S_OK;
    });
}

}  // namespace

std::unique_ptr<SvgElement> loadSvgDocument(TextView path, IStream* stream, int32_t entityBytes,
                                            HRESULT* result) {
    Parser parser;
    const HRESULT parsed = parser.parse(path, stream, entityBytes);
    std::unique_ptr<SvgElement> root = FAILED(parsed) ? nullptr : parser.TakeRoot();
    if (result) *result = FAILED(parsed) ? parsed : root ? S_OK : E_FAIL;
    return root;
}

}  // namespace svgmodel

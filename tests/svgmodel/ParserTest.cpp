/*
 * Checks how SVG text becomes a tree of elements and an index of them by id. Read loads a document
 * into m_root and builds m_finder over it, and Get looks an element up there, so Read has to come
 * first. Svg supplies the root and the namespaces for tests that care only about content. The
 * tests then look at fields, collected text, spans and the names in the root's passedOver; the
 * last one passes in documents that must yield no tree and checks the error codes.
 */
#include "support/Test.h"
#include "svgmodel/Finder.h"
#include "svgmodel/Parser.h"

namespace svgmodel {
namespace {

std::unique_ptr<SvgElement> Load(std::string_view text) {
    return loadSvgDocument({}, CreateMemoryStream(CopyBytes(AsBytes(text))));
}

// Binds the xlink namespace to the prefix "l", so the tests of references also show that the
// prefix need not be "xlink".
std::string Svg(const std::string& content) {
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:l='http://www.w3.org/1999/xlink'>" + content +
           "</svg>";
}

class ParserTest : public testing::Test {
protected:
    void Read(const std::string& document) {
        m_root = Load(document);
        // Turns a failed load into a failed test here, before the null root is used.
        if (!m_root) throw std::runtime_error("the document did not load");
        m_finder.build(*m_root);
    }

    template <class T = Element>
    const T& Get(TextView id) {
        // The reference returned leads into the tree that m_root owns, so it must not be used
        // after another Read. A wrong T makes the cast throw, so naming the type is a check in
        // itself.
        const Finder::CacheEntry* entry = m_finder.findElementById(id);
        if (!entry) throw std::runtime_error("no element " + ToUtf8(id));
        return dynamic_cast<const T&>(*entry->element);
    }

    std::unique_ptr<SvgElement> m_root;
    Finder m_finder;
};

TEST_F(ParserTest, AttributesFillTheFieldsOverTheirDefaults) {
    Read(Svg(R"x(<rect id="r" style="fill:red" fill="blue" stroke="lime" rx="2mm"/>
        <use id="u" l:href="#r"/>
        <symbol id="s" viewBox="0 0 x 1"/>
        <pattern id="p" patternTransform="scale(2)" transform="rotate(1)" wrapModeY="3"/>
        <linearGradient id="g" transform="scale(2)" spreadMethod="repeat"><stop offset="150%"/></linearGradient>
        <filter id="f"><feColorMatrix id="m" type="saturate" values=".5 x"/>
            <feComposite id="c" operator="arithmetic" k2="0.5x"/><feGaussianBlur id="b" stdDeviation="2"/></filter>)x"));

    const auto& rect = Get<RectElement>(u"r");
    // The style attribute wins over the fill attribute, while the stroke, given only as an
    // attribute, still counts.
    EXPECT_EQ(rect.Find(StyleProperty::Fill)->text, u"red");
    EXPECT_EQ(rect.Find(StyleProperty::Stroke)->text, u"lime");
    EXPECT_EQ(rect.rx, (LengthValue{2, LengthUnit::Mm}));
    EXPECT_EQ(rect.width, LengthValue());
    EXPECT_FALSE(m_root->width.IsGiven());
    EXPECT_FALSE(Get<UseElement>(u"u").height.IsGiven());
    EXPECT_EQ(Get<UseElement>(u"u").iri, u"#r");
    // One value that is no number voids the whole view box.
    EXPECT_FALSE(Get<SymbolElement>(u"s").viewBox.IsGiven());
    // On a pattern only patternTransform counts; the rotation in its transform attribute is
    // ignored.
    EXPECT_EQ(Get<PatternElement>(u"p").transformations, parseTransformList(u"scale(2)"));
    EXPECT_EQ(Get<PatternElement>(u"p").wrapModeY, 3);

    const auto& gradient = Get<Gradient>(u"g");
    // A plain transform is ignored on a gradient as well.
    EXPECT_TRUE(gradient.transformations.empty());
    EXPECT_EQ(gradient.spreadMethod, Gradient::SpreadMethod::Repeat);
    // 150% becomes 1.5: the offset is not limited to 1 at this stage.
    EXPECT_EQ(dynamic_cast<const StopElement&>(*gradient.children.at(0)).offset, 1.5);

    // The filter gives no width, so this is the default.
    EXPECT_EQ(Get<FilterElement>(u"f").width, (LengthValue{120, LengthUnit::Percent}));
    // Unlike the view box, this list keeps the number before the bad value.
    EXPECT_EQ(Get<FeColorMatrixElement>(u"m").values[0], 0.5);
    EXPECT_EQ(Get<FeCompositeElement>(u"c").compositeOperator, FeCompositeElement::Operator::Arithmetic);
    // The number at the start of "0.5x" is taken and the rest dropped.
    EXPECT_EQ(Get<FeCompositeElement>(u"c").k2, 0.5);
    // With one number given, the second stays at -1 and so can be told from a given one.
    EXPECT_EQ(Get<FeGaussianBlurElement>(u"b").stdDeviation, (NumberPair{2, -1}));
}

TEST_F(ParserTest, TheFinderKnowsTheFirstOfEachBuiltElementOutsideLinks) {
    Read(Svg(
        R"(<g><rect id="twice"><g id="inLeaf"/></rect></g><circle id="twice"/><a id="a"><g id="inLink"/></a>
        <switch><g id="inUnknown"/></switch><g xmlns="urn:other" id="foreign"/><text><textPath id="run"/></text>)"));
    // Both a rect and a later circle carry this id; the cast inside Get would throw had the circle
    // been kept.
    EXPECT_NO_THROW(Get<RectElement>(u"twice"));
    // The link itself can be found, though the loop below shows that what it holds cannot.
    EXPECT_NO_THROW(Get<AElement>(u"a"));
    for (const TextView id : {u"inLeaf", u"inLink", u"inUnknown", u"foreign"}) {
        EXPECT_EQ(m_finder.findElementById(id), nullptr) << ToUtf8(id);
    }
    // The rect stands in a g in the svg, which with itself makes three entries. The textPath below
    // has a single one, although it too stands inside other elements.
    EXPECT_EQ(m_finder.findElementById(u"twice")->styleStack.entries.size(), 3u);
    EXPECT_EQ(m_finder.findElementById(u"run")->styleStack.entries.size(), 1u);
}

TEST_F(ParserTest, TextIsCollectedUntilItsElementEnds) {
    Read(Svg(R"(<text id="t">A<title>tip</title><tspan>B&amp;</tspan>C</text>
        <text id="outer"><textPath id="run">Hi</textPath></text><style id="s">.a<![CDATA[{b<c}]]>.d</style>
        <text id="around">A<tspan>B</tspan><textPath id="along">C<tspan>D</tspan></textPath>E</text>)"));
    // The title's characters are left out, the tspan's are joined in, and the entity counts as the
    // one character it stands for.
    EXPECT_EQ(Get(u"t").textContent, u"AB&C");
    EXPECT_EQ(Get(u"run").textContent, u"Hi");
    EXPECT_EQ(Get(u"outer").textContent, u"");
    // a textPath holds its own characters alone, and those around it stay the text's
    EXPECT_EQ(Get(u"along").textContent, u"CD");
    const auto& around = Get<TextElement>(u"around");
    // The textPath's "CD" is missing between "B" and "E", and the span over "B" begins at 1,
    // behind the "A".
    EXPECT_EQ(around.textContent, u"ABE");
    ASSERT_EQ(around.spans.size(), 1u);
    EXPECT_EQ(around.spans[0].begin, 1u);
    EXPECT_EQ(Get(u"s").textContent, u".a{b<c}.d");
    // Only the CDATA part is kept here, while textContent above has the characters around it as
    // well.
    EXPECT_EQ(Get(u"s").cdataContent, u"{b<c}");

    // what may not stand in a text is no part of it, nor is what it holds
    Read(Svg(R"(<text id="t">A<text id="inner">B</text><rect id="r"/><style>.c{}</style>C</text>)"));
    EXPECT_EQ(Get(u"t").textContent, u"AC");
    EXPECT_EQ(m_finder.findElementById(u"inner"), nullptr);
    EXPECT_EQ(m_finder.findElementById(u"r"), nullptr);
    EXPECT_TRUE(Get<TextElement>(u"t").children.empty());
}

TEST_F(ParserTest, ATspanHoldsItsStretchOfTheTextWithItsOwnPositionsAndStyles) {
    Read(Svg(
        R"(<text id="t" x="1 2em,3%" dy="4mm x">A<a><tspan id="b" dx="1,2" fill="red">B<tspan>C</tspan></tspan></a>
        <tspan rotate="5">D</tspan></text><g><tspan>E</tspan></g>)"));
    const auto& text = Get<TextElement>(u"t");
    // The line break and the eight spaces of the source stay in the text. With "ABC" before them
    // they put "D" at 12, so changing the indentation of the literal changes this string and the
    // last begin below.
    EXPECT_EQ(text.textContent, u"ABC\n        D");
    // Spaces and commas both separate the values, and each value has a unit of its own.
    EXPECT_EQ(text.x, (std::vector<LengthValue>{
                          {1, LengthUnit::Number}, {2, LengthUnit::Em}, {3, LengthUnit::Percent}}));
    EXPECT_TRUE(text.dy.empty());  // a list with one value that is no length is none
    // The link around the first tspan makes no span of its own.
    ASSERT_EQ(text.spans.size(), 2u);
    const TextSpan& b = text.spans[0];
    EXPECT_EQ(b.id, u"b");
    EXPECT_EQ(b.begin, 1u);
    // The end is one past the last character: 1 to 3 covers "BC". The inner span, 2 to 3, counts
    // from the start of the whole text too, not from its parent's.
    EXPECT_EQ(b.end, 3u);
    EXPECT_EQ(b.dx.size(), 2u);
    EXPECT_EQ(b.Find(StyleProperty::Fill)->text, u"red");
    ASSERT_EQ(b.spans.size(), 1u);
    EXPECT_EQ(b.spans[0].begin, 2u);
    EXPECT_EQ(b.spans[0].end, 3u);
    EXPECT_EQ(text.spans[1].rotate, (std::vector<float>{5}));
    EXPECT_EQ(text.spans[1].begin, 12u);
}

TEST_F(ParserTest, DrawnElementsThatAreNotReadAreNamedOnTheRoot) {
    Read(Svg(R"(<text id="t"><tref l:href="#t"/><altGlyph>A</altGlyph></text><foreignObject/>
        <title>T</title><desc/><metadata/><unknown/><g xmlns="urn:other"><tref/></g>)"));
    // The names come in document order, from inside a text as well. The title, desc, metadata and
    // unknown elements are not named, nor is the tref in another namespace.
    EXPECT_EQ(m_root->passedOver, (std::vector<String>{u"tref", u"altGlyph", u"foreignObject"}));
}

// No extension is known and an empty list names no language, so what asks for either is not drawn, nor what
// it holds, though what it defines can still be referenced; the reader's language and the features of the
// older standard are not known, so what tests them is drawn and the test is said to be left out, as are the
// fonts a document defines.
TEST_F(ParserTest, ConditionsThatCannotHoldLeaveTheElementOut) {
    Read(Svg(R"(<g id="a" requiredExtensions="http://example.org/x"><rect id="r1"/><linearGradient id="lg"/>
        <rect id="r2" systemLanguage="en"/><rect id="r3" systemLanguage=""/><tref/></g>
        <rect id="b" requiredExtensions=""/><rect id="c" systemLanguage=" "/><rect id="d" systemLanguage="en"/>
        <g id="e" requiredFeatures="http://www.w3.org/TR/SVG11/feature#Shape"/><rect id="f" requiredFeatures=""/>
        <text id="t">A<tspan systemLanguage="">B<tspan>C</tspan></tspan><a requiredExtensions="x">
        <tspan>D</tspan></a><tspan systemLanguage="fr">E</tspan></text>
        <font><font-face font-family="F"/><glyph unicode="A" d="M0 0H1"/></font><font-face font-family="G"/>
        <defs><rect id="g" requiredExtensions="x"/><g id="h"><rect id="i" systemLanguage=""/>
        <rect id="j" systemLanguage="en"/></g></defs>)"));
    // the conditions of what is only drawn through a reference, and of what is in what fails them, count too
    for (const TextView failed : {u"a", u"b", u"c", u"g", u"i", u"r3"})
        EXPECT_TRUE(Get(failed).failsConditions) << ToUtf8(failed);
    // r1 and r2 lie inside the failing "a" and still do not fail: the flag belongs to the element
    // whose own condition fails.
    for (const TextView kept : {u"r1", u"r2", u"d", u"e", u"f", u"h", u"j"})
        EXPECT_FALSE(Get(kept).failsConditions) << ToUtf8(kept);
    // The gradient is defined inside the group that is left out, and can be found all the same.
    EXPECT_TRUE(Get<LinearGradientElement>(u"lg").id == u"lg");
    // none of them stands where it would be drawn
    for (const auto& child : m_root->children) {
        EXPECT_NE(child->id, u"a");
        EXPECT_NE(child->id, u"b");
    }
    const auto& text = Get<TextElement>(u"t");
    // "B", "C" and "D" fall under failed conditions and take up no position, so "E" directly
    // follows "A" and its span begins at 1.
    EXPECT_EQ(text.textContent, u"AE");
    ASSERT_EQ(text.spans.size(), 1u);
    EXPECT_EQ(text.spans[0].begin, 1u);
    // The entries come from d, e, f and the last tspan, then the font and the font-face outside
    // it. Repeats are kept, while r2 and the tref inside the failing group, j inside defs and the
    // font-face within the font add nothing.
    EXPECT_EQ(m_root->passedOver,
              (std::vector<String>{u"test of the reader's language", u"test of required features",
                                   u"test of required features", u"test of the reader's language", u"font",
                                   u"font-face"}));
}

TEST_F(ParserTest, TheOutermostSvgIsDrawnWhateverItsConditionsSay) {
    Read("<svg xmlns='http://www.w3.org/2000/svg' requiredExtensions='x'><rect id='r'/></svg>");
    // The rect is still there although the root's own condition fails; the test is merely named.
    EXPECT_TRUE(m_finder.findElementById(u"r"));
    EXPECT_EQ(m_root->passedOver, (std::vector<String>{u"test of the outermost svg's conditions"}));
}

TEST_F(ParserTest, AnSvgBelowTheDocumentElementBecomesTheRoot) {
    Read("<g xmlns='http://www.w3.org/2000/svg'><rect/><svg id='first'/><svg/></g>");
    // Two svg elements stand below the g, and the first in document order is taken.
    EXPECT_EQ(m_root->id, u"first");
}

TEST_F(ParserTest, InternalEntitiesAreExpandedAndExternalOnesNeverRead) {
    const test::Folder folder;
    // Both files really exist and can be read, so a missing "secret" in the result means that they
    // were not consulted, not that they were not found.
    const std::string secret = ToUtf8(folder.Write(u"secret.txt", "secret"));
    const std::string dtd = ToUtf8(folder.Write(u"more.dtd", "<!ENTITY more 'secret'>"));
    // The entity "more" is declared only in the external file, which is offered twice: as the
    // document type's system identifier and through a parameter entity. The svg's namespace is an
    // entity too, so the document loads only if internal ones are expanded in attributes.
    Read("<!DOCTYPE svg SYSTEM '" + dtd +
         "' [<!ENTITY ns 'http://www.w3.org/2000/svg'><!ENTITY in 'inside'>" + "<!ENTITY out SYSTEM '" +
         secret + "'><!ENTITY % dtd SYSTEM '" + dtd + "'>%dtd;]>" +
         "<svg xmlns='&ns;'><text id='&in;&amp;'>&in;&out;&more;&in;</text></svg>");
    // Of the four references in the text, only the two to "in" leave anything. The lookup shows
    // the same expansion in an id, beside a predefined entity.
    EXPECT_EQ(Get(u"inside&").textContent, u"insideinside");
}

TEST_F(ParserTest, UnreadableAndHostileDocumentsYieldNothing) {
    // Each entity refers twice to the one before, so e40 stands for 2^40 references to e0. As e0
    // is empty, they add up to no characters at all, and a limit on the length of the result would
    // not stop them.
    std::string entities = "<!DOCTYPE svg [<!ENTITY e0 ''>";
    for (int i = 1; i <= 40; ++i) {
        const std::string previous = "&e" + std::to_string(i - 1) + ";";
        entities += "<!ENTITY e" + std::to_string(i) + " '" + previous + previous + "'>";
    }
    // This one refers to itself and would never finish expanding.
    entities += "<!ENTITY loop '&loop;'>]>";
    std::string opened, closed;
    // The groups are properly closed, so the depth alone must be what makes this document fail.
    for (int i = 0; i < 100'000; ++i) opened += "<g>", closed += "</g>";

    const std::string documents[] = {
        "",
        "<svg/>",
        Svg("<g>"),
        Svg(opened + closed),
        entities + Svg("<text>&e40;</text>"),
        entities + Svg("<g id='&e40;'/>"),
        entities + Svg("&loop;"),
    };
    for (const std::string& document : documents)
        EXPECT_EQ(Load(document), nullptr) << document.substr(0, 200);

    // An unusable or malformed document gives E_FAIL, while exceeding the depth or the entity
    // expansion gives E_BOUNDS.
    const std::pair<std::string, HRESULT> reasons[] = {
        {"<svg/>", E_FAIL},
        {Svg("<g>"), E_FAIL},
        {Svg(opened + closed), E_BOUNDS},
        {entities + Svg("<text>&e40;</text>"), E_BOUNDS},
    };
    for (const auto& [document, reason] : reasons) {
        // Starts as success, so a load that failed without reporting a reason would not pass the
        // comparison.
        HRESULT result = S_OK;
        loadSvgDocument({}, CreateMemoryStream(CopyBytes(AsBytes(document))), INT32_MAX, &result);
        EXPECT_EQ(result, reason) << document.substr(0, 200);
    }
}

}  // namespace
}  // namespace svgmodel

/*
 * Runs one configuration text through ReadConfigElements and through the XML library, and expects
 * both to agree on the root's child elements: their order, names, attributes and plain text.
 * Further checks fix the raw content and markup kept for chosen elements. A second test feeds in
 * documents that must yield no result, so that a caller can tell refusal from a root without
 * children.
 */
#include "platform/graphics/ConfigElements.h"
#include "platform/xml/Dom.h"
#include "support/Test.h"

namespace {

using fonts::ReadConfigElements;

// The root has six element children, numbered from 0: dir, cachedir, include, selectfont, match
// and config. Comments and the processing instruction take no number, so adding or moving an
// element here shifts the indexes that the test uses.
constexpr std::string_view kConfiguration =
    "\xEF\xBB\xBF<?xml version='1.0' encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
    "<!-- a comment - with a dash -->\n"
    "<fontconfig version='2'>\n"
    "  <dir prefix=\"xdg\">fonts</dir>\n"
    "  <cachedir>  /var/cache/fontconfig\n  </cachedir>\n"
    "  <include ignore_missing='yes' >conf.d</include >\n"
    "  <selectfont><rejectfont><!-- none --><glob>*/Noto Sans-*</glob></rejectfont></selectfont>\n"
    "  <?pi ignored?>\n"
    "  <match target=\"pattern\"><test name='family'><string>A &amp; B &#233; &#x4E00;</string></test>"
    "<edit name='family'><string>Ж</string></edit></match>\n"
    "  <config/>\n"
    "</fontconfig>\n"
    "<!-- after -->\n";

// What the reader gives of each element is what the XML library reads there.
TEST(ConfigElements, ReadsTheElementsOfTheRootAsTheXmlLibraryDoes) {
    const auto elements = ReadConfigElements(kConfiguration);
    ASSERT_TRUE(elements);
    xml::Document document;
    ASSERT_TRUE(document.LoadBytes(
        std::span(reinterpret_cast<const uint8_t*>(kConfiguration.data()), kConfiguration.size())));
    const std::vector<xml::Node> nodes = document.Root().Children();
    // Must stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(elements->size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const fonts::ConfigElement& element = (*elements)[i];
        EXPECT_EQ(FromUtf8(element.name), nodes[i].Name());
        for (const auto& [name, value] : element.attributes) {
            EXPECT_EQ(FromUtf8(value), nodes[i].Attribute(FromUtf8(name)));
        }
        // Content is kept as written, with tags and references unresolved, so it equals the
        // library's text only where it has neither. The match element, holding "A &amp; B", is
        // skipped here, while dir is compared.
        if (element.content.find_first_of("<&") == std::string_view::npos) {
            EXPECT_EQ(FromUtf8(element.content), nodes[i].Text());
        }
    }
    // Spaces and the line break around the path are kept, not trimmed.
    EXPECT_EQ((*elements)[1].content, "  /var/cache/fontconfig\n  ");
    EXPECT_EQ((*elements)[2].Attribute("ignore_missing"), "yes");
    EXPECT_FALSE((*elements)[2].Attribute("prefix"));
    EXPECT_EQ((*elements)[3].markup,
              "<selectfont><rejectfont><!-- none --><glob>*/Noto Sans-*</glob></rejectfont></selectfont>");
    EXPECT_EQ((*elements)[5].markup, "<config/>");
    // An empty root is read successfully and gives an empty list.
    EXPECT_TRUE(ReadConfigElements("<fontconfig/>")->empty());
    // the last element's content ends at its own end tag where the root's follows at once
    const auto compact = ReadConfigElements("<fontconfig><dir>a</dir><include>b</include ></fontconfig>");
    ASSERT_TRUE(compact && compact->size() == 2);
    EXPECT_EQ((*compact)[0].content, "a");
    EXPECT_EQ((*compact)[1].content, "b");
    // The markup takes in the end tag with its inner space and stops before the root's end tag.
    EXPECT_EQ((*compact)[1].markup, "<include>b</include >");
}

// Each of these the reader leaves to the XML library, or the library refuses.
TEST(ConfigElements, RefusesWhatItDoesNotRead) {
    // The last cases but one are malformed UTF-8: a lead byte without its continuation, an encoded
    // surrogate (ED A0 80 would be U+D800) and an overlong slash (C0 AF).
    for (const std::string_view text : {
             "",
             "<?xml version='1.0' encoding='ISO-8859-1'?><fontconfig/>",
             "<!DOCTYPE fontconfig [<!ENTITY e 'x'>]><fontconfig><dir>&e;</dir></fontconfig>",
             "<fontconfig><dir>&e;</dir></fontconfig>",
             "<fontconfig><dir><![CDATA[/fonts]]></dir></fontconfig>",
             "<fontconfig><dir prefix='&amp;'>/fonts</dir></fontconfig>",
             "<fontconfig><dir prefix='a\nb'>/fonts</dir></fontconfig>",
             "<fontconfig><dir prefix='a' prefix='b'>/fonts</dir></fontconfig>",
             "<fontconfig><dir prefix='a'salt='b'>/fonts</dir></fontconfig>",
             "<fontconfig><dir>/fonts</cachedir></fontconfig>",
             "<fontconfig><dir>/fonts</dir>",
             "<fontconfig></fontconfig><fontconfig/>",
             "<fontconfig/>text",
             "<fc:fontconfig xmlns:fc='urn:fc'/>",
             "<fontconfig><fc:dir xmlns:fc='urn:fc'>/fonts</fc:dir></fontconfig>",
             "<fontconfig><!-- two -- dashes --></fontconfig>",
             "<fontconfig><dir>/fon\x01ts</dir></fontconfig>",
             "<fontconfig><dir>/fonts\xC3</dir></fontconfig>",
             "<fontconfig><dir>/fonts\xED\xA0\x80</dir></fontconfig>",
             "<fontconfig><dir>/fonts\xC0\xAF</dir></fontconfig>",
             "<fontconfig><dir>/fonts<!-- unended</dir></fontconfig>",
         }) {
        EXPECT_FALSE(ReadConfigElements(text)) << text;
    }
}

}  // namespace

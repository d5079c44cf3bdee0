/*
 * Checks the XML wrapper by what it hands back: nodes selected by XPath, markup written out again,
 * and documents refused on loading. Each test builds its own documents, and failures are expected
 * as an empty node, an empty list or a false return, so results can be chained without a check
 * between them.
 */
#include "platform/xml/Dom.h"
#include "support/Test.h"

namespace {

TEST(XmlDom, SelectsByXPathAndKeepsNamespacesInMarkup) {
    xml::Document document = QoCreateDOMDocument();
    ASSERT_TRUE(
        document.LoadText(u"<?xml version='1.0' encoding='UTF-16'?><a xmlns:n='urn:n'><b k='1'>Ж &amp; "
                          u"<n:c/></b><b>two</b></a>"));

    EXPECT_EQ(document.SelectNodes(u"//b").size(), 2u);
    const xml::Node first = document.Root().SelectSingleNode(u"b");
    EXPECT_EQ(first.Text(), u"Ж & ");
    EXPECT_EQ(first.Attribute(u"k"), u"1");
    // The prefix n is declared on the outer a, so the markup of b alone has to carry the
    // declaration along.
    EXPECT_EQ(first.Xml(), u"<b xmlns:n=\"urn:n\" k=\"1\">Ж &amp; <n:c/></b>");
    EXPECT_FALSE(first.SelectSingleNode(u"missing").SelectSingleNode(u"b"));
    EXPECT_FALSE(document.SelectSingleNode(u"//["));
}

TEST(XmlDom, BuildsWellFormedDocumentsFromAnyText) {
    xml::Document source;
    ASSERT_TRUE(source.LoadText(u"<kept/>"));
    xml::Document document;
    const xml::Node root = document.AppendElement(u"root");
    root.AppendElement(u"text").SetText(u"<&amp;\x01");
    root.AppendCopy(source.Root());
    root.AppendElement(u"gone").Remove();

    EXPECT_FALSE(root.AppendElement(u"no name"));
    // SetText takes literal text: its &amp; comes out as &amp;amp;, and U+0001, which XML 1.0
    // cannot hold, as U+FFFD.
    EXPECT_EQ(document.Xml(), u"<root><text>&lt;&amp;amp;\uFFFD</text><kept/></root>");
}

TEST(XmlDom, RefusesMalformedTextAndExpandsNoEntity) {
    const test::Folder folder;
    const String secret = folder.Write(u"secret", "secret");
    for (const String& text : {String(), String(u"<a><b></a>"),
                               u"<!DOCTYPE a [<!ENTITY e SYSTEM 'file://" + secret + u"'>]><a>&e;</a>",
                               String(u"<!DOCTYPE a [<!ENTITY e 'secret'>]><a>&e;</a>")}) {
        xml::Document document;
        EXPECT_FALSE(document.LoadText(text)) << ToUtf8(text);
        EXPECT_FALSE(document.Root());
        EXPECT_FALSE(document.ParseError().empty());
    }
}

}  // namespace

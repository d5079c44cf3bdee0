#pragma once

#include <span>

#include "com/Variant.h"

// The platform's streaming XML reader. It never fetches an external entity or document type, and it bounds
// the expansion of internal entities.

// A namespace declaration is an attribute too, with a qualified name only.
struct SAXAttribute {
    String localName;
    String qName;
    String value;
};

// A failure that an operation returns ends the parse, and is its result. Entities that expand too far give
// E_BOUNDS, and a document that is not well-formed E_FAIL.
struct ISAXContentHandler : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("5C1F0B6E-7A34-4D0C-9E28-B3D64A90C715");

    // The qualified name has the prefix, if any, before the local one.
    virtual HRESULT startElement(TextView localName, TextView qName,
                                 std::span<const SAXAttribute> attributes) = 0;
    virtual HRESULT endElement(TextView localName) = 0;
    virtual HRESULT characters(TextView text) = 0;
};

struct ISAXLexicalHandler : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("7F85D5F5-47A8-4497-BDA5-84BA04819EA6");

    virtual void startCDATA() = 0;
    virtual void endCDATA() = 0;
};

// The one feature, which is on in a new reader, and the properties.
inline constexpr TextView kSAXProhibitDtd = u"prohibit-dtd";
inline constexpr TextView kSAXLexicalHandler = u"http://xml.org/sax/properties/lexical-handler";
inline constexpr TextView kSAXEntityExpansion = u"entity-expansion";  // in bytes; it can only lower the bound

struct ISAXXMLReader : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("A4F96ED0-F829-476E-81C0-CDC7BD2A0802");

    virtual HRESULT putContentHandler(ISAXContentHandler* handler) = 0;
    virtual HRESULT putFeature(TextView name, bool value) = 0;
    virtual HRESULT putProperty(TextView name, const VARIANT& value) = 0;

    // An IStream, from where it stands.
    virtual HRESULT parse(const VARIANT& input) = 0;

    // A path, or a file, http or https URL.
    virtual HRESULT parseURL(TextView path) = 0;
};

inline constexpr CLSID CLSID_SAXXMLReader = MakeGuid("88D96A0C-F192-11D4-A65F-0040963251E5");

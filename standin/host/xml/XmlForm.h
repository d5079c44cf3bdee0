#pragma once

#include "model/core/xml.h"
#include "model/runtime/JsonTree.h"
#include "platform/xml/Dom.h"

// The XML form of an object is its JSON form in other markup, so that both hold the same and neither loses
// anything:
//     <Object class="SimpleLineSymbol"><Width kind="real">1.5</Width><Color class="RgbColor"/></Object>
// A character that a name or text cannot hold is written as _xHHHH_.
namespace host {

HRESULT WriteXmlForm(IXMLWriter* writer, TextView name, const model::JsonNode& node);

// Throws model::JsonError for an element that is not of that form.
model::JsonNode ReadXmlForm(const xml::Node& element);

}  // namespace host

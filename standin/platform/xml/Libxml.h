#pragma once

#include <libxml/xmlmemory.h>

#include "platform/runtime/OutsideLibrary.h"

namespace xml {

// libxml2, and with it ICU, is opened when a command first reads or writes XML. Each wrapper declares the
// functions that it calls, those behind libxml2's macros for its error handler among them.
inline const platform::OutsideLibrary kLibxml{MAPWEAVE_XML_LIBRARY};

// Frees what libxml2 hands out, with the function that its variable `xmlFree` holds.
inline void FreeXml(void* memory) {
    static auto* const free = static_cast<xmlFreeFunc*>(kLibxml.Find("xmlFree"));
    (*free)(memory);
}

}  // namespace xml

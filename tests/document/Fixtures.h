#pragma once

#include <functional>

#include "support/Conversion.h"

namespace test {

// The arguments that a scripted converter was called with.
struct Call {
    IConverterAdmin* manager;
    IUnknown* source;
    Ref<IConverterContextMap> mapContext;
    Ref<IUnknown> mapSet;  // as a layout converter gets it
};

using Script = std::function<HRESULT(const Call& call, Ref<IUnknown>& result)>;

// Registers a converter that is asked before the library's own, and accepts what `accepts` does.
void AddConverter(Conversion& run, std::function<bool(IUnknown*)> accepts, Script script);

// Every feature layer becomes a bare, stored CIM layer of its name. `answer` may refuse one by failing.
void AddLayerConverter(Conversion& run, std::function<HRESULT(const Call&)> answer = nullptr);

// Every page layout becomes that CIM layout, stored.
void AddLayoutConverter(Conversion& run, std::string layout = R"({"$class": "CIMLayout", "Name": "Page"})");

// A feature layer in its JSON form; `more` is further members, after a comma.
std::string Layer(const std::string& name, const std::string& more = "");

// A compound file with one stream.
void WriteCompoundFile(TextView path, TextView stream, ByteView content);

// The names of the definitions in a list.
std::vector<std::string> NamesOf(IUnknown* definitions);

}  // namespace test

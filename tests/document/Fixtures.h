#pragma once

#include <functional>

#include "support/Conversion.h"

namespace test {

// The arguments that a scripted converter was called with.
struct Call {
    IUnknown* source;
    String text;
};

using Script = std::function<HRESULT(const Call& call, Ref<IUnknown>& result)>;

// Registers a converter that is asked before the library's own, and accepts what `accepts` does.
void AddConverter(Conversion& run, std::function<bool(IUnknown*)> accepts, Script script);

// A feature layer with data, so that it converts without a message.
std::string DataLayer(const std::string& name, const std::string& more = "");

// A feature layer in its JSON form; `more` is further members, after a comma.
std::string Layer(const std::string& name, const std::string& more = "");

// A compound file with one stream.
void WriteCompoundFile(TextView path, TextView stream, ByteView content);

// The names of the definitions in a list.
std::vector<std::string> NamesOf(IUnknown* definitions);

// Each message of an import log as the name of its object and its code.
std::vector<std::pair<std::string, std::string>> LoggedMessages(TextView log);

}  // namespace test

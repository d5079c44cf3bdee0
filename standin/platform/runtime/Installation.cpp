/*
 * Takes the language from LANG and loads the texts for it from a folder of that name beside the
 * module, or none when the language is empty.
 */
#include "platform/runtime/Installation.h"

#include "model/runtime/JsonTree.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

OLVANSxS::Installation OLVANSxS::GetCurrentInstallation() {
    const char* locale = std::getenv("LANG");
    const String name = FromUtf8(locale ? locale : "");
    // Keeps the leading lower-case letters: "de_DE.UTF-8" gives "de", while "C" or an unset LANG
    // gives an empty language.
    return {u"Standin", u"1.0", name.substr(0, name.find_first_not_of(u"abcdefghijklmnopqrstuvwxyz"))};
}

bool OLVANSxS::InstallUsesVersionedRegKeys() {
    return false;
}

OLVANLocale::StringTable OLVANLocale::LoadLocalizedRes(HMODULE module) {
    const String language = OLVANSxS::GetCurrentInstallation().language;
    const String path =
        JoinPath(JoinPath(FolderOf(module->path), language), StemOf(module->path) + u".strings");
    Bytes content;
    if (language.empty() || FAILED(ReadFile(path, content))) return {};

    StringTable table;
    for (const String& line : Split(FromUtf8(AsChars(content)), u"\n")) {
        const auto id = ParseInteger(line.substr(0, line.find_first_of(u" \t")));
        const size_t quote = line.find(u'"');
        if (!id || quote == String::npos) continue;
        try {
            // From the quote on, the line is read as a JSON string, so its escapes are decoded; a
            // repeated number keeps the last text.
            table[static_cast<int32_t>(*id)] = FromUtf8(model::ParseJson(ToUtf8(line.substr(quote))).text);
        } catch (const model::JsonError&) {
            // A damaged line leaves that one text in the module's own language.
        }
    }
    return table;
}

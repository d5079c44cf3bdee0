/*
 * Finds old field names in a text and puts the new ones in their place. ApplyFieldNameMap does the
 * replacing, with RenameAt deciding at each position whether a whole name starts there.
 * ApplyToQuery and ApplyToLabel cut the text at its quotes, pass on only the pieces that can name
 * fields, and join the pieces again with the same quotes.
 */
#include "layers/FieldRenames.h"

namespace mapweave {

bool IsNameCharacter(char16_t c) {
    if (c < 0x80) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    }
    // Beyond ASCII, all but the Latin-1 signs and the blocks of punctuation and symbols.
    return c >= 0xC0 && c != u'×' && c != u'÷' && (c < 0x2000 || c >= 0x3040);
}

void FieldRenames::Add(TextView oldName, TextView newName) {
    // An empty old name must stay out: RenameAt would match it without advancing, and the loop in
    // ApplyFieldNameMap would not end.
    if (oldName.empty() || newName.empty() || EqualsNoCase(oldName, newName)) return;
    m_renames.push_back({String(oldName), String(newName)});
}

String FieldRenames::ApplyFieldNameMap(TextView text) const {
    String result;
    for (size_t position = 0; position < text.size();) {
        if (const Rename* rename = RenameAt(text, position)) {
            // The new name goes to the result and is not searched again, so names can be swapped:
            // with A to B and B to A, "A+B" becomes "B+A".
            result += rename->newName;
            position += rename->oldName.size();
        } else {
            result += text[position++];
        }
    }
    return result;
}

String FieldRenames::ApplyToQuery(TextView query) const {
    // Every second piece is quoted; a doubled apostrophe only adds an empty piece in between.
    std::vector<String> pieces = Split(query, u"'");
    // NAME = 'NAME' splits into "NAME = ", "NAME" and an empty piece; only pieces 0 and 2 are
    // searched, so the value stays.
    for (size_t i = 0; i < pieces.size(); i += 2) pieces[i] = ApplyFieldNameMap(pieces[i]);
    return Join(pieces, u"'");
}

String FieldRenames::ApplyToLabel(TextView expression) const {
    std::vector<String> pieces = Split(expression, u"\"");
    for (size_t i = 0; i < pieces.size(); ++i) {
        // In "Area: " & [AREA], the caption is piece 1 and changes only inside brackets; the rest
        // is piece 2 and is searched whole.
        pieces[i] = i % 2 == 0 ? ApplyFieldNameMap(pieces[i]) : ApplyInBrackets(pieces[i]);
    }
    return Join(pieces, u"\"");
}

String FieldRenames::ApplyInBrackets(TextView text) const {
    std::vector<String> pieces = Split(text, u"[");
    // Piece 0 lies before the first bracket. A piece without a closing bracket stays as it is.
    for (size_t i = 1; i < pieces.size(); ++i) {
        const size_t end = pieces[i].find(u']');
        if (end != String::npos) pieces[i].replace(0, end, ApplyFieldNameMap(pieces[i].substr(0, end)));
    }
    return Join(pieces, u"[");
}

const FieldRenames::Rename* FieldRenames::RenameAt(TextView text, size_t position) const {
    // AREA is not found in SUBAREA here, nor in AREA_1 by the test on the character after it.
    if (position > 0 && IsNameCharacter(text[position - 1])) return nullptr;
    const TextView rest = text.substr(position);
    const Rename* longest = nullptr;
    for (const Rename& rename : m_renames) {
        const size_t length = rename.oldName.size();
        if (!rest.starts_with(rename.oldName) || (length < rest.size() && IsNameCharacter(rest[length])))
            continue;
        // Old names may contain characters that end a name: with A and A.B both entered, the text
        // A.B matches both, and the longer wins. Of two equal old names, the first entered wins.
        if (!longest || length > longest->oldName.size()) longest = &rename;
    }
    return longest;
}

}  // namespace mapweave

#pragma once

#include "com/Text.h"

namespace mapweave {

// A letter, a digit or the underscore.
bool IsNameCharacter(char16_t character);

// New names for fields, and their use in field names, expressions and queries.
class FieldRenames {
public:
    // A new name that is empty, or differs from the old one in case at most, is not entered.
    void Add(TextView oldName, TextView newName);
    bool IsEmpty() const { return m_renames.empty(); }

    // Replaces, in one pass, each old name that is not part of a longer one. Case matters.
    String ApplyFieldNameMap(TextView text) const;

    // The same for SQL, in which what stands between apostrophes is a value and names no field.
    String ApplyToQuery(TextView query) const;

    // The same for a label expression. What stands between double quotes is shown as it is, so there only a
    // name in square brackets is a field.
    String ApplyToLabel(TextView expression) const;

private:
    struct Rename {
        String oldName;
        String newName;
    };

    String ApplyInBrackets(TextView text) const;

    // The longest old name that stands alone at the position; null when there is none.
    const Rename* RenameAt(TextView text, size_t position) const;

    std::vector<Rename> m_renames;
};

}  // namespace mapweave

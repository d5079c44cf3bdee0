/*
 * Turns proposed table and field names into ones made of letters, digits and underscores that
 * begin with a letter. A finished name is looked up as a reserved word through the ISQLSyntax of
 * the target workspace; where that interface is absent, the check is skipped. Field lists are
 * corrected on a clone, so the caller's own fields keep their names, and the positions that
 * changed are handed back beside the clone.
 */
#include <algorithm>
#include <set>

#include "com/Format.h"
#include "com/Persistence.h"
#include "model/older/data.h"
#include "model/older/editing.stored.h"
#include "model/runtime/Behaviour.h"

// Which names a workspace accepts for its tables and fields.
namespace host {
namespace {

constexpr TextView kReservedWords[] = {
    u"ADD", u"ALTER", u"AND",    u"BETWEEN", u"BY",     u"COLUMN", u"CREATE", u"DELETE", u"DROP", u"EXISTS",
    u"FOR", u"FROM",  u"GROUP",  u"IN",      u"INSERT", u"INTO",   u"IS",     u"LIKE",   u"NOT",  u"NULL",
    u"OR",  u"ORDER", u"SELECT", u"SET",     u"TABLE",  u"UPDATE", u"VALUES", u"WHERE",
};

bool IsLetter(char16_t c) {
    constexpr char16_t kFirstAccentedLetter = 0xC0;
    // UTF-16 units from U+00C0 up count as letters, so names in Greek or Chinese, for example, are
    // kept as they are.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= kFirstAccentedLetter;
}

class ReservedWords : public model::Stored<ISQLSyntax> {
    HRESULT IsReservedWord(TextView word, VARIANT_BOOL* out) override {
        return HandOut(std::ranges::any_of(kReservedWords,
                                           [&](TextView reserved) { return EqualsNoCase(word, reserved); }),
                       out);
    }
};

class NameValidation : public model::Stored<IFieldValidator> {
    HRESULT ValidateTableName(TextView name, BSTR* out) override {
        return HandOut(ValidName(name, u'T'), out);
    }

    HRESULT Validate(IFields* fields, std::vector<int32_t>* renamedIndexes, IFields** out) override {
        if (!fields || !renamedIndexes) return E_POINTER;
        renamedIndexes->clear();
        // Both sets ignore case, so "Name" and "NAME" collide. The first has the names as they
        // came, the second those already settled on in this pass.
        std::set<String, LessNoCase> given, taken;
        for (const auto& field : fields->Items()) {
            if (!field) return E_INVALIDARG;
            given.insert(field->Name());
        }

        const auto validated = CloneOf(fields);
        for (int32_t i = 0; i < validated->Count(); ++i) {
            const auto field = validated->Item(i);
            const String own = field->Name();
            const String valid = ValidName(own, u'F');
            // For fields "a b" and "a_b", the first is corrected to "a_b", which the second came
            // with, so it becomes "a_b_1" and the second keeps its name. Of two fields both called
            // "A", the second becomes "A_1".
            String name = valid;
            // A new name is never one that another field came with.
            for (int n = 1; taken.contains(name) || (name != own && given.contains(name)); ++n)
                name = Format(u"%s_%d", valid, n);
            taken.insert(name);
            if (name == own) continue;
            field->SetName(name);
            renamedIndexes->push_back(i);
        }
        return HandOut(validated, out);
    }

    String ValidName(TextView given, char16_t prefix) {
        String name(given);
        std::ranges::replace_if(
            name, [](char16_t c) { return !IsLetter(c) && (c < u'0' || c > u'9'); }, u'_');
        // An underscore is no letter, so "_x" becomes "F_x" for a field, "2020 total" becomes
        // "F2020_total", and an empty name becomes the prefix alone.
        if (name.empty() || !IsLetter(name.front())) name.insert(name.begin(), prefix);
        const auto syntax = Query<ISQLSyntax>(TargetWorkspace());
        // The check comes after the corrections, so that it sees the final spelling: "order" turns
        // into "order_".
        return syntax && syntax->IsReservedWord(name) ? name + u'_' : name;
    }
};

const model::Behaviour<ReservedWords> kReservedWordsOfWorkspace;
const model::Behaviour<NameValidation> kNameValidation;

}  // namespace
}  // namespace host

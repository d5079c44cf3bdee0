/*
 * Rewrites the dynamic text tags of older documents with the type, property and format names of
 * the CIM. RewriteLegacyDynamicText cuts out one tag at a time, and RewriteTag takes it through
 * type rules, respellings, the time separator and date rules. Each of these steps relies on the
 * names that the earlier ones left, so their order matters. Text outside the tags is copied, with
 * its quotes straightened if the text has a tag.
 */
#include "layout/DynamicText.h"

namespace mapweave {
namespace {

constexpr TextView kTagEnd = u"/>";

// A tag of the old type, and with the old property unless that is empty, gets the new ones.
struct TagRule {
    TextView oldType, newType, oldProperty, newProperty;
};

// Rules with a property must stand before the one for the same type without, which takes every tag
// still left. A document tag with the property "title" becomes layout with "name", and then no
// later document rule fits it.
constexpr TagRule kTypeRules[] = {
    {u"document", u"layout", u"service layer credits", u"serviceLayerCredits"},
    {u"document", u"project", u"name", u"name"},
    {u"document", u"project", u"folder", u"folder"},
    {u"document", u"project", u"path", u"path"},
    {u"document", u"layout", u"title", u"name"},
    {u"document", u"layout"},
    {u"dataFrame", u"mapFrame", u"name", u"mapName"},
    {u"dataFrame", u"mapFrame"},
};

// Applied from top to bottom. The last pair must stay behind the first two, since an empty
// dateFormat first becomes an empty format and only then "short".
constexpr std::pair<TextView, TextView> kRespellings[] = {
    {u" dateFormat=", u" format="},
    {u" timeFormat=", u" format="},
    {u"\"date saved\"", u"\"dateSaved\""},
    {u"\"time saved\"", u"\"timeSaved\""},
    {u"\"date printed\"", u"\"datePrinted\""},
    {u"\"time printed\"", u"\"timePrinted\""},
    {u"\"date exported\"", u"\"dateExported\""},
    {u"\"time exported\"", u"\"timeExported\""},
    {u" format=\"\"", u" format=\"short\""},
};

// The CIM has one property for a date and its time. No "document" tag is left when these apply.
constexpr TagRule kDateRules[] = {
    {u"layout", u"project", u"dateSaved", u"dateSaved"},
    {u"layout", u"project", u"timeSaved", u"dateSaved"},
    {u"layout", u"layout", u"datePrinted", u"datePrinted"},
    {u"layout", u"layout", u"timePrinted", u"datePrinted"},
    {u"layout", u"layout", u"dateExported", u"dateExported"},
    {u"layout", u"layout", u"timeExported", u"dateExported"},
};

// The part of the tag between the attribute's quotes. What looks like an attribute within a value is none.
std::optional<TextView> FindAttributeValue(TextView tag, TextView attribute) {
    // Goes from one equals sign to the next and takes the last word before it as the name. After a
    // quoted value the search resumes behind the closing quote, so in name="a=b" the inner a is
    // not taken for an attribute. An unclosed quote ends the search with nothing found.
    for (size_t from = 0, equals = 0; (equals = tag.find(u'=', from)) != TextView::npos;) {
        const TextView before = Trim(tag.substr(from, equals - from), u" ");
        const TextView name = before.substr(before.find_last_of(u" \t\r\n") + 1);
        const size_t open = tag.find_first_not_of(u' ', equals + 1);
        from = equals + 1;
        if (open == TextView::npos || (tag[open] != u'"' && tag[open] != u'\'')) continue;

        const size_t close = tag.find(tag[open], open + 1);
        if (close == TextView::npos) break;
        if (EqualsNoCase(name, attribute)) return tag.substr(open + 1, close - open - 1);
        from = close + 1;
    }
    return std::nullopt;
}

bool HasAttributeValue(TextView tag, TextView attribute, TextView value) {
    const auto found = FindAttributeValue(tag, attribute);
    return found && EqualsNoCase(*found, value);
}

// False, and no change, unless the attribute has the expected value.
bool ReplaceTagAttributeValue(String& tag, TextView attribute, TextView expected, TextView replacement) {
    const auto found = FindAttributeValue(tag, attribute);
    if (!found || !EqualsNoCase(*found, expected)) return false;
    // The found text is a view into the tag, so its address gives the offset. The view must not be
    // used after this change.
    tag.replace(found->data() - tag.data(), found->size(), replacement);
    return true;
}

void ReplaceDynamicTagValues(String& tag, const TagRule& rule) {
    if (!HasAttributeValue(tag, u"type", rule.oldType)) return;
    // The property is replaced first, and the type follows only if that succeeded, so a tag with
    // another property stays as it was.
    if (rule.oldProperty.empty() ||
        ReplaceTagAttributeValue(tag, u"property", rule.oldProperty, rule.newProperty)) {
        ReplaceTagAttributeValue(tag, u"type", rule.oldType, rule.newType);
    }
}

// A format reads "date|time".
void InsertTimeFormatSeparator(String& tag) {
    if (!HasAttributeValue(tag, u"type", u"project") && !HasAttributeValue(tag, u"type", u"layout")) return;
    const auto property = FindAttributeValue(tag, u"property");
    const auto format = FindAttributeValue(tag, u"format");
    if (!property || !format || !StartsWithNoCase(*property, u"time")) return;
    // Taken as a number before the insertion, which can invalidate the views. The format "HH:mm"
    // of a time becomes "|HH:mm", with the date part empty.
    const size_t start = format->data() - tag.data();
    if (tag[start - 1] == u'"') tag.insert(start, u"|");
}

String RewriteTag(String tag) {
    for (const TagRule& rule : kTypeRules) ReplaceDynamicTagValues(tag, rule);
    for (const auto& [from, to] : kRespellings) tag = ReplaceAll(tag, from, to);
    // Must come before the date rules, which turn timeSaved into dateSaved and so remove the
    // "time" by which this step knows the tag.
    InsertTimeFormatSeparator(tag);
    // Needs the respelled names: "date saved" has become "dateSaved" by now, and its type has gone
    // from document to layout. The rule then makes the type project.
    for (const TagRule& rule : kDateRules) ReplaceDynamicTagValues(tag, rule);
    return tag;
}

// Old documents hold the typographic quotes of Windows-1252 as if their codes were Unicode's.
String StraightenQuotes(TextView text) {
    // Replaces one character with one, so the length stays the same. FindAttributeValue knows only
    // the straight quotes and would miss values in the others.
    String straight(text);
    for (char16_t& character : straight) {
        if (character == 0x91 || character == 0x92) character = u'\'';
        if (character == 0x93 || character == 0x94) character = u'"';
    }
    return straight;
}

}  // namespace

String RewriteLegacyDynamicText(TextView text) {
    if (!Contains(ToLower(text), kDynamicTagStart)) return String(text);

    const String source = StraightenQuotes(text);
    // Serves only to find tag starts in any letter case. Its positions are used in source, so both
    // must have the same length.
    const String lower = ToLower(source);
    String result;
    size_t done = 0;
    for (size_t start = 0; (start = lower.find(kDynamicTagStart, done)) != String::npos;) {
        const size_t end = source.find(kTagEnd, start);
        // A tag without an end is not rewritten; it is copied with the rest of the text.
        if (end == String::npos) break;
        result.append(source, done, start - done).append(RewriteTag(source.substr(start, end - start)));
        // The tag was cut before its "/>", which therefore goes out with the next stretch of plain
        // text.
        done = end;
    }
    return result.append(source, done);
}

}  // namespace mapweave

#include "SVG2PraxConverterLib/StyleSheet.h"

#include <algorithm>
#include <array>

#include "com/Limits.h"
#include "svgmodel/Exc.h"

namespace Prax {

using namespace svgmodel;

namespace {

constexpr TextView kWhitespace = u" \t\r\n\f";

// Also without the marks of an HTML comment, which a sheet may stand between.
String WithoutComments(TextView text) {
    String kept;
    for (size_t at = 0; at < text.size();) {
        const size_t start = text.find(u"/*", at);
        kept += text.substr(at, start - at);
        if (start == TextView::npos) break;
        const size_t end = text.find(u"*/", start + 2);
        at = end == TextView::npos ? text.size() : end + 2;
    }
    // Copied once more rather than replaced in place, which would move the rest of the sheet for every mark.
    String unmarked;
    unmarked.reserve(kept.size());
    for (size_t at = 0; at < kept.size();) {
        const TextView rest = TextView(kept).substr(at);
        const size_t mark = rest.starts_with(u"<!--") ? 4 : rest.starts_with(u"-->") ? 3 : 0;
        unmarked += mark ? u' ' : kept[at];
        at += mark ? mark : 1;
    }
    return unmarked;
}

bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c >= 0x80;
}

std::optional<uint32_t> HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return std::nullopt;
}

// ".name", and nothing that would narrow it down or widen it. A backslash takes the character after it as
// it stands, or up to six hexadecimal digits and one white space after them as the character of that code.
std::optional<String> ClassOf(TextView selector) {
    selector = Trim(selector, kWhitespace);
    if (selector.size() < 2 || selector.front() != u'.') return std::nullopt;
    String name;
    for (size_t at = 1; at < selector.size(); ++at) {
        const char16_t c = selector[at];
        if (c != u'\\') {
            if (!IsNameCharacter(c)) return std::nullopt;
            name += c;
            continue;
        }
        if (++at == selector.size() || selector[at] == u'\n') return std::nullopt;
        uint32_t code = 0;
        size_t digits = 0;
        for (; digits < 6 && at < selector.size() && HexValue(selector[at]); ++digits, ++at)
            code = code << 4 | *HexValue(selector[at]);
        if (digits == 0) {
            name += selector[at];
            continue;
        }
        if (at == selector.size() || kWhitespace.find(selector[at]) == TextView::npos) --at;
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        if (code >= 0x10000) {
            name += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            name += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            name += static_cast<char16_t>(code);
        }
    }
    return name;
}

bool IsNameStart(char16_t c) {
    return IsNameCharacter(c) && c != u'-' && !(c >= u'0' && c <= u'9');
}

// Past the bracket that closes the one at `at`, or npos.
size_t ClosingBracket(TextView selector, size_t at, char16_t close) {
    const char16_t open = selector[at];
    for (size_t depth = 0; at < selector.size(); ++at) {
        if (selector[at] == u'\\') {
            ++at;
        } else if (selector[at] == open) {
            ++depth;
        } else if (selector[at] == close && --depth == 0) {
            return at + 1;
        }
    }
    return TextView::npos;
}

// At the commas that stand outside brackets, as those of ":is(.a, .b)" do not; none where a bracket is left
// open.
std::vector<TextView> SelectorsOf(TextView list) {
    std::vector<TextView> selectors;
    size_t start = 0;
    for (size_t at = 0; at <= list.size(); ++at) {
        if (at < list.size() && (list[at] == u'(' || list[at] == u'[')) {
            at = ClosingBracket(list, at, list[at] == u'(' ? u')' : u']');
            if (at == TextView::npos) return {};
            --at;
        } else if (at == list.size() || list[at] == u',') {
            selectors.push_back(list.substr(start, at - start));
            start = at + 1;
        }
    }
    return selectors;
}

// Whether the text is a selector at all, of whatever kind: one that is not makes its whole rule invalid.
bool IsValidSelector(TextView selector) {
    selector = Trim(selector, kWhitespace);
    if (selector.empty()) return false;
    constexpr TextView kCombinators = u">+~";
    if (kCombinators.find(selector.front()) != TextView::npos ||
        kCombinators.find(selector.back()) != TextView::npos) {
        return false;
    }
    for (size_t at = 0; at < selector.size();) {
        const char16_t c = selector[at];
        if (IsNameCharacter(c) || c == u'*' || c == u'|' || kCombinators.find(c) != TextView::npos ||
            kWhitespace.find(c) != TextView::npos) {
            ++at;
        } else if (c == u'\\' && at + 1 < selector.size()) {
            at += 2;
        } else if (c == u'.' || c == u'#') {
            if (at + 1 >= selector.size() || !(IsNameStart(selector[at + 1]) || selector[at + 1] == u'\\'))
                return false;
            ++at;
        } else if (c == u'[') {
            at = ClosingBracket(selector, at, u']');
            if (at == TextView::npos) return false;
        } else if (c == u':') {
            at += at + 1 < selector.size() && selector[at + 1] == u':' ? 2 : 1;
            if (at >= selector.size() || !IsNameStart(selector[at])) return false;
            while (at < selector.size() && IsNameCharacter(selector[at])) ++at;
            if (at < selector.size() && selector[at] == u'(') {
                at = ClosingBracket(selector, at, u')');
                if (at == TextView::npos) return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

std::vector<TextView> ClassNames(TextView text) {
    std::vector<TextView> names;
    for (size_t at = text.find_first_not_of(kWhitespace); at != TextView::npos;
         at = text.find_first_not_of(kWhitespace, at)) {
        const size_t end = std::min(text.find_first_of(kWhitespace, at), text.size());
        names.push_back(text.substr(at, end - at));
        at = end;
    }
    return names;
}

// The at-rules whose blocks hold rules that would apply to the drawing under some condition.
constexpr TextView kConditionalAtRules[] = {u"@media",     u"@supports", u"@layer",
                                            u"@container", u"@scope",    u"@document"};

bool IsAtRule(TextView prelude, TextView name) {
    prelude = Trim(prelude, kWhitespace);
    return StartsWithNoCase(prelude, name) &&
           (prelude.size() == name.size() || !IsNameCharacter(prelude[name.size()]));
}

}  // namespace

// Braces nest only inside at-rules, whose blocks are passed over whole.
std::vector<TextView> StyleSheet::AddRules(TextView text) {
    const String sheet = WithoutComments(text);
    std::vector<TextView> leftOut;
    const auto add = [&](TextView selectors, TextView declarations) {
        const bool conditional = std::ranges::any_of(
            kConditionalAtRules, [&](TextView name) { return IsAtRule(selectors, name); });
        if (conditional) {
            leftOut.push_back(u"rule of a style sheet inside an at-rule");
        } else if (!AddRule(selectors, declarations)) {
            leftOut.push_back(u"rule of a style sheet whose selector is not a class");
        }
    };
    size_t depth = 0;
    size_t block = 0;
    size_t selectors = 0;
    for (size_t at = 0; at < sheet.size(); ++at) {
        const char16_t c = sheet[at];
        if (c == u'{' && depth++ == 0) block = at + 1;
        if (c == u'}' && depth > 0 && --depth == 0) {
            add(TextView(sheet).substr(selectors, block - 1 - selectors),
                TextView(sheet).substr(block, at - block));
            selectors = at + 1;
        }
        // ends an at-rule without a block
        if (c == u';' && depth == 0) {
            if (IsAtRule(TextView(sheet).substr(selectors, at - selectors), u"@import"))
                leftOut.push_back(u"import of another style sheet");
            selectors = at + 1;
        }
    }
    // The end of the sheet closes a rule's block that is still open, but not one inside an at-rule.
    if (depth == 1)
        add(TextView(sheet).substr(selectors, block - 1 - selectors), TextView(sheet).substr(block));
    m_byClass.clear();
    return leftOut;
}

// False for a valid rule that is passed over for a selector that is not a single class, wholly or in part.
bool StyleSheet::AddRule(TextView selectors, TextView declarations) {
    std::vector<String> names;
    const std::vector<TextView> list = SelectorsOf(selectors);
    if (list.empty()) return true;
    for (const TextView selector : list) {
        if (!IsValidSelector(selector)) return true;
        if (auto name = ClassOf(selector)) names.push_back(std::move(*name));
    }
    const bool allClasses = names.size() == list.size();
    if (names.empty()) return allClasses;
    const auto rule =
        std::make_shared<const Styleable>(parseStyleDeclarations(declarations), StyleMap(), true);
    for (String& name : names) m_rules[std::move(name)].push_back({m_count, rule});
    ++m_count;
    return allClasses;
}

StyleSheet::Rule StyleSheet::RuleFor(const Styleable& element) const {
    const StyleValue* classes = element.Find(StyleProperty::Class);
    if (!classes || m_rules.empty()) return nullptr;

    auto [entry, isNew] = m_byClass.try_emplace(classes->text);
    if (isNew) entry->second = RuleForClasses(classes->text);
    const Rule& rule = entry->second;
    if (!rule || element.styleAttribute.empty()) return rule;
    return Merged(std::array{&rule->styles, &element.styleAttribute});
}

// Of rules that declare the same property, the one written last wins.
StyleSheet::Rule StyleSheet::RuleForClasses(TextView classes) const {
    std::vector<const Ordered*> rules;
    for (const TextView name : ClassNames(classes)) {
        const auto found = m_rules.find(name);
        if (found == m_rules.end()) continue;
        for (const Ordered& rule : found->second) rules.push_back(&rule);
    }
    if (rules.size() <= 1) return rules.empty() ? nullptr : rules.front()->rule;

    std::ranges::sort(rules, std::less(), &Ordered::order);
    std::vector<const StyleMap*> maps;
    for (const Ordered* rule : rules) maps.push_back(&rule->rule->styles);
    return Merged(maps);
}

StyleSheet::Rule StyleSheet::Merged(std::span<const StyleMap* const> maps) const {
    auto merged = std::make_shared<Styleable>();
    merged->sameElement = true;
    for (const StyleMap* declarations : maps) {
        m_merged += declarations->size();
        if (m_merged > limits::kSvgRepeatedWork) throw Exc("style rules are copied too often");
        for (const auto& [property, value] : *declarations) {
            const auto [entry, isNew] = merged->styles.try_emplace(property, value);
            if (!isNew && (value.important || !entry->second.important)) entry->second = value;
        }
    }
    return merged;
}

}  // namespace Prax

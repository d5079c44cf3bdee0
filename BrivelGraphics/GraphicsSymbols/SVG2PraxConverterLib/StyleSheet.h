#pragma once

#include <memory>
#include <span>

#include "svgmodel/Styles.h"

namespace Prax {

// The rules of a document's style elements. Only rules whose selectors are single class names are kept; the
// others, and at-rules with their blocks, are passed over. A rule with a selector that is none at all is
// invalid as a whole, whatever its other selectors.
class StyleSheet {
public:
    // A later rule's declarations win over an earlier one's. Returns the kinds of what was passed over that
    // might have applied, once for each rule. Throws svgmodel::Exc for a malformed enable-background.
    std::vector<TextView> AddRules(TextView text);

    using Rule = std::shared_ptr<const svgmodel::Styleable>;

    // The declarations of the rules for the element's class names, with its style attribute over them: the
    // attribute wins over rules, which win over presentation attributes. Null when no rule applies.
    Rule RuleFor(const svgmodel::Styleable& element) const;

    // Takes over the count of declarations that the other sheet's rules have copied, which bounds them all.
    void ContinueCount(const StyleSheet& other) { m_merged = other.m_merged; }

private:
    struct Ordered {
        size_t order;  // of the rule in the sheet
        Rule rule;
    };

    bool AddRule(TextView selectors, TextView declarations);
    Rule RuleForClasses(TextView classes) const;
    Rule Merged(std::span<const svgmodel::StyleMap* const> maps) const;

    // One rule may have many selectors; a copy for each would grow with the square of the text.
    std::map<String, std::vector<Ordered>, std::less<>> m_rules;
    size_t m_count = 0;

    mutable std::map<String, Rule, std::less<>> m_byClass;  // for each class attribute's text
    mutable size_t m_merged = 0;  // declarations copied, against sheets that would copy without end
};

}  // namespace Prax

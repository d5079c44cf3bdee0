#pragma once

#include <memory>

#include "svgmodel/Styles.h"

namespace Prax {

// The rules of a document's style elements. Every selector is taken for a class name.
class StyleSheet {
public:
    // The first rule for a name stays. Throws svgmodel::Exc for a malformed enable-background.
    void AddRules(TextView text);

    // The declarations of the rule that the element's own class names; there may be none.
    const svgmodel::Styleable& RuleFor(const svgmodel::Styleable& element) const;

private:
    void AddRule(TextView selectors, TextView declarations);

    // One rule may have many selectors; a copy for each would grow with the square of the text.
    std::map<String, std::shared_ptr<const svgmodel::Styleable>> m_rules;
    svgmodel::Styleable m_noRule;
};

}  // namespace Prax

#include "SVG2PraxConverterLib/StyleSheet.h"

namespace Prax {

using namespace svgmodel;

void StyleSheet::AddRules(TextView text) {
    String selectors;
    String declarations;
    bool inDeclarations = false;
    for (const char16_t c : text) {
        if (c == u'{') {
            if (selectors.empty()) return;
            inDeclarations = true;
        } else if (c == u'}') {
            AddRule(selectors, declarations);
            selectors.clear();
            declarations.clear();
            inDeclarations = false;
        } else if (inDeclarations) {
            declarations += c;
        } else if (c != u' ' && c != u'\t' && c != u'\n') {
            selectors += c;
        }
    }
}

void StyleSheet::AddRule(TextView selectors, TextView declarations) {
    const auto rule = std::make_shared<const Styleable>(parseStyleDeclarations(declarations));
    for (const String& selector : Split(selectors, u",")) {
        m_rules.emplace(selector.substr(selector.starts_with(u'.') ? 1 : 0), rule);
    }
}

const Styleable& StyleSheet::RuleFor(const Styleable& element) const {
    const StyleValue* name = element.Find(StyleProperty::Class);
    const auto found = name ? m_rules.find(name->text) : m_rules.end();
    return found == m_rules.end() ? m_noRule : *found->second;
}

}  // namespace Prax

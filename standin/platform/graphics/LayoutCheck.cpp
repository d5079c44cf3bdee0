#include "platform/graphics/LayoutCheck.h"

#include <bit>
#include <optional>
#include <span>

namespace fonts {
namespace {

// Of all the lookups of a table; a table of more is not taken to be whole.
constexpr size_t kMostSubtables = 0x4000;

// The lookup types that stand for the subtables of others, by table.
constexpr uint16_t kSubstitutionExtension = 7, kPositioningExtension = 9;
// The lookup types of contexts, by table; a chained context's type is the one after.
constexpr uint16_t kSubstitutionContext = 5, kPositioningContext = 7;
constexpr uint16_t kUseMarkFilteringSet = 0x10;
constexpr uint16_t kDevices = 0xF0;  // the parts of a value record that are offsets of device tables

// The forms of a part, by its format from 1: the bytes that it holds, or where the count of its records is
// and their size.
struct Form {
    size_t size = 0;
    size_t countAt = 0, record = 0;
};
// glyphs, or ranges of them
constexpr Form kCoverageForms[] = {{.countAt = 2, .record = 2}, {.countAt = 2, .record = 6}};
// the classes of glyphs from a first one, or of ranges
constexpr Form kClassForms[] = {{.countAt = 4, .record = 2}, {.countAt = 2, .record = 6}};
// a point; one on a point of the glyph's outline; one with its devices
constexpr Form kAnchorForms[] = {{.size = 6}, {.size = 8}, {.size = 10}};

// Which of the two tables of lookups is checked.
enum class Layout { Substitution, Positioning };

// Throws BrokenFont where any part is not whole.
class Check {
public:
    Check(const FontBytes& table, Layout layout)
        : m_layout(layout),
          m_extension(layout == Layout::Substitution ? kSubstitutionExtension : kPositioningExtension),
          m_context(layout == Layout::Substitution ? kSubstitutionContext : kPositioningContext),
          m_steps(table.Size()) {}

    void Table(const FontBytes& table) {
        const uint16_t minor = table.U16(2);
        if (table.U16(0) != 1 || minor > 1 || (minor == 1 && table.U32(10) != 0)) throw BrokenFont{};
        Need(table, 10);
        Scripts(table.At16(4));
        Features(table.At16(6));
        Lookups(table.At16(8));
    }

private:
    // One more part read or offset followed.
    void Step() {
        if (m_steps-- == 0) throw BrokenFont{};
    }

    // The part holds `size` bytes, within the table.
    void Need(const FontBytes& part, size_t size) {
        Step();
        if (size > part.Size()) throw BrokenFont{};
    }

    // A count at `at`, then as many items of `size` bytes.
    size_t Array(const FontBytes& part, size_t at, size_t size) {
        const size_t count = part.U16(at);
        Need(part, at + 2 + count * size);
        return count;
    }

    // Meets each part that a list of tagged records from `at` points to (a count, then a tag and an offset
    // each) and that is there.
    template <class Meet>
    void EachTagged(const FontBytes& list, size_t at, const Meet& meet) {
        for (size_t n = 0, count = Array(list, at, 6); n < count; ++n) {
            Step();
            if (const FontBytes part = list.At16(at + 2 + 6 * n + 4); !part.IsEmpty()) meet(part);
        }
    }

    void Scripts(const FontBytes& list) {
        if (list.IsEmpty()) return;
        EachTagged(list, 0, [&](const FontBytes& script) {
            Language(script.At16(0));
            EachTagged(script, 2, [&](const FontBytes& language) { Language(language); });
        });
    }

    void Language(const FontBytes& language) {
        if (!language.IsEmpty()) Array(language, 4, 2);
    }

    void Features(const FontBytes& list) {
        if (list.IsEmpty()) return;
        EachTagged(list, 0, [&](const FontBytes& feature) {
            // parameters, which only some features have, are checked by their own rules; those of a
            // substitution (the names of stylistic sets and variants) change no glyph
            if (m_layout == Layout::Positioning && feature.U16(0) != 0) throw BrokenFont{};
            Array(feature, 2, 2);
        });
    }

    void Lookups(const FontBytes& list) {
        if (list.IsEmpty()) return;
        size_t subtables = 0;
        for (size_t n = 0, count = Array(list, 0, 2); n < count; ++n) {
            Step();
            const FontBytes lookup = list.At16(2 + 2 * n);
            if (lookup.IsEmpty()) continue;
            const uint16_t type = lookup.U16(0), flags = lookup.U16(2);
            const size_t own = Array(lookup, 4, 2);
            if (flags & kUseMarkFilteringSet) Need(lookup, 6 + 2 * own + 2);
            subtables += own;
            if (subtables > kMostSubtables) throw BrokenFont{};
            std::optional<uint16_t> extended;
            for (size_t k = 0; k < own; ++k) {
                Step();
                const FontBytes subtable = lookup.At16(6 + 2 * k);
                if (subtable.IsEmpty()) continue;
                if (type != m_extension) {
                    Subtable(type, subtable);
                    continue;
                }
                Need(subtable, 8);
                const uint16_t kind = subtable.U16(2);
                if (subtable.U16(0) != 1 || kind == m_extension || (extended && *extended != kind))
                    throw BrokenFont{};
                extended = kind;
                const FontBytes inner = subtable.At32(4);
                if (!inner.IsEmpty()) Subtable(kind, inner);
            }
        }
    }

    void Subtable(uint16_t type, const FontBytes& subtable) {
        const uint16_t format = subtable.U16(0);
        // contexts are alike in both tables, each under types of its own
        if ((type == m_context || type == m_context + 1) && format >= 1 && format <= 3)
            return type == m_context ? Context(subtable, format) : ChainedContext(subtable, format);
        if (m_layout == Layout::Substitution) return Substitution(type, subtable);
        switch (type * 10 + format) {
            case 11:  // one value for the glyphs covered
                Need(subtable, 6 + Size(subtable.U16(4)));
                Coverage(subtable.At16(2));
                Values(subtable.U16(4), subtable, subtable, 6, 1, 0);
                return;
            case 12: {  // a value for each
                const uint16_t values = subtable.U16(4);
                const size_t count = subtable.U16(6);
                Need(subtable, 8 + count * Size(values));
                Coverage(subtable.At16(2));
                Values(values, subtable, subtable, 8, count, Size(values));
                return;
            }
            case 21:
                return Pairs(subtable);
            case 22:
                return ClassPairs(subtable);
            case 31: {  // entry and exit anchors
                const size_t count = Array(subtable, 4, 4);
                Coverage(subtable.At16(2));
                for (size_t n = 0; n < 2 * count; ++n) {
                    Step();
                    Anchor(subtable.At16(6 + 2 * n));
                }
                return;
            }
            case 41:
            case 61:  // marks on bases or on marks: anchors for each class of mark
                return Attachments(subtable, [&](const FontBytes& bases, size_t classes) {
                    const size_t count = bases.U16(0);
                    Need(bases, 2 + 2 * count * classes);
                    for (size_t n = 0; n < count * classes; ++n) {
                        Step();
                        Anchor(bases.At16(2 + 2 * n));
                    }
                });
            case 51:  // marks on the components of ligatures
                return Attachments(subtable, [&](const FontBytes& ligatures, size_t classes) {
                    for (size_t n = 0, count = Array(ligatures, 0, 2); n < count; ++n) {
                        Step();
                        const FontBytes ligature = ligatures.At16(2 + 2 * n);
                        if (ligature.IsEmpty()) continue;
                        const size_t components = ligature.U16(0);
                        Need(ligature, 2 + 2 * components * classes);
                        for (size_t k = 0; k < components * classes; ++k) {
                            Step();
                            Anchor(ligature.At16(2 + 2 * k));
                        }
                    }
                });
            default:
                throw BrokenFont{};
        }
    }

    static size_t Size(uint16_t values) {
        if (values & 0xFF00) throw BrokenFont{};
        return 2 * size_t(std::popcount(values));
    }

    // The device tables of `count` value records from `at`, `stride` bytes apart, each offset from both the
    // subtable and the part that holds the records, which readers take differently.
    void Values(uint16_t format, const FontBytes& subtable, const FontBytes& holder, size_t at, size_t count,
                size_t stride) {
        if (!(format & kDevices)) return;
        const size_t first = 2 * size_t(std::popcount(uint16_t(format & 0xF)));
        for (size_t n = 0; n < count; ++n) {
            for (size_t part = 0; part < size_t(std::popcount(uint16_t(format & kDevices))); ++part) {
                Step();
                const size_t offset = holder.U16(at + n * stride + first + 2 * part);
                if (offset == 0) continue;
                Device(subtable.From(offset));
                Device(holder.From(offset));
            }
        }
    }

    void Pairs(const FontBytes& subtable) {
        const uint16_t first = subtable.U16(4), second = subtable.U16(6);
        const size_t record = 2 + Size(first) + Size(second);
        const size_t count = Array(subtable, 8, 2);
        Coverage(subtable.At16(2));
        for (size_t n = 0; n < count; ++n) {
            Step();
            const FontBytes pairs = subtable.At16(10 + 2 * n);
            if (pairs.IsEmpty()) continue;
            const size_t records = Array(pairs, 0, record);
            Values(first, subtable, pairs, 4, records, record);
            Values(second, subtable, pairs, 4 + Size(first), records, record);
        }
    }

    void ClassPairs(const FontBytes& subtable) {
        const uint16_t first = subtable.U16(4), second = subtable.U16(6);
        const size_t record = Size(first) + Size(second);
        const size_t count = size_t(subtable.U16(12)) * subtable.U16(14);
        Need(subtable, 16 + count * record);
        Coverage(subtable.At16(2));
        Classes(subtable.At16(8));
        Classes(subtable.At16(10));
        Values(first, subtable, subtable, 16, count, record);
        Values(second, subtable, subtable, 16 + Size(first), count, record);
    }

    // Marks, with the class and anchor of each, and what they attach to, read by `attached`.
    template <class Attached>
    void Attachments(const FontBytes& subtable, Attached&& attached) {
        Need(subtable, 12);
        Coverage(subtable.At16(2));
        Coverage(subtable.At16(4));
        const size_t classes = subtable.U16(6);
        const FontBytes marks = subtable.At16(8);
        if (!marks.IsEmpty()) {
            for (size_t n = 0, count = Array(marks, 0, 4); n < count; ++n) {
                Step();
                Anchor(marks.At16(2 + 4 * n + 2));
            }
        }
        if (const FontBytes targets = subtable.At16(10); !targets.IsEmpty()) attached(targets, classes);
    }

    void Context(const FontBytes& subtable, uint16_t format) {
        if (format == 3) {
            const size_t glyphs = subtable.U16(2), lookups = subtable.U16(4);
            Need(subtable, 6 + 2 * glyphs + 4 * lookups);
            Coverages(subtable, 6, glyphs);
            return;
        }
        Coverage(subtable.At16(2));
        if (format == 2) Classes(subtable.At16(4));
        const size_t setsAt = format == 2 ? 6 : 4;
        RuleSets(subtable, setsAt, [&](const FontBytes& rule) {
            const size_t glyphs = rule.U16(0), lookups = rule.U16(2);
            Need(rule, 4 + 2 * (glyphs ? glyphs - 1 : 0) + 4 * lookups);
        });
    }

    void ChainedContext(const FontBytes& subtable, uint16_t format) {
        if (format == 3) {
            // backtrack, input, lookahead, then the lookups
            Array(subtable, CountedCoverages(subtable, 2, 3), 4);
            return;
        }
        Coverage(subtable.At16(2));
        if (format == 2) {
            for (const size_t at : {4, 6, 8}) Classes(subtable.At16(at));
        }
        // backtrack, input less its first glyph, lookahead, each counted, then the lookups
        RuleSets(subtable, format == 2 ? 10 : 4, [&](const FontBytes& rule) {
            size_t at = 0;
            for (int sequence = 0; sequence < 3; ++sequence) {
                const size_t count = rule.U16(at);
                const size_t length = sequence == 1 && count > 0 ? count - 1 : count;
                Need(rule, at + 2 + 2 * length);
                at += 2 + 2 * length;
            }
            Array(rule, at, 4);
        });
    }

    // The sets of rules counted at `countAt`, each rule read by `rule`.
    template <class Rule>
    void RuleSets(const FontBytes& subtable, size_t countAt, Rule&& rule) {
        for (size_t n = 0, count = Array(subtable, countAt, 2); n < count; ++n) {
            Step();
            const FontBytes set = subtable.At16(countAt + 2 + 2 * n);
            if (set.IsEmpty()) continue;
            for (size_t k = 0, rules = Array(set, 0, 2); k < rules; ++k) {
                Step();
                const FontBytes own = set.At16(2 + 2 * k);
                if (!own.IsEmpty()) rule(own);
            }
        }
    }

    // The coverages of `count` offsets from `at`.
    void Coverages(const FontBytes& subtable, size_t at, size_t count) {
        for (size_t n = 0; n < count; ++n) {
            Step();
            Coverage(subtable.At16(at + 2 * n));
        }
    }

    // `sequences` lists of coverages from `at`, each a count and as many offsets; gives where the last ends.
    size_t CountedCoverages(const FontBytes& subtable, size_t at, int sequences) {
        for (int sequence = 0; sequence < sequences; ++sequence) {
            const size_t count = Array(subtable, at, 2);
            Coverages(subtable, at + 2, count);
            at += 2 + 2 * count;
        }
        return at;
    }

    void Coverage(const FontBytes& coverage) {
        if (!coverage.IsEmpty()) Formed(coverage, kCoverageForms);
    }

    void Classes(const FontBytes& classes) {
        if (!classes.IsEmpty()) Formed(classes, kClassForms);
    }

    void Anchor(const FontBytes& anchor) {
        if (anchor.IsEmpty() || Formed(anchor, kAnchorForms) != 3) return;
        for (const size_t at : {6, 8}) {
            if (const FontBytes device = anchor.At16(at); !device.IsEmpty()) Device(device);
        }
    }

    // Checks a part of one of the forms, and gives its format.
    uint16_t Formed(const FontBytes& part, std::span<const Form> forms) {
        const uint16_t format = part.U16(0);
        if (format < 1 || format > forms.size()) throw BrokenFont{};
        const Form& form = forms[format - 1];
        if (form.record) {
            Array(part, form.countAt, form.record);
        } else {
            Need(part, form.size);
        }
        return format;
    }

    // Corrections by size in pixels, in 2, 4 or 8 bits each, or the index of a variation.
    void Device(const FontBytes& device) {
        Need(device, 6);
        const uint16_t first = device.U16(0), last = device.U16(2), format = device.U16(4);
        if (format == 0x8000) return;
        if (format < 1 || format > 3) throw BrokenFont{};
        if (first > last) return;
        const size_t bits = size_t(last - first + 1) << format;
        Need(device, 6 + 2 * ((bits + 15) / 16));
    }

    // A substitution's subtable other than a context's.
    void Substitution(uint16_t type, const FontBytes& subtable) {
        const uint16_t format = subtable.U16(0);
        switch (type * 10 + format) {
            case 11:  // one change of the glyphs' numbers
                Need(subtable, 6);
                return Coverage(subtable.At16(2));
            case 12:  // a glyph for each
                Array(subtable, 4, 2);
                return Coverage(subtable.At16(2));
            case 21:
            case 31:  // glyphs, or alternates, for each
                Coverage(subtable.At16(2));
                for (size_t n = 0, count = Array(subtable, 4, 2); n < count; ++n) {
                    Step();
                    if (const FontBytes glyphs = subtable.At16(6 + 2 * n); !glyphs.IsEmpty())
                        Array(glyphs, 0, 2);
                }
                return;
            case 41:  // ligatures that begin with each
                Coverage(subtable.At16(2));
                for (size_t n = 0, count = Array(subtable, 4, 2); n < count; ++n) {
                    Step();
                    const FontBytes set = subtable.At16(6 + 2 * n);
                    if (set.IsEmpty()) continue;
                    for (size_t k = 0, ligatures = Array(set, 0, 2); k < ligatures; ++k) {
                        Step();
                        const FontBytes ligature = set.At16(2 + 2 * k);
                        if (ligature.IsEmpty()) continue;
                        const size_t components = ligature.U16(2);
                        Need(ligature, 4 + 2 * (components ? components - 1 : 0));
                    }
                }
                return;
            case 81: {  // one glyph for each, from the end of the run, by coverages before and after
                Coverage(subtable.At16(2));
                // backtrack, lookahead, then the glyphs
                Array(subtable, CountedCoverages(subtable, 4, 2), 2);
                return;
            }
            default:
                throw BrokenFont{};
        }
    }

    const Layout m_layout;
    const uint16_t m_extension;
    const uint16_t m_context;
    size_t m_steps;
};

bool IsWhole(const FontBytes& table, Layout layout) {
    try {
        Check(table, layout).Table(table);
        return true;
    } catch (const BrokenFont&) {
        return false;
    }
}

}  // namespace

bool IsWholeSubstitutionTable(const FontBytes& table) {
    return IsWhole(table, Layout::Substitution);
}

bool IsWholePositioningTable(const FontBytes& table) {
    return IsWhole(table, Layout::Positioning);
}

}  // namespace fonts

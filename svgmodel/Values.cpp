/*
 * Parses the text of SVG attribute values, such as lengths, transforms, path data, points and
 * aspect ratios, into plain structs, and converts lengths to pixels. Most parsers walk the text
 * once with a Scanner: small Read helpers fill one step, and the loop of the parser decides
 * whether that step is kept. A read that goes wrong is recorded on the scanner instead of being
 * returned, so helpers may carry on with meaningless numbers until their caller tests Failed().
 * Lists of steps therefore keep what came before an error, while a list of lengths is dropped as a
 * whole.
 */
#include "svgmodel/Values.h"

#include <algorithm>

#include "svgmodel/Scanner.h"

namespace svgmodel {
namespace {

// Searched by name, so the order is free. The empty name makes a bare number a Number.
constexpr std::pair<TextView, LengthUnit> kUnits[] = {
    {u"", LengthUnit::Number},   {u"%", LengthUnit::Percent}, {u"em", LengthUnit::Em},
    {u"ex", LengthUnit::Ex},     {u"px", LengthUnit::Px},     {u"cm", LengthUnit::Cm},
    {u"in", LengthUnit::In},     {u"pt", LengthUnit::Pt},     {u"pc", LengthUnit::Pc},
    {u"mm", LengthUnit::Mm},     {u"q", LengthUnit::Q},       {u"rem", LengthUnit::Rem},
    {u"lh", LengthUnit::Lh},     {u"rlh", LengthUnit::Rlh},   {u"cap", LengthUnit::Cap},
    {u"ch", LengthUnit::Ch},     {u"ic", LengthUnit::Ic},     {u"vw", LengthUnit::Vw},
    {u"vh", LengthUnit::Vh},     {u"vi", LengthUnit::Vi},     {u"vb", LengthUnit::Vb},
    {u"vmin", LengthUnit::Vmin}, {u"vmax", LengthUnit::Vmax},
};

bool IsUnitCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'%';
}

// In the order of TransformKind, since the position of a word becomes the kind; a new kind needs
// the same place in both.
constexpr TextView kTransformKinds[] = {u"matrix", u"translate", u"scale", u"rotate", u"skewX", u"skewY"};

// In the order of AspectAlignment, and used both ways: parsing turns a word into its position, and
// aspectRatioToString turns the value back into the word.
constexpr TextView kAlignments[] = {u"none",     u"xMinYMin", u"xMidYMin", u"xMaxYMin", u"xMinYMid",
                                    u"xMidYMid", u"xMaxYMid", u"xMinYMax", u"xMidYMax", u"xMaxYMax"};

// The letters of the kinds from Close on.
constexpr TextView kPathCommands = u"ZMmLlHhVvCcSsQqTtAa";

// A number that is needed: the end is an error here.
float ReadNeededNumber(Scanner& in) {
    if (in.AtEnd()) in.Fail();
    return readNumber(in);
}

// Fills the numbers strictly from left to right, with an optional comma between them. It does not
// stop at a failure, so the caller must test the scanner before using any of them.
template <class... Numbers>
void ReadNumbers(Scanner& in, float& first, Numbers&... others) {
    first = ReadNeededNumber(in);
    ((skipWhitespaceAndComma(in), others = ReadNeededNumber(in)), ...);
}

// Tries for a number and undoes the failure when there is none, so that "translate(5)" can go on
// to its closing bracket.
std::optional<float> ReadOptionalNumber(Scanner& in) {
    // Without this test, the Clear() below would also wipe out the failure of an earlier, required
    // number.
    if (in.Failed()) return std::nullopt;
    skipWhitespaceAndComma(in);
    const float number = readNumber(in);
    if (!in.Failed()) return number;
    in.Clear();
    return std::nullopt;
}

void ReadArguments(Scanner& in, TransformStep& step) {
    switch (step.kind) {
        case TransformKind::Matrix:
            return ReadNumbers(in, step.a, step.b, step.c, step.d, step.e, step.f);
        case TransformKind::Translate:
        case TransformKind::Scale:
            step.b = readNumber(in);
            // One number scales both axes, but moves only along x: "scale(2)" gives b = 2 and c =
            // 2, "translate(2)" gives b = 2 and c = 0.
            step.c = ReadOptionalNumber(in).value_or(step.kind == TransformKind::Scale ? step.b : 0);
            return;
        case TransformKind::Rotate:
            step.a = readNumber(in);
            // A centre needs both coordinates: once its x is there, y is no longer optional.
            if (const std::optional<float> centerX = ReadOptionalNumber(in)) {
                step.b = *centerX;
                skipWhitespaceAndComma(in);
                step.c = readNumber(in);
            }
            return;
        case TransformKind::SkewX:
        case TransformKind::SkewY:
            return ReadNumbers(in, step.a);
    }
}

// Gives nothing for an unknown name or a missing bracket, which ends the list in
// parseTransformList. White space may stand between the name and its bracket.
std::optional<TransformStep> ReadTransformStep(Scanner& in) {
    const auto kind = FindKeyword<TransformKind>(readWord(in, u'('), kTransformKinds);
    in.SkipWhitespace();
    if (!kind || !in.Accept(u"(")) return std::nullopt;

    TransformStep step{*kind};
    ReadArguments(in, step);
    in.SkipWhitespace();
    if (!in.Accept(u")")) return std::nullopt;
    return step;
}

// One character, since "a5 5 0 0110 10" runs both flags and the next number together.
bool ReadArcFlag(Scanner& in) {
    skipWhitespaceAndComma(in);
    const char16_t digit = in.Peek();
    // The step gets a flag even so, but parsePathData discards it because the scanner has failed.
    if (digit != u'0' && digit != u'1') in.Fail();
    in.Take(1);
    return digit != u'0';
}

// Switches on the absolute kind because a relative command takes the same numbers; they are stored
// as written, not added to the current point. Moves, lines and smooth quadratics need only x and y
// and use the default.
void ReadArguments(Scanner& in, PathStep& step) {
    switch (step.AbsoluteKind()) {
        case PathStepKind::Close:
            return;
        case PathStepKind::HorizontalAbsolute:
            return ReadNumbers(in, step.x);
        case PathStepKind::VerticalAbsolute:
            return ReadNumbers(in, step.y);
        case PathStepKind::CubicAbsolute:
            return ReadNumbers(in, step.x1, step.y1, step.x2, step.y2, step.x, step.y);
        case PathStepKind::SmoothCubicAbsolute:
            return ReadNumbers(in, step.x2, step.y2, step.x, step.y);
        case PathStepKind::QuadraticAbsolute:
            return ReadNumbers(in, step.x1, step.y1, step.x, step.y);
        case PathStepKind::ArcAbsolute:
            ReadNumbers(in, step.x1, step.y1, step.x2);
            // In "a5 5 0 0110 10" the flags become 0 and 1, which leaves "10 10" for x and y.
            step.largeArc = ReadArcFlag(in);
            step.sweep = ReadArcFlag(in);
            skipWhitespaceAndComma(in);
            [[fallthrough]];
        default:
            return ReadNumbers(in, step.x, step.y);
    }
}

// The command that comes next, or the one that further numbers imply. Nothing can follow a close unnamed.
std::optional<PathStepKind> ReadCommand(Scanner& in, PathStepKind previous) {
    // Handled apart because the table holds only "Z": a second letter for Close would shift the
    // kinds after it.
    if (in.Accept(u"z")) return PathStepKind::Close;
    if (const size_t index = kPathCommands.find(in.Peek()); index != TextView::npos) {
        in.Take(1);
        // Unknown is 0 and Close is 1, hence the added one: "M" at index 1 gives 2, MoveAbsolute,
        // and "m" at index 2 gives 3, MoveRelative.
        return static_cast<PathStepKind>(index + 1);
    }
    // No letter, so nothing is consumed here and the numbers are left for ReadArguments. After a
    // move they mean lines: "m1 2 3 4" is a relative move and then a relative line. At the start
    // of the data they mean an absolute move.
    switch (previous) {
        case PathStepKind::Close:
            return std::nullopt;
        case PathStepKind::Unknown:
            return PathStepKind::MoveAbsolute;
        case PathStepKind::MoveAbsolute:
            return PathStepKind::LineAbsolute;
        case PathStepKind::MoveRelative:
            return PathStepKind::LineRelative;
        default:
            return previous;
    }
}

TextView ReadNextWord(Scanner& in) {
    in.SkipWhitespace();
    return readWord(in);
}

}  // namespace

// Rem and Rlh are left out, as they depend on the font size of the root and not on that of the
// element.
bool LengthValue::IsFontRelative() const {
    using enum LengthUnit;
    return unit == Em || unit == Ex || unit == Lh || unit == Cap || unit == Ch || unit == Ic;
}

// With the overload that takes only a font size the viewport is 0 by 0, so viewport units give 0.
// Number, Px and Unknown come back unchanged, like a percentage.
float LengthValue::toPixels(float dpi, const LengthBasis& basis) const {
    const auto of = [&](double reference) { return static_cast<float>(number * reference); };
    const auto ofViewport = [&](double side) { return of(side / 100); };
    const double fontSize = basis.fontSize;
    switch (unit) {
        case LengthUnit::Em:
            return of(fontSize);
        case LengthUnit::Ex:
            // Without the font's own x-height, as most renderers do.
            return static_cast<float>(number * fontSize / 2);
        case LengthUnit::Rem:
            return of(basis.rootFontSize);
        case LengthUnit::Lh:
            return of(fontSize * kNormalLineHeight);
        case LengthUnit::Rlh:
            return of(basis.rootFontSize * kNormalLineHeight);
        case LengthUnit::Cap:
            return of(fontSize * basis.capHeight);
        case LengthUnit::Ch:
            return of(fontSize * basis.zeroAdvance);
        case LengthUnit::Ic:
            return of(fontSize * basis.ideographAdvance);
        case LengthUnit::Vw:
        case LengthUnit::Vi:
            return ofViewport(basis.viewportWidth);
        case LengthUnit::Vh:
        case LengthUnit::Vb:
            return ofViewport(basis.viewportHeight);
        case LengthUnit::Vmin:
            return ofViewport(std::min(basis.viewportWidth, basis.viewportHeight));
        case LengthUnit::Vmax:
            return ofViewport(std::max(basis.viewportWidth, basis.viewportHeight));
        case LengthUnit::Q:
            // A quarter of a millimetre: 25.4 mm to the inch times 4 is 101.6.
            return dpi / 101.6f * number;
        case LengthUnit::Cm:
            return dpi / 2.54f * number;
        case LengthUnit::In:
            return dpi * number;
        case LengthUnit::Pt:
            return dpi / 72 * number;
        case LengthUnit::Pc:
            return dpi / 6 * number;
        case LengthUnit::Mm:
            return dpi / 25.4f * number;
        default:
            return number;
    }
}

LengthValue parseLength(TextView text) {
    Scanner in(text);
    in.SkipWhitespace();
    const float number = readNumber(in);
    if (in.Failed()) return {};
    const TextView rest = in.Rest();
    const TextView suffix = rest.substr(0, std::ranges::find_if_not(rest, IsUnitCharacter) - rest.begin());
    // "10 px" ends here: the suffix is empty because a space is no unit character, and "px" is
    // left over.
    if (!Trim(rest.substr(suffix.size())).empty()) return {};
    for (const auto& [name, unit] : kUnits) {
        if (EqualsNoCase(name, suffix)) return {number, unit};
    }
    return {};
}

// Runs of separators count as one, so "1,,2" gives two lengths. An empty result can mean an empty
// text as well as an invalid one.
std::vector<LengthValue> parseLengthList(TextView text) {
    std::vector<LengthValue> lengths;
    const auto separates = [](char16_t c) {
        return c == u',' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    for (size_t at = 0; at < text.size();) {
        if (separates(text[at])) {
            ++at;
            continue;
        }
        const size_t end = std::ranges::find_if(text.substr(at), separates) - text.begin();
        const LengthValue length = parseLength(text.substr(at, end - at));
        if (!length.IsGiven()) return {};
        lengths.push_back(length);
        at = end;
    }
    return lengths;
}

TransformList parseTransformList(TextView text) {
    TransformList steps;
    Scanner in(text);
    in.SkipWhitespace();
    while (const std::optional<TransformStep> step = ReadTransformStep(in)) {
        steps.push_back(*step);
        skipWhitespaceAndComma(in);
    }
    return steps;
}

std::vector<PathStep> parsePathData(TextView text) {
    std::vector<PathStep> steps;
    Scanner in(text);
    for (in.SkipWhitespace(); !in.AtEnd(); skipWhitespaceAndComma(in)) {
        // The kind stored for an implied line is the line, not the move, so further pairs continue
        // as lines.
        const auto kind = ReadCommand(in, steps.empty() ? PathStepKind::Unknown : steps.back().kind);
        // Data must begin with a move; what follows an error is not drawn.
        if (!kind || (steps.empty() && PathStep{*kind}.AbsoluteKind() != PathStepKind::MoveAbsolute)) break;
        PathStep step{*kind};
        ReadArguments(in, step);
        // Tested before storing, so a half-read command is left out: "M1 2 L3" yields only the
        // move.
        if (in.Failed()) break;
        steps.push_back(step);
    }
    return steps;
}

std::vector<NumberPair> parsePoints(TextView text) {
    std::vector<NumberPair> points;
    Scanner in(text);
    for (in.SkipWhitespace(); !in.AtEnd(); skipWhitespaceAndComma(in)) {
        NumberPair point;
        ReadNumbers(in, point[0], point[1]);
        // A last x without its y is dropped: "1,2 3" gives the single point (1, 2).
        if (!in.Failed()) points.push_back(point);
    }
    return points;
}

// When the first number is invalid both defaults are returned; when only the second is missing or
// invalid, just that one is replaced. Text after the second number is ignored.
NumberPair parseNumberOptionalNumber(TextView text, NumberPair defaults) {
    Scanner in(text);
    const float first = readNumber(in);
    if (in.Failed()) return defaults;
    skipWhitespaceAndComma(in);
    // The end is tested first because readNumber alone does not treat it as an error, so the
    // default would not be used.
    return {first, in.AtEnd() ? defaults[1] : ReadOptionalNumber(in).value_or(defaults[1])};
}

// An unknown word gives None, just as "none" does, so a caller cannot tell them apart.
AspectAlignment parseAspectAlignment(TextView word) {
    return FindKeyword<AspectAlignment>(word, kAlignments).value_or(AspectAlignment::None);
}

void parseAspectRatio(TextView text, AspectRatio& ratio) {
    Scanner in(text);
    // Collected apart from the caller's ratio, which is assigned only after the last word has been
    // checked.
    AspectRatio parsed = {.unset = false};
    TextView word = ReadNextWord(in);
    parsed.defer = word == u"defer";
    if (parsed.defer) word = ReadNextWord(in);
    // Looked up directly, since parseAspectAlignment would turn an unknown word into a valid None.
    const std::optional<AspectAlignment> alignment = FindKeyword<AspectAlignment>(word, kAlignments);
    if (!alignment) return;
    parsed.alignment = *alignment;

    word = ReadNextWord(in);
    if (!word.empty() && word != u"meet" && word != u"slice") return;
    parsed.slice = word == u"slice";
    // A further word makes the whole text invalid: "xMidYMid slice" is taken, "xMidYMid slice
    // meet" is not.
    if (ReadNextWord(in).empty()) ratio = parsed;
}

// "meet" is left out, being what parseAspectRatio assumes when the word is missing. The unset flag
// plays no part.
String aspectRatioToString(const AspectRatio& ratio) {
    String text = ratio.defer ? u"defer " : u"";
    if (const auto index = static_cast<size_t>(ratio.alignment); index < std::size(kAlignments)) {
        text += kAlignments[index];
    }
    return ratio.slice ? text + u" slice" : text;
}

// Compares exactly, without trimming or ignoring case, so " userSpaceOnUse" with its leading space
// is Unknown.
CoordinateUnits parseCoordinateUnits(TextView text) {
    if (text == u"userSpaceOnUse") return CoordinateUnits::UserSpaceOnUse;
    return text == u"objectBoundingBox" ? CoordinateUnits::ObjectBoundingBox : CoordinateUnits::Unknown;
}

}  // namespace svgmodel

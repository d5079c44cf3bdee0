/*
 * Pins how model objects hold their values, go out as JSON and come back, are copied, compared and
 * hashed, and answer for COM interfaces. Many tests build an object from a short JSON text or
 * through its setters, take it through text, a stream, Clone or Assign, and check the result as
 * compact text or with AreEqualObjects. The helpers at the top give those routes a common shape,
 * from object to object. Later tests register behaviours, parts whose getters replace the stored
 * ones. A second registration for the same interface and class throws, so each of these tests uses
 * classes or class IDs of its own.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <latch>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "com/Persistence.h"
#include "model/cim/colors.h"
#include "model/cim/colors.stored.h"
#include "model/cim/markers3d.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/colors.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/raster_renderers.h"
#include "model/older/scenes.h"
#include "model/older/surrounds.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Graph.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/Object.h"
#include "support/Test.h"

namespace test {
namespace {

// The result is compared character by character in the tests below, so member order, number format
// and the numbering of "$id" all count.
std::string Compact(IUnknown* object) {
    return model::WriteJson(object, model::JsonLayout::Compact);
}

// Reads under a fixed file name, which the expected messages start with. A text that is read
// without a JsonError gives "no error", so a case that should have failed shows up as a failed
// comparison. Exceptions of other types pass through to the test.
std::string ErrorOf(std::string_view json) {
    try {
        model::ReadJson(json, "town.json");
    } catch (const model::JsonError& error) {
        return error.what();
    }
    return "no error";
}

// Loads from a second stream made over the saved bytes, so nothing but those bytes can carry the
// object across.
Ref<IUnknown> ThroughStream(IUnknown* object) {
    Bytes bytes;
    Ref<IUnknown> loaded;
    EXPECT_EQ(SaveObjectToBytes(object, bytes), S_OK);
    EXPECT_EQ(LoadObject(CreateMemoryStream(bytes), loaded), S_OK);
    return loaded;
}

// Each text is compared with what is written from the object read from it, so it must already
// stand exactly as the writer puts it: members in declaration order, an "$id" just on what is
// referred to again, and those numbered from "1".
TEST(JsonForm, EveryKindOfValueSurvivesTextStreamAndClone) {
    const char* const texts[] = {
        R"({"$class":"PresetColorRamp","Name":"é\n\"\u0001","Colors":[{"$class":"RgbColor","$id":"1",)"
        R"("$without":["IRgbColor"],"NullColor":1,"Red":0},null,{"$ref":"1"}]})",
        R"({"$class":"CIMMultipartColorRamp","Ramps":[{"$class":"CIMRandomColorRamp","C1":0.1}],)"
        R"("Proportions":["NaN","-Infinity",1.0,1e-300]})",
        R"({"$class":"PropertySet","Properties":{"z":null,"a":[1,1.0,"1",true,{"$class":"GrayColor"}],)"
        R"("s":{"$type":"I2","$value":3},"d":{"$type":"R8","$items":[1.5]},"b":{"$type":"UI1","$items":"AQI="},)"
        R"("n":{"$type":"R8","$value":"NaN"},"o":{"$type":"UNKNOWN","$value":null}}})",
        // A layer held twice, and a map that its extension leads back to.
        R"({"$class":"Map","$id":"1","Layers":[{"$class":"FeatureLayer","$id":"2","Extensions":[)"
        R"({"$class":"ScaleText","Map":{"$ref":"1"}}]},{"$ref":"2"}]})",
    };
    for (const char* text : texts) {
        const auto object = FromJson(text);
        // The object just read is checked first, so a fault of reading or writing shows apart from
        // one of the stream or the clone.
        for (const auto& copy : {object, ThroughStream(object), CloneOf(object)}) {
            EXPECT_EQ(Compact(copy), text);
            EXPECT_TRUE(AreEqualObjects(copy, object)) << text;
        }
    }
}

// The target is created from the source's own class ID, because Assign answers E_FAIL for an
// object of another class.
Ref<IUnknown> ThroughAssign(IUnknown* object) {
    const auto target = Create<IClone>(ClassIDOf(object));
    EXPECT_EQ(target->Assign(Query<IClone>(object)), S_OK);
    return target;
}

// Runs one graph with a shared layer and a back pointer through four ways of copying. Sharing must
// come out as sharing within the copy, the back pointer must lead to the copy's map and not to the
// original, and that pointer must not count as ownership.
TEST(Object, SharedChildrenAndBackPointersSurviveEveryCopyAndKeepNothingAlive) {
    // The two layers are one, and its surround points back to the map.
    const char* const text =
        R"({"$class":"Map","$id":"map","Layers":[{"$class":"FeatureLayer","$id":"layer",)"
        R"("Extensions":[{"$class":"ScaleText","Map":{"$ref":"map"}}]},{"$ref":"layer"}]})";
    const auto throughText = [](IUnknown* object) { return FromJson(Compact(object)); };
    const auto throughClone = [](IUnknown* object) { return CloneOf(object); };
    // The unary plus turns the two lambdas, which capture nothing, into plain function pointers.
    // Without it the four elements would have different types and could not stand in one
    // initializer list.
    for (const auto copyOf : {+throughText, +throughClone, &ThroughStream, &ThroughAssign}) {
        auto original = FromJson<IMap>(text);
        auto map = Query<IMap>(copyOf(original));
        // Reaches the ScaleText through the copy's own layer. This reference is kept past the
        // release of the map below, to show what the back pointer answers then.
        const auto link = Query<ILegendMapLink>(Query<ILayerExtensions>(map->Layer(0))->Extension(0));
        EXPECT_TRUE(IsSameObject(map->Layer(0), map->Layer(1)));
        EXPECT_FALSE(IsSameObject(map->Layer(0), original->Layer(0)));
        EXPECT_TRUE(IsSameObject(link->Map(), map));
        EXPECT_TRUE(AreEqualObjects(map, original));

        // Taken alone, a child still knows the map in memory, but does not write it out.
        EXPECT_TRUE(IsSameObject(CloneOf(link)->Map(), map));
        EXPECT_EQ(Compact(link), R"({"$class":"ScaleText"})");

        // One watches the original map, the other a layer of the copy. Weak references are needed
        // here, as a strong one would itself keep the object alive.
        const model::WeakRef watched[] = {model::Object::From(original)->Weak(),
                                          model::Object::From(map->Layer(0))->Weak()};
        // Lets go of both maps while link is still held. If the back pointer owned its map, map,
        // layer and extension would hold one another and the copy would stay alive. Instead the
        // watched objects are gone and link answers null for its map.
        original = map = nullptr;
        EXPECT_FALSE(*watched[0] || *watched[1] || link->Map());
    }
}

// Both items of the set are one object, so the clone must hold one new object twice: neither two
// separate copies nor the original itself.
TEST(Object, ASharedHandWrittenObjectIsClonedOnce) {
    const auto original = FromJson<IArray>(
        R"({"$class": "ObjectSet", "Items": [{"$class": "ArrayOfIConverterOption", "$id": "a"}, {"$ref": "a"}]})");
    const auto copy = CloneOf(original);
    EXPECT_TRUE(IsSameObject(copy->Item(0), copy->Item(1)));
    EXPECT_FALSE(IsSameObject(copy->Item(0), original->Item(0)));
}

// A path starts at $ for the root and adds a member's name or an index in brackets for each step
// down, so $.Colors[1].Rde is the member Rde of the second colour. An object of the wrong kind is
// reported at its own place, $.Colors[0]. The set that lists itself is refused, although a Map may
// be referred to from inside itself, as the ScaleText above does.
TEST(JsonForm, AnErrorNamesTheFileAndThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"$class": "PresetColorRamp", "Colors": [null, {"$class": "RgbColor", "Rde": 1}]})",
         "town.json: $.Colors[1].Rde: RgbColor has no such property"},
        {R"({"$class": "Colour"})", "town.json: $.$class: there is no class Colour"},
        {R"({"$class": "RgbColor", "Red": "1"})", "town.json: $.Red: expected a whole number"},
        {R"({"$class": "RgbColor", "Transparency": 256})",
         "town.json: $.Transparency: the number is out of range"},
        {R"({"$class": "PresetColorRamp", "Colors": [{"$class": "UID"}]})",
         "town.json: $.Colors[0]: expected an object that answers IColor"},
        {R"({"$class": "ObjectSet", "$id": "self", "Items": [{"$ref": "self"}]})",
         "town.json: $.Items[0].$ref: no object"},
        {R"({"$class": )", "town.json: not JSON: parse error at line 1"},
    };
    // Only the start is compared, so the words that follow, such as the parser's own account of a
    // syntax error, may change freely.
    for (const auto& [json, expected] : cases)
        EXPECT_TRUE(ErrorOf(json).starts_with(expected)) << ErrorOf(json);
}

// The first text has 100,000 brackets that are opened and none closed, yet the expected error is
// the depth and not the missing end: reading has to stop on the way down.
TEST(JsonForm, DeepNestingAndExponentialSharingAreRefused) {
    EXPECT_EQ(ErrorOf(std::string(100'000, '[')), "town.json: the JSON is nested too deeply");

    // Begins an outer set that is closed only at the comparison below. Its first item is the empty
    // set "0", on which the others build.
    std::string json = R"({"$class": "ObjectSet", "Items": [{"$class": "ObjectSet", "$id": "0"})";
    // Each set refers twice to the one before it. Expanded, set 0 is one object, set 1 is three,
    // set 2 is seven, and set n is 2^(n+1) - 1, so set 63 would come to 2^64 - 1 objects from a
    // text that grows by just one short item per level.
    for (int level = 1; level < 64; ++level) {
        const std::string below = R"({"$ref": ")" + std::to_string(level - 1) + "\"}";
        json += R"(, {"$class": "ObjectSet", "$id": ")" + std::to_string(level) + R"(", "Items": [)" + below +
                "," + below + "]}";
    }
    EXPECT_TRUE(ErrorOf(json + "]}").ends_with("shared objects expand too far"));
}

// Builds the tree and its expected text together from the inside out, so the expectation does not
// rest on any printing code.
TEST(JsonForm, EachLineIsIndentedByItsDepthHoweverDeep) {
    // Deeper than any piece in which the printer copies indentation. The containers alternate, outermost an
    // array, and what an object holds goes under a key; each holds a text after the container within, so that
    // every depth also starts a line after a comma.
    const auto isObject = [](int level) { return level % 2 == 1; };
    // Whether a line carries a key depends on the container around it, which is one level up. The
    // outermost line, level 0, has no container and so no key.
    const auto key = [&](int level, std::string_view name) {
        return level > 0 && isObject(level - 1) ? "\"" + std::string(name) + "\": " : "";
    };
    // 15 to 17 and 63 to 65 step over 16 and 64 by one on either side, where indentation copied in
    // blocks of such a size would go wrong. Each level indents by two spaces, so depth 90 needs
    // 180 of them.
    for (const int depth : {1, 15, 16, 17, 40, 63, 64, 65, 90}) {
        // Starts with the innermost line alone. For depth 1 a single turn of the loop then gives
        // an opening bracket, "x" with a comma and "y" on lines of their own, each two spaces in,
        // and a closing bracket.
        model::JsonNode node = model::JsonNode::Text("x");
        std::string expected = std::string(2 * depth, ' ') + key(depth, "k") + "\"x\"";
        for (int level = depth - 1; level >= 0; --level) {
            model::JsonNode outer = isObject(level) ? model::JsonNode::Object() : model::JsonNode::Array();
            model::JsonNode after = model::JsonNode::Text("y");
            // A key is kept in the member itself and not in its container, so it has to be set
            // before the node is moved into outer. An array's elements get none.
            if (isObject(level)) {
                node.key = "k";
                after.key = "l";
            }
            outer.items.push_back(std::move(node));
            outer.items.push_back(std::move(after));
            node = std::move(outer);
            const std::string indentation(2 * level, ' ');
            expected = indentation + key(level, "k") + (isObject(level) ? "{" : "[") + "\n" + expected + ",\n" +
                       indentation + "  " + key(level + 1, "l") + "\"y\"\n" + indentation +
                       (isObject(level) ? "}" : "]");
        }
        // The indented layout ends the whole text with a line break, which the expectation built
        // above does not have yet.
        EXPECT_EQ(model::PrintJson(node, model::JsonLayout::Indented), expected + "\n") << depth;
    }
}

// The setters run in the order Blue, NullColor, Red, Transparency, while the text must give
// Transparency, NullColor, Red, Blue. Transparency is written although it is 0, because it was
// set; Green was not set and is left out.
TEST(JsonForm, MembersGoOutInDeclarationOrderHoweverTheyWereSet) {
    const auto color = Create<RgbColor>();
    color->SetBlue(3);
    color->SetNullColor(true);
    color->SetRed(1);
    color->SetTransparency(0);
    const std::string written = R"({"$class":"RgbColor","Transparency":0,"NullColor":true,"Red":1,"Blue":3})";
    EXPECT_EQ(Compact(color), written);
    // Writing the object directly and printing the tree made from it must agree, so a change to
    // one way of writing has to be made in the other too.
    EXPECT_EQ(model::PrintJson(model::ToJsonTree(color), model::JsonLayout::Compact), written);

    // Setting a member again after the object was written must show the new value, which would
    // fail if the text of the first writing were used again.
    color->SetBlue(4);
    EXPECT_EQ(Compact(color), R"({"$class":"RgbColor","Transparency":0,"NullColor":true,"Red":1,"Blue":4})");

    // Objects of one class set in each of more orders than a text keeps, some of them again.
    const std::array<std::function<void(IRgbColor*)>, 4> setters{
        [](IRgbColor* each) { each->SetBlue(3); }, [](IRgbColor* each) { each->SetNullColor(true); },
        [](IRgbColor* each) { each->SetRed(1); }, [](IRgbColor* each) { each->SetTransparency(0); }};
    // The order has to start sorted: next_permutation then goes through all 4! = 24 orders before
    // it reports found as false.
    std::array<size_t, 4> order{0, 1, 2, 3};
    const auto ramp = Create<PresetColorRamp>();
    std::string colors;
    do {
        // Each order makes two colours, the second with Green set last. Green belongs between Red
        // and Blue, so a late member has to be put into the middle. The ramp ends up with 48
        // colours.
        for (const size_t repeat : {0, 1}) {
            const auto each = Create<RgbColor>();
            for (const size_t setter : order) setters[setter](each);
            if (repeat) each->SetGreen(2);
            ramp->AddColor(each);
            colors += std::string(colors.empty() ? "" : ",") +
                      (repeat ? R"({"$class":"RgbColor","Transparency":0,"NullColor":true,"Red":1,"Green":2,"Blue":3})"
                              : R"({"$class":"RgbColor","Transparency":0,"NullColor":true,"Red":1,"Blue":3})");
        }
    } while (std::ranges::next_permutation(order).found);
    // All the colours go out in one text, so whatever the writer remembers from one object of the
    // class is put to the test by the next.
    EXPECT_EQ(Compact(ramp), R"({"$class":"PresetColorRamp","Colors":[)" + colors + "]}");

    // A text of plain characters takes the same escapes as any other.
    EXPECT_EQ(Compact(FromJson(R"({"$class":"PresetColorRamp","Name":"tab\t, \"quoted\" \\ \u001f"})")),
              R"({"$class":"PresetColorRamp","Name":"tab\t, \"quoted\" \\ \u001f"})");
}

// Colors() hands out a list even where none was set, and what is added to that list belongs to the
// ramp without a call of SetColors.
TEST(Object, ASubObjectIsAlwaysThereButWrittenOnlyOnceItHasContent) {
    const auto ramp = Create<CIMPresetColorRamp>();
    const auto colors = ramp->Colors();
    EXPECT_EQ(Compact(ramp), R"({"$class":"CIMPresetColorRamp"})");
    colors->Add(Create<CIMGrayColor>());
    EXPECT_EQ(Compact(ramp), R"({"$class":"CIMPresetColorRamp","Colors":[{"$class":"CIMGrayColor"}]})");
    // With one element in the list, an index may be 0 or 1, or -1 to add at the end. 2 and -2 lie
    // just outside and must leave the list as it is.
    EXPECT_EQ(colors->Insert(2, nullptr), E_INVALIDARG);
    EXPECT_EQ(colors->Insert(-2, nullptr), E_INVALIDARG);
    EXPECT_FALSE(colors->Item(1));
    // From Gray alone, -1 gives Gray, RGB; then 2, which is now the count, gives Gray, RGB, HSV;
    // then 0 puts CMYK in front of them all.
    EXPECT_EQ(colors->Insert(-1, Create<CIMRGBColor>()), S_OK);
    EXPECT_EQ(colors->Insert(2, Create<CIMHSVColor>()), S_OK);
    EXPECT_EQ(colors->Insert(0, Create<CIMCMYKColor>()), S_OK);
    EXPECT_TRUE(Matches(ramp, R"({"Colors": [{"$class": "CIMCMYKColor"}, {"$class": "CIMGrayColor"},
                                             {"$class": "CIMRGBColor"}, {"$class": "CIMHSVColor"}]})"));

    // One that was read before it was set is written as set, even empty or none.
    const auto other = Create<CIMPresetColorRamp>();
    // This call makes the implicit list, which alone would not be written. SetColors must then
    // count as setting the member, even with an empty list, which goes out as [], or with null,
    // which goes out as null.
    other->Colors();
    EXPECT_EQ(other->SetColors(Create<CIMColorList>()), S_OK);
    EXPECT_EQ(Compact(other), R"({"$class":"CIMPresetColorRamp","Colors":[]})");
    const auto none = Create<CIMPresetColorRamp>();
    none->Colors();
    EXPECT_EQ(none->SetColors(nullptr), S_OK);
    EXPECT_EQ(Compact(none), R"({"$class":"CIMPresetColorRamp","Colors":null})");
}

// Takes the list through sizes 0 to 3 and tries the indices next to its ends at each size. Here -1
// is refused, although Insert takes it to mean the end. The out pointer must be null after a
// refusal.
TEST(Object, AnElementOutsideItsListIsRefused) {
    const auto colors = Create<CIMColorList>();
    for (int32_t count = 0; count <= 3; ++count) {
        for (const int32_t index : {-1, count, count + 1}) {
            ICIMColor* color = nullptr;
            EXPECT_EQ(colors->get_Item(index, &color), E_INVALIDARG) << index << " of " << count;
            EXPECT_FALSE(color);
        }
        colors->Add(Create<CIMGrayColor>());
    }
}

// Each is read into the first bytes of a word of set bytes, so that a store wider than the kind shows.
TEST(Object, AnUnsetNumberReadsAsItsInitialValueInTheWidthOfItsKind) {
    using Word = std::array<uint8_t, 8>;
    // Gives the eight bytes expected after a read: the value in front and 0xA5 behind it. A byte
    // of 255 gives FF and then seven times A5. The filling must not be zero, or the zero upper
    // bytes of a small number stored too wide would go unseen.
    const auto holding = [](auto value) {
        Word word;
        word.fill(0xA5);
        std::memcpy(word.data(), &value, sizeof value);
        return word;
    };
    // Hands the getter the start of a word filled in the same way, so that the two words are equal
    // only if the getter stored the right value in exactly the width of its kind.
    const auto readBy = [](auto read) {
        Word word;
        word.fill(0xA5);
        EXPECT_EQ(read(word.data()), S_OK);
        return word;
    };
    const auto color = Create<RgbColor>();
    const auto extension = Create<SurfaceLayerExtension>();
    const auto stroke = Create<CIMSolidStroke>();
    const auto part = Create<MarkerMeshPart>();
    // Nothing is set on these objects before the reads, so each getter has to answer with the
    // initial value of its property. The enumeration is expected as an int32_t and must therefore
    // fill four bytes.
    const std::tuple<const char*, Word, Word> cases[] = {
        {"byte", readBy([&](void* out) { return color->get_Transparency(static_cast<uint8_t*>(out)); }),
         holding(uint8_t{255})},
        {"short",
         readBy([&](void* out) { return extension->get_DrawingPriority(static_cast<int16_t*>(out)); }),
         holding(int16_t{1})},
        {"flag", readBy([&](void* out) { return stroke->get_Enable(static_cast<VARIANT_BOOL*>(out)); }),
         holding(VARIANT_BOOL{VARIANT_TRUE})},
        {"enumeration",
         readBy([&](void* out) { return stroke->get_CapStyle(static_cast<CIMCapStyle*>(out)); }),
         holding(int32_t{1})},
        {"long", readBy([&](void* out) { return part->get_TextureIndex(static_cast<int32_t*>(out)); }),
         holding(int32_t{-1})},
        {"double", readBy([&](void* out) { return stroke->get_MiterLimit(static_cast<double*>(out)); }),
         holding(10.0)},
    };
    for (const auto& [kind, read, expected] : cases) EXPECT_EQ(read, expected) << kind;
}

TEST(Object, EntriesKeepTheirPropertiesValuesAndOrderAsTheyComeAndGo) {
    // An entry names its property by its number, which leads back to the property's description.
    for (const model::ClassInfo& info : model::DeclaredClasses()) {
        // Compares addresses and not contents: a number must lead back to the very same
        // description, not to one that looks alike.
        for (const model::Member member : info.members)
            EXPECT_EQ(&model::NumberedProperty(member.property->number), member.property) << member.key;
    }

    using Rgb = model::Stored<ICIMRGBColor>;
    // The object reference below does not own anything; color keeps the object alive for the whole
    // test.
    const auto color = Create<CIMRGBColor>();
    model::Object& object = *model::Object::From(color);
    // Reads the entries in the order in which they are held. Get<double> fits here because the
    // four properties set below are all set as doubles.
    const auto entries = [&] {
        std::vector<std::pair<std::string, double>> held;
        for (const model::Object::Entry& entry : object.Entries())
            held.emplace_back(entry.property()->Name(), model::Get<double>(entry.value));
        return held;
    };
    EXPECT_TRUE(entries().empty());
    // An object that holds nothing has nothing to take out, and nothing to give for it.
    object.Unset(Rgb::kRed);
    EXPECT_FALSE(object.Find(Rgb::kRed));
    // The entries become Blue, Red, Green, Alpha. Taking Red out closes the gap, setting Green to
    // 4 changes it where it stands, and setting Red again adds it at the end: Blue, Green, Alpha,
    // Red.
    object.SetNumber(Rgb::kBlue, 3.0);
    object.SetNumber(Rgb::kRed, 1.0);
    object.SetNumber(Rgb::kGreen, 2.0);
    object.SetNumber(model::Stored<ICIMColor>::kAlpha, 50.0);
    object.Unset(Rgb::kRed);
    object.SetNumber(Rgb::kGreen, 4.0);
    object.SetNumber(Rgb::kRed, 5.0);
    const std::vector<std::pair<std::string, double>> expected = {
        {"Blue", 3.0}, {"Green", 4.0}, {"Alpha", 50.0}, {"Red", 5.0}};
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(model::Get<double>(*object.Find(Rgb::kGreen)), 4.0);
    EXPECT_EQ(color->Red(), 5.0);
    // The text goes by declaration and not by the order of entries, with the inherited Alpha
    // before the members of the colour itself.
    EXPECT_EQ(Compact(color), R"({"$class":"CIMRGBColor","Alpha":50.0,"Red":5.0,"Green":4.0,"Blue":3.0})");
}

// Equality and hash must agree on what counts as a difference: a change that leaves two objects
// equal must leave their hashes equal too.
TEST(Object, EqualityAndHashGoByValueAndACloneSharesNothing) {
    const auto ramp =
        FromJson<IPresetColorRamp>(R"({"$class": "PresetColorRamp", "Colors": [{"$class": "RgbColor"}]})");
    const auto copy = CloneOf(ramp);
    // 255 is what an unset Transparency reads as, so the copy now has an entry that the original
    // lacks and still counts as equal, with the same hash.
    copy->Color(0)->SetTransparency(255);
    EXPECT_TRUE(AreEqualObjects(ramp, copy));
    EXPECT_EQ(model::HashGraph(ramp), model::HashGraph(copy));

    // Red is the lowest byte of the packed value, so 0x0000FF sets Red to 255, as the match at the
    // end shows. If the clone shared its colour with the ramp, both would change and still be
    // equal.
    copy->Color(0)->SetRGB(0x0000FF);
    EXPECT_FALSE(AreEqualObjects(ramp, copy));
    EXPECT_FALSE(AreEqualObjects(copy, ramp));
    EXPECT_NE(model::HashGraph(ramp), model::HashGraph(copy));

    // An Assign from another class is refused. The one after it replaces the ramp's contents with
    // those of the copy.
    EXPECT_EQ(Query<IClone>(ramp)->Assign(Create<RgbColor, IClone>()), E_FAIL);
    EXPECT_EQ(Query<IClone>(ramp)->Assign(Query<IClone>(copy)), S_OK);
    EXPECT_TRUE(Matches(ramp, R"({"Colors": [{"Red": 255}]})"));
}

TEST(Object, EqualityWeighsWhatEitherSideSetAgainstTheOthersDefault) {
    // Each pair is compared both ways round; a map's layer points back to the map.
    const char* const map = R"({"$class":"Map","$id":"m","Layers":[{"$class":"FeatureLayer","Extensions":[)";
    // Each case gives two texts and whether their objects are equal. An unset member counts as its
    // default, so Red 0 and an empty list equal nothing at all, while the order and number of list
    // elements matter. The text in map stops inside Extensions, and each case that uses it closes
    // the brackets itself. A back pointer adds no difference.
    const std::tuple<std::string, std::string, bool> cases[] = {
        {R"({"$class":"RgbColor","Red":0,"Transparency":255})", R"({"$class":"RgbColor"})", true},
        {R"({"$class":"RgbColor","Red":1})", R"({"$class":"RgbColor"})", false},
        {R"({"$class":"RgbColor","Red":1})", R"({"$class":"RgbColor","Blue":1})", false},
        {R"({"$class":"CIMPresetColorRamp","Colors":[]})", R"({"$class":"CIMPresetColorRamp"})", true},
        {R"({"$class":"CIMPresetColorRamp","Colors":[{"$class":"CIMGrayColor"}]})",
         R"({"$class":"CIMPresetColorRamp"})", false},
        {R"({"$class":"PresetColorRamp","Colors":[{"$class":"RgbColor","Red":1},{"$class":"RgbColor"}]})",
         R"({"$class":"PresetColorRamp","Colors":[{"$class":"RgbColor"},{"$class":"RgbColor","Red":1}]})",
         false},
        {R"({"$class":"PresetColorRamp","Colors":[{"$class":"RgbColor"}]})",
         R"({"$class":"PresetColorRamp","Colors":[{"$class":"RgbColor"},null]})", false},
        {std::string(map) + R"({"$class":"ScaleText","Map":{"$ref":"m"}}]}]})",
         std::string(map) + R"({"$class":"ScaleText"}]}]})", true},
        // Set in the same order, so that each property stands where it stands in the other.
        {R"({"$class":"RgbColor","Red":1,"Blue":2})", R"({"$class":"RgbColor","Red":1,"Blue":2})", true},
        {R"({"$class":"RgbColor","Red":1,"Blue":2})", R"({"$class":"RgbColor","Red":1,"Blue":3})", false},
        {R"({"$class":"RgbColor","Red":1,"Blue":2})", R"({"$class":"RgbColor","Blue":2,"Red":1})", true},
        {std::string(map) + R"({"$class":"ScaleText","Map":{"$ref":"m"}}]}]})",
         std::string(map) + R"({"$class":"ScaleText","Map":{"$ref":"m"}}]}]})", true},
        // One that refuses IClone cannot be compared.
        {R"({"$class":"RgbColor","$without":["IClone"]})", R"({"$class":"RgbColor"})", false},
        {R"({"$class":"RgbColor","$without":["IRgbColor"]})", R"({"$class":"RgbColor"})", true},
    };
    for (const auto& [first, second, equal] : cases) {
        const auto a = FromJson(first);
        const auto b = FromJson(second);
        // The order of the arguments must not matter. A member set on one side alone has to be
        // weighed whether that side comes first or second.
        EXPECT_EQ(AreEqualObjects(a, b), equal) << first << " / " << second;
        EXPECT_EQ(AreEqualObjects(b, a), equal) << second << " / " << first;
        // The same without asking for IClone.
        EXPECT_EQ(model::AreEqualGraphs(a, b), equal) << first << " / " << second;
        EXPECT_EQ(model::AreEqualGraphs(b, a), equal) << second << " / " << first;
    }

    // Asking for a sub-object makes it, but an empty one weighs nothing.
    const auto asked = Create<CIMPresetColorRamp>();
    // This call leaves an empty list inside asked that a fresh ramp does not have, and the two
    // must still compare as equal, either way round and with another ramp that was asked as well.
    EXPECT_TRUE(asked->Colors());
    EXPECT_TRUE(AreEqualObjects(asked, Create<CIMPresetColorRamp>()));
    EXPECT_TRUE(AreEqualObjects(Create<CIMPresetColorRamp>(), asked));
    const auto alsoAsked = Create<CIMPresetColorRamp>();
    EXPECT_TRUE(alsoAsked->Colors());
    EXPECT_TRUE(AreEqualObjects(asked, alsoAsked));
    alsoAsked->Colors()->Add(Create<CIMGrayColor>());
    EXPECT_FALSE(AreEqualObjects(asked, alsoAsked));
    EXPECT_FALSE(AreEqualObjects(alsoAsked, asked));
}

// Checks the COM rule of identity: asking any interface of an object for IUnknown gives the same
// pointer, which is what tells two objects apart.
TEST(Object, EveryInterfaceLeadsToOneIdentityAndARefusedOneToNone) {
    const auto color = FromJson(R"({"$class":"RgbColor","$without":["IRgbColor"],"Red":1})");
    IUnknown* identity = nullptr;
    ASSERT_EQ(color->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&identity)), S_OK);
    // Gives back the reference at once. The bare pointer stays valid for the comparisons below
    // because color still holds the object.
    identity->Release();
    EXPECT_EQ(model::Object::From(color)->AsUnknown(), identity);

    const auto asColor = Query<IColor>(color);
    ASSERT_TRUE(asColor);
    // Asking a second time must give the same pointer as the first, not a new part.
    EXPECT_EQ(Query<IColor>(color).Get(), asColor.Get());
    // Asks once from the object itself and once from its IColor part, which must answer alike,
    // refusals included.
    for (IUnknown* from : {color.Get(), static_cast<IUnknown*>(asColor.Get())}) {
        for (const IID& iid : {IUnknown::kIID, model::IDescribedObject::kIID}) {
            void* answer = nullptr;
            EXPECT_EQ(from->QueryInterface(iid, &answer), S_OK);
            EXPECT_EQ(answer, identity);
            static_cast<IUnknown*>(answer)->Release();
        }
        EXPECT_EQ(model::Object::From(from), model::Object::From(color));
        // Starts as its own address, which is not null, so the check after the call proves that
        // the failed query cleared it. The same holds for foreign and aggregated below.
        void* refused = &refused;
        EXPECT_EQ(from->QueryInterface(IRgbColor::kIID, &refused), E_NOINTERFACE);
        EXPECT_EQ(refused, nullptr);
        void* foreign = &foreign;
        EXPECT_EQ(from->QueryInterface(ILayer::kIID, &foreign), E_NOINTERFACE);
        EXPECT_EQ(foreign, nullptr);
    }
    EXPECT_EQ(asColor->QueryInterface(IUnknown::kIID, nullptr), E_POINTER);

    // A part answers for the object what the object itself has beside its class's interfaces, and every
    // reference taken through a part is the object's: once they are all let go, it is gone.
    model::WeakRef watched;
    {
        // The object is created as a temporary, so once this line is done the reference held by
        // part is the one that keeps it alive.
        const auto part = Query<IColor>(Create<RgbColor>());
        watched = model::Object::From(part)->Weak();
        const auto clone = Query<IClone>(part);
        const auto stream = Query<IPersistStream>(part);
        ASSERT_TRUE(clone && stream);
        EXPECT_EQ(model::Object::From(clone), model::Object::From(part));
        EXPECT_TRUE(*watched);
    }
    // All three references, each to a different interface, have been released with the block. A
    // part that counted references for itself would leave the object alive here.
    EXPECT_FALSE(*watched);

    // A model object is never a part of another.
    void* aggregated = &aggregated;
    EXPECT_EQ(QoCreateInstance(RgbColor::kClassID, color, 0, IUnknown::kIID, &aggregated),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregated, nullptr);
}

TEST(JsonForm, AStreamGetsTheSameTextInPiecesAsAStringDoesWhole) {
    std::string json = R"({"$class": "ObjectSet", "Items": [)";
    for (int i = 0; i < 20'000; ++i) {
        // The remainder keeps Red between 0 and 255 while neighbouring objects still differ, so a
        // piece that is lost, repeated or out of place changes the text.
        json += (i ? ", " : "") + std::string(R"({"$class": "RgbColor", "Red": )") + std::to_string(i % 256) +
                R"(, "Blue": 7, "NullColor": false})";
    }
    const auto set = FromJson(json + "]}");
    const std::string whole = model::WriteJson(set);
    // Makes sure that the text is over a mebibyte. With a short one, the stream might get
    // everything in a single piece and the comparison below would show little.
    ASSERT_GT(whole.size(), 1u << 20);
    std::ostringstream pieces;
    model::WriteJson(set, pieces);
    EXPECT_EQ(pieces.str(), whole);
    EXPECT_TRUE(AreEqualObjects(model::ReadJson(whole, "set.json"), set));
}

TEST(JsonForm, NumbersThatRepeatReadBackAsThemselves) {
    // Values at the edges of number formatting: both zeros, numbers around the change to
    // exponents, and 5e-324, the smallest double above zero.
    std::vector<double> values = {0.0,  -0.0, 1.0,           -1.0,   0.1,    1e-5,
                                  1e-6, 1e16, 123456789.125, 5e-324, 1.5e300};
    // Enough that many share a place in any table of those written lately, and that the table grows on the
    // way.
    for (int i = 0; i < 20'000; ++i) values.push_back(i / 7.0 - 300);
    values.insert(values.end(), values.rbegin(), values.rend());
    const auto item = Create<RasterBandItem>();
    item->SetValues(values);

    const std::string whole = model::WriteJson(item);
    ASSERT_GT(whole.size(), 1u << 18);
    std::ostringstream pieces;
    model::WriteJson(item, pieces);
    EXPECT_EQ(pieces.str(), whole);
    const auto read = Query<IRasterBandItem>(model::ReadJson(whole, "item.json"))->Values();
    // Has to stop the test on a difference, since the loop below uses the indices of values on
    // read.
    ASSERT_EQ(read.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Compares bits because == takes -0.0 and 0.0 for equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint64_t>(read[i]), std::bit_cast<uint64_t>(values[i]))
            << i << ": " << values[i];
    }
    // Fixes the notation too: whole numbers keep a ".0", 1e-5 is written out as 0.00001, and from
    // 1e-6 down and 1e16 up an exponent is used.
    EXPECT_NE(
        whole.find("[0.0, -0.0, 1.0, -1.0, 0.1, 0.00001, 1e-06, 1e+16, 123456789.125, 5e-324, 1.5e+300, "),
        std::string::npos);
}

// Overrides the getter alone, so the setter and all other members remain those of the stored part.
class LevelOfLateBehaviour : public model::Stored<ICIMGrayColor> {
    HRESULT get_Level(double* out) override { return HandOut(42.0, out); }
};

// The class has already been asked for an interface that it has and for one that it lacks when the
// behaviour arrives. Whatever was remembered from those answers must not hide the behaviour from
// objects made afterwards.
TEST(Object, ABehaviourRegisteredAfterItsClassWasAskedStillTakesItsPlace) {
    const auto before = Create<CIMGrayColor>();
    before->SetLevel(7);
    EXPECT_EQ(before->Level(), 7);
    EXPECT_FALSE(Query<ILayer>(before));

    const model::Behaviour<LevelOfLateBehaviour, CIMGrayColor> late;
    EXPECT_EQ(Create<CIMGrayColor>()->Level(), 42);
    // The new part stands for ICIMGrayColor, and the inherited Alpha must still give its initial
    // value of 100.
    EXPECT_EQ(Query<ICIMColor>(Create<CIMGrayColor>())->Alpha(), 100);
    // The part that an object already has stays.
    EXPECT_EQ(before->Level(), 7);
}

// Overrides Alpha where it is declared, in ICIMColor, and is registered for CIMLABColor, whose own
// interface inherits it.
class AlphaOfLabColors : public model::Stored<ICIMColor> {
    HRESULT get_Alpha(double* out) override { return HandOut(12.5, out); }
};

// A stored member inherited from another interface is kept once, whichever interface sets it, and a
// behaviour of the interface that declares it answers for it through every interface derived from that one.
TEST(Object, AnInheritedMemberIsTheOneOfTheInterfaceThatDeclaresIt) {
    // Sets 40 through the derived interface and reads it through the base, then 60 the other way
    // round. Two separate stores would give a stale value in one of them, and the text would have
    // Alpha twice.
    const auto stored = Create<CIMLABColor>();
    stored->SetAlpha(40);
    EXPECT_EQ(Query<ICIMColor>(stored)->Alpha(), 40);
    Query<ICIMColor>(stored)->SetAlpha(60);
    EXPECT_EQ(stored->Alpha(), 60);
    EXPECT_EQ(model::WriteJson(stored, model::JsonLayout::Compact),
              R"({"$class":"CIMLABColor","Alpha":60.0})");

    const model::Behaviour<AlphaOfLabColors, CIMLABColor> alpha;
    const auto behaved = Create<CIMLABColor>();
    // The call goes through the derived interface, although the behaviour is registered for the
    // base one.
    EXPECT_EQ(behaved->Alpha(), 12.5);
    EXPECT_EQ(Query<ICIMColor>(behaved)->Alpha(), 12.5);
}

// A behaviour with a field that has a destructor, which counts the fields that are alive.
class NamesOfSpotColors : public model::Stored<ICIMSpotColor> {
public:
    HRESULT get_Name(BSTR* out) override { return HandOut(std::u16string(u"spot"), out); }

    // Rises and falls with the counted field of each part, so it shows both a part made too often
    // and one that was not destroyed.
    static inline int alive = 0;
    struct Counted {
        Counted() { ++alive; }
        ~Counted() { --alive; }
    } counted;
    // Owns memory on the heap, which would be left behind if a part were freed without running its
    // destructor.
    std::vector<int> held = std::vector<int>(64);
};

// Every part of an object answers for that object, however many it has and in whichever order they were asked
// for, and the part of a behaviour with a destructor to run is destroyed with its object.
TEST(Object, EveryPartAnswersForItsObjectAndGoesWithIt) {
    const model::Behaviour<NamesOfSpotColors, CIMSpotColor> names;
    // Later counts are taken relative to this one, so parts that might already be alive do not
    // matter.
    const int before = NamesOfSpotColors::alive;
    {
        const auto spot = Create<CIMSpotColor>();
        spot->SetTint(0.5);
        const auto color = Query<ICIMColor>(spot);
        const auto cmyk = Query<ICIMCMYKColor>(spot);
        // Three interfaces of the object have been asked for by now, yet its behaviour must have
        // been made just once.
        EXPECT_EQ(NamesOfSpotColors::alive, before + 1);
        color->SetAlpha(25);
        cmyk->SetBlack(3);
        EXPECT_EQ(Query<ICIMSpotColor>(cmyk)->Name(), u"spot");
        // Clones by way of the base part and asks the clone for its own spot part, which brings
        // the count to two further down.
        const auto clone = Query<ICIMSpotColor>(CloneOf(color));
        for (IUnknown* part : std::initializer_list<IUnknown*>{spot, color, cmyk, Query<IClone>(spot)})
            EXPECT_EQ(model::Object::From(part)->AsUnknown(), Identity(spot));
        // Name is missing although its getter answers "spot": the text holds what was stored, and
        // the behaviour stored nothing.
        EXPECT_EQ(Compact(clone), R"({"$class":"CIMSpotColor","Alpha":25.0,"Black":3.0,"Tint":0.5})");
        EXPECT_EQ(NamesOfSpotColors::alive, before + 2);
    }
    EXPECT_EQ(NamesOfSpotColors::alive, before);
}

class HueOfHslColors : public model::Stored<ICIMHSLColor> {
    HRESULT get_Hue(double* out) override { return HandOut(30.0, out); }
};

class BlackOfCmykColors : public model::Stored<ICIMCMYKColor> {
    HRESULT get_Black(double* out) override { return HandOut(50.0, out); }
};

// Far more than the program registers, so that the table of behaviours grows past its first block with
// one registered before that and one after.
TEST(Object, EveryBehaviourKeepsItsPlaceAmongManyAndASecondOneForItsClassIsRefused) {
    const model::Behaviour<HueOfHslColors, CIMHSLColor> hue;
    GUID classID = MakeGuid("5E7A0000-0000-4000-8000-000000000000");
    // Counting up Data1 gives a thousand different class IDs for the same interface. They are
    // registered between hue and black, so one of the two stands on either side of the growth.
    for (int n = 0; n < 1'000; ++n, ++classID.Data1)
        model::RegisterBehaviour(ICIMHSLColor::kIID, classID, model::MakePart<HueOfHslColors>);
    const model::Behaviour<BlackOfCmykColors, CIMCMYKColor> black;

    EXPECT_EQ(Create<CIMHSLColor>()->Hue(), 30);
    EXPECT_EQ(Create<CIMCMYKColor>()->Black(), 50);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_THROW((model::Behaviour<HueOfHslColors, CIMHSLColor>()), std::logic_error);
    // This is the ID that the loop registered at n = 1, so the call below is a second registration
    // for it.
    constexpr CLSID kSecond = MakeGuid("5E7A0001-0000-4000-8000-000000000000");
    EXPECT_THROW(model::RegisterBehaviour(ICIMHSLColor::kIID, kSecond, model::MakePart<HueOfHslColors>),
                 std::logic_error);
    // The refused registration must leave the first one in force.
    EXPECT_EQ(Create<CIMHSLColor>()->Hue(), 30);
}

// A host may register behaviours on threads of its own, as it loads a library, while others make objects: each
// keeps its place as the table grows under the others, and objects made meanwhile find the behaviours they had.
TEST(Object, BehavioursRegisteredOnThreadsAtOnceAreEachKeptWhileObjectsAreMade) {
    constexpr int kEach = 20'000;
    // Counts the two registering threads and this one, so that none starts before all three are
    // ready.
    std::latch start(3);
    // Data1 is overwritten by the loop. The threads get 0 to 19,999 and 20,000 to 39,999, which do
    // not overlap. That matters because a repeated ID throws, and an exception that leaves a
    // thread's function ends the program.
    const auto registerFrom = [&start](uint32_t first) {
        start.arrive_and_wait();
        GUID classID = MakeGuid("5E7B0000-0000-4000-8000-000000000000");
        for (classID.Data1 = first; classID.Data1 < first + kEach; ++classID.Data1)
            model::RegisterBehaviour(ICIMHSLColor::kIID, classID, model::MakePart<HueOfHslColors>);
    };
    std::jthread one(registerFrom, 0), other(registerFrom, kEach);
    start.arrive_and_wait();
    for (int n = 0; n < 200; ++n) {
        const auto color = Create<CIMRGBColor>();
        color->SetRed(n);
        // If this returns early, the jthreads join as they are destroyed, which happens before
        // start goes, as it was declared ahead of them.
        ASSERT_EQ(color->Red(), n);
    }
    // Both must be done before the count, or an ID not registered yet would be taken by the loop
    // below and then throw in its thread.
    one.join();
    other.join();

    int kept = 0;
    GUID classID = MakeGuid("5E7B0000-0000-4000-8000-000000000000");
    // Registers each ID once more. One that was kept throws and is counted, while one that was
    // lost is accepted in silence, so the count would fall short of 40,000.
    for (classID.Data1 = 0; classID.Data1 < 2 * kEach; ++classID.Data1) {
        try {
            model::RegisterBehaviour(ICIMHSLColor::kIID, classID, model::MakePart<HueOfHslColors>);
        } catch (const std::logic_error&) {
            ++kept;
        }
    }
    EXPECT_EQ(kept, 2 * kEach);
}

// Every object answers the common interfaces, each leading back to it, unless it refuses one.
TEST(Object, AnswersTheCommonInterfacesAsItself) {
    // Each interface is asked of the one before it, IClone from IPersist and IClassID from IClone,
    // so the answers have to work from any part and not just from the object.
    const auto color = Create<CIMRGBColor>();
    color->SetRed(10);
    const Ref<IUnknown> identity = Query<IUnknown>(color);
    const auto persisted = Query<IPersistStream>(color);
    const auto persist = Query<IPersist>(color);
    const auto clone = Query<IClone>(persist);
    const auto named = Query<IClassID>(clone);
    ASSERT_TRUE(persisted && persist && clone && named);
    for (IUnknown* each : {static_cast<IUnknown*>(persisted.Get()), static_cast<IUnknown*>(persist.Get()),
                           static_cast<IUnknown*>(clone.Get()), static_cast<IUnknown*>(named.Get())}) {
        EXPECT_EQ(Query<IUnknown>(each), identity);
        EXPECT_EQ(model::Object::From(each), model::Object::From(color));
    }
    EXPECT_EQ(ClassIDOf(persist), CIMRGBColor::kClassID);
    EXPECT_EQ(ClassIDOf(named), CIMRGBColor::kClassID);
    Ref<IClone> copy;
    ASSERT_EQ(clone->Clone(copy.Put()), S_OK);
    EXPECT_TRUE(AreEqualObjects(copy, color));
    EXPECT_EQ(Query<ICIMRGBColor>(copy)->Red(), 10);

    // Made through Object::New rather than Create, because Refuse is called on the model object
    // itself.
    const auto refusing = model::Object::New(*model::FindClass(CIMRGBColor::kClassID));
    ASSERT_TRUE(refusing->Refuse("IClone"));
    EXPECT_FALSE(Query<IClone>(refusing->AsUnknown()));
    EXPECT_TRUE(Query<IPersistStream>(refusing->AsUnknown()));

    // The object answers IPersistStream itself, and still refuses it when told to.
    const auto unsaved = model::Object::New(*model::FindClass(CIMRGBColor::kClassID));
    ASSERT_TRUE(unsaved->Refuse("IPersistStream"));
    // Asks by way of the ICIMColor part, so the refusal must hold there as well as on the object.
    // Other common interfaces, such as IClone, are still answered.
    EXPECT_FALSE(Query<IPersistStream>(Query<ICIMColor>(unsaved->AsUnknown())));
    EXPECT_TRUE(Query<IClone>(unsaved->AsUnknown()));
}

}  // namespace
}  // namespace test

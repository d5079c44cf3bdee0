/*
 * Runs the scale update of the manifest helper over parameter lists of varying shape and checks
 * both the result code and the two scales in the manifest's property set.
 */
#include "document/Fixtures.h"
#include "model/core/manifests.h"
#include "model/library/files.h"

namespace test {
namespace {

TEST(SVCManifestHelper, WritesTheScalesOfAllLayersForSomeServerTypes) {
    const std::string map =
        R"({"$class": "Map", "Layers": [)" + Layer("a", R"(, "MaximumScale": 1000)") +
        R"(, {"$class": "GroupLayer", "MinimumScale": 25000, "MaximumScale": 500, "Layers": [)" +
        Layer("b", R"(, "MinimumScale": 50000)") + "]}]}";
    // A null maxScale means that the property was not added; 7 is the value each manifest starts
    // with.
    constexpr const char* kUntouched = R"({"minScale": 7, "maxScale": null})";
    // In the first case minScale is 50000, the largest minimum, from the nested "b"; maxScale is 0
    // because "b" sets no maximum, despite the 1000 and 500 of the others. In the second the empty
    // map comes first and yields -1. Type 2, or a list without a map, changes nothing and still
    // succeeds; a type given as 0.0 or left out fails.
    const struct {
        std::string parameters;
        HRESULT result;
        std::string properties;
    } cases[] = {
        {R"(0, "name", )" + map, S_OK, R"({"minScale": 50000, "maxScale": 0})"},
        {R"({"$type": "I2", "$value": 8}, {"$class": "Map"}, )" + map, S_OK,
         R"({"minScale": -1, "maxScale": -1})"},
        {"2, " + map, S_OK, kUntouched},
        {"0", S_OK, kUntouched},
        {"0.0, " + map, E_FAIL, kUntouched},
        {"", E_FAIL, kUntouched},
    };
    const auto helper = Create<ISVCManifestHelper>(CLSID_SVCManifestHelper);
    for (const auto& [parameters, result, properties] : cases) {
        // Made anew for each case, since the update changes it in place.
        const auto manifest = FromJson<IServiceManifest>(
            R"({"$class": "ServiceManifest", "ItemList": [{"$class": "ManifestItem",
            "ItemDetails": {"$class": "ManifestItemDetails", "PropertySet": {"$class": "PropertySet", "Properties": {"minScale": 7}}}}]})");
        const auto list =
            FromJson<IServiceParameters>(R"({"$class": "ServiceParameters", "Items": [)" + parameters + "]}");
        EXPECT_EQ(helper->UpdateServiceScales(manifest, list), result) << parameters;
        EXPECT_TRUE(Matches(manifest->ItemList()->Item(0)->ItemDetails(),
                            R"({"PropertySet": {"Properties": )" + properties + "}}"));
        EXPECT_EQ(helper->UpdateServiceScales(nullptr, list), E_INVALIDARG);
    }
}

}  // namespace
}  // namespace test

/*
 * Copies a dataset into a file workspace and reaches it again from a layer through its name
 * object, then checks that a folder which is missing or holds damaged content yields no workspace.
 */
#include "com/Creation.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(Workspaces, ACopiedDatasetIsFoundAgainByItsName) {
    const Folder folder;
    const auto roads = FromJson<IDataset>(R"({"$class": "FeatureClass", "Name": "Roads", "ShapeType": 3})");
    const auto workspace = Create<FileWorkspaceFactory>()->OpenFromFile(folder.Path(), 0);
    ASSERT_TRUE(workspace);
    const auto copy = roads->Copy(u"Streets", workspace);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Workspace(), workspace);

    const auto layer = Create<FeatureLayer, IFeatureLayer>();
    const auto name = copy->FullName();
    Query<IDataLayer>(layer)->SetDataSourceName(name);
    EXPECT_TRUE(Matches(layer->FeatureClass(), R"({"Name": "Streets", "ShapeType": 3})"));

    // The workspace holds no Rivers, so the layer's feature class becomes null, yet the layer
    // keeps the name it was given.
    Query<IDatasetName>(name)->SetName(u"Rivers");
    Query<IDataLayer>(layer)->SetDataSourceName(name);
    EXPECT_FALSE(layer->FeatureClass());
    EXPECT_EQ(Query<IDataLayer>(layer)->DataSourceName(), name);
}

TEST(Workspaces, AMissingOrDamagedFolderDoesNotOpen) {
    const Folder folder;
    const auto factory = Create<FileWorkspaceFactory>();
    EXPECT_FALSE(factory->OpenFromFile(folder.Path(u"missing"), 0));
    // The folder itself exists here, so it is the cut-off JSON that stops the opening.
    folder.Write(u"workspace.json", "{");
    EXPECT_FALSE(factory->OpenFromFile(folder.Path(), 0));
}

}  // namespace
}  // namespace test

#include "platform/net/Http.h"
#include "support/HttpServer.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(HttpTest, FollowsRedirectsAndReportsStatuses) {
    const HttpServer server(
        {{"/old", {"", 302, "Location: /new\r\n"}}, {"/new", {"content"}}, {"/same", {"", 304}}});
    Bytes body;
    EXPECT_EQ(net::Get(server.Url(u"/old"), body), S_OK);
    EXPECT_EQ(AsChars(body), "content");
    EXPECT_EQ(net::Get(server.Url(u"/same"), body), net::kNotModified);
    EXPECT_EQ(net::Get(server.Url(u"/missing"), body), net::StatusResult(404));
}

TEST(HttpTest, ReachesNoOtherSchemeAndLeavesRedirectLoops) {
    const Folder folder;
    const String file = u"file://" + folder.Write(u"secret.txt", "secret");
    const HttpServer server({{"/file", {"", 302, "Location: " + ToUtf8(file) + "\r\n"}},
                             {"/loop", {"", 302, "Location: /loop\r\n"}}});
    Bytes body;
    EXPECT_EQ(net::Get(file, body), E_INVALIDARG);
    EXPECT_EQ(net::Get(server.Url(u"/file"), body), E_FAIL);
    EXPECT_EQ(net::Get(server.Url(u"/loop"), body), E_FAIL);
    EXPECT_TRUE(body.empty());
}

}  // namespace
}  // namespace test

#include "com/Variant.h"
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

TEST(HttpTest, DownloadsShareOneBudgetOfTime) {
    using std::chrono::seconds;
    const HttpServer server({{"/a", {"a"}}, {"/b", {"b"}}});
    Bytes body;
    {
        // Every reading of this clock is half a minute later, so each download takes that long.
        seconds now{0};
        const net::DownloadBudgetScope budget(
            std::make_shared<net::DownloadBudget>(seconds(50), [&] { return now += seconds(30); }));
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), S_OK);
        EXPECT_EQ(net::CurrentDownloadBudget()->Remaining(), seconds(20));
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), S_OK);
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), E_FAIL);
    }
    {
        const Setting none(u"Software\\OLVAN\\Mapweave", u"DownloadSeconds", Variant(0), false);
        const net::DownloadBudgetScope fromSettings(nullptr);
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), E_FAIL);
    }
    EXPECT_EQ(server.Requests().size(), 2u);
}

// A few KB of gzip unpack to any size: what counts is what they unpack to, and a download stops there.
TEST(HttpTest, DownloadsShareOneBudgetOfBytesAsTheyUnpack) {
    constexpr uint64_t kUnpacked = 1 << 20;
    const HttpServer server(
        {{"/packed", {Gzip(std::string(kUnpacked, 'a')), 200, "Content-Encoding: gzip\r\n"}}});
    const auto budget = std::make_shared<net::DownloadBudget>(
        std::chrono::seconds(60), net::DownloadBudget::SteadyClock, kUnpacked + 4096);
    const net::DownloadBudgetScope scope(budget);
    Bytes body;
    {
        const net::SizeLimit limit(1000);
        EXPECT_EQ(net::Get(server.Url(u"/packed"), body), E_BOUNDS);
        EXPECT_GE(budget->BytesLeft(), kUnpacked + 3096);
    }
    const uint64_t left = budget->BytesLeft();
    EXPECT_EQ(net::Get(server.Url(u"/packed"), body), S_OK);
    EXPECT_EQ(body, Bytes(kUnpacked, 'a'));
    EXPECT_EQ(budget->BytesLeft(), left - kUnpacked);
    EXPECT_EQ(net::Get(server.Url(u"/packed"), body), E_BOUNDS);
    EXPECT_EQ(budget->Refusals(), 1u);
    EXPECT_EQ(server.Requests().size(), 3u);
}

}  // namespace
}  // namespace test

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

// The budget of the process for as long as it lives.
class ScopedBudget {
public:
    explicit ScopedBudget(std::shared_ptr<net::DownloadBudget> budget)
        : m_earlier(net::SetDownloadBudget(std::move(budget))) {}
    ScopedBudget(const ScopedBudget&) = delete;
    ~ScopedBudget() { net::SetDownloadBudget(m_earlier); }

private:
    std::shared_ptr<net::DownloadBudget> m_earlier;
};

TEST(HttpTest, DownloadsShareOneBudgetOfTime) {
    using std::chrono::seconds;
    const HttpServer server({{"/a", {"a"}}, {"/b", {"b"}}});
    Bytes body;
    {
        // Every reading of this clock is half a minute later, so each download takes that long.
        seconds now{0};
        const ScopedBudget budget(
            std::make_shared<net::DownloadBudget>(seconds(50), [&] { return now += seconds(30); }));
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), S_OK);
        EXPECT_EQ(net::CurrentDownloadBudget()->Remaining(), seconds(20));
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), S_OK);
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), E_FAIL);
    }
    {
        const Setting none(u"Software\\OLVAN\\Mapweave", u"DownloadSeconds", Variant(0), false);
        const ScopedBudget fromSettings(nullptr);
        EXPECT_EQ(net::Get(server.Url(u"/a"), body), E_FAIL);
    }
    EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace test

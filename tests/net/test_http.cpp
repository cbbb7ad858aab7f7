// The HTTP client against a local server: statuses, redirects, refused schemes, stalls, dropped
// connections, and results that always arrive through the pump on the calling thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/world.h"
#include "engine/net/url.h"
#include "tests/net/net_fixture.h"

namespace net_test {
namespace {

using engine::net::HttpResult;

struct GetCase {
  const char* path;
  bool ok;
  long status;
  const char* body;   // expected when ok
  const char* error;  // a part of the error text when not ok ("" for any)
};

TEST_F(NetTest, GetReportsStatusBodyAndErrors) {
  const GetCase cases[] = {
      {"/ok", true, 200, "hello", ""},
      {"/notfound", false, 404, "", "HTTP 404"},
      {"/fail", false, 500, "", "HTTP 500"},
      {"/redirect", true, 200, "hello", ""},
      {"/drop", false, 200, "", ""},  // a body cut short is no result
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome o = Get(server.Url(c.path));
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.result.ok, c.ok);
    EXPECT_EQ(o.result.status, c.status);
    if (c.ok) {
      EXPECT_EQ(o.result.body, c.body);
      EXPECT_EQ(o.result.error, "");
    } else {
      EXPECT_EQ(o.result.body, "") << "a failure hands over no body";
      EXPECT_NE(o.result.error, "");
      EXPECT_NE(o.result.error.find(c.error), std::string::npos) << o.result.error;
    }
  }
  EXPECT_EQ(server.Hits("/ok"), 2) << "once directly, once behind the redirect";
  EXPECT_EQ(http->pending(), 0u);
}

TEST_F(NetTest, RedirectLoopStopsAtTheCap) {
  Outcome o = Get(server.Url("/loop"));
  EXPECT_FALSE(o.result.ok);
  EXPECT_NE(o.result.error, "");
  EXPECT_EQ(server.Hits("/loop"), http->options().maxRedirects + 1) << "the first request and five redirects";
}

TEST_F(NetTest, RedirectToAnotherSchemeIsNotFollowed) {
  struct Case {
    const char* path;
    const char* scheme;
  };
  for (const auto& c : {Case{"/toftp", "ftp"}, Case{"/tofile", "file"}}) {
    SCOPED_TRACE(c.path);
    Outcome o = Get(server.Url(c.path));
    EXPECT_FALSE(o.result.ok);
    EXPECT_EQ(o.result.body, "");
    // Refused by name, not tried (an ftp attempt would fail too, but on the connection).
    EXPECT_NE(o.result.error.find(c.scheme), std::string::npos) << o.result.error;
  }
}

TEST_F(NetTest, OnlyHttpUrlsAreRequested) {
  const std::string port = std::to_string(server.port());
  const std::string refused[] = {
      "ftp://127.0.0.1:" + port + "/ok", "file:///etc/hostname", "gopher://127.0.0.1:" + port + "/ok",
      "127.0.0.1:" + port + "/ok",  // no scheme
      "http:///ok",                 // no host
      "http://127.0.0.1:" + port + "/o k", "",
  };
  for (const auto& url : refused) {
    SCOPED_TRACE(url);
    logs.clear();
    Outcome o;
    http->Get(url, Record(o));
    EXPECT_EQ(o.calls, 0) << "the result comes through the pump, never inside the call";
    PumpUntil([&] { return o.calls > 0; });
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.result.ok);
    EXPECT_EQ(o.result.status, 0);
    EXPECT_NE(o.result.error, "");
    ASSERT_EQ(logs.size(), 1u) << "one line says why";
    EXPECT_NE(logs[0].second.find("refused"), std::string::npos) << logs[0].second;
  }
  EXPECT_EQ(server.TotalHits(), 0) << "no request reached the server";
  // Upper-case schemes are the same schemes.
  EXPECT_TRUE(Get("HTTP://127.0.0.1:" + port + "/ok").result.ok);
}

TEST_F(NetTest, LogShowsSchemeHostAndPathOnly) {
  struct Case {
    const char* url;
    const char* logged;
  };
  const Case cases[] = {
      {"https://user:secret@cdn.example:8443/videos/a.mp4?key=SECRET#t=3", "https://cdn.example:8443/videos/a.mp4"},
      {"HTTP://Example.org?token=SECRET", "http://Example.org"},
      {"ftp://files.example/x;type=i?SECRET", "ftp://files.example/x;type=i"},
      {"no url at all", "(not a URL)"},
      {"http://a.example/\n?x", "http://a.example/\\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::net::LoggableUrl(c.url), c.logged) << c.url;

  Outcome o;
  http->Get("ftp://files.example/x?key=SECRET", Record(o));
  PumpUntil([&] { return o.calls > 0; });
  EXPECT_TRUE(LogHas("ftp://files.example/x"));
  EXPECT_FALSE(LogHas("SECRET"));
}

TEST_F(NetTest, StallIsAbortedByTheLowSpeedLimit) {
  Outcome o = Get(server.Url("/stall"));
  ASSERT_EQ(o.calls, 1) << "the stalled transfer ended";
  EXPECT_FALSE(o.result.ok);
  EXPECT_NE(o.result.error, "");
  EXPECT_EQ(o.result.body, "");
}

TEST_F(NetTest, TransfersRunSideBySide) {
  Outcome stalled, quick;
  http->Get(server.Url("/stall"), Record(stalled));
  http->Get(server.Url("/ok"), Record(quick));
  EXPECT_EQ(http->pending(), 2u);
  PumpUntil([&] { return quick.calls > 0; });
  EXPECT_TRUE(quick.result.ok);
  EXPECT_EQ(stalled.calls, 0) << "the quick one did not wait for the stalled one";
  PumpUntil([&] { return stalled.calls > 0; });
  EXPECT_FALSE(stalled.result.ok);
  EXPECT_EQ(http->pending(), 0u);
}

TEST_F(NetTest, ClientGoneMidTransferDropsTheResult) {
  Outcome o;
  http->Get(server.Url("/stall"), Record(o));
  // Until the worker is inside the transfer (bounded: a lost request fails below, it does not hang).
  for (int i = 0; i < 100000 && server.Hits("/stall") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_EQ(server.Hits("/stall"), 1);
  http.reset();  // cancels and waits for the worker
  EXPECT_EQ(o.calls, 0);
  http = std::make_unique<engine::net::Http>(QuickStallOptions());
}

TEST_F(NetTest, WorldFrameDeliversResults) {
  engine::World world(1);
  auto& h = world.AddService<engine::net::Http>(QuickStallOptions());
  Outcome o;
  h.Get(server.Url("/ok"), Record(o));
  for (int i = 0; i < kMaxFrames && o.calls == 0; ++i) {
    h.WaitForDelivery(std::chrono::milliseconds(50));
    world.Step(1.0 / 60);
  }
  ASSERT_EQ(o.calls, 1);
  EXPECT_EQ(o.result.body, "hello");
}

TEST_F(NetTest, DownloadReplacesTheTargetWhole) {
  const auto target = dir / "video.mp4";
  WriteFile(target, "old");
  Outcome o = Download(server.Url("/ok"), target);
  EXPECT_TRUE(o.result.ok) << o.result.error;
  EXPECT_EQ(o.result.body, "") << "a download hands its bytes to the file only";
  EXPECT_EQ(ReadFile(target), "hello");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"video.mp4"}) << "no temporary left beside it";
}

TEST_F(NetTest, FailedDownloadLeavesNoPartialFileAndKeepsTheOldOne) {
  for (const char* path : {"/notfound", "/fail", "/drop", "/stall", "/loop", "/toftp"}) {
    SCOPED_TRACE(path);
    for (bool older : {false, true}) {
      const auto target = dir / "video.mp4";
      std::filesystem::remove(target);
      if (older) WriteFile(target, "old");
      Outcome o = Download(server.Url(path), target);
      ASSERT_EQ(o.calls, 1);
      EXPECT_FALSE(o.result.ok);
      EXPECT_NE(o.result.error, "");
      if (older) {
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(Listing(dir), std::vector<std::string>{"video.mp4"});
      } else {
        EXPECT_TRUE(Listing(dir).empty()) << Listing(dir).front();
      }
    }
  }
}

TEST_F(NetTest, DownloadIntoAMissingFolderFails) {
  Outcome o = Download(server.Url("/ok"), dir / "no" / "such" / "video.mp4");
  EXPECT_FALSE(o.result.ok);
  EXPECT_NE(o.result.error, "");
  EXPECT_EQ(server.Hits("/ok"), 0) << "nothing is fetched that could not be kept";
}

}  // namespace
}  // namespace net_test

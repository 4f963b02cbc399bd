// The shell's two HTTP calls — a request collected whole (the core's loopback interface) and a streaming GET
// (the update feed) — against a loopback server. This file is built twice: with this platform's transport
// (libsoup) in net_tests and with the macOS twins (libcurl) in curl_twin_tests, so that both keep one
// contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <future>
#include <stop_token>

#include "../read_counting_clock.h"
#include "../silent_server.h"
#include "../temp_dir.h"
#include "../update/update_server.h"
#include "net/http.h"
#include "runtime/clock.h"
#include "update/stream_get.h"

namespace lunvar {
namespace {

using testing::SilentServer;
using testing::ReadCountingClock;
using testing::UpdateServer;

// Header names may arrive in any case, so the tests lower a whole request head before searching
// it. The cast to unsigned char is needed because `std::tolower` is undefined for a negative char,
// which a non-ASCII byte can be.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(HttpRequestCall, AnyStatusIsAnAnswerWithItsBody) {
  UpdateServer server;
  const struct {
    long status;
    std::string body;
  } cases[] = {{200, R"({"durum":"hazir"})"}, {404, "yok"}, {503, R"({"detail":"meşgul"})"}, {200, ""}};
  // One server serves all rounds; each round replaces the answer kept for the same path.
  for (const auto& c : cases) {
    server.answer("/health", {c.status, "application/json", c.body});
    HttpRequest req;
    req.url = server.url("/health");
    auto got = http_istek(req);
    // ok() only says that an answer came, so 404 and 503 must pass here as well; the status is
    // judged on its own below. The last case shows that an empty body is no error either.
    ASSERT_TRUE(got.ok()) << c.status << ": " << got.error();
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->body, c.body);
  }
}

TEST(HttpRequestCall, APostCarriesItsHeadersAndALengthEvenWithoutABody) {
  UpdateServer server;
  server.answer("/uyap/kapat", {200, "application/json", "{}"});
  HttpRequest req;
  req.method = "POST";
  req.url = server.url("/uyap/kapat");
  req.headers["X-MRV-Pair"] = "jeton-1";
  // has_body is still unset here, so this is the POST without a body that heads[0] is checked for.
  ASSERT_TRUE(http_istek(req).ok());
  req.headers["X-MRV-Pair"] = "";
  req.headers["Content-Type"] = "application/json";
  req.body = R"({"open":true})";
  req.has_body = true;
  ASSERT_TRUE(http_istek(req).ok());

  const auto heads = server.heads();
  ASSERT_EQ(heads.size(), 2u);
  // Lowering changes the request line too, hence "post" and "http/1.1" in the expected text.
  const std::string bare = lower(heads[0]);
  EXPECT_TRUE(bare.starts_with("post /uyap/kapat http/1.1\r\n")) << heads[0];
  EXPECT_NE(bare.find("\r\nx-mrv-pair: jeton-1\r\n"), std::string::npos) << heads[0];
  EXPECT_NE(bare.find("\r\ncontent-length: 0\r\n"), std::string::npos) << heads[0];
  const std::string with_body = lower(heads[1]);
  EXPECT_NE(with_body.find("\r\ncontent-type: application/json\r\n"), std::string::npos) << heads[1];
  // `{"open":true}` is 13 bytes long.
  EXPECT_NE(with_body.find("\r\ncontent-length: 13\r\n"), std::string::npos) << heads[1];
  // A header with an empty value is still sent: the core tells a missing token from an empty one.
  EXPECT_NE(with_body.find("\r\nx-mrv-pair:"), std::string::npos) << heads[1];
}

TEST(HttpRequestCall, AHangingCallEndsWhenItsClockSaysOrWhenItIsStopped) {
  SilentServer silent;
  ReadCountingClock clock;
  // A wait of zero seconds only peeks at the future and never blocks.
  const auto ended = [](auto& call) { return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  HttpRequest req;
  req.url = silent.url("/health");
  req.timeout = Millis{3000};
  req.clock = &clock;
  auto timed = std::async(std::launch::async, [&] { return http_istek(req); });
  // The clock moves only after the request has arrived, so the advance falls into the time the
  // call spends waiting for its answer.
  ASSERT_TRUE(silent.wait_requests(1));
  clock.advance(Millis{2999});
  // At 2999 of 3000 ms the call must go on looking at the clock. If it ends instead, the wait
  // returns early without its three reads and this fails.
  EXPECT_TRUE(clock.wait_for_later_reads([&] { return ended(timed); })) << "gave up early";
  EXPECT_FALSE(ended(timed)) << "gave up early";
  // 2999 + 1 = 3000 ms: reaching the limit exactly is enough to time out. The 20 real seconds
  // below only keep a broken transport from hanging the test.
  clock.advance(Millis{1});
  ASSERT_EQ(timed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  auto t = timed.get();
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error(), "zaman aşımı");

  // Held with a time-out far off, so that its looks at the clock show it still waiting until the stop.
  std::stop_source stop;
  HttpRequest held;
  held.url = silent.url("/health");
  held.timeout = std::chrono::hours(1);
  held.clock = &clock;
  held.stop = stop.get_token();
  auto stopped = std::async(std::launch::async, [&] { return http_istek(held); });
  // The server has already counted the timed call, so the held one is its second request.
  ASSERT_TRUE(silent.wait_requests(2));
  EXPECT_TRUE(clock.wait_for_later_reads([&] { return ended(stopped); })) << "gave up before the stop";
  EXPECT_FALSE(ended(stopped)) << "gave up before the stop";
  // The virtual clock has not moved since this call began, so only the stop can end it, and the
  // error text must say so rather than name a time-out.
  stop.request_stop();
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  auto s = stopped.get();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "istek durduruldu");
}

TEST(HttpRequestCall, NobodyListeningIsAnErrorWithAText) {
  int port = 0;
  {
    // The server lives only inside this block; what remains is a port number that was in use a
    // moment ago and has lost its listener.
    UpdateServer gone;
    // `url("")` gives the bare address; after the fixed prefix is cut off, `stoi` reads the digits
    // of the port.
    port = std::stoi(gone.url("").substr(std::string("http://127.0.0.1:").size()));
  }
  HttpRequest req;
  req.url = "http://127.0.0.1:" + std::to_string(port) + "/health";
  auto got = http_istek(req);
  ASSERT_FALSE(got.ok());
  EXPECT_FALSE(got.error().empty());
}

// The streaming GET is tried in this process and, where the transfer helper program is at hand, through it.
struct Mode {
  // Becomes part of the generated test name, so it must be unique and hold only letters, digits
  // and underscores.
  std::string name;
  // Path of the helper program; empty keeps the transfer in this process.
  std::string helper;
};

std::vector<Mode> modes() {
  std::vector<Mode> m = {{"InThisProcess", ""}};
#ifdef LUNVAR_AKTARIM_PATH
  m.push_back({"ThroughTheHelper", LUNVAR_AKTARIM_PATH});
#endif
  return m;
}

// The helper path is a setting of the whole process. It is set before each test and emptied
// afterwards, so that tests outside this fixture do not inherit it.
class StreamingGet : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override { aktarim_yardimcisini_ayarla(GetParam().helper); }
  void TearDown() override { aktarim_yardimcisini_ayarla(""); }
};

INSTANTIATE_TEST_SUITE_P(Modes, StreamingGet, ::testing::ValuesIn(modes()),
                         [](const ::testing::TestParamInfo<Mode>& i) { return i.param.name; });

TEST(TransferHelper, AHelperThatCannotStartIsAnErrorNotAQuietFallBack) {
  UpdateServer server;
  server.answer("/m", {200, "application/json", "{}"});
  aktarim_yardimcisini_ayarla("/nonexistent/morvena-lunvar-aktarim");
  AkisIstegi req;
  req.url = server.url("/m");
  auto got = akis_get(req);
  // Put back before the first ASSERT, because a failing ASSERT leaves the test at once and the bad
  // path would stay set for the tests after it.
  aktarim_yardimcisini_ayarla("");
#ifdef __APPLE__
  EXPECT_TRUE(got.ok());  // the system's libcurl in this process costs nothing there: no helper
#else
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("transfer helper /nonexistent/morvena-lunvar-aktarim is missing"), std::string::npos)
      << got.error();
  // The error must come before anything reaches the network, so the server has seen no request.
  EXPECT_TRUE(server.requested().empty());
#endif
}

// What a streaming GET saw: the headers once, then the blocks.
struct Seen {
  int header_calls = 0;
  AkisYaniti headers;
  std::string body;
};

// Runs one GET that records into `seen`. With `fail_after` at 0 no block is refused; otherwise the
// block that brings the body to that many bytes is still appended and then answered with the error
// "yeter".
Result<AkisYaniti> stream(const std::string& url, Seen& seen, size_t fail_after = 0) {
  AkisIstegi req;
  req.url = url;
  req.on_headers = [&](const AkisYaniti& r) -> Status {
    ++seen.header_calls;
    seen.headers = r;
    return {};
  };
  req.on_block = [&, fail_after](const char* data, size_t n) -> Status {
    seen.body.append(data, n);
    if (fail_after > 0 && seen.body.size() >= fail_after) return err("yeter");
    return {};
  };
  return akis_get(req);
}

TEST_P(StreamingGet, HandsOverTheHeadersOnceAndEveryByteAsItWasSent) {
  UpdateServer server;
  // The extra 17 bytes keep the size off any round block length, so the last block is a short one.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // 31 is odd, so the low eight bits run through all 256 values (7, 38, 69, …). Zero bytes, line
  // ends and high bytes all occur, and a transfer that treats the body as text would show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  const struct {
    const char* name;
    UpdateServer::Answer answer;
    // The length the headers should report; nullopt means that none was declared, which is not the
    // same as a declared 0.
    std::optional<uint64_t> declared;
  } cases[] = {
      {"an archive of several blocks", {200, "application/gzip", big}, big.size()},
      {"no declared length", {200, "application/octet-stream", "gövde", -2}, std::nullopt},
      {"a refusal with its page", {404, "text/html; charset=utf-8", "<p>yok</p>"}, 10},
      {"no content", {204, "application/json", ""}, 0},
  };
  for (const auto& c : cases) {
    server.answer("/x", c.answer);
    Seen seen;
    auto got = stream(server.url("/x"), seen);
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.error();
    EXPECT_EQ(got->status, c.answer.status) << c.name;
    EXPECT_EQ(seen.header_calls, 1) << c.name;
    EXPECT_EQ(seen.headers.status, c.answer.status) << c.name;
    EXPECT_EQ(seen.headers.declared, c.declared) << c.name;
    EXPECT_EQ(seen.headers.content_type, c.answer.content_type) << c.name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the size received and not megabytes of
    // binary data.
    EXPECT_TRUE(seen.body == c.answer.body) << c.name << ": " << seen.body.size() << " bytes";
  }
  // Asked for the bytes as they travel, under the updater's name, with no proxy in between.
  const std::string head = lower(server.heads().front());
  EXPECT_NE(head.find("\r\naccept-encoding: identity\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nuser-agent: morvena-lunvar-updater\r\n"), std::string::npos) << head;
}

TEST_P(StreamingGet, ACallbacksRefusalACutBodyAndAPlainRedirectEndItAsErrors) {
  UpdateServer server;
  const std::string body(2 * 1024 * 1024, 'a');
  server.answer("/big", {200, "application/gzip", body});
  Seen refused;
  // A limit of 1 byte refuses the very first block that holds data. The callback's own text must
  // come back unchanged, and the rest of the 2 MiB must not be delivered.
  auto r = stream(server.url("/big"), refused, 1);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "yeter");
  EXPECT_LT(refused.body.size(), body.size());

  UpdateServer::Answer cut{200, "application/gzip", body};
  // Only 1000 of the 2,097,152 body bytes go out, and a body that ends early must not pass for a
  // complete one.
  cut.send_only = 1000;
  server.answer("/cut", cut);
  Seen short_body;
  EXPECT_FALSE(stream(server.url("/cut"), short_body).ok());

  // Redirects are followed to https only; an http target, absolute or relative, ends the transfer.
  for (const char* location : {"http://127.0.0.1:1/a.tar.gz", "/big"}) {
    UpdateServer::Answer moved{302, "text/plain", ""};
    moved.more_headers = std::string("Location: ") + location + "\r\n";
    server.answer("/moved", moved);
    Seen redirected;
    auto got = stream(server.url("/moved"), redirected);
    EXPECT_FALSE(got.ok()) << location;
    EXPECT_TRUE(redirected.body.empty()) << location;
  }
  const auto requested = server.requested();
  // The one request is the refused transfer at the top of this test; following the relative
  // redirect would have made it two.
  EXPECT_EQ(std::count(requested.begin(), requested.end(), std::string("/big")), 1)
      << "the relative redirect was followed over http";
}

TEST_P(StreamingGet, AStopEndsItAtOnceWhetherTheServerIsSilentOrStillSending) {
  // A server that takes the connection and never answers: the stop does not wait for any time-out.
  SilentServer silent;
  std::stop_source quit;
  AkisIstegi held;
  held.url = silent.url("/health");
  held.stop = quit.get_token();
  auto waiting = std::async(std::launch::async, [&] { return akis_get(held); });
  // Waits for the request to arrive, so that the stop meets a call already waiting for its answer
  // and not one that has yet to start.
  ASSERT_TRUE(silent.wait_requests(1));
  quit.request_stop();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto w = waiting.get();
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.error(), kStreamStopped);

  // A large body on a slow link, stopped once its first bytes are in.
  testing::TempDir dir;
  const auto file = dir.path() / "arsiv";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the server reads it. At the pace set below, 64 MiB would take about a minute.
  std::ofstream(file, std::ios::binary) << std::string(64 * 1024 * 1024, 'x');
  UpdateServer server;
  UpdateServer::Answer slow{200, "application/gzip", ""};
  slow.file = file;
  slow.pace_mib_s = 1;
  server.answer("/slow", slow);
  std::stop_source stop;
  AkisIstegi req;
  req.url = server.url("/slow");
  req.stop = stop.get_token();
  size_t received = 0;
  req.on_block = [&](const char*, size_t n) -> Status {
    received += n;
    // Asked for from inside the callback, which then accepts the block. The transfer must
    // therefore end because of the stop, with kStreamStopped, and not because of a refusal.
    stop.request_stop();
    return {};
  };
  auto got = akis_get(req);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), kStreamStopped);
  // A loose bound, a quarter of the file: blocks already on their way may still be handed over
  // after the stop.
  EXPECT_LT(received, 16u * 1024 * 1024);
}

}  // namespace
}  // namespace lunvar

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>

#include "platform/posix/curl_http_client.h"
#include "support/tls_identity.h"

namespace moniva {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using Then = Script::Then;

const std::string kHead = "HTTP/1.1 200 OK\r\n";

/// The beginning of 100,000 zero bytes, packed.
std::string gzipBomb() {
  constexpr std::string_view kBegin =
      "\x1f\x8b\x08\0\0\0\0\0\2\3\xed\xc1\x31\1\0\0\0\xc2\xa0\xf5\x4f\x6d\x0d\x0f\xa0"sv;
  return std::string(kBegin) + std::string(90, '\0');
}

/// While it lives that proxy is the one for every address, whatever the environment says.
class ProxyForAll {
 public:
  explicit ProxyForAll(const char* proxy) {
    for (const std::string name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
      const char* before = std::getenv(name.c_str());
      before_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
      ::setenv(name.c_str(), name == "no_proxy" || name == "NO_PROXY" ? "" : proxy, 1);
    }
  }
  ~ProxyForAll() {
    for (const auto& [name, value] : before_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }
  ProxyForAll(const ProxyForAll&) = delete;
  ProxyForAll& operator=(const ProxyForAll&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> before_;
};

/// What came of a request, as one line.
std::string outcome(CurlHttpClient& client, const std::string& url, HttpLimits limits = {}) {
  const auto reply = client.get(url, limits);
  return reply ? std::to_string(reply->status) + " " + reply->body : reply.error().why;
}

TEST(CurlHttpClient, endsWhateverAServerDoes) {
  struct Case {
    const char* why;
    Script script;
    const char* expected;
  };
  const Case cases[] = {
      {"a whole answer", Script::reply(200, "good"), "200 good"},
      {"nothing to say is an answer", Script::reply(204, ""), "204 "},
      {"an answer in chunks, with a trailer",
       Script::raw(kHead + "Transfer-Encoding: chunked\r\n\r\n2\r\ngo\r\n2\r\nod\r\n0\r\nX: y\r\n\r\n"),
       "200 good"},
      {"the last answer counts", Script::raw("HTTP/1.1 103 Early\r\nX: y\r\n\r\n" + kHead + "\r\ngood"),
       "200 good"},
      {"not found", Script::reply(404, "good"), "127.0.0.1 answered with status 404"},
      {"trouble of its own", Script::reply(500, "good"), "127.0.0.1 answered with status 500"},
      {"a redirect to nowhere", Script::reply(302, "good"), "127.0.0.1 answered with status 302"},
      {"shorter than it says", Script::raw(kHead + "Content-Length: 9\r\n\r\ncut"),
       "127.0.0.1 broke off before its answer was whole"},
      {"cut within a chunk", Script::raw(kHead + "Transfer-Encoding: chunked\r\n\r\n9\r\ncut"),
       "127.0.0.1 broke off before its answer was whole"},
      {"cut within the headers", Script::raw("HTTP/1.1 200 OK\r\nContent-Le"),
       "127.0.0.1 broke off before its answer was whole"},
      {"garbage for a chunk", Script::raw(kHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\nzz"),
       "127.0.0.1 broke off before its answer was whole"},
      {"garbage for gzip", Script::raw(kHead + "Content-Encoding: gzip\r\n\r\ngarbage"),
       "127.0.0.1 gave no answer that can be read"},
      {"no HTTP at all", Script::raw("SSH-2.0-server\r\n"), "127.0.0.1 gave no answer that can be read"},
      {"closed at once", Script::raw(""), "127.0.0.1 broke off before its answer was whole"},
      {"says that it will be too long", Script::raw(kHead + "Content-Length: 9999999999\r\n\r\n"),
       "127.0.0.1 answers with more than 2000 bytes"},
      {"has no end", Script::raw(kHead + "\r\n0123456789", Then::repeatLast),
       "127.0.0.1 answers with more than 2000 bytes"},
      {"headers without end", Script{{{kHead}, {"X: " + std::string(9'000, 'y') + "\r\n"}}, Then::repeatLast},
       "127.0.0.1 answers with more than 2000 bytes"},
      {"small until it is unpacked", Script::raw(kHead + "Content-Encoding: gzip\r\n\r\n" + gzipBomb()),
       "127.0.0.1 answers with more than 2000 bytes"},
      {"never answers", Script::silence(), "127.0.0.1 did not answer in time"},
      {"stops in the middle", Script::raw(kHead + "Content-Length: 9\r\n\r\ncut", Then::stall),
       "127.0.0.1 did not answer in time"},
      {"a byte now and then", Script{{{kHead + "\r\n"}, {"x", 20ms}}, Then::repeatLast},
       "127.0.0.1 did not answer in time"},
  };
  LoopbackServer server;
  CurlHttpClient client;
  for (const auto& [why, script, expected] : cases) {
    // Time is short only where it is to run out: machines may be busy.
    server.on("/it", script);
    const bool stalls = std::string_view(expected).find("in time") != std::string_view::npos;
    const auto got = outcome(client, server.url("/it"), {.total = stalls ? 250ms : 15'000ms, .bytes = 2'000});
    EXPECT_EQ(got.substr(0, std::string(expected).size()), expected) << why << ": " << got;
  }
}

TEST(CurlHttpClient, followsRedirectsThatItWouldAskItself) {
  LoopbackServer server;
  LoopbackServer other;
  other.on("/good", Script::reply(200, "good"));
  server.on("/good", Script::reply(200, "good", "Date: now\r\n"));
  server.on("/3", Script::redirect("/good", 301));
  server.on("/a/2", Script::redirect("../3", 307));
  server.on("/1", Script::redirect(server.url("/a/2"), 308));
  server.on("/0", Script::redirect("/1"));
  server.on("/loop", Script::redirect("/loop"));
  server.on("/slow", {{{"HTTP/1.1 302 Found\r\nLocation: /slow\r\n\r\n", 40ms}}});
  const std::string tooOften = "the request to 127.0.0.1 was sent on more than 3 times";
  const auto notAsked = [](const std::string& to) {
    return "127.0.0.1 sends on to '" + to + "', which is not asked";
  };
  struct Case {
    const char* why;
    std::string to;
    std::string expected;
  };
  const Case cases[] = {
      {"three are followed", "/1", "200 good"},
      {"four are one too many", "/0", tooOften},
      {"a circle", "/loop", tooOften},
      {"another server of this machine", other.url("/good"), "200 good"},
      {"a file", "file:///etc/passwd", notAsked("file:///etc/passwd")},
      {"a file of the host", "file://localhost/etc/passwd", notAsked("file://localhost/etc/passwd")},
      {"another protocol", "ftp://127.0.0.1/a", notAsked("ftp://127.0.0.1/a")},
      {"http to another machine", "http://192.0.2.1/", notAsked("http://192.0.2.1/")},
      {"with a password", "https://a:b@192.0.2.1/", notAsked("https://a:b@192.0.2.1/")},
      {"no address", "http://[::1", notAsked("http://[::1")},
      {"one to a server with trouble", "http://localhost:1/",
       "127.0.0.1 sent the request on: localhost cannot be reached"},
  };
  CurlHttpClient client;
  for (const auto& [why, to, expected] : cases) {
    server.on("/it", Script::redirect(to));
    EXPECT_EQ(outcome(client, to.starts_with('/') ? server.url(to) : server.url("/it")), expected) << why;
  }
  EXPECT_EQ(outcome(client, server.url("/slow"), {.total = 150ms, .redirects = 1'000}),
            "127.0.0.1 did not answer in time")
      << "the time is that of all of them";
  EXPECT_EQ(client.get(server.url("/3"), {})->header("location"), "") << "the last answer's headers";
  EXPECT_EQ(client.get(server.url("/3"), {})->header("date"), "now");
}

TEST(CurlHttpClient, asksOnlyWhatIsSafe) {
  LoopbackServer server;
  server.on("/", Script::reply(200, "good"));
  const auto notHttps = [](const std::string& url) {
    return "'" + url + "' is not asked, because it is no https address";
  };
  struct Case {
    const char* why;
    std::string url;
    std::string expected;
  };
  const std::string port = server.url().substr(server.url().rfind(':'));
  const Case cases[] = {
      {"this machine by its name", server.url("/", "localhost"), "200 good"},
      {"its number written in short", server.url("/", "127.1"), "200 good"},
      {"another machine", "http://192.0.2.1/", notHttps("http://192.0.2.1/")},
      {"a name that only begins like this machine", "http://127.0.0.1.example.org/",
       notHttps("http://127.0.0.1.example.org/")},
      {"a name of numbers", "http://127.0.0.1.5/", notHttps("http://127.0.0.1.5/")},
      {"a file", "file:///etc/passwd", notHttps("file:///etc/passwd")},
      {"another protocol", "ftp://127.0.0.1/", notHttps("ftp://127.0.0.1/")},
      {"no address", "rates", "'rates' is no address of a web server"},
      {"nothing", "", "'' is no address of a web server"},
      {"a password is neither sent nor shown", "http://me:secret@localhost" + port + "/",
       "the address of localhost has a user name or a password in it and is not asked"},
      {"this machine is what comes after the @", "http://localhost" + port + "@192.0.2.1/",
       "the address of 192.0.2.1 has a user name or a password in it and is not asked"},
      {"nobody there", "http://127.0.0.1:1/", "127.0.0.1 cannot be reached"},
  };
  // Requests to this machine go past a proxy.
  const ProxyForAll proxy("http://127.0.0.1:1");
  CurlHttpClient client;
  for (const auto& [why, url, expected] : cases) EXPECT_EQ(outcome(client, url), expected) << why;
  EXPECT_EQ(outcome(client, "https://192.0.2.1/"), "192.0.2.1 cannot be reached") << "others go through it";
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_NE(requests[0].find("User-Agent: moniva\r\n"), std::string::npos) << requests[0];
}

TEST(CurlHttpClient, trustsOnlyCertificatesThatCanBeVerified) {
  struct Case {
    const char* why;
    const char* host;
    bool trusted;
    long validFrom;
    int version;
    const char* expected;
  };
  const std::string untrusted = "the certificate of 127.0.0.1 cannot be trusted";
  const Case cases[] = {
      {"signed by someone trusted", "IP:127.0.0.1", true, -3'600, TLS1_3_VERSION, "200 good"},
      {"the older version", "IP:127.0.0.1", true, -3'600, TLS1_2_VERSION, "200 good"},
      {"one that is too old", "IP:127.0.0.1", true, -3'600, TLS1_1_VERSION, "no secure connection to"},
      {"signed by itself", "IP:127.0.0.1", false, -3'600, TLS1_3_VERSION, untrusted.c_str()},
      {"of another host", "DNS:example.org", true, -3'600, TLS1_3_VERSION, untrusted.c_str()},
      {"expired", "IP:127.0.0.1", true, -9'000, TLS1_3_VERSION, untrusted.c_str()},
      {"not valid yet", "IP:127.0.0.1", true, 3'600, TLS1_3_VERSION, untrusted.c_str()},
  };
  for (const auto& [why, host, trusted, validFrom, version, expected] : cases) {
    TlsIdentity identity(host, validFrom);
    identity.speakAtMost(version);
    LoopbackServer server(identity.channels(), "https");
    server.on("/", Script::reply(200, "good"));
    CurlHttpClient client(trusted ? identity.pem() : "");
    const auto got = outcome(client, server.url("/"));
    EXPECT_EQ(got.substr(0, std::string(expected).size()), expected) << why << ": " << got;
    EXPECT_EQ(server.requests().size(), got == "200 good" ? 1U : 0U) << why;
  }
  TlsIdentity identity("IP:127.0.0.1");
  LoopbackServer secure(identity.channels(), "https");
  LoopbackServer open;
  open.on("/", Script::reply(200, "read by others"));
  secure.on("/", Script::redirect(open.url("/")));
  CurlHttpClient client(identity.pem());
  EXPECT_EQ(outcome(client, secure.url("/")),
            "127.0.0.1 sends on to '" + open.url("/") + "', which is not asked")
      << "once secure, always secure";
  LoopbackServer noTls([](int socket) { return std::make_unique<LoopbackServer::Channel>(socket); }, "https");
  EXPECT_TRUE(outcome(client, noTls.url("/"), {.total = 250ms}).starts_with("127.0.0.1 did not answer"));
}

TEST(CurlHttpClient, waitsForHeadersOnlyWhereThatIsEnough) {
  LoopbackServer server;
  server.on("/stalls", Script::raw(kHead + "Date: now\r\nContent-Length: 9999999\r\n\r\nx", Then::stall));
  CurlHttpClient client;
  const auto reply = client.get(server.url("/stalls"), {.bytes = 10, .headersOnly = true});
  ASSERT_TRUE(reply) << reply.error().why;
  EXPECT_EQ(reply->header("date"), "now");
  EXPECT_EQ(outcome(client, server.url("/none"), {.headersOnly = true}),
            "127.0.0.1 answered with status 404");
}

TEST(CurlHttpClient, cancelEndsWhatIsUnderWayAtOnceAndRefusesTheRest) {
  LoopbackServer server;
  server.on("/", Script::silence());
  CurlHttpClient client;
  std::vector<std::future<std::string>> waiting;
  for (int n = 0; n < 3; ++n) {
    waiting.push_back(std::async(std::launch::async, [&] { return outcome(client, server.url("/")); }));
  }
  server.awaitRequests(3);
  const auto began = std::chrono::steady_clock::now();
  client.cancel();
  for (auto& one : waiting) EXPECT_EQ(one.get(), "the request to 127.0.0.1 was given up");
  EXPECT_LT(std::chrono::steady_clock::now() - began, 900ms) << "nothing waits for a poll to run out";
  EXPECT_EQ(outcome(client, server.url("/")), "the request to 127.0.0.1 was given up");
  EXPECT_EQ(server.requests().size(), 3U);
}

}  // namespace
}  // namespace moniva

/*
 * Runs the HTTP client against a local server and, for TLS, against an openssl process. A request
 * is sent from the test's thread and its answer is delivered while engine frames run, so the
 * fixture pumps frames until the callback has set a result. Successes, HTTP errors, timeouts, size
 * limits, redirects and refused connections all go through that one helper. Separate tests cover
 * destroying the client during a request and loading libcurl at run time.
 */
#include "platform/CurlHttpClient.h"
#include "platform/CurlLibrary.h"
#include "platform/CurlTransfer.h"

#include "engine/core/Time.h"

#include "LocalHttpServer.h"
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

// The environment that posix_spawnp hands to the openssl server below.
extern char** environ;

namespace platform::test {
namespace {

// Members are destroyed in reverse order, so the client goes first, while the engine queue it was
// given and the server still exist.
class CurlHttpClientTest : public ::testing::Test {
protected:
    // Sends `request` and runs frames until its answer arrives, which must come on the main thread,
    // never inside `Send`, and in a frame run after the send; `framesWaited` counts the frames it took.
    std::optional<HttpResponse> Run(HttpRequest request, double waitSeconds = 5.0) {
        std::optional<HttpResponse> result;
        const auto mainThread = std::this_thread::get_id();
        bool onMainThread = false;
        const std::uint64_t sentFrame = engine::Time::FrameCount();
        std::uint64_t arrivedFrame = sentFrame;
        client.Send(std::move(request), [&](const HttpResponse& r) {
            result = r;
            onMainThread = std::this_thread::get_id() == mainThread;
            arrivedFrame = engine::Time::FrameCount();
        });
        // No frame has run yet at this point, so a result here could only have come from inside
        // Send.
        EXPECT_FALSE(result.has_value()) << "answered inside Send";
        engine.RunUntil([&] { return result.has_value(); }, waitSeconds);
        // If the wait runs out, the result stays empty and framesWaited becomes 0; callers assert
        // on the result before using it.
        if (result) {
            EXPECT_TRUE(onMainThread);
            EXPECT_GT(arrivedFrame, sentFrame);
        }
        framesWaited = arrivedFrame - sentFrame;
        return result;
    }
    // Defaults to a 5 second timeout and a cap of 1 << 20 bytes, which is 1 MiB.
    HttpRequest Get(const std::string& path, double timeout = 5.0, std::size_t cap = 1 << 20) {
        HttpRequest r;
        r.url = server.BaseUrl() + path;
        r.timeoutSeconds = timeout;
        r.maxResponseBytes = cap;
        return r;
    }

    LocalHttpServer server;
    PumpedEngine engine;
    CurlHttpClient client{engine.Queue()};
    std::uint64_t framesWaited = 0;
};

TEST_F(CurlHttpClientTest, GetAnswersTheBodyOnTheMainThread) {
    server.SetRoute("/hello", {200, "{\"a\":1}"});
    auto r = Run(Get("/hello"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "{\"a\":1}");
}

TEST_F(CurlHttpClientTest, PostSendsTheBody) {
    server.SetRoute("/collect", {200, "ok"});
    HttpRequest req = Get("/collect");
    req.method = HttpRequest::Method::Post;
    req.body = "[1,2,3]";
    auto r = Run(req);
    ASSERT_TRUE(r && r->ok);
    auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, "[1,2,3]");
}

// One way a request can fail: what the server does, the limits set on the request, and the status
// and piece of error text expected back.
struct FailureCase {
    const char* name;
    LocalHttpServer::Route route;
    double timeout;
    std::size_t cap;
    long status;
    const char* errorPart;
};

TEST_F(CurlHttpClientTest, FailuresEndInAnErrorWhileFramesGoOn) {
    // The slow route answers after 3000 ms against a limit of 0.3 s, so no status arrives and 0 is
    // expected. The capped one receives status 200 and still fails, because 5000 bytes exceed
    // 1000: a good status alone does not make ok true.
    const FailureCase cases[] = {
        {"server error", {500, "boom"}, 5.0, 1 << 20, 500, "status 500"},
        {"not found", {404, "nope"}, 5.0, 1 << 20, 404, "status 404"},
        {"slow answer", {200, "late", 3000}, 0.3, 1 << 20, 0, "timed out"},
        {"over the cap", {200, std::string(5000, 'x')}, 5.0, 1000, 200, "larger than 1000 bytes"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the start of the array is the case's index, so the cases use separate
        // routes /0 to /3.
        const std::string path = std::string("/") + std::to_string(&c - cases);
        server.SetRoute(path, c.route);
        // The extra 2 seconds let the request's own timeout fire before the helper stops waiting.
        auto r = Run(Get(path, c.timeout, c.cap), c.timeout + 2.0);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->status, c.status);
        EXPECT_NE(r->error.find(c.errorPart), std::string::npos) << r->error;
        EXPECT_NE(r->error.find("127.0.0.1"), std::string::npos) << r->error;
        if (c.route.delayMs > 0) {
            // A frame that waited for the transfer would have seen its end; these frames ran on.
            EXPECT_GT(framesWaited, 1u);
        }
    }
}

TEST_F(CurlHttpClientTest, RefusedConnectionAndBadAddressesAreErrors) {
    HttpRequest req;
    req.url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
    auto r = Run(req);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->status, 0);
    EXPECT_FALSE(r->error.empty());
    // Unsupported addresses are reported like any other failure: through the callback, in a later
    // frame, as Run checks.
    for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/passwd", "not an address"}) {
        HttpRequest bad;
        bad.url = url;
        auto b = Run(bad);
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->ok);
        EXPECT_NE(b->error.find("not an http or https address"), std::string::npos) << b->error;
    }
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedUpToTheLimit) {
    server.SetRoute("/final", {200, "here"});
    server.SetRoute("/r1", {302, "", 0, "text/plain", {"Location: /final"}});
    auto ok = Run(Get("/r1"));
    ASSERT_TRUE(ok && ok->ok);
    EXPECT_EQ(ok->body, "here");
    // This route redirects to itself, so only the client's limit ends the chain.
    server.SetRoute("/loop", {302, "", 0, "text/plain", {"Location: /loop"}});
    auto loop = Run(Get("/loop"));
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->ok);
    std::size_t loopHits = 0;
    for (const auto& req : server.Requests()) {
        loopHits += req.path == "/loop" ? 1 : 0;
    }
    // The first request is not a redirect, so the server sees one more than the limit.
    EXPECT_EQ(loopHits, static_cast<std::size_t>(CurlTransfer::MAX_REDIRECTS + 1));
}

// Tells whether something accepts connections on a loopback port. The port and address must be in
// network byte order, and the descriptor is closed on success and failure alike, as the caller
// polls with it.
bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// A TLS server with a self-signed certificate (openssl's test server) must be refused.
TEST_F(CurlHttpClientTest, AnUntrustedCertificateIsRefused) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "openssl is not installed";
    }
    const auto dir = std::filesystem::temp_directory_path() / ("swerve-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    // Makes a key without a passphrase (-nodes), so the server can start unattended, and a
    // certificate valid for one day.
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const int port = UnusedPort();
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> args = {"openssl", "s_server", "-accept", accept, "-cert",
                                     cert,      "-key",     key,       "-www", "-quiet"};
    // argv points into the strings of args, so args must not change or go away before the spawn.
    // The list ends with a null pointer, as posix_spawnp requires.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 of the child go to /dev/null, which keeps the server's output out of the
    // test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t tlsServer = 0;
    ASSERT_EQ(posix_spawnp(&tlsServer, "openssl", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Waits up to about 3 seconds for the server to listen. Without this the request could fail
    // with a refused connection, and the check for "certificate" would fail for the wrong reason.
    for (int i = 0; i < 300 && !CanConnect(port); ++i) {
        usleep(10000);
    }
    HttpRequest req;
    req.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    auto r = Run(req);
    // The process is stopped and reaped and its folder removed before the assertions, so a failed
    // assertion leaves neither behind.
    kill(tlsServer, SIGTERM);
    waitpid(tlsServer, nullptr, 0);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_NE(r->error.find("certificate"), std::string::npos) << r->error;
}

// The route holds its answer for 10 seconds, far longer than the test needs, so the client is
// destroyed in the middle of the request.
TEST(CurlHttpClientLifetime, DestroyingTheClientCancelsARunningRequest) {
    LocalHttpServer server;
    server.SetRoute("/hang", {200, "never", 10000});
    PumpedEngine engine;
    bool called = false;
    {
        CurlHttpClient client(engine.Queue());
        HttpRequest r;
        r.url = server.BaseUrl() + "/hang";
        r.timeoutSeconds = 20.0;
        client.Send(r, [&](const HttpResponse&) { called = true; });
        // Makes sure the request has reached the server; otherwise the client might be destroyed
        // before the transfer had started.
        server.WaitForRequests(1, 5.0);
    }
    // The client is gone while the server still holds its answer: the destructor did not wait for it.
    EXPECT_EQ(server.Answered(), 0u);
    // The condition is never true, so this simply runs frames for 0.05 s. A callback left in the
    // queue would run here and set called.
    engine.RunUntil([] { return false; }, 0.05);
    EXPECT_FALSE(called);
}

// libcurl is loaded at run time: a missing or foreign library is a clear error, never a crash later.
TEST(CurlLibrary, LoadsEveryFunctionOrSaysWhyNot) {
    std::string error;
    const std::unique_ptr<CurlLibrary> missing = CurlLibrary::Load("libcurl-not-installed.so.9", error);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(error.find("libcurl-not-installed.so.9"), std::string::npos) << error;

    error.clear();
    // zlib is a real library that loads but has no curl functions, so the failure comes from the
    // symbol lookup and the error names the missing function.
    const std::unique_ptr<CurlLibrary> foreign = CurlLibrary::Load("libz.so.1", error);
    EXPECT_EQ(foreign, nullptr);
    EXPECT_NE(error.find("curl_global_init"), std::string::npos) << error;

    error.clear();
    const std::unique_ptr<CurlLibrary> real = CurlLibrary::Load(CurlLibrary::FILE_NAME, error);
    ASSERT_NE(real, nullptr) << error;
    EXPECT_TRUE(real->globalInit && real->easyInit && real->easySetopt && real->easyPerform &&
                real->easyGetinfo && real->easyCleanup && real->easyStrerror && real->slistAppend &&
                real->slistFreeAll);
}

}
}

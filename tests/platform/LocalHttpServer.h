#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::test {

/// A small threaded HTTP/1.1 server on 127.0.0.1 for the service tests: each path answers a scripted
/// status and body, optionally after a delay (cut short when the server stops), and every request is
/// recorded. One thread per connection; the connection closes after one answer.
class LocalHttpServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        /// Milliseconds before the answer is sent.
        int delayMs = 0;
        std::string contentType = "application/json";
        /// Extra header lines, e.g. "Location: /elsewhere".
        std::vector<std::string> headers;
    };
    struct Received {
        std::string method;
        std::string path;
        std::string body;
    };

    /// Listens on an ephemeral port of 127.0.0.1.
    LocalHttpServer();
    ~LocalHttpServer();

    void SetRoute(const std::string& path, Route route);
    /// "http://127.0.0.1:<port>".
    std::string BaseUrl() const;
    int Port() const { return port; }
    std::vector<Received> Requests() const;
    /// Waits up to `seconds` for at least `count` recorded requests.
    bool WaitForRequests(std::size_t count, double seconds) const;
    /// How many answers have gone out (a delayed answer counts once its delay is over).
    std::size_t Answered() const { return answered; }

private:
    void AcceptLoop();
    void Serve(int fd);

    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> answered{0};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, Route> routes;
    std::vector<Received> received;
    std::vector<std::thread> connections;
    std::thread acceptThread;
};

/// A port of 127.0.0.1 on which nothing listens (bound and closed again).
int UnusedPort();

}

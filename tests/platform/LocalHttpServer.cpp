/*
 * Answers scripted HTTP requests over real loopback sockets. The accept thread starts one thread
 * per connection, which reads a request, records it, looks up its route, waits out any delay,
 * sends the answer and closes. The routes and recorded requests are shared under one mutex, and a
 * condition variable announces new requests and the stop. Socket waits use short polls, so the
 * threads notice the stop flag without needing traffic.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace platform::test {

namespace {

// Port 0 lets the system choose a free port, which getsockname then reads back. The returned
// socket is bound but not yet listening, and the caller must close it.
int BindLoopback(int& boundPort) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("test server: bind failed");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = ntohs(addr.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

}

LocalHttpServer::LocalHttpServer() {
    listenFd = BindLoopback(port);
    // Listening starts before the thread does, so a client can connect as soon as the constructor
    // returns and waits in the backlog until accepted.
    listen(listenFd, 64);
    acceptThread = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    stopping = true;
    changed.notify_all();
    // The accept thread is joined first because it adds to the connections; after that the list
    // can no longer grow while it is walked. The listening socket is closed last, when nothing
    // polls it.
    acceptThread.join();
    for (std::thread& t : connections) {
        t.join();
    }
    close(listenFd);
}

void LocalHttpServer::SetRoute(const std::string& path, Route route) {
    std::lock_guard lock(mutex);
    routes[path] = std::move(route);
}

std::string LocalHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

std::vector<LocalHttpServer::Received> LocalHttpServer::Requests() const {
    std::lock_guard lock(mutex);
    return received;
}

bool LocalHttpServer::WaitForRequests(std::size_t count, double seconds) const {
    std::unique_lock lock(mutex);
    // The mutex is released while waiting, so connection threads can record requests. The result
    // is false if the time runs out first.
    return changed.wait_for(lock, std::chrono::duration<double>(seconds),
                            [&] { return received.size() >= count; });
}

void LocalHttpServer::AcceptLoop() {
    while (!stopping) {
        pollfd p{listenFd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) {
            continue;
        }
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void LocalHttpServer::Serve(int fd) {
    std::string data;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    while (!stopping) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) {
            continue;
        }
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            close(fd);
            return;
        }
        data.append(buf, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos) {
            // Searches the whole text received so far, so a blank line split between two reads is
            // still found.
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string head = data.substr(0, headerEnd);
                const auto pos = head.find("Content-Length:");
                if (pos != std::string::npos) {
                    // The 15 is the length of "Content-Length:", and stoul skips the space after
                    // it. Without the header the length stays 0 and the request ends at its blank
                    // line.
                    contentLength = std::stoul(head.substr(pos + 15));
                }
            }
        }
        // The 4 counts the blank line's own bytes: with headerEnd at 100 and a body of 20, reading
        // stops at 124 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
            break;
        }
    }
    if (stopping) {
        close(fd);
        return;
    }
    Received req;
    // For "GET /json/ HTTP/1.1" the spaces are at 3 and 10, giving the method "GET" and the path
    // "/json/".
    const auto sp1 = data.find(' ');
    const auto sp2 = data.find(' ', sp1 + 1);
    req.method = data.substr(0, sp1);
    req.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
    req.body = data.substr(headerEnd + 4, contentLength);
    Route route;
    bool found = false;
    {
        std::lock_guard lock(mutex);
        received.push_back(req);
        // The query is cut off for the lookup but kept in the recorded path. The route is copied,
        // so the lock is not held while the answer is delayed and sent.
        auto it = routes.find(req.path.substr(0, req.path.find('?')));
        if (it != routes.end()) {
            route = it->second;
            found = true;
        }
    }
    changed.notify_all();
    if (!found) {
        route.status = 404;
        route.body = "not found";
        route.contentType = "text/plain";
    }
    if (route.delayMs > 0) {
        std::unique_lock lock(mutex);
        // Other requests also notify this condition, but the predicate looks at the stop flag
        // alone, so they do not shorten the delay.
        changed.wait_for(lock, std::chrono::milliseconds(route.delayMs), [this] { return stopping.load(); });
    }
    if (!stopping) {
        ++answered;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
    answer += "Content-Type: " + route.contentType + "\r\n";
    answer += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    for (const std::string& h : route.headers) {
        answer += h + "\r\n";
    }
    answer += "Connection: close\r\n\r\n" + route.body;
    std::size_t sent = 0;
    while (sent < answer.size() && !stopping) {
        // One send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client
        // that has already hung up into an error return instead of a SIGPIPE that would end the
        // test process.
        const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
}

int UnusedPort() {
    int p = 0;
    const int fd = BindLoopback(p);
    close(fd);
    return p;
}

}

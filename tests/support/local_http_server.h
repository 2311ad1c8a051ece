// A tiny HTTP server on 127.0.0.1 (port chosen by the system) for the tests
// of the web client and the fortune queries. It answers one connection at a
// time with what the test's handler returns and records every request as it
// arrived, byte for byte.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zudora::test {

struct HttpRequestSeen {
    std::string raw, head, body;
    std::string requestLine() const { return head.substr(0, head.find("\r\n")); }
    // Number of header lines starting with `name` (e.g. "Referer: ").
    int count(const std::string &name) const {
        int n = 0;
        for (std::size_t p = head.find("\r\n"); p != std::string::npos; p = head.find("\r\n", p + 2))
            if (head.compare(p + 2, name.size(), name) == 0) ++n;
        return n;
    }
    std::string header(const std::string &name) const {
        for (std::size_t p = head.find("\r\n"); p != std::string::npos; p = head.find("\r\n", p + 2))
            if (head.compare(p + 2, name.size(), name) == 0) {
                const auto e = head.find("\r\n", p + 2);
                return head.substr(p + 2 + name.size(), e - p - 2 - name.size());
            }
        return {};
    }
};

struct HttpReply {
    std::string raw;          // sent as is
    int delayMs = 0;          // wait before answering
    bool close = false;       // close without answering
    bool endless = false;     // after `raw`, send body bytes until the client hangs up
    static HttpReply ok(const std::string &body, const std::string &extraHeaders = "") {
        return {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gb2312\r\n" + extraHeaders +
                "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
    }
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestSeen &)>;

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<HttpRequestSeen> requests() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    HttpRequestSeen last() {
        std::lock_guard lock(mutex_);
        return seen_.empty() ? HttpRequestSeen{} : seen_.back();
    }

    // A port on 127.0.0.1 where nothing listens.
    static int closedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        ::close(fd);
        return ntohs(a.sin_port);
    }

private:
    void loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }
    bool readMore(int c, std::string &buf) {
        pollfd p{c, POLLIN, 0};
        for (int waited = 0; waited < 5000 && !stop_; waited += 50) {
            if (::poll(&p, 1, 50) <= 0) continue;
            char tmp[4096];
            const auto n = ::recv(c, tmp, sizeof tmp, 0);
            if (n <= 0) return false;
            buf.append(tmp, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }
    void serve(int c) {
        std::string buf;
        while (buf.find("\r\n\r\n") == std::string::npos)
            if (!readMore(c, buf)) return;
        HttpRequestSeen r;
        const auto headEnd = buf.find("\r\n\r\n") + 4;
        r.head = buf.substr(0, headEnd);
        std::size_t length = 0;
        if (auto v = r.header("Content-Length: "); !v.empty()) length = std::stoul(v);
        while (buf.size() < headEnd + length)
            if (!readMore(c, buf)) break;
        r.body = buf.substr(headEnd);
        r.raw = buf;
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(r);
        }
        const HttpReply reply = handler_(r);
        for (int waited = 0; waited < reply.delayMs && !stop_; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (reply.close || stop_) return;
        std::size_t sent = 0;
        while (sent < reply.raw.size()) {
            const auto n = ::send(c, reply.raw.data() + sent, reply.raw.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        const std::string chunk(64 * 1024, 'x');
        while (reply.endless && !stop_)
            if (::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
    }

    Handler handler_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<HttpRequestSeen> seen_;
    std::thread thread_;
};

} // namespace zudora::test

#pragma once
// A raw HTTP server on 127.0.0.1 with a free port, for the remote configuration's tests: each
// connection gets a canned answer whole, a byte every 50 ms (every read of the client comes in
// time, the answer never ends in time), or nothing at all (accepted and held open). Every wait is
// bounded; it stops when destroyed.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tessel::testing {

class CannedHttpServer {
public:
    enum class Pace { whole, trickle, silent };
    static constexpr auto kByteInterval = std::chrono::milliseconds(50);

    // A non-empty `first` answers the first connection whole; `answer` at `pace` every other.
    explicit CannedHttpServer(std::string answer, Pace pace = Pace::whole, std::string first = {})
        : answer_(std::move(answer)), first_(std::move(first)), pace_(pace) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 8) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~CannedHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : held_) ::close(fd);
        if (listen_ >= 0) ::close(listen_);
    }
    CannedHttpServer(const CannedHttpServer&) = delete;
    CannedHttpServer& operator=(const CannedHttpServer&) = delete;

    bool ok() const { return port_ > 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

    // A complete 200 answer carrying `body` as JSON.
    static std::string Json(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void Serve() {
        bool answeredFirst = first_.empty();
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            if (!answeredFirst) {
                answeredFirst = true;
                ReadRequest(fd);
                Send(fd, first_, first_.size());
            } else if (pace_ == Pace::silent) {
                held_.push_back(fd);
                continue;
            } else {
                ReadRequest(fd);
                Send(fd, answer_, pace_ == Pace::trickle ? 1 : answer_.size());
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }
    void Send(int fd, const std::string& text, std::size_t step) {
        std::size_t sent = 0;
        while (sent < text.size() && !stop_) {
            const ssize_t n =
                ::send(fd, text.data() + sent, std::min(step, text.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
            if (step < text.size()) std::this_thread::sleep_for(kByteInterval);
        }
    }
    static void ReadRequest(int fd) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
    }

    std::string answer_;
    std::string first_;
    Pace pace_;
    int listen_ = -1;
    int port_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> held_;
};

}  // namespace tessel::testing

#pragma once
// Raw HTTP over a loopback TCP socket, for requests no well-behaved client would send.

#include <chrono>
#include <string>
#include <vector>

namespace seatrush::remote::test {

struct Answer {
    int status = 0;    // 0: no answer (closed or timed out)
    std::string text;  // the whole answer as received
    [[nodiscard]] std::string header(const std::string& name) const;
};

// Sends the pieces in turn, `gap` apart, then reads until the server closes or `wait` passes.
Answer roundTrip(int port, const std::vector<std::string>& pieces,
                 std::chrono::milliseconds gap = std::chrono::milliseconds(0),
                 std::chrono::milliseconds wait = std::chrono::milliseconds(5000));
inline Answer roundTrip(int port, const std::string& request) {
    return roundTrip(port, std::vector<std::string>{request});
}

// A connection kept open: for streams and for silent clients.
class Connection {
  public:
    explicit Connection(int port);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    [[nodiscard]] bool open() const;
    bool send(const std::string& bytes);
    // Reads until `until` appears in what was read so far, the peer closes or `wait` passes;
    // everything read so far.
    std::string readUntil(const std::string& until, std::chrono::milliseconds wait);
    // Whether the peer has closed within `wait`.
    bool closedWithin(std::chrono::milliseconds wait);

  private:
    long long socket_;
    std::string read_;
};

// A listener on 127.0.0.1:port that accepts nothing, to hold the port.
class Squatter {
  public:
    explicit Squatter(int port);
    ~Squatter();
    [[nodiscard]] bool holding() const { return socket_ >= 0; }

  private:
    long long socket_;
};

}  // namespace seatrush::remote::test

#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

struct ssl_st;

// One client connection's bytes as httplib reads and writes them, on a
// non-blocking socket (plain, or through a TLS session). The read buffer
// lives as long as the connection and moves between the connection front's
// loop and a worker with it, so bytes of the next request read together with
// this one wait for their turn. Every wait has a deadline: a client sending
// one byte at a time cannot stretch a read, and a body slower than the
// minimum rate is cut off. The head of each answer is tidied so an answer
// that ends the connection says "Connection: close" exactly once.
class ConnectionStream final : public httplib::Stream
{
public:
    using Clock = std::chrono::steady_clock;

    struct Timeouts
    {
        std::chrono::milliseconds read { 5000 }; // one wait for bytes
        std::chrono::milliseconds write { 5000 }; // one wait for room to write
        // A body arriving slower than this (on average, after the first
        // `grace`) is cut off. 0: no minimum.
        std::size_t minBodyBytesPerSecond = 0;
        std::chrono::milliseconds grace { 10000 };
    };

    // Bytes read (> 0), 0 at the end of the stream, kWouldBlock or kFailed.
    static constexpr long kWouldBlock = -2;
    static constexpr long kFailed = -1;
    static long receive(int sock, ssl_st *ssl, char *data, std::size_t size);
    // Waits for `events` (POLLIN/POLLOUT) for at most `timeout`: 1 ready, 0 timed out, -1 error.
    static int wait(int sock, short events, std::chrono::milliseconds timeout);

    ConnectionStream(int sock, ssl_st *ssl, Timeouts timeouts, std::string buffered);

    // The bytes read but not yet consumed (handed back to the loop).
    std::string takeBuffered();
    // Whether bytes wait in the buffer or the TLS session.
    bool hasBuffered() const;
    // The bytes read but not yet consumed.
    std::string_view buffered() const { return std::string_view(m_buffer).substr(m_begin); }
    // A whole head at the front of the buffer: its length, else npos.
    std::size_t bufferedHead() const;
    // Replaces the first `length` bytes of the buffer (a head) by `head`.
    void replaceHead(std::size_t length, const std::string &head);

    // Before each request, with the length of its head (already buffered):
    // the next write is the head of its answer, the body rate counts from now.
    void startRequest(std::size_t headLength);
    // Whether the answer just written told the client the connection ends.
    bool answerCloses() const { return m_closes; }
    // Whether a read of this request was cut off for a body below the minimum rate.
    bool bodyTooSlow() const { return m_tooSlow; }

    // Writes bytes outside of httplib (an answer of the front itself).
    bool writeRaw(std::string_view bytes);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_sock; }

private:
    std::size_t pending() const { return m_buffer.size() - m_begin; }
    long fill();
    ssize_t sendAll(const char *ptr, std::size_t size);
    bool rateTooLow();

    int m_sock;
    ssl_st *m_ssl;
    Timeouts m_timeouts;
    std::string m_buffer;
    std::size_t m_begin = 0;
    bool m_headPending = false;
    std::string m_head;
    bool m_closes = false;
    // Bytes of this request past its head, and when it started.
    std::size_t m_headLeft = 0;
    std::size_t m_bodyBytes = 0;
    Clock::time_point m_requestStart {};
    bool m_tooSlow = false;
};

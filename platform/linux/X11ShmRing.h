#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include <xcb/xcb.h>

namespace zovaz {

// Pixels on their way into the X server through shared memory, without a
// round trip per frame. Each frame takes the next of a few slots; a slot is
// written again only once the server has read it, which the reply to a small
// request sent after its upload proves (the server handles a client's requests
// in order). One such request follows every fifth upload, so replies do not
// wake the app every frame; a slot comes round again at least two uploads
// after the request that covers it, by when its reply has long arrived, so no
// frame waits. A frame that puts nothing is no upload. Without MIT-SHM (a
// remote display) the ring is not usable and the caller sends pixels over the
// connection instead.
class X11ShmRing {
public:
    explicit X11ShmRing(xcb_connection_t* connection);
    ~X11ShmRing();
    X11ShmRing(const X11ShmRing&) = delete;
    X11ShmRing& operator=(const X11ShmRing&) = delete;

    bool usable() const { return usable_; }
    // Memory for at least `bytes`, free to write until put(); null when shared
    // memory cannot be had (the ring is then no longer usable), or for more than
    // `largest` bytes: a whole panel painted once (at the start, after a resize)
    // goes over the connection rather than leave slots that size for good.
    std::uint8_t* acquire(std::size_t bytes);
    static constexpr std::size_t largest = 1024 * 1024;
    // Sends the part `source` of the image last acquired (`size` pixels, rows of
    // size.width() * 4 bytes) to `at` in `drawable`.
    void put(xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth, QSize size, QRect source, QPoint at);
    // Marks the acquired slot busy until the server has read what was put
    // (nothing when nothing was).
    void release();

    // How many times a frame had to wait for the server (for the measurement tools).
    std::uint64_t waits() const { return waits_; }

private:
    struct Slot {
        std::uint32_t seg = 0; // the server's name for the segment
        void* memory = nullptr;
        std::size_t size = 0;
        std::uint64_t upload = 0; // the number of its last upload; 0 when read
    };
    struct Fence {
        xcb_get_input_focus_cookie_t cookie;
        std::uint64_t covers; // every upload up to this number
    };
    static constexpr std::uint64_t fenceEvery = 5; // fewer than the slots
    bool create(Slot& slot, std::size_t bytes);
    void destroy(Slot& slot);
    void settle(Slot& slot);
    void collect(const Fence& fence);

    xcb_connection_t* c_;
    bool usable_ = false;
    std::array<Slot, 6> slots_;
    std::size_t current_ = 0;
    std::uint64_t uploads_ = 0;
    std::deque<Fence> fences_;
    std::uint64_t waits_ = 0;
    bool putSince_ = false; // something was put from the slot acquired last
};

} // namespace zovaz

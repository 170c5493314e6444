/*
 * Lends shared memory segments in turn for images sent to the X server, and reuses one only once
 * the server has finished reading it. A frame calls acquire(), fills the memory, calls put() for
 * each part to send, then release(), which gives the slot an upload number. Fences are cheap
 * requests with a reply: as the server works in order, a reply proves that the uploads before it
 * were read. acquire() waits for such a proof when its slot still has a number.
 */
#include "platform/linux/X11ShmRing.h"

#include <QRect>

#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace zovaz {

X11ShmRing::X11ShmRing(xcb_connection_t* connection) : c_(connection) {
    if (!c_ || xcb_connection_has_error(c_))
        return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_shm_id);
    usable_ = ext && ext->present;
}

X11ShmRing::~X11ShmRing() {
    for (Slot& s : slots_)
        destroy(s);
    // Destroying the slots may have used up some fences; the replies of the rest are dropped
    // unread.
    for (const Fence& f : fences_)
        xcb_discard_reply(c_, f.cookie.sequence);
}

void X11ShmRing::collect(const Fence& fence) {
    // Usually answered long ago; the wait is counted when it is not.
    xcb_generic_reply_t* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // True also for a broken connection, with both pointers null, so settle() still ends.
    if (!xcb_poll_for_reply(c_, fence.cookie.sequence, reinterpret_cast<void**>(&reply), &error)) {
        ++waits_;
        reply = reinterpret_cast<xcb_generic_reply_t*>(xcb_get_input_focus_reply(c_, fence.cookie, &error));
    }
    free(reply);
    free(error);
}

void X11ShmRing::settle(Slot& slot) {
    if (slot.upload == 0)
        return;
    if (fences_.empty() || fences_.back().covers < slot.upload)
        fences_.push_back({xcb_get_input_focus(c_), uploads_}); // nothing covers it yet: ask now
    // Fences answer in order: collect them up to the first that covers the slot.
    std::uint64_t read = 0;
    // With fences covering 4 and 8 and a slot at upload 5, both are collected, and each slot
    // numbered up to 8 becomes free.
    while (read < slot.upload) {
        const Fence fence = fences_.front();
        fences_.pop_front();
        collect(fence);
        read = fence.covers;
    }
    for (Slot& s : slots_)
        if (s.upload <= read)
            s.upload = 0;
}

bool X11ShmRing::create(Slot& slot, std::size_t bytes) {
    // Room to grow a little, in whole pages.
    const std::size_t size = ((bytes + bytes / 4 + 4095) / 4096) * 4096;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const std::uint32_t seg = xcb_generate_id(c_);
    // Checked, since the server may refuse the segment; the last argument lets it only read.
    xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_checked(c_, seg, std::uint32_t(id), 1));
    // Attached (or not), the segment goes away with its last user.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        free(error);
        shmdt(memory);
        return false;
    }
    slot = Slot{seg, memory, size, 0};
    return true;
}

void X11ShmRing::destroy(Slot& slot) {
    if (!slot.memory)
        return;
    settle(slot);
    if (!xcb_connection_has_error(c_)) {
        xcb_shm_detach(c_, slot.seg);
        xcb_flush(c_);
    }
    shmdt(slot.memory);
    slot = Slot{};
}

std::uint8_t* X11ShmRing::acquire(std::size_t bytes) {
    if (!usable_ || bytes > largest)
        return nullptr;
    current_ = (current_ + 1) % slots_.size();
    putSince_ = false;
    Slot& slot = slots_[current_];
    settle(slot);
    if (slot.size < bytes) {
        destroy(slot);
        if (!create(slot, bytes)) {
            // Lasting: each later acquire() returns null at once.
            usable_ = false;
            return nullptr;
        }
    }
    return static_cast<std::uint8_t*>(slot.memory);
}

void X11ShmRing::put(xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth, QSize size, QRect source, QPoint at) {
    const Slot& slot = slots_[current_];
    putSince_ = true;
    // No completion event is asked for (the 0 before the segment), as the fences tell that.
    xcb_shm_put_image(c_, drawable, gc, std::uint16_t(size.width()), std::uint16_t(size.height()), std::uint16_t(source.x()),
                      std::uint16_t(source.y()), std::uint16_t(source.width()), std::uint16_t(source.height()), std::int16_t(at.x()),
                      std::int16_t(at.y()), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, slot.seg, 0);
}

void X11ShmRing::release() {
    Slot& slot = slots_[current_];
    // A frame that sent nothing leaves the slot free and asks the server nothing.
    if (!slot.memory || !putSince_)
        return;
    putSince_ = false;
    // Counted from 1, because 0 marks a free slot.
    slot.upload = ++uploads_;
    if (uploads_ % fenceEvery == 0)
        fences_.push_back({xcb_get_input_focus(c_), uploads_});
}

} // namespace zovaz

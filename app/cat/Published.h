#pragma once

#include <type_traits>
#include <utility>

namespace zovaz {

// A field that tells its owner about every assignment, also of an unchanged
// value (the owner then emits its one change signal). Reading is free:
// `brain.hunger` converts to the value, `brain.ball()` and `brain.ball->` give
// it by reference. Writing goes through `=`, `+=`, `-=` or edit(), never by
// reference, so no change can slip past the observers.
//
// An optional observer, a member function of the owner taking the old value,
// runs after each new value is stored. The owner hears of every write before
// it, too (beforeChange()).
template <class Owner, class T>
class Published {
public:
    using Observer = void (Owner::*)(const T& old);

    Published(Owner* owner, T value, Observer observer = nullptr) : owner_(owner), value_(std::move(value)), observer_(observer) {}
    Published(const Published&) = delete;

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    Published& operator=(T value) {
        owner_->beforeChange();
        if (observer_) {
            T old = std::exchange(value_, std::move(value));
            owner_->publishChange();
            (owner_->*observer_)(old);
        } else {
            value_ = std::move(value);
            owner_->publishChange();
        }
        return *this;
    }
    Published& operator=(const Published& other) { return *this = other.value_; }

    template <class U = T, class = std::enable_if_t<std::is_arithmetic_v<U>>>
    Published& operator+=(U delta) {
        return *this = value_ + delta;
    }
    template <class U = T, class = std::enable_if_t<std::is_arithmetic_v<U>>>
    Published& operator-=(U delta) {
        return *this = value_ - delta;
    }

    // Stores a value that only catches up with time, without telling anyone:
    // for the owner bringing a field up to date right before a write that
    // tells (or at the start of its own tick, which tells).
    void catchUp(T value) { value_ = std::move(value); }

    // Changes the value in place (e.g. appends to a list), then publishes it.
    template <class F>
    void edit(F&& change) {
        owner_->beforeChange();
        if (observer_) {
            T copy = value_;
            change(copy);
            *this = std::move(copy);
        } else {
            change(value_);
            owner_->publishChange();
        }
    }

private:
    Owner* owner_;
    T value_;
    Observer observer_;
};

} // namespace zovaz

#pragma once
// An ad event with any number of handlers. Ad services raise events only on the frame loop (see
// AdEventQueue), so handlers may touch game objects.

#include <functional>
#include <utility>
#include <vector>

namespace hv {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler; the number returned removes it again.
    int operator+=(Handler handler) {
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void remove(int id) { std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }); }
    size_t handlerCount() const { return handlers_.size(); }

    void raise(Args... args) const {
        // Copy first: a handler may add or remove handlers.
        auto list = handlers_;
        for (const auto& h : list) h.second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

}  // namespace hv

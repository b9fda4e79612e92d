#include "component_shelf.h"

#include <pthread.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace qtxpy {

namespace {

// The buffer and the scratch array the component keeps beside it.
std::size_t Footprint(const TWavelet1D& component) {
    return 2 * static_cast<std::size_t>(component.Size()) * sizeof(Extended);
}

class Shelf {
public:
    Shelf() {
        // A fork taken while another thread holds the lock would leave it
        // held for good in the child (multiprocessing forks at any moment).
        pthread_atfork([] { Instance().lock_.lock(); }, [] { Instance().lock_.unlock(); },
                       [] { Instance().lock_.unlock(); });
    }

    // Never destroyed: a daemon thread may still take or give back a
    // component while the interpreter ends and the process runs its
    // static destructors.
    static Shelf& Instance() {
        static Shelf* const shelf = new Shelf;
        return *shelf;
    }

    std::unique_ptr<TWavelet1D> Take(int size) {
        const std::lock_guard lock(lock_);
        // The most recently used first: its pages are the likeliest in the caches.
        for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
            if ((*it)->Size() != size) continue;
            std::unique_ptr<TWavelet1D> component = std::move(*it);
            idle_.erase(std::next(it).base());
            bytes_ -= Footprint(*component);
            return component;
        }
        return nullptr;
    }

    void Give(std::unique_ptr<TWavelet1D> component) {
        std::vector<std::unique_ptr<TWavelet1D>> freed;  // freed after the lock
        if (Footprint(*component) > kShelfBytes) return;
        const std::lock_guard lock(lock_);
        bytes_ += Footprint(*component);
        idle_.push_back(std::move(component));
        while (bytes_ > kShelfBytes) {
            bytes_ -= Footprint(*idle_.front());
            freed.push_back(std::move(idle_.front()));
            idle_.pop_front();
        }
    }

    std::size_t Bytes() {
        const std::lock_guard lock(lock_);
        return bytes_;
    }

private:
    std::mutex lock_;
    std::deque<std::unique_ptr<TWavelet1D>> idle_;
    std::size_t bytes_ = 0;
};

}  // namespace

ShelvedComponent::ShelvedComponent(int size) : component_(Shelf::Instance().Take(size)) {
    if (component_) return;
    component_ = std::make_unique<TWavelet1D>();
    component_->SetSize(size);
    // Any worker thread may take it up next; none owns it.
    component_->moveToThread(nullptr);
}

ShelvedComponent::~ShelvedComponent() { Shelf::Instance().Give(std::move(component_)); }

std::size_t ShelvedBytes() { return Shelf::Instance().Bytes(); }

}  // namespace qtxpy

#pragma once
// One installed set of services (files/services.h, desktop/desktop_services.h): replaced
// whole under a lock, so that a reader takes the set installed at that moment and keeps it,
// unchanged, for as long as it uses it. Members a set leaves empty are filled by complete.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace toolbox {

template <typename Services> class InstalledSet {
public:
    using Completer = Services (*)(Services);
    explicit InstalledSet(Completer complete) : complete_(complete) {}

    // The set installed now (a complete default one before anything was installed).
    std::shared_ptr<const Services> current() {
        std::lock_guard lock(mutex_);
        return currentLocked();
    }

    // Installs services; returns the set it replaces (an empty one when none was installed).
    Services install(Services services) {
        auto next = std::make_shared<const Services>(complete_(std::move(services)));
        std::shared_ptr<const Services> previous;
        {
            std::lock_guard lock(mutex_);
            previous = std::exchange(installed_, std::move(next));
        }
        return previous ? *previous : Services{};
    }

    // Installs a changed copy of the set installed now.
    void change(const std::function<void(Services&)>& changeIt) {
        std::shared_ptr<const Services> previous; // let go of after the lock
        std::lock_guard lock(mutex_);
        Services changed = *currentLocked();
        changeIt(changed);
        previous = std::exchange(installed_,
                                 std::make_shared<const Services>(complete_(std::move(changed))));
    }

private:
    const std::shared_ptr<const Services>& currentLocked() {
        if (!installed_) installed_ = std::make_shared<const Services>(complete_(Services{}));
        return installed_;
    }

    Completer complete_;
    std::mutex mutex_;
    std::shared_ptr<const Services> installed_;
};

} // namespace toolbox
